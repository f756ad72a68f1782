/*
 * Links a dial to a whole-number model value in both directions. setValue() and setRange() raise
 * m_refreshing while they call QDial, so slot_valueChanged() emits signal_activated() just for
 * changes made outside them, such as dragging or keys.
 */
#include "controls/Dial.h"

#include "controls/IntegerValue.h"
#include "controls/NotKnown.h"

#include <QMouseEvent>

namespace CustomControls {

Dial::Dial(QWidget *parent)
    : ScriptDragging(parent)
{
    setMouseTracking(true);
    setNotchesVisible(true);
    setControlType(TypeDial);
    connect(this, &QAbstractSlider::valueChanged, this, &Dial::slot_valueChanged);
}

void Dial::setValue(double value)
{
    NotKnown::mark(*this, false);
    const int n = IntegerValue::truncate(value);
    // m_lastValue holds the value asked for, not the one shown: with a maximum of 100,
    // setValue(150) shows 100 and records 150.
    if (n != m_lastValue) {
        m_refreshing = true;
        QDial::setValue(n);
        m_refreshing = false;
    }
    m_lastValue = n;
}

void Dial::setRange(double minimum, double maximum)
{
    const QPair<int, int> range = IntegerValue::clampedRange(minimum, maximum);
    m_refreshing = true;    // a value moved into the new range is not the user's
    QDial::setRange(range.first, range.second);
    m_refreshing = false;
}

void Dial::slot_valueChanged()
{
    if (!m_refreshing)
        emit signal_activated();
}

QString Dial::bindingName(int part)
{
    return resolveBinding(part, *this);
}

bool Dial::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(QObject::connect(this, SIGNAL(signal_activated()), receiver, slot));
}

void Dial::disconnectActivated()
{
    QObject::disconnect(this, nullptr, this, SIGNAL(signal_activated()));
}

void Dial::mousePressEvent(QMouseEvent *event)
{
    // The result is kept until the release, so that press and release go the same way: both to
    // QDial or neither.
    m_pressDragged = takeScriptDrag(event);
    if (!m_pressDragged)
        QDial::mousePressEvent(event);
}

void Dial::mouseReleaseEvent(QMouseEvent *event)
{
    // The dial takes the value under the pointer on release; not when the
    // press was a script drag.
    if (m_pressDragged) {
        m_pressDragged = false;
        event->accept();
        return;
    }
    QDial::mouseReleaseEvent(event);
}

} // namespace CustomControls
