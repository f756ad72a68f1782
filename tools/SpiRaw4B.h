#pragma once

#include <QMutex>
#include <QString>

#include <atomic>

#include "model/Register.h"
#include "model/Variable.h"
#include "tools/SpiTool.h"

namespace Ui {
class SpiRaw4B;
}

// The "SPI Raw 4B" tool: 32-bit SPI frames with CRC-4, composed and sent
// from its window.
//
// Items: "SpiIn4B" (request frame, bits 31..24 the first byte), "SpiOut4B"
// (reply frame), "SPIFreq4B" (kHz), "SPIChannel4B" (0 to 15), "CRCValid",
// "CRCType". Commands: "Transfer", "setSPIFreq4B", "calcCRC"; each answers
// its real outcome. After a transfer the "ECRC Valid" box shows whether the
// reply's ECRC matches; that verdict does not change the result.
//
// "SpiOut4B" is a read-out of the reply to the tool's own transfers only,
// never of a chip applet's frame on the same link: "-" (the pipe's get
// answers err) until its first transfer that worked, then that transfer's
// reply, and the verdict is that reply's ECRC checked against the request;
// no set, edit, click or restored state changes it. A failed transfer is
// logged ("SPI data transfer failed") and leaves both as they were. "SpiIn4B" and "SPIChannel4B" stay the user's: the next
// transfer sends the frame its user set, on the channel its user set.
class SpiRaw4B : public SpiTool
{
    Q_OBJECT

public:
    explicit SpiRaw4B(QWidget *parent = nullptr);
    ~SpiRaw4B() override;

    QVariant run(const QString &command, QVariant &argument) override;
    bool init() override;

    // One frame: "SpiIn4B" out on "SPIChannel4B", the reply into "SpiOut4B".
    bool transfer();

    // The ECRC verdict of the last transfer that worked.
    bool lastReplyCrcValid() const { return replyCrcOk; }

    Ui::SpiRaw4B *ui;

protected:
    void followExchange(const ChipLink::Exchange &exchange) override;

private:
    bool setFrequency();
    bool calculateCrc();
    QString crcTypeText() const;

    Register spiIn { 32, QStringLiteral("SpiIn4B"), 5 };
    Register spiOut { 32, QStringLiteral("SpiOut4B"), 5 };
    // A real, as its edit takes it (a fraction of a kHz); the channel is a
    // whole number.
    Variable spiFreq { 300.0, QStringLiteral("SPIFreq4B"), QStringLiteral("SPI Clk. Freq. kHz"), 1, 10000 };
    Variable spiChannel { 5, QStringLiteral("SPIChannel4B"), QStringLiteral("SPI channel"), 0, 15 };
    Variable crcValid { QStringLiteral("@variable=CRCValid@value=0@min=0 @max=1") };
    Variable crcType { QStringLiteral("@variable=CRCType@value=0@min=0 @max=99") };

    std::atomic<bool> replyCrcOk { false };
    // The CRC-type box's text, kept for commands run outside the GUI thread.
    mutable QMutex crcTypeMutex;
    QString crcTypeShown;
};
