#include "controls/Switch.h"

#include "controls/IntegerValue.h"
#include "controls/SwitchLook.h"

#include <QMouseEvent>

namespace CustomControls {

Switch::Switch(QWidget *parent)
    : ScriptDragging(parent)
{
    setMouseTracking(true);
    setControlType(TypeSwitch);
}

Switch::~Switch() = default;

void Switch::setValue(double value)
{
    setCurrentState(IntegerValue::truncate(value));
}

QString Switch::bindingName(int part)
{
    return resolveBinding(part, accessibleName(), objectName());
}

bool Switch::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(QObject::connect(this, SIGNAL(signal_clicked()), receiver, slot));
}

void Switch::disconnectActivated()
{
    QObject::disconnect(this, nullptr, this, SIGNAL(signal_clicked()));
}

void Switch::setup()
{
    const SwitchLook look = SwitchLook::fromText(QLabel::text());
    if (look.hasModel())
        setModel(Model(look.model));
    setAngle(look.angle);
    setMirroredX(look.mirrorX);
    setMirroredY(look.mirrorY);
    update();
}

} // namespace CustomControls
