#include "app/MainApp.h"

#include "applet/Applet.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "board/ControlBoard.h"

MainApp::MainApp()
    : QObject(nullptr)
{
}

MainApp *MainApp::instance()
{
    // Never destroyed during the run: applets and the link reach it to the end.
    static MainApp *app = new MainApp;
    return app;
}

bool MainApp::isConnected() const
{
    return m_board && m_board->isConnected();
}

Logs *MainApp::logs() const
{
    return logsApplet.data();
}

int MainApp::appletCount() const
{
    return appletRegistry.count();
}

Applet *MainApp::findApplet(const QVariant &key, int mode)
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet)
            continue;
        switch (mode) {
        case ByName:
            if (applet->objectName() == key.toString())
                return applet;
            break;
        case ByShortcut: {
            bool ok = false;
            const uint code = key.toUInt(&ok);
            if (ok && applet->shortcut() != 0 && uint(applet->shortcut()) == code)
                return applet;
            break;
        }
        case First:
            return applet;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

QVariant MainApp::option(const QString &name, const QVariant &defaultValue) const
{
    return m_options.value(name, defaultValue);
}

void MainApp::setOption(const QString &name, const QVariant &value)
{
    m_options.insert(name, value);
}
