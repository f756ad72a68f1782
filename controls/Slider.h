#pragma once

#include "controls/ScriptDrag.h"
#include "controls/TextlessControl.h"

#include <QSlider>

namespace CustomControls {

// A bound slider. A drag is applied when the user releases the handle; any
// other change of the user's (a key, the wheel, a click beside the handle,
// an assistive tool's new value) is applied at once. A value the model
// shows (setValue) is no activation.
class Slider : public ScriptDragging<QSlider>, public TextlessControl
{
    Q_OBJECT

public:
    explicit Slider(QWidget *parent = nullptr);

    using QAbstractSlider::setValue;

    bool isEditable() const override { return true; }
    void setEditable(bool) override {}
    // Shows the model's value; the handle moves only for a new one.
    void setValue(double value) override;
    // Where the handle stands: on its release, before the slider's value
    // follows, the activation hands on the released position.
    double value() const override { return QSlider::sliderPosition(); }
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        QSlider::setToolTip(tip);
    }
    QString toolTip() const override { return QSlider::toolTip(); }
    bool hasRange() const override { return true; }

    // The value last shown or handed on.
    int lastValue() const { return m_lastValue; }

signals:
    void signal_activated();

private:
    void released();
    void valueMoved(int value);

    int m_lastValue = 0;
    bool m_showing = false;
};

} // namespace CustomControls
