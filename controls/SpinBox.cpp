#include "controls/SpinBox.h"

#include "controls/IntegerValue.h"
#include "controls/ScriptDrag.h"

#include <QMouseEvent>

namespace CustomControls {

SpinBox::SpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    setMouseTracking(true);
    setMaximum(65535);
    setControlType(TypeSpinBox);
    connect(this, &QSpinBox::valueChanged, this, &SpinBox::slot_valueChanged);
    connect(this, &QAbstractSpinBox::editingFinished, this, &SpinBox::slot_editingFinished);
}

void SpinBox::setValue(double value)
{
    m_refreshing = true;
    QSpinBox::setValue(IntegerValue::truncate(value));
    m_refreshing = false;
    m_userChanged = false;
}

void SpinBox::slot_valueChanged()
{
    if (!m_refreshing)
        m_userChanged = true;
}

void SpinBox::slot_editingFinished()
{
    if (!m_userChanged)
        return;
    m_userChanged = false;
    emit signal_activated();
}

QString SpinBox::bindingName(int part)
{
    return resolveBinding(part, accessibleName(), objectName());
}

bool SpinBox::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(QObject::connect(this, SIGNAL(signal_activated()), receiver, slot));
}

void SpinBox::disconnectActivated()
{
    QObject::disconnect(this, nullptr, this, SIGNAL(signal_activated()));
}

void SpinBox::mousePressEvent(QMouseEvent *event)
{
    if (ScriptDrag::handleMousePress(this, this, event, ScriptDrag::GetSet))
        return;
    QSpinBox::mousePressEvent(event);
}

void SpinBox::mouseMoveEvent(QMouseEvent *)
{
    repaint();
}

void SpinBox::leaveEvent(QEvent *)
{
    repaint();
}

void SpinBox::paintEvent(QPaintEvent *event)
{
    QSpinBox::paintEvent(event);
    ScriptDrag::paintOverlay(this);
}

} // namespace CustomControls
