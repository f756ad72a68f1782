#include "app/AutomationObject.h"

#include "app/AutomationStandIn.h"

AutomationObject::~AutomationObject() = default;

std::unique_ptr<AutomationObject> AutomationObject::create(const QString& control)
{
    // Linux has no COM automation: every class gets the stand-in.
    return std::make_unique<AutomationStandIn>(control);
}
