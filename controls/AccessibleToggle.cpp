#include "controls/AccessibleToggle.h"

#include "controls/AccessibleMenuItem.h"
#include "controls/AssistedClick.h"
#include "controls/CommandNames.h"
#include "controls/NotKnown.h"
#include "controls/PushButton.h"
#include "controls/UniversalControl.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace CustomControls {

bool isReadOut(const QObject *control)
{
    return control && control->property(ReadOutProperty).toBool();
}

QString readOutDescription()
{
    return QCoreApplication::translate("ReadOut",
                                       "Read-out: shows what the device reported; it cannot be changed here");
}

void describeReadOut(QWidget &control)
{
    // In place of a description its tool tip gave (describeByTip).
    const QString own = control.accessibleDescription();
    if (own.isEmpty() || own == UniversalControl::plainTip(control.toolTip()))
        control.setAccessibleDescription(readOutDescription());
}

void markReadOut(QWidget &list)
{
    if (isReadOut(&list))
        return;
    list.setProperty(ReadOutProperty, true);
    describeReadOut(list);
    // The list's interface is chosen when it is made: one made before the
    // mark (Qt's, which opens the list) gives way to the read-out's.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&list)));
}

bool clickActs(const QAbstractButton *button)
{
    return button && clickReaches(*button) && !isReadOut(button);
}

namespace {

// The actions that click the box: Qt gives a check box or radio button its
// "Press" or its "Toggle" (which one depends on the Qt release); both are
// the user's click here.
QStringList boxClickActions()
{
    return { QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction() };
}

// Whether the button is a box (a check box, a radio button), which is
// always ticked or not; a push or tool button may be made checkable later.
bool isBox(const QAbstractButton *button)
{
    return qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button);
}

// Whether the button's accessible name is the command it runs ("Read(32)",
// "WriteEE"), which a form without a "command" property gives it, or empty:
// the button is then heard by the label it shows and what its command acts
// on, as a button with no name is.
bool namesCommand(const QAbstractButton *button)
{
    const auto *command = qobject_cast<const PushButton *>(button);
    return command && command->command().isEmpty() && !button->text().isEmpty()
        && !button->accessibleName().contains(u' ');
}

// The label the button shows, as read: without its mnemonic marks.
QString shownLabel(const QAbstractButton &button)
{
    QString shown = button.text();
    return shown.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(u'&').replace(u'\x01', u'&').simplified();
}

// A check box, radio button or push or tool button as assistive tools see
// it, with a toggle (of one that is checkable) and a press that click.
class ToggleByClick : public QAccessibleWidget
{
public:
    explicit ToggleByClick(QAbstractButton *button)
        : QAccessibleWidget(button)
    {
    }

