#pragma once

// The board page on the real board link and a simulated board with a 25xx
// EEPROM behind every position, with the SPI EEPROM tool, the devices dialog
// and stand-in chip applets registered as start-up does.
#include "applet/AppletRegistry.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/tools/SpiBench.h"
#include "tests/tools/TestChipApplet.h"
#include "tools/DevicesDlg.h"
#include "tools/MainForm.h"
#include "tools/SpiEEPROM.h"

#include <QLoggingCategory>

#include <array>

struct BoardPageBench
{
    SpiBench link;
    std::array<std::shared_ptr<SimEeprom25xx>, 16> eeproms;
    MainForm *page = nullptr;
    DevicesDlg *devices = nullptr;
    std::unique_ptr<AppletLogRecorder> pageLog;
    std::unique_ptr<AppletLogRecorder> devicesLog;

    // Every family the tests bind; KXL40574 and KXL40589 stay without applets.
    static QStringList families()
    {
        return { "KXL40516", "KXL40516CSTSSOP", "KXL40516TSSOP", "KXL40517", "KXL40573", "KXL40573LC",
                 "KXL40561", "KXL40561 SEPIC", "KXL40537", "KXL40531", "KXL40531LC", "KXL40552",
                 "KXL40568" };
    }

    static void quietLogs()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false\n"
                                                        "lumatrix.spi.debug=false\n"
                                                        "lumatrix.spi.warning=false\n"
                                                        "lumatrix.eeprom.warning=false\n"
                                                        "lumatrix.eeprom.debug=false\n"
                                                        "lumatrix.applet.debug=false\n"
                                                        "lumatrix.boardpage.debug=false"));
    }

    // Registers the tools and runs the set-up loop; connects to port (the
    // simulated board's device, or "mockup").
    bool start(bool mockup = false)
    {
        for (int p = 0; p < 16; ++p) {
            eeproms[p] = std::make_shared<SimEeprom25xx>();
            SimSpiDevice::attach(*link.sim, p, eeproms[p]);
        }
        link.host.quiet = true;
        if (mockup) {
            if (!link.board->connectBoard(QStringLiteral("mockup")))
                return false;
        } else if (!link.open()) {
            return false;
        }
        TestChipApplet::registerFamilies(families());
        auto *tool = new SpiEEPROM;
        tool->setLink(link.chipLink.get());
        appletRegistry.append(tool);
        spiEEPROMApplet = tool;
        devices = new DevicesDlg;
        appletRegistry.append(devices);
        devicesDlgApplet = devices;
        page = new MainForm;
        page->setLink(link.chipLink.get());
        appletRegistry.append(page);
        mainFormApplet = page;
        pageLog = std::make_unique<AppletLogRecorder>(page);
        devicesLog = std::make_unique<AppletLogRecorder>(devices);
        // The set-up loop re-reads the count: the chip applets are set up too.
        for (int i = 0; i < appletRegistry.count(); ++i) {
            if (Applet *applet = appletRegistry.at(i); applet && !applet->setup())
                return false;
        }
        link.sim->clearReceived();
        return true;
    }

    ~BoardPageBench()
    {
        pageLog.reset();
        devicesLog.reset();
        appletRegistry.deleteAll();
        ChipApplets::clearFactories();
    }

    // What connecting does: every applet resumed in registry order, chip
    // applets only when one of their channels is not 0; the board page comes
    // first, so its scan decides which chip applets are bound.
    void resumeAll()
    {
        for (int i = 0; i < appletRegistry.count(); ++i) {
            Applet *applet = appletRegistry.at(i);
            if (!applet || (ChipApplets::isChipApplet(applet) && !ChipApplets::isBound(applet)))
                continue;
            applet->resume();
        }
    }

    // A descriptor (complemented block at address 0) at a position.
    void placeDescriptor(int position, int boardType, int phases, int code, int release = 0)
    {
        QByteArray data = QByteArray::fromHex("000f0318010219050000000c184040");
        data[0] = char(release);
        data[8] = char(boardType);
        data[9] = char(code);
        data[10] = char(phases);
        eeproms[position]->loadBlock(0, data);
    }
    // Breaks one complement byte of the descriptor.
    void damageDescriptor(int position)
    {
        eeproms[position]->load(480 + 9, QByteArray(1, '\x00'));
    }
    void clearDescriptor(int position)
    {
        eeproms[position]->load(0, QByteArray(SimEeprom25xx::Size, char(0xFF)));
    }

    static TestChipApplet *chip(const QString &name)
    {
        for (int i = 0; i < appletRegistry.count(); ++i) {
            if (auto *applet = qobject_cast<TestChipApplet *>(appletRegistry.at(i));
                applet && applet->objectName() == name)
                return applet;
        }
        return nullptr;
    }
    static int indexOf(const QString &name)
    {
        for (int i = 0; i < appletRegistry.count(); ++i) {
            if (appletRegistry.at(i) && appletRegistry.at(i)->objectName() == name)
                return i;
        }
        return -1;
    }
    static QString channels(const QString &name)
    {
        TestChipApplet *applet = chip(name);
        if (!applet)
            return QStringLiteral("missing");
        const auto text = [applet](const char *edit) {
            return applet->findChild<QLineEdit *>(QLatin1String(edit))->text();
        };
        return text("leEEPROMChannel") + QLatin1Char('/') + text("leSPIChannel");
    }
    // "name=eeprom/spi" of every bound chip applet, in registry order.
    static QStringList bindings()
    {
        QStringList list;
        for (int i = 0; i < appletRegistry.count(); ++i) {
            Applet *applet = appletRegistry.at(i);
            if (applet && ChipApplets::isChipApplet(applet) && ChipApplets::isBound(applet))
                list.append(applet->objectName() + QLatin1Char('=') + channels(applet->objectName()));
        }
        return list;
    }
};
