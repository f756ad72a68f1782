#pragma once

#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "applet/Applet.h"
#include "applet/AppletRegistry.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QStringList>

// What start-up registers, in order: the seven tool applets, the board
// page's chip applets, then, only with the pixel-bus switch on, Qvl,
// Configuration, Otp, AutoAddressing and L507. Sub-window applets take the
// Ctrl numbers 0, 1, 2 ... in registry order, and every applet but the log
// has its entry in the Application menu. Empty when the running program's
// registry is so; otherwise what differs.
inline QString startupOrderProblem(bool pixelBusTools)
{
    const QStringList tools = { QStringLiteral("Logs"), QStringLiteral("EEPROMConfig"), QStringLiteral("SpiRaw"),
                                QStringLiteral("SpiRaw4B"), QStringLiteral("SpiEEPROM"), QStringLiteral("DevicesDlg"),
                                QStringLiteral("MainForm") };
    const QStringList pixelTools = { QStringLiteral("Qvl"), QStringLiteral("Configuration"), QStringLiteral("Otp"),
                                     QStringLiteral("AutoAddressing"), QStringLiteral("L507") };
    const int count = appletRegistry.count();
    const int chipEnd = pixelBusTools ? count - int(pixelTools.size()) : count;
    if (chipEnd <= int(tools.size()))
        return QStringLiteral("no chip applet after the tools (%1 applets)").arg(count);

    QMenu *menu = MainApp::instance()->mainWindow()->menu(MainWindow::MenuApplication);
    int number = 0;
    for (int i = 0; i < count; ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet)
            return QStringLiteral("empty slot %1").arg(i);
        const QString name = applet->objectName();
        if (i < tools.size() && name != tools.at(i))
            return QStringLiteral("%1 at %2, expected %3").arg(name).arg(i).arg(tools.at(i));
        if (i >= tools.size() && i < chipEnd && !MainApp::isChipApplet(applet))
            return QStringLiteral("%1 at %2 is no chip applet").arg(name).arg(i);
        if (i >= chipEnd && name != pixelTools.at(i - chipEnd))
            return QStringLiteral("%1 at %2, expected %3").arg(name).arg(i).arg(pixelTools.at(i - chipEnd));
        if (!pixelBusTools && pixelTools.contains(name))
            return QStringLiteral("%1 made with the switch off").arg(name);
        if (applet->windowMode() == Applet::SubWindow) {
            if (applet->shortcut() != 48 + number)
                return QStringLiteral("%1 has key %2, expected %3").arg(name).arg(applet->shortcut()).arg(48 + number);
            ++number;
        }
        if (name != QLatin1String("Logs") && !menu->actions().contains(applet->action()))
            return QStringLiteral("%1 is not in the Application menu").arg(name);
    }
    return {};
}