    // A checkable push button reads as a box, as Qt has it; whether it is
    // checkable is asked each time: a button is often made checkable after
    // its first accessibility event, sent while it is made.
    QAccessible::Role role() const override
    {
        if (qobject_cast<const QRadioButton *>(button()))
            return QAccessible::RadioButton;
        if (isBox(button()) || button()->isCheckable())
            return QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && button()->accessibleDescription().isEmpty()) {
            // The tool tip stands in, as plain text: its markup is for the eye.
            const QString tip = button()->toolTip();
            if (Qt::mightBeRichText(tip))
                return UniversalControl::plainTip(tip);
        }
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString name = button()->accessibleName();
        if (!name.isEmpty() && !namesCommand(button()))
            return name;
        const QString shown = shownLabel(*button());
        if (auto *command = qobject_cast<PushButton *>(button()); command && !shown.isEmpty()) {
            return commandButtonName(shown, command->bindingName(UniversalControl::NamePart),
                                     command->bindingName(UniversalControl::RangePart));
        }
        return shown.isEmpty() ? QAccessibleWidget::text(t) : shown;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = isBox(button()) || button()->isCheckable();
        if (const auto *push = qobject_cast<const QPushButton *>(button()))
            s.defaultButton = push->isDefault();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        // A box partly ticked (a state not known) reads as neither ticked
        // nor clear.
        if (const auto *box = qobject_cast<const QCheckBox *>(button()); box && box->checkState() == Qt::PartiallyChecked) {
            s.checked = false;
            s.checkStateMixed = true;
        }
        // A read-out is read with its state, and as one a user cannot change.
        if (isReadOut(button()))
            s.readOnly = true;
        return s;
    }

    // Qt's own actions for the box (the base's, such as the focus), with the
    // box's click ones in front where a click acts.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (clickActs(button()))
            names = clickActions() + names;
        return names;
    }

    void doAction(const QString &action) override
    {
        if (!clickActions().contains(action)) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // The tool's call returns at once and the click follows, once, as
        // the rule for every assisted click has it.
        QAbstractButton *pressed = button();
        queueAssistedClick(*pressed, [pressed] { return clickActs(pressed); }, [pressed] { pressed->click(); });
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (clickActions().contains(action))
            return { QStringLiteral("Space") };
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    // A box's click ones, a push or tool button's press, and its toggle
    // while it is checkable.
    QStringList clickActions() const
    {
        if (isBox(button()) || button()->isCheckable())
            return boxClickActions();
        return { QAccessibleActionInterface::pressAction() };
    }

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

// A push or tool button that a click acts on alone (one the user may tick
// and untick, as a connect button that stays down while connected, or a
// tool button whose click triggers its action); one with a menu keeps Qt's
// interface, which opens the menu.
bool isPlainButton(const QString &className, QObject *object)
{
    if (className == QLatin1String("QPushButton"))
        return !static_cast<QPushButton *>(object)->menu();
    if (className == QLatin1String("QToolButton"))
        return !static_cast<QToolButton *>(object)->menu();
    return false;
}

// A drop-down list shown as a read-out, as assistive tools see it: its
// choice, read-only, with no action to open its list. Qt's own interface
// offers "Press" and "Show menu", which open a list where nothing could be
// chosen. As with Qt's own list, the name is the choice it shows ("Not
// known" while it shows none): the platform's bridge passes a list's name
// on, not its value. What the list is (the form's or the label's name,
// "BUCK2_REGSTATUS[2:0], SPI Register 0x26") is read in its description,
// after its own ("Not known" first, as on every report control), and a
// label that names it is related to it as its label.
class ReadOutChoice : public QAccessibleWidget
{
public:
    explicit ReadOutChoice(QComboBox *list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString shown = list()->currentText();
        if (t == QAccessible::Value) {
            // The choice, or the list's mark where there is none.
            return shown.isEmpty() ? list()->placeholderText() : shown;
        }
        if (t == QAccessible::Name) {
            if (!shown.isEmpty())
                return shown;
            return NotKnown::isMarked(*list()) || list()->placeholderText().isEmpty() ? NotKnown::text()
                                                                                       : list()->placeholderText();
        }
        if (t == QAccessible::Description) {
            const QString what = list()->accessibleName();
            const QString own = list()->accessibleDescription();
            if (what.isEmpty())
                return own;
            return own.isEmpty() ? what : own + QStringLiteral(". ") + what;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        return s;
    }

private:
    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *readOutChoice(const QString &className, QObject *object)
{
    if (className != QLatin1String("QComboBox") || !isReadOut(object))
        return nullptr;
    auto *list = qobject_cast<QComboBox *>(object);
    return list ? new ReadOutChoice(list) : nullptr;
}

QAccessibleInterface *toggleByClick(const QString &className, QObject *object)
{
    // Asked once for each class of the object's chain, from its own up: the
    // check box, radio button, push and tool button classes answer,
    // whatever derives from them.
    // Any other button (a table's corner button) at the class of all; a
    // push or tool button was answered at its own.
    const bool otherButton = className == QLatin1String("QAbstractButton") && !qobject_cast<QPushButton *>(object)
        && !qobject_cast<QToolButton *>(object);
    if (className != QLatin1String("QCheckBox") && className != QLatin1String("QRadioButton") && !otherButton
        && !isPlainButton(className, object))
        return nullptr;
    auto *button = qobject_cast<QAbstractButton *>(object);
    return button ? new ToggleByClick(button) : nullptr;
}

} // namespace

void installAccessibleToggles()
{
    static const bool installed = [] {
        QAccessible::installFactory(toggleByClick);
        QAccessible::installFactory(readOutChoice);
        QAccessible::installFactory(accessibleMenuItem);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace CustomControls
