#include "controls/ReadOutNames.h"

#include "controls/AccessibleToggle.h"
#include "controls/UniversalControl.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace CustomControls {

namespace {

// A text as it is read: no markup, no shortcut marks, no closing colon.
QString plain(const QString &text)
{
    QString read = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    read.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(u'&').replace(u'\x01', u'&');
    read = read.simplified();
    while (read.endsWith(u':'))
        read.chop(1);
    return read.trimmed();
}

// A label that gives the unit of the field on its left ("mA" after a
// current) belongs to that field.
bool isUnitOfAnother(const QLabel &label, const QWidget &field)
{
    const QString unit = plain(label.text());
    if (unit.size() > 3 || unit.contains(u' '))
        return false;
    const QRect at = label.geometry();
    for (const QWidget *other : label.parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == &field || other->isHidden() || qobject_cast<const QLabel *>(other))
            continue;
        const QRect before = other->geometry();
        const int middle = at.center().y();
        if (before.top() <= middle && middle <= before.bottom() && before.right() <= at.left() + 2
            && at.left() - before.right() <= 12)
            return true;
    }
    return false;
}

// The label the eye reads with the field: the nearest one on its left on
// the same line (one that starts left of the field and runs a little under
// its left edge counts, as forms drawn by hand have them), else (unless
// asked for the line alone) the nearest one above it; not a unit of another
// field.
QLabel *labelBeside(const QWidget &field, bool onItsLineOnly = false)
{
    const QWidget *parent = field.parentWidget();
    if (!parent)
        return nullptr;
    const QRect own = field.geometry();
    QLabel *beside = nullptr;
    QLabel *above = nullptr;
    int besideGap = std::numeric_limits<int>::max();
    int aboveGap = std::numeric_limits<int>::max();
    for (QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->isHidden() || plain(label->text()).isEmpty() || isUnitOfAnother(*label, field))
            continue;
        const QRect at = label->geometry();
        const int middle = own.center().y();
        if (at.top() <= middle && middle <= at.bottom()
            && (at.right() <= own.left() + 2 || (at.left() < own.left() && at.right() < own.right()))) {
            // Of labels that run under the field, the one on its line.
            const int gap = std::max(own.left() - at.right(), 0) + std::abs(at.center().y() - middle);
            if (gap < besideGap) {
                besideGap = gap;
                beside = label;
            }
        } else if (at.bottom() <= own.top() + 2 && at.left() < own.right() && own.left() < at.right()) {
            const int gap = own.top() - at.bottom();
            if (gap < aboveGap) {
                aboveGap = gap;
                above = label;
            }
        }
    }
    // A label on the line names the field only where no other field stands
    // between them: one further left names the field next to it (a code
    // beside its converted figure).
    if (beside && onItsLineOnly) {
        for (const QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other == &field || other->isHidden() || qobject_cast<const QLabel *>(other))
                continue;
            const QRect at = other->geometry();
            if (at.top() <= own.center().y() && own.center().y() <= at.bottom() && at.left() >= beside->geometry().right()
                && at.right() <= own.left() + 2)
                return nullptr;
        }
    }
    return beside || onItsLineOnly ? beside : above;
}

QString groupOf(const QWidget &widget)
{
    for (const QWidget *up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (const auto *group = qobject_cast<const QGroupBox *>(up))
            return plain(group->title());
    }
    return {};
}

bool isReadOutField(const QWidget &widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return isReadOut(button);
    // A choice of what only the device fills, shown and not chosen here.
    if (qobject_cast<const QComboBox *>(&widget)) {
        const auto *control = dynamic_cast<const UniversalControl *>(&widget);
        return control && !control->isEditable();
    }
    const auto *edit = qobject_cast<const QLineEdit *>(&widget);
    if (!edit || !edit->isReadOnly())
        return false;
    // A combo box's or spin box's own line edit is part of it.
    const QWidget *parent = edit->parentWidget();
    return !qobject_cast<const QComboBox *>(parent) && !qobject_cast<const QAbstractSpinBox *>(parent);
}

// The field a bound control shows ("LEDCTRL1_MON" of "SPI_MAPL574[LEDCTRL1_MON]"),
// from its binding; empty for a control bound to no named field.
QString fieldOf(QWidget &widget)
{
    auto *control = dynamic_cast<UniversalControl *>(&widget);
    const QString field = control ? control->bindingName(UniversalControl::RangePart) : QString();
    // A bit range ("7:0") names no field.
    return field.isEmpty() || field.front().isDigit() ? QString() : field;
}

