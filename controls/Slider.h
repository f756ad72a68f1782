#pragma once

#include "controls/ScriptDrag.h"
#include "controls/TextlessControl.h"

#include <QSlider>

namespace CustomControls {

// A bound slider: the value is applied when the user releases the handle.
class Slider : public ScriptDragging<QSlider>, public TextlessControl
{
    Q_OBJECT

public:
    explicit Slider(QWidget *parent = nullptr);

    using QAbstractSlider::setValue;

    bool isEditable() const override { return true; }
    void setEditable(bool) override {}
    // Passes the value on only when it differs from the one passed before.
    void setValue(double value) override;
    // Where the handle stands: on its release, before the slider's value
    // follows, the activation hands on the released position.
    double value() const override { return QSlider::sliderPosition(); }
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override { QSlider::setToolTip(tip); }
    QString toolTip() const override { return QSlider::toolTip(); }
    bool hasRange() const override { return true; }

    int lastValue() const { return m_lastValue; }

private:
    int m_lastValue = 0;
};

} // namespace CustomControls
