/*
 * Resolves the button's binding from its command or names and connects clicks to a receiver's
 * slot. m_command is read at each bindingName call, so a changed command counts from the next call
 * on.
 */
#include "controls/PushButton.h"


#include <QMouseEvent>

namespace CustomControls {

PushButton::PushButton(QWidget *parent)
    : ScriptDragging(parent)
{
    setControlType(TypePushButton);
    setMouseTracking(true);
}

QString PushButton::bindingName(int part)
{
    return resolveCommandBinding(part, m_command.isEmpty() ? accessibleName() : m_command, objectName());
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

} // namespace CustomControls
