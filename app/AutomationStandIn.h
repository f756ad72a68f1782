#pragma once

#include "app/AutomationObject.h"

// The automation object of a platform without COM automation (Linux): it serves
// nothing, so everything built on it fails cleanly and says "not available".
class AutomationStandIn : public AutomationObject
{
public:
    explicit AutomationStandIn(const QString& control);

    // "<control>: not available on this platform"
    QString errorString() const { return m_error; }

    bool isNull() const override { return true; }
    AutomationObject* querySubObject(const char* name, const QVariantList& args = {}) override;
    QVariant dynamicCall(const char* name, const QVariantList& args = {}) override;
    bool setProperty(const char* name, const QVariant& value) override;
    QVariant property(const char* name) const override;

private:
    QString m_error;
};
