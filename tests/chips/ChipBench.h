#pragma once

#include "applet/AppletRegistry.h"
#include "applet/ChipApplets.h"
#include "chips/common/Frame32Applet.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/tools/SpiBench.h"
#include "tools/SpiEEPROM.h"
#include "tools/SpiRaw.h"
#include "tools/SpiRaw4B.h"

#include <QLineEdit>
#include <QString>

#include <functional>
#include <memory>

// A chip applet of any family on the chip link over the real board link to a
// simulated board, set up as the board page sets it up: the simulated chip on
// its SPI channel, the board EEPROM (when the test wants one) on the EEPROM
// channel, and beside the applet the raw SPI tool of the chip's frame width
// (16-bit words or 32-bit frames) and the EEPROM tool, both following the
// link. The channels reach the applet through its fields "leEEPROMChannel"
// and "leSPIChannel", as the board page writes them. Tests
// fill the chip and the EEPROM before or after start().
//
// A bench over any family (ChipBench<ChipApplet, SimSpiDevice>) takes the
// chip made for the family and the applet made by the family's factory.
template <class FamilyApplet, class Chip>
struct ChipBench
{
    struct Options
    {
        int chipChannel = 0;
        int eepromChannel = 1;
        bool withEeprom = true;
    };

    explicit ChipBench(const Options &chosen)
        : ChipBench(chosen, std::make_shared<Chip>())
    {
    }

    ChipBench(const Options &chosen, std::shared_ptr<Chip> device)
        : options(chosen)
        , chip(std::move(device))
    {
        SimSpiDevice::attach(*link.sim, chosen.chipChannel, chip);
        if (chosen.withEeprom) {
            eeprom = std::make_shared<SimEeprom25xx>();
            SimSpiDevice::attach(*link.sim, chosen.eepromChannel, eeprom);
        }
    }

    // Opens the link and sets every registered applet up; false when either fails.
    bool start(const QString &appletName)
    {
        return startWith(appletName, [] { return new FamilyApplet; });
    }

    // The same with the applet `make` gives for the bench's chip link.
    bool start(const QString &appletName, const std::function<FamilyApplet *(ChipLink *)> &make)
    {
        return startWith(appletName, [&] { return make(link.chipLink.get()); });
    }

    ~ChipBench()
    {
        appletRegistry.deleteAll();
    }

    const Options options;
    SpiBench link;
    std::shared_ptr<Chip> chip;
    std::shared_ptr<SimEeprom25xx> eeprom;
    FamilyApplet *applet = nullptr;

private:
    template <class Make>
    bool startWith(const QString &appletName, Make make)
    {
        if (!link.open())
            return false;
        applet = make();
        if (!applet)
            return false;
        addRawTool();
        if (options.withEeprom) {
            auto *tool = new SpiEEPROM;
            tool->setLink(link.chipLink.get());
            appletRegistry.append(tool);
            spiEEPROMApplet = tool;
        }
        if (applet->link() != link.chipLink.get())
            applet->setLink(link.chipLink.get());
        applet->setName(appletName);
        appletRegistry.append(applet);
        for (int i = 0; i < appletRegistry.count(); ++i)
            if (!appletRegistry.at(i)->setup())
                return false;
        if (!ChipApplets::hasChannelFields(applet))
            return false;
        return ChipApplets::setChannels(applet, options.eepromChannel, options.chipChannel);
    }

    // The raw tool of the chip's width: 16-bit words or 32-bit frames.
    void addRawTool()
    {
        if (dynamic_cast<Frame32Applet *>(static_cast<Applet *>(applet))) {
            auto *raw = new SpiRaw4B;
            raw->setLink(link.chipLink.get());
            appletRegistry.append(raw);
            spiRaw4BApplet = raw;
        } else {
            auto *raw = new SpiRaw;
            raw->setLink(link.chipLink.get());
            appletRegistry.append(raw);
            spiRawApplet = raw;
        }
    }
};
