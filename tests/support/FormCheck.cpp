#include "tests/support/FormCheck.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

#include "applet/Applet.h"
#include "applet/ApplicationFont.h"
#include "applet/ParameterEntry.h"
#include "controls/AccessibleToggle.h"
#include "controls/MySwitch.h"
#include "controls/UniversalControl.h"
#include "model/Register.h"

using CustomControls::UniversalControl;

namespace {

// Shows each page of the stack other than the one it shows, in turn, and
// calls atPage with it shown; then the stack shows its own page again.
void eachOtherPage(QStackedWidget &stack, const std::function<void()> &atPage)
{
    const int shown = stack.currentIndex();
    const QSignalBlocker quiet(&stack);
    for (int page = 0; page < stack.count(); ++page) {
        if (page == shown)
            continue;
        stack.setCurrentIndex(page);
        atPage();
    }
    stack.setCurrentIndex(shown);
}

bool isUnder(const QObject *object, const QWidget *within)
{
    for (const QObject *o = object; o; o = o->parent())
        if (o == within)
            return true;
    return false;
}

bool registerHasItem(Register *reg, const QString &binding)
{
    if (!binding.contains(u'['))
        return true;    // the whole register
    QString field;
    // A computed item is named though describeField answers false for it.
    return reg->describeField(&field, nullptr, binding.toLatin1()) || !field.isEmpty();
}

bool resolves(Applet &applet, UniversalControl *control)
{
    const QString name = control->bindingName(UniversalControl::NamePart);
    if (control->controlType() == UniversalControl::TypePushButton)
        return applet.functionHelpTexts().contains(name);
    const ParameterEntry *entry = applet.parameter(name);
    if (!entry)
        return false;
    if (entry->kind == ParameterEntry::RegisterItem)
        return registerHasItem(entry->reg, control->bindingName(UniversalControl::FullText));
    return entry->kind == ParameterEntry::VariableItem;
}

// --- clipped texts -----------------------------------------------------------

QString sizeText(QSize size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

class ClipCheck
{
public:
    QStringList clipped;

    // Checks the widgets under root that show now, then every other page of
    // each stacked widget among them, page by page.
    void visit(QWidget *root)
    {
        settle();
        QList<QStackedWidget *> stacks;
        const QList<QWidget *> widgets = root->findChildren<QWidget *>();
        QList<Face> faces;
        for (QWidget *widget : widgets) {
            if (!widget->isVisibleTo(root))
                continue;
            check(widget);
            if (const std::optional<Face> face = faceOf(widget, root))
                faces.append(*face);
            if (auto *stack = qobject_cast<QStackedWidget *>(widget))
                stacks.append(stack);
        }
        checkOverlaps(faces);
        for (QStackedWidget *stack : std::as_const(stacks)) {
            eachOtherPage(*stack, [&] {
                if (stack->currentWidget()->isVisibleTo(root))
                    visit(stack->currentWidget());
            });
            settle();
        }
    }

private:
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

    // Where a widget draws its text (or, for an edit field, a combo box, a
    // spin box or a push button, its whole face), in the coordinates of the
    // page being looked at.
    struct Face
    {
        QWidget *widget;
        QRect rect;
        QString text; // empty for a field without a text of its own
    };

    static std::optional<Face> faceOf(QWidget *widget, QWidget *root)
    {
        QRect local;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().isEmpty() || qobject_cast<CustomControls::MySwitch *>(label))
                return std::nullopt;
            text = label->text();
            const int inset = label->margin() + (label->frameStyle() == QFrame::NoFrame ? 0 : label->frameWidth());
            const QRect room = label->contentsRect().adjusted(inset, inset, -inset, -inset);
            QSize size;
            if (label->wordWrap())
                size = QSize(room.width(), label->heightForWidth(label->width()));
            else if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(text))
                size = textSize(label, text);
            else
                size = label->sizeHint() - QSize(2 * inset, 2 * inset);
            local = QStyle::alignedRect(label->layoutDirection(), QStyle::visualAlignment(label->layoutDirection(),
                                                                                        label->alignment()),
                                        size.boundedTo(room.size()), room);
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
            auto *button = static_cast<QAbstractButton *>(widget);
            if (button->text().isEmpty())
                return std::nullopt;
            text = button->text();
            const QStyleOptionButton option = buttonOption(button);
            const QStyle::SubElement element = qobject_cast<QCheckBox *>(widget) ? QStyle::SE_CheckBoxContents
                                                                                  : QStyle::SE_RadioButtonContents;
            const QRect contents = button->style()->subElementRect(element, &option, button);
            const QSize needs = buttonTextNeeds(button).boundedTo(QSize(button->width() - contents.left(),
                                                                        button->height()));
            local = QRect(QPoint(contents.left(), (button->height() - needs.height()) / 2), needs);
        } else if (qobject_cast<QPushButton *>(widget) || qobject_cast<QToolButton *>(widget)) {
            text = static_cast<QAbstractButton *>(widget)->text();
            local = widget->rect();
        } else if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
                   || qobject_cast<QComboBox *>(widget)) {
            // A combo box's or spin box's own line edit is part of its face.
            for (QWidget *up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
                if (qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up))
                    return std::nullopt;
            }
            local = widget->rect();
        } else {
            return std::nullopt;
        }
        if (local.isEmpty())
            return std::nullopt;
        return Face { widget, QRect(widget->mapTo(root, local.topLeft()), local.size()), text };
    }

    static QString describe(const Face &face)
    {
        QString name = face.widget->objectName();
        if (name.isEmpty())
            name = QStringLiteral("(%1 in %2)").arg(QLatin1String(face.widget->metaObject()->className()),
                                                  face.widget->parentWidget()->objectName());
        return face.text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, face.text);
    }

    // A text that another widget's text or face covers: neither can be read
    // whole. Fields and buttons may touch; one pixel of ink may too.
    void checkOverlaps(const QList<Face> &faces)
    {
        for (int i = 0; i < faces.size(); ++i) {
            for (int j = i + 1; j < faces.size(); ++j) {
                const Face &a = faces.at(i);
                const Face &b = faces.at(j);
                if (a.text.isEmpty() && b.text.isEmpty())
                    continue;
                if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                    continue;
                const QRect common = a.rect & b.rect;
                if (common.width() <= 1 || common.height() <= 1)
                    continue;
                clipped.append(QStringLiteral("%1 overlaps %2").arg(describe(a), describe(b)));
            }
        }
    }

    void report(const QWidget *widget, const QString &what, const QString &text, QSize needs, QSize has)
    {
        if (needs.width() <= has.width() && needs.height() <= has.height())
            return;
        QString name = widget->objectName();
        if (name.isEmpty())
            name = QStringLiteral("(%1 in %2)").arg(QLatin1String(widget->metaObject()->className()),
                                                  widget->parentWidget()->objectName());
        clipped.append(QStringLiteral("%1%2: \"%3\" needs %4, has %5")
                           .arg(name, what, text, sizeText(needs), sizeText(has)));
    }

    // The room a one-line text needs as a control draws it: its advance
    // across (a "&" marks a shortcut and takes no room), the ink of its
    // glyphs up and down (the line's leading and unused descent may be cut
    // without losing anything).
    static QSize textSize(const QWidget *widget, const QString &text)
    {
        const QFontMetrics metrics = widget->fontMetrics();
        if (text.contains(u'\n'))
            return metrics.size(Qt::TextShowMnemonic, text);
        QString shown = text;
        shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return QSize(metrics.size(Qt::TextShowMnemonic, text).width(),
                     metrics.tightBoundingRect(shown).height());
    }

    void check(QWidget *widget)
    {
        if (auto *label = qobject_cast<QLabel *>(widget))
            checkLabel(label);
        else if (auto *push = qobject_cast<QPushButton *>(widget))
            checkPushButton(push);
        else if (auto *check = qobject_cast<QCheckBox *>(widget))
            checkIndicatorButton(check, QStyle::SE_CheckBoxContents);
        else if (auto *radio = qobject_cast<QRadioButton *>(widget))
            checkIndicatorButton(radio, QStyle::SE_RadioButtonContents);
        else if (auto *tool = qobject_cast<QToolButton *>(widget))
            checkToolButton(tool);
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            checkGroupBox(box);
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            checkComboBox(combo);
        else if (auto *bar = qobject_cast<QTabBar *>(widget))
            checkTabBar(bar);
    }

    // A label's size hint is its text plus its frame, margin and indent.
    void checkLabel(QLabel *label)
    {
        // A switch or LED draws pictures; its label text is its configuration.
        if (label->text().isEmpty() || qobject_cast<CustomControls::MySwitch *>(label))
            return;
        if (label->wordWrap()) {
            const int height = label->heightForWidth(label->width());
            report(label, QString(), label->text(), QSize(label->width(), height), label->size());
        } else {
            // Frame, margin and indent as the size hint counts them, around
            // the text's own room.
            const QSize hint = label->sizeHint();
            const QSize line = label->fontMetrics().size(0, label->text());
            const QSize text = label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text())
                ? textSize(label, label->text()) : line;
            report(label, QString(), label->text(), hint - line + text, label->size());
        }
    }

    // A button as the style sees it when it lays out the text.
    static QStyleOptionButton buttonOption(QAbstractButton *button)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        return option;
    }

    // A button's text and, before it, its icon.
    static QSize buttonTextNeeds(QAbstractButton *button)
    {
        QSize needs = textSize(button, button->text());
        if (!button->icon().isNull())
            needs.rwidth() += button->iconSize().width() + 4;
        return needs;
    }

    // The style draws a button's text centred in the contents rectangle;
    // an icon stands before it.
    void checkPushButton(QPushButton *button)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option = buttonOption(button);
        if (button->autoDefault() || button->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        report(button, QString(), button->text(), buttonTextNeeds(button), contents.size());
    }

    // Check box and radio button: the text runs from the indicator to the
    // right edge of the widget.
    void checkIndicatorButton(QAbstractButton *button, QStyle::SubElement contentsElement)
    {
        if (button->text().isEmpty())
            return;
        const QStyleOptionButton option = buttonOption(button);
        const QRect contents = button->style()->subElementRect(contentsElement, &option, button);
        report(button, QString(), button->text(), buttonTextNeeds(button),
               QSize(button->rect().right() + 1 - contents.left(), button->height()));
    }

    void checkToolButton(QToolButton *button)
    {
        if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        report(button, QString(), button->text(), button->sizeHint(), button->size());
    }

    // The title (and the check box of a checkable box) must lie inside the box.
    void checkGroupBox(QGroupBox *box)
    {
        if (box->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        QStyle *style = box->style();
        QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        if (box->isCheckable())
            title |= style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
        // The room from the title's start to the box's far edge.
        const QRect room = QRect(title.topLeft(), box->rect().bottomRight()) & box->rect();
        report(box, QStringLiteral(" title"), box->title(),
               QSize(title.right() + 1 - qMax(title.left(), 0), title.height()),
               QSize(room.width(), qMax(room.height(), title.height())));
    }

    // Each item, shown as the current one, must fit the edit field.
    void checkComboBox(QComboBox *combo)
    {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            QSize needs = textSize(combo, text);
            if (!combo->itemIcon(i).isNull())
                needs.rwidth() += combo->iconSize().width() + 4;
            report(combo, QStringLiteral(" item"), text, needs, field.size());
        }
    }

    // A tab's title must fit the text part of its tab, and the tab must lie
    // within the bar (not behind its scroll buttons).
    void checkTabBar(QTabBar *bar)
    {
        QWidget *owner = bar->parentWidget() ? bar->parentWidget() : bar;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            QStyleOptionTab option;
            option.initFrom(bar);
            option.rect = bar->tabRect(i);
            option.text = bar->tabText(i);
            option.icon = bar->tabIcon(i);
            option.iconSize = bar->iconSize();
            option.shape = bar->shape();
            option.documentMode = bar->documentMode();
            if (QWidget *button = bar->tabButton(i, QTabBar::LeftSide))
                option.leftButtonSize = button->size();
            if (QWidget *button = bar->tabButton(i, QTabBar::RightSide))
                option.rightButtonSize = button->size();
            const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            const bool vertical = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast
                || bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
            QSize needs = textSize(bar, bar->tabText(i));
            QSize has = vertical ? text.size().transposed() : text.size();
            // Out of the bar's view, nothing of the title shows.
            if (!bar->rect().contains(option.rect))
                has = QSize(0, 0);
            report(owner, QStringLiteral(" tab"), bar->tabText(i), needs, has);
        }
    }
};

}

