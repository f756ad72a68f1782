#include "controls/AccessibleToggle.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QRadioButton>

namespace CustomControls {

bool isReadOut(const QAbstractButton *button)
{
    return button && button->property(ReadOutProperty).toBool();
}

bool clickActs(const QAbstractButton *button)
{
    return button && button->isVisible() && button->isEnabled() && !isReadOut(button);
}

namespace {

// The actions that click the box: Qt gives a check box or radio button its
// "Press" or its "Toggle" (which one depends on the Qt release); both are
// the user's click here.
QStringList clickActions()
{
    return { QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction() };
}

// A check box or radio button as assistive tools see it, with a toggle that
// clicks.
class ToggleByClick : public QAccessibleWidget
{
public:
    explicit ToggleByClick(QAbstractButton *button)
        : QAccessibleWidget(button, qobject_cast<QRadioButton *>(button) ? QAccessible::RadioButton
                                                                         : QAccessible::CheckBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString name = button()->accessibleName();
        if (!name.isEmpty())
            return name;
        // The label the box shows, without its mnemonic marks.
        QString shown = button()->text();
        shown.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(u'&').replace(u'\x01', u'&');
        return shown;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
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
        if (clickActs(button()))
            button()->click();
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (clickActions().contains(action))
            return { QStringLiteral("Space") };
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *toggleByClick(const QString &className, QObject *object)
{
    // Asked once for each class of the object's chain, from its own up: the
    // check box and radio button classes answer, whatever derives from them.
    if (className != QLatin1String("QCheckBox") && className != QLatin1String("QRadioButton"))
        return nullptr;
    auto *button = qobject_cast<QAbstractButton *>(object);
    return button ? new ToggleByClick(button) : nullptr;
}

} // namespace

void installAccessibleToggles()
{
    static const bool installed = [] {
        QAccessible::installFactory(toggleByClick);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace CustomControls