// Whether the form gave the widget a name of its own: one, and not the
// binding a bound control carries in it ("REG20L573[TW]", "IAVERAGE1L537")
// nor one a control that is not bound was given ("SPI_MAPL561[VTEMP]").
bool hasOwnName(const QWidget &widget)
{
    const QString name = widget.accessibleName();
    if (name.isEmpty())
        return false;
    const auto *control = dynamic_cast<const UniversalControl *>(&widget);
    if (!control)
        return name.contains(u' ') || !name.contains(u'[');
    return !widget.property("binding").toString().isEmpty() || name.contains(u' ');
}

// Lays out the widgets from the form down to each field's parent as they
// will be shown, so that the fields and labels placed by layouts stand where
// the eye will find them; the rest of the form is laid out when shown.
void layOutAround(QWidget &form, const QList<QWidget *> &fields)
{
    QSet<const QWidget *> laidOut;
    for (const QWidget *field : fields) {
        QList<QWidget *> chain;
        for (QWidget *up = field->parentWidget(); up && !laidOut.contains(up); up = up->parentWidget()) {
            chain.prepend(up);
            if (up == &form || up->isWindow())
                break;
        }
        for (QWidget *widget : std::as_const(chain)) {
            if (QLayout *layout = widget->layout())
                layout->activate();
            laidOut.insert(widget);
        }
    }
}

// Gives the control the name, a bound control's binding carried in its
// accessible name moving to the "binding" property first.
void giveName(QWidget &widget, const QString &name)
{
    if (dynamic_cast<UniversalControl *>(&widget) && widget.property("binding").toString().isEmpty()) {
        const QString binding = widget.accessibleName();
        widget.setProperty("binding", binding.isEmpty() ? UniversalControl::objectNameToField(widget.objectName())
                                                         : binding);
    }
    widget.setAccessibleName(name);
}

QString withGroup(const QWidget &widget, const QString &what)
{
    const QString group = groupOf(widget);
    return group.isEmpty() || group.compare(what, Qt::CaseInsensitive) == 0 ? what : what + QStringLiteral(", ") + group;
}

} // namespace

void nameReadOut(QWidget &form, QWidget &control, const QString &what)
{
    if (hasOwnName(control))
        return;
    QString shown = what;
    if (shown.isEmpty()) {
        layOutAround(form, { &control });
        const QLabel *label = labelBeside(control);
        shown = label ? plain(label->text()) : fieldOf(control);
    }
    if (!shown.isEmpty())
        giveName(control, withGroup(control, shown));
}

// Whether the widget is a field the user types into that the form left
// without a name and no label names as its buddy: Qt would name it after
// the group around it ("Limits" for each of the panel's limits).
bool isUnnamedInput(const QWidget &widget, const QSet<const QWidget *> &buddies)
{
    if (!widget.accessibleName().isEmpty() || buddies.contains(&widget) || isReadOutField(widget))
        return false;
    if (qobject_cast<const QAbstractSpinBox *>(&widget))
        return true;
    const auto *edit = qobject_cast<const QLineEdit *>(&widget);
    const QWidget *parent = edit ? edit->parentWidget() : nullptr;
    return edit && !qobject_cast<const QComboBox *>(parent) && !qobject_cast<const QAbstractSpinBox *>(parent);
}

void nameReadOuts(QWidget &form)
{
    QSet<const QWidget *> buddies;
    for (const QLabel *label : form.findChildren<QLabel *>()) {
        if (label->buddy())
            buddies.insert(label->buddy());
    }
    QList<QWidget *> unnamed;
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        if ((isReadOutField(*widget) && !hasOwnName(*widget)) || isUnnamedInput(*widget, buddies))
            unnamed.append(widget);
    }
    // A button says what it is; any other field is read by its label.
    QList<QWidget *> labelled;
    for (QWidget *widget : std::as_const(unnamed)) {
        if (!qobject_cast<const QAbstractButton *>(widget))
            labelled.append(widget);
    }
    layOutAround(form, labelled);
    for (QWidget *widget : std::as_const(unnamed)) {
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        // A field to type into by the label on its line alone: one above it
        // heads a column of fields as often as it names this one.
        QLabel *label = button ? nullptr : labelBeside(*widget, !isReadOutField(*widget));
        QString what = button ? plain(button->text()) : label ? plain(label->text()) : QString();
        // A field of a register page with no label beside it is read by the
        // field's name, as the register's table gives it.
        if (what.isEmpty())
            what = fieldOf(*widget);
        if (what.isEmpty())
            continue;
        // A drop-down list is heard by the choice it shows (AccessibleToggle):
        // the label that names it is its label, as Qt relates a label to
        // its buddy.
        if (label && qobject_cast<QComboBox *>(widget) && !label->buddy())
            label->setBuddy(widget);
        giveName(*widget, withGroup(*widget, what));
    }
}

} // namespace CustomControls
