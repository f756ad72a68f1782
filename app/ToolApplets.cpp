/*
 * Creates the tool applets and the pixel-bus core and wires them together. Each applet gets its
 * link or bus before it enters appletRegistry, so code that walks the registry finds it connected.
 * The order of the calls is the registry order, so moving a line moves the applet's position.
 */
#include "app/ToolApplets.h"

#include <QPointer>

#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "link/ChipLink.h"
#include "link/PixelBus.h"
#include "pixelbus/AutoAddressing.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/L507.h"
#include "pixelbus/Otp.h"
#include "pixelbus/PixelBusOperator.h"
#include "pixelbus/Qvl.h"
#include "tools/DevicesDlg.h"
#include "tools/EEPROMConfig.h"
#include "tools/MainForm.h"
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

// The same for a tool that works through the chip link.
template <class Tool>
void addTool(Tool *applet, QPointer<Tool> &pointer, ChipLink *link)
{
    // The link comes first, since the other overload registers the applet.
    applet->setLink(link);
    addTool(applet, pointer);
}

// The port box's text, empty without a main window.
QString portName()
{
    MainApp *app = MainApp::instance();
    return app && app->mainWindow() ? app->mainWindow()->currentPort() : QString();
}

} // namespace

// The tool applets in start-up order.
void createToolApplets(ChipLink *link)
{
    addTool(new Logs, logsApplet);
    addTool(new EEPROMConfig, eepromConfigApplet, link);
    addTool(new SpiRaw, spiRawApplet, link);
    addTool(new SpiRaw4B, spiRaw4BApplet, link);
    addTool(new SpiEEPROM, spiEEPROMApplet, link);
    addTool(new DevicesDlg, devicesDlgApplet);
    addTool(new MainForm, mainFormApplet, link);
}

// The pixel-bus tools in start-up order.
PixelBus *createPixelBusTools(ChipLink *link)
{
    // The second argument makes the link the parent: the bus is deleted with the link and must not
    // be used after that.
    auto *bus = new PixelBus(link, link);
    attachOperator(*bus, nullptr);
    // Returns the applet with its own type, so the call can be nested in addTool(), which needs
    // that type to match the pointer.
    const auto handed = [bus](auto *applet) {
        applet->setBus(bus);
        return applet;
    };
    appletRegistry.append(handed(new Qvl));
    addTool(handed(new Configuration), configurationApplet);
    appletRegistry.append(handed(new Otp));
    // Held in a variable, like the matrix below, because the connection at the end needs both
    // objects.
    AutoAddressing *autoAddressing = handed(new AutoAddressing);
    appletRegistry.append(autoAddressing);
    auto *matrix = handed(new L507(nullptr, portName()));
    matrix->setLink(link);
    appletRegistry.append(matrix);
    QObject::connect(autoAddressing, &AutoAddressing::setAddress, matrix, &L507::getAddress);
    return bus;
}
