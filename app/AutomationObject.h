#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// One object of an automation server (an application, a collection, a document,
// a cell...): the calls a remote-controlled application offers. Names are passed
// exactly as the server knows them, methods with their prototype ("Open(const
// QString&)"), properties by name.
class AutomationObject
{
public:
    virtual ~AutomationObject();

    // True when no server stands behind the object: every call then fails.
    virtual bool isNull() const = 0;
    // The object a property or method gives; null when there is none. The result is
    // owned by this object and lives as long as it does.
    virtual AutomationObject* querySubObject(const char* name, const QVariantList& args = {}) = 0;
    // Calls a method; an invalid variant when it failed or gives nothing.
    virtual QVariant dynamicCall(const char* name, const QVariantList& args = {}) = 0;
    virtual bool setProperty(const char* name, const QVariant& value) = 0;
    // An invalid variant when the property cannot be read.
    virtual QVariant property(const char* name) const = 0;

    // The application object of the automation class `control` ("Excel.Application").
    // Never null; without a server for the class it reports isNull().
    static std::unique_ptr<AutomationObject> create(const QString& control);
};
