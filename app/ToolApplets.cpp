#include "app/ToolApplets.h"

#include <QPointer>

#include "app/PlaceholderApplet.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "tools/EEPROMConfig.h"
#include "tools/SpiEEPROM.h"
#include "tools/SpiRaw.h"
#include "tools/SpiRaw4B.h"

namespace {

// Registers a tool applet and sets its process-wide pointer.
template <class Tool>
void addTool(Tool *applet, QPointer<Tool> &pointer)
{
    appletRegistry.append(applet);
    pointer = applet;
}

// A tool whose class has not landed yet: registered under its final name.
void addPlaceholder(const char *objectName, const char *title)
{
    appletRegistry.append(new PlaceholderApplet(QString::fromLatin1(objectName),
                                                QString::fromLatin1(title)));
}

} // namespace

// One line per tool; a tool's own class replaces its placeholder line with
// addTool(new <Class>, <pointer>).
void createToolApplets()
{
    addTool(new Logs, logsApplet);
    addTool(new EEPROMConfig, eepromConfigApplet);
    addTool(new SpiRaw, spiRawApplet);
    addTool(new SpiRaw4B, spiRaw4BApplet);
    addTool(new SpiEEPROM, spiEEPROMApplet);
    addPlaceholder("DevicesDlg", "Add custom device");
    addPlaceholder("MainForm", "SPI Lumatrix EVK Board");
}
