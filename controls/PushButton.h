#pragma once

#include "controls/ScriptDrag.h"
#include "controls/TextlessControl.h"

#include <QPushButton>

namespace CustomControls {

// Runs an applet command: the binding names the command and its argument
// ("Read(1;2;3)", or "pbSpiL552_ReadREG0EL552_2" by object name). The label
// belongs to the form: the interface text is empty and setting it does nothing.
//
// The binding comes from the "command" property when the form gives one,
// else from the accessible name, else from the object name. A form gives
// "command" where the accessible name is the button's name for assistive
// tools ("Read REG04"), not a command.
class PushButton : public ScriptDragging<QPushButton>, public TextlessControl
{
    Q_OBJECT
    Q_PROPERTY(QString command READ command WRITE setCommand)

public:
    explicit PushButton(QWidget *parent = nullptr);

    // Forms and applets still reach the button label.
    using QPushButton::setText;
    using QPushButton::text;

    // QObject has a protected isSignalConnected(QMetaMethod) of its own.
    using UniversalControl::isSignalConnected;

    QString command() const { return m_command; }
    void setCommand(const QString &command) { m_command = command; }

    bool isEditable() const override { return isCheckable(); }
    void setEditable(bool editable) override { setCheckable(editable); }
    void setValue(double) override {}
    double value() const override { return 0; }
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        QPushButton::setToolTip(tip);
    }
    QString toolTip() const override { return QPushButton::toolTip(); }

protected:
    // A drag runs the command.
    int scriptDragFlags() const override { return ScriptDrag::Run; }

private:
    QString m_command;
};

} // namespace CustomControls
