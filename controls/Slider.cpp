#include "controls/Slider.h"

#include "controls/IntegerValue.h"

#include <QMouseEvent>

namespace CustomControls {

Slider::Slider(QWidget *parent)
    : ScriptDragging(parent)
{
    setMouseTracking(true);
    setControlType(TypeSlider);
}

void Slider::setValue(double value)
{
    const int n = IntegerValue::truncate(value);
    if (n != m_lastValue)
        QSlider::setValue(n);
    m_lastValue = n;
}

QString Slider::bindingName(int part)
{
    return resolveBinding(part, accessibleName(), objectName());
}

bool Slider::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(QObject::connect(this, SIGNAL(sliderReleased()), receiver, slot));
}

void Slider::disconnectActivated()
{
    QObject::disconnect(this, nullptr, this, SIGNAL(sliderReleased()));
}

} // namespace CustomControls
