/*
 * Holds the applets through QPointers, so one deleted elsewhere leaves a null slot and the indexes
 * that append handed out still fit the others.
 */
#include "applet/AppletRegistry.h"

#include "applet/Applet.h"
#include "applet/AppletLog.h"

AppletRegistry appletRegistry;

QPointer<Logs> logsApplet;
QPointer<EEPROMConfig> eepromConfigApplet;
QPointer<SpiRaw> spiRawApplet;
QPointer<SpiRaw4B> spiRaw4BApplet;
QPointer<SpiEEPROM> spiEEPROMApplet;
QPointer<DevicesDlg> devicesDlgApplet;
QPointer<MainForm> mainFormApplet;
QPointer<Configuration> configurationApplet;

int AppletRegistry::append(Applet *applet)
{
    if (!applet) {
        qCWarning(lcApplet) << "appletRegistry: refused to register a null applet";
        return -1;
    }
    m_applets.append(applet);
    return int(m_applets.size()) - 1;
}

Applet *AppletRegistry::at(int index) const
{
    if (index < 0 || index >= m_applets.size())
        return nullptr;
    return m_applets.at(index).data();
}

void AppletRegistry::deleteAll()
{
    // Index walk: an applet's destructor may still look the registry up.
    for (int i = 0; i < m_applets.size(); ++i)
        delete m_applets.at(i).data();
    // The list is emptied only after the loop, so indexes stay valid while destructors run.
    // Deleting a null slot does nothing.
    m_applets.clear();
}
