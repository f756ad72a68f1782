#pragma once

#include "app/AutomationTarget.h"
#include "app/LocalServer.h"
#include "applet/Applet.h"
#include "applet/AppletRegistry.h"
#include "tests/support/PipeRequest.h"

#include <QCoreApplication>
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

// The pipe served for the registered applets as the application serves it,
// under a name of this test process's own: the prefix and the process id.
class AppletPipe
{
public:
    explicit AppletPipe(const QString &prefix)
        : name(prefix + QString::number(QCoreApplication::applicationPid()))
    {
    }

    // False when the server did not start.
    bool start() { return server.start(name, nullptr); }
    QByteArray request(const QByteArray &batch) const { return pipeRequest(batch, name); }

    const QString name;

private:
    AppletPipeTarget target;
    LocalServer server{ &target };
};
