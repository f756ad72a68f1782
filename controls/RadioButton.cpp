#include "controls/RadioButton.h"

#include "controls/NotKnown.h"


#include <QMouseEvent>

namespace CustomControls {

RadioButton::RadioButton(QWidget *parent)
    : ScriptDragging(parent)
{
    setControlType(TypeRadioButton);
}

void RadioButton::setValue(double value)
{
    NotKnown::mark(*this, false);
    // An auto-exclusive radio button refuses to be unchecked while it is the
    // checked one; the bound value must still show 0.
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(value != 0);
    setAutoExclusive(exclusive);
}

QString RadioButton::bindingName(int part)
{
    return resolveBinding(part, *this);
}

bool RadioButton::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(connect(this, SIGNAL(clicked()), receiver, slot));
}

void RadioButton::disconnectActivated()
{
    disconnect(this, nullptr, this, SIGNAL(clicked()));
}

} // namespace CustomControls
