#pragma once

// Where the pipe tests of the KXL40531 applet start from: a KXL40531 board
// on the simulated board, its chip on SPI channel 4 and its descriptor and
// parameter block in the EEPROM on channel 5; SpiBuck531_0 bound and
// resumed, the chip's NOP register back at 0 (leaving the daisy chain wrote
// 0x3FF there), the pipe served and the traffic so far forgotten.
#include "chips/l531/SpiL531.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/L531Board.h"
#include "tests/support/SimL531Chip.h"

#include <memory>

struct ResumedL531
{
    using Bench = ChipBench<SpiL531, SimL531Chip>;
    static constexpr int ChipChannel = 4;
    static constexpr int EepromChannel = 5;

    std::unique_ptr<Bench> bench;
    std::shared_ptr<SimL531Chip> chip;
    SpiL531 *applet = nullptr;
    std::unique_ptr<AppletLogRecorder> log;
    std::unique_ptr<AppletPipe> pipe;

    // Empty when all of it is in place; otherwise what failed.
    QString start(const QString &pipeName)
    {
        bench = std::make_unique<Bench>(Bench::Options{ ChipChannel, EepromChannel });
        chip = bench->chip;
        BoardImage::place(*bench->eeprom, l531Descriptor(), l531Params());
        if (!bench->start(QStringLiteral("SpiBuck531_0")))
            return QStringLiteral("the bench did not start");
        applet = bench->applet;
        log = std::make_unique<AppletLogRecorder>(applet);
        applet->resume();
        if (!applet->deviceConfig().valid)
            return QStringLiteral("the resume read no descriptor");
        chip->setRegister(0x00, 0);
        pipe = std::make_unique<AppletPipe>(pipeName);
        if (!pipe->start())
            return QStringLiteral("the pipe is not served");
        clearTraffic();
        return {};
    }

    void clearTraffic()
    {
        chip->clearFrames();
        bench->link.sim->clearReceived();
        log->lines.clear();
    }

    void stop()
    {
        pipe.reset();
        log.reset();
        bench.reset();
    }
};
