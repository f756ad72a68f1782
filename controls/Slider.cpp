/*
 * Reports a slider's changes through signal_activated but stays quiet about values shown by
 * setValue(double). That method raises m_showing while Qt's value changes, released reports the
 * end of a drag, and valueMoved reports changes made without holding the handle. All three record
 * m_lastValue, so that one change is not reported twice.
 */
#include "controls/Slider.h"

#include "controls/IntegerValue.h"
#include "controls/NotKnown.h"

#include <QMouseEvent>
#include <QScopedValueRollback>

namespace CustomControls {

Slider::Slider(QWidget *parent)
    : ScriptDragging(parent)
{
    setMouseTracking(true);
    setControlType(TypeSlider);
    connect(this, &QAbstractSlider::sliderReleased, this, &Slider::released);
    connect(this, &QAbstractSlider::valueChanged, this, &Slider::valueMoved);
}

void Slider::setValue(double value)
{
    NotKnown::mark(*this, false);
    const int n = IntegerValue::truncate(value);
    m_lastValue = n;
    if (n == QSlider::value())
        return;
    const QScopedValueRollback showing(m_showing, true);
    QSlider::setValue(n);
}

void Slider::released()
{
    // Qt emits sliderReleased before it brings the value up to the handle, so the position is read
    // instead; a valueChanged that follows with the same number equals m_lastValue and is dropped.
    m_lastValue = QSlider::sliderPosition();
    emit signal_activated();
}

// While the handle is held the value waits for its release; a value the
// release hands on, or the model shows, is no new one.
void Slider::valueMoved(int value)
{
    if (m_showing || isSliderDown() || value == m_lastValue)
        return;
    m_lastValue = value;
    emit signal_activated();
}

QString Slider::bindingName(int part)
{
    return resolveBinding(part, *this);
}

bool Slider::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(QObject::connect(this, SIGNAL(signal_activated()), receiver, slot));
}

void Slider::disconnectActivated()
{
    QObject::disconnect(this, nullptr, this, SIGNAL(signal_activated()));
}

} // namespace CustomControls
