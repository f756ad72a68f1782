#include "controls/AccessibleToggle.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QRadioButton>

namespace CustomControls {

namespace {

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
        if (const auto *box = qobject_cast<const QCheckBox *>(button()); box && box->checkState() == Qt::PartiallyChecked)
            s.checkStateMixed = true;
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{ toggleAction() } + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action != toggleAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (button()->isEnabled())
            button()->click();
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == toggleAction())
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
