#pragma once

#include "app/AutomationObject.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

// A recording automation object. Every call lands in one shared log as
// "<object>.<name>[<args>]" or "<object>.<property>=<value>". Sub-objects are
// made on first request and kept per name and arguments, so a cell asked for twice
// is the same object; properties hold what was written. Names in `missing` give
// no object; names in `aliases` are answered by another object.
class FakeAutomation : public AutomationObject
{
public:
    explicit FakeAutomation(QString name = QStringLiteral("app"),
                            std::shared_ptr<QStringList> sharedLog = std::make_shared<QStringList>())
        : label(std::move(name))
        , log(std::move(sharedLog))
    {
    }

    QString label;
    std::shared_ptr<QStringList> log;
    QSet<QString> missing;
    QMap<QString, AutomationObject*> aliases;
    QMap<QString, QVariant> results;     // method name -> what dynamicCall gives
    QMap<QString, QVariant> properties;

    // The sub-object `name` with `args`, made when needed (not logged).
    FakeAutomation* child(const QString& name, const QVariantList& args = {})
    {
        const QString key = name + argText(args);
        auto it = children.find(key);
        if (it != children.end())
            return it->second.get();
        auto made = std::make_unique<FakeAutomation>(name, log);
        FakeAutomation* raw = made.get();
        children.emplace(key, std::move(made));
        return raw;
    }

    bool isNull() const override { return false; }

    AutomationObject* querySubObject(const char* name, const QVariantList& args = {}) override
    {
        log->append(label + "." + name + argText(args));
        const QString n = QString::fromLatin1(name);
        if (missing.contains(n))
            return nullptr;
        if (aliases.contains(n))
            return aliases[n]->querySubObject(name, args);
        return child(n, args);
    }

    QVariant dynamicCall(const char* name, const QVariantList& args = {}) override
    {
        log->append(label + "." + name + argText(args));
        return results.value(QString::fromLatin1(name));
    }

    bool setProperty(const char* name, const QVariant& value) override
    {
        log->append(label + "." + name + "=" + value.toString());
        properties[QString::fromLatin1(name)] = value;
        return true;
    }

    QVariant property(const char* name) const override
    {
        return properties.value(QString::fromLatin1(name));
    }

private:
    static QString argText(const QVariantList& args)
    {
        if (args.isEmpty())
            return {};
        QStringList parts;
        for (const QVariant& a : args)
            parts.append(a.toString());
        return "[" + parts.join(',') + "]";
    }

    std::map<QString, std::unique_ptr<FakeAutomation>> children;
};