namespace FormCheck {

QStringList unresolvedBindings(Applet &applet, QWidget *within)
{
    // The form as the user gets it: built when first shown.
    applet.ensureWindow();
    QStringList unresolved;
    const QList<UniversalControl *> controls = applet.customControls();
    for (UniversalControl *control : controls) {
        auto *widget = dynamic_cast<QWidget *>(control);
        if (!widget || (within && !isUnder(widget, within)))
            continue;
        if (!resolves(applet, control))
            unresolved.append(QStringLiteral("%1: %2").arg(
                widget->objectName(), control->bindingName(UniversalControl::FullText)));
    }
    return unresolved;
}

QStringList unmatchedSlots(Applet &applet)
{
    applet.ensureWindow();
    return applet.unmatchedSlots();
}

// --- read-out names ------------------------------------------------------------

// Whether the widget shows what the user cannot change.
bool isReadOut(Applet &applet, QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return CustomControls::isReadOut(button);
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // A combo box's or spin box's own line edit is part of it.
        if (qobject_cast<QComboBox *>(edit->parentWidget()) || qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            return false;
        if (edit->isReadOnly())
            return true;
    }
    auto *control = dynamic_cast<UniversalControl *>(widget);
    if (!control || control->isCommand())
        return false;
    const QString key = control->bindingName(UniversalControl::NamePart);
    const ParameterEntry *entry = applet.parameter(key);
    if (!entry || entry->kind != ParameterEntry::RegisterItem || !entry->reg)
        return false;
    if (entry->reg->isReadOnly())
        return true;
    // A monitor's own field that takes a code the user types is an input.
    const QString field = control->bindingName(UniversalControl::RangePart);
    return applet.deviceFilled(key).contains(field) && !applet.takesTypedCode(key + u'[' + field + u']');
}

QString nearestGroupTitle(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (const auto *group = qobject_cast<const QGroupBox *>(up))
            return group->title().trimmed();
    }
    return {};
}

