/*
 * Answers each automation call with the failure value that its interface defines (a null object,
 * an invalid variant or false), after logging once, on construction, which automation class was
 * asked for.
 */
#include "app/AutomationStandIn.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAutomation, "lumatrix.automation")

AutomationStandIn::AutomationStandIn(const QString& control)
    : m_error(QStringLiteral("%1: not available on this platform").arg(control))
{
    qCInfo(lcAutomation).noquote() << m_error;
}

AutomationObject* AutomationStandIn::querySubObject(const char*, const QVariantList&)
{
    return nullptr;
}

QVariant AutomationStandIn::dynamicCall(const char*, const QVariantList&)
{
    return {};
}

bool AutomationStandIn::setProperty(const char*, const QVariant&)
{
    return false;
}

QVariant AutomationStandIn::property(const char*) const
{
    return {};
}
