/*
 * Adapts a radio button to the UniversalControl interface, mapping its checked state to a number
 * and forwarding label and tip to QRadioButton.
 */
#pragma once

#include "controls/ScriptDrag.h"
#include "controls/UniversalControl.h"

#include <QRadioButton>

namespace CustomControls {

// The radio-button twin of the check box; editable means checkable.
class RadioButton : public ScriptDragging<QRadioButton>, public UniversalControl
{
    Q_OBJECT

public:
    explicit RadioButton(QWidget *parent = nullptr);

    // QObject has a protected isSignalConnected(QMetaMethod) of its own.
    using UniversalControl::isSignalConnected;

    bool isEditable() const override { return isCheckable(); }
    void setEditable(bool editable) override { setCheckable(editable); }
    // Any value but 0 checks the button, so value() gives 1 after setValue(5). QAbstractButton
    // ignores setChecked while not checkable, so setValue(1) has no effect then.
    void setValue(double value) override;
    double value() const override { return isChecked() ? 1 : 0; }
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        QRadioButton::setToolTip(tip);
    }
    // Unlike in PushButton, the interface text is the button's label.
    void setText(const QString &text) override { QRadioButton::setText(text); }
    QString text() const override { return QRadioButton::text(); }
    QString toolTip() const override { return QRadioButton::toolTip(); }
};

} // namespace CustomControls