// What is wrong with the read-out's own name; empty for nothing.
QString nameFault(const QWidget *widget, const QString &name)
{
    static const QRegularExpression binding(QStringLiteral("^\\w+(\\[[^\\]]*\\]|\\([^)]*\\))$"));
    if (name.isEmpty())
        return QStringLiteral("has no name");
    const auto *control = dynamic_cast<const UniversalControl *>(widget);
    if (binding.match(name).hasMatch()
        || (control && !name.contains(u' ') && name == UniversalControl::formBinding(*widget)))
        return QStringLiteral("is named by its binding \"%1\"").arg(name);
    if (name == nearestGroupTitle(widget))
        return QStringLiteral("is named after its group \"%1\"").arg(name);
    return {};
}

class NameCheck
{
public:
    explicit NameCheck(Applet &owner)
        : applet(owner)
    {
    }
    QStringList faults;

    // The form as shown, then with each other page of each tab or stacked
    // widget shown in its place.
    void visit(QWidget &form)
    {
        look(form);
        const QList<QStackedWidget *> stacks = form.findChildren<QStackedWidget *>();
        for (QStackedWidget *stack : stacks) {
            if (stack->isVisibleTo(&form))
                eachOtherPage(*stack, [&] { look(form); });
        }
    }

private:
    void look(QWidget &form)
    {
        QHash<QString, QString> named; // by name folded, the first widget
        for (QWidget *widget : form.findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(&form) || !isReadOut(applet, widget))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            const QString name = accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
            const QString fault = nameFault(widget, name);
            QString entry;
            if (!fault.isEmpty()) {
                entry = QStringLiteral("%1: %2").arg(widget->objectName(), fault);
            } else {
                const QString folded = name.toCaseFolded();
                const auto first = named.constFind(folded);
                if (first == named.constEnd())
                    named.insert(folded, widget->objectName());
                else
                    entry = QStringLiteral("%1: is named \"%2\" as %3 is").arg(widget->objectName(), name, *first);
            }
            if (!entry.isEmpty() && !faults.contains(entry))
                faults.append(entry);
        }
    }

    Applet &applet;
};

}

namespace FormCheck {

QStringList readOutNames(Applet &applet)
{
    applet.ensureWindow();
    NameCheck check(applet);
    check.visit(applet);
    return check.faults;
}

QStringList clippedTexts(QWidget &form)
{
    if (auto *applet = qobject_cast<Applet *>(&form))
        applet->ensureWindow();
    const bool wasHidden = !form.isVisible();
    if (wasHidden)
        form.show();
    form.ensurePolished();
    ClipCheck check;
    check.visit(&form);
    if (wasHidden)
        form.hide();
    return check.clipped;
}

QString fontMissing()
{
    if (ApplicationFont::isInstalled())
        return QString();
    return QStringLiteral("the program's font %1 is not in use (Debian package %2 missing?): "
                          "text widths would be measured in another font")
        .arg(ApplicationFont::family(), ApplicationFont::package());
}


QStringList focusOrder(QWidget &page)
{
    QStringList order;
    for (QWidget *w = page.nextInFocusChain(); w != &page; w = w->nextInFocusChain()) {
        if (page.isAncestorOf(w) && !w->objectName().isEmpty() && !order.contains(w->objectName()))
            order.append(w->objectName());
    }
    return order;
}

}
