#pragma once

#include "controls/ScriptDrag.h"
#include "controls/MySwitch.h"
#include "controls/TextlessControl.h"

namespace CustomControls {

// The register-bound multi-state switch. Its look (model, rotation,
// mirroring) comes from a look text the form stores as the label text, read
// when the applet sets the control up; its value is the current state's.
// Every click the switch handles (a left press, Space, an arrow key, see
// MySwitch) is an activation; a refresh from the item only selects the
// state.
//
// Assistive tools read it as a slider named as its item, whose value is the
// current position (0 to the last state; its text the state's value) and
// whose actions are the user's: Increase and Decrease select the next
// position or the one before, Press clicks it on, and a new value picks
// that position; offered only while the switch is shown, enabled and not
// locked, and then it is no read-only. The interface comes with the first
// switch made.
class Switch : public ScriptDragging<MySwitch>, public TextlessControl
{
    Q_OBJECT
    Q_PROPERTY(CustomControls::MySwitch::Model model READ model WRITE setModel)
    Q_PROPERTY(int currentState READ currentState WRITE setCurrentState)
    Q_PROPERTY(double angle READ angle WRITE setAngle)
    Q_PROPERTY(bool mirroredX READ mirroredX WRITE setMirroredX)
    Q_PROPERTY(bool mirroredY READ mirroredY WRITE setMirroredY)

public:
    explicit Switch(QWidget *parent = nullptr);
    ~Switch() override;

    // The look text is the label's own text.
    using QLabel::setText;
    using QLabel::text;

    bool isEditable() const override { return !isLocked(); }
    void setEditable(bool editable) override { setLocked(!editable); }
    void setValue(double value) override;
    double value() const override { return currentState(); }
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        MySwitch::setToolTip(tip);
    }
    QString toolTip() const override { return MySwitch::toolTip(); }
    // Reads the look text and selects the model.
    void setup() override;
};

} // namespace CustomControls
