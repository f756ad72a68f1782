#pragma once

#include "app/AutomationTarget.h"
#include "applet/Applet.h"
#include "applet/AppletRegistry.h"

#include <QString>
#include <QVariant>

// Hands pipe requests for "<applet>.<item>" to the registered applet of that
// name as automation, the way the application object does for a connected
// board: a set is a value from outside (refused when it does not fit), and
// no request runs as the user's action.
struct AppletPipeTarget : AutomationTarget
{
    static Applet *split(const QString &name, QString *item)
    {
        const qsizetype dot = name.indexOf(u'.');
        if (dot < 0)
            return nullptr;
        *item = name.mid(dot + 1);
        for (int i = 0; i < appletRegistry.count(); ++i) {
            if (appletRegistry.at(i) && appletRegistry.at(i)->objectName() == name.left(dot))
                return appletRegistry.at(i);
        }
        return nullptr;
    }
    bool set(const QString &name, QVariant &value) override
    {
        QString item;
        Applet *applet = split(name, &item);
        if (!applet)
            return false;
        const Applet::AutomationScope automation(applet);
        return applet->setFromOutside(item, value);
    }
    bool get(const QString &name, QVariant *result) override
    {
        QString item;
        Applet *applet = split(name, &item);
        if (!applet)
            return false;
        const Applet::AutomationScope automation(applet);
        *result = applet->get(item);
        return result->isValid();
    }
    bool run(const QString &name, QVariant &value, QVariant *result) override
    {
        QString item;
        Applet *applet = split(name, &item);
        if (!applet)
            return false;
        const Applet::AutomationScope automation(applet);
        *result = applet->run(item, value);
        return true;
    }
};
