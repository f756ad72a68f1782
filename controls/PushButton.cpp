#include "controls/PushButton.h"

#include "controls/ScriptDrag.h"

#include <QMouseEvent>

namespace CustomControls {

PushButton::PushButton(QWidget *parent)
    : QPushButton(parent)
{
    setControlType(TypePushButton);
    setMouseTracking(true);
}

QString PushButton::bindingName(int part)
{
    return resolveCommandBinding(part, accessibleName(), objectName());
}

bool PushButton::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(connect(this, SIGNAL(clicked()), receiver, slot));
}

void PushButton::disconnectActivated()
{
    disconnect(this, nullptr, this, SIGNAL(clicked()));
}

void PushButton::mousePressEvent(QMouseEvent *event)
{
    if (ScriptDrag::handleMousePress(this, this, event, ScriptDrag::Run))
        return;
    QPushButton::mousePressEvent(event);
}

void PushButton::mouseMoveEvent(QMouseEvent *)
{
    repaint();
}

void PushButton::leaveEvent(QEvent *)
{
    repaint();
}

void PushButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    ScriptDrag::paintOverlay(this);
}

} // namespace CustomControls
