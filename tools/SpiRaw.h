#pragma once

#include "model/Register.h"
#include "model/Variable.h"
#include "tools/SpiTool.h"

namespace Ui {
class SpiRaw;
}

// The "SPI Raw" tool: 16-bit SPI words, composed and sent from its window.
//
// Items: "SpiIn" (request word, bits 15..8 the first byte), "SpiOut" (reply
// word), "SPIFreq" (kHz, 1 to 10000), "SPIChannel" (0 to 15). Commands:
// "Transfer", "setSPIFreq"; each answers its real outcome.
//
// "SpiOut" is a read-out of the reply to the tool's own transfers only, never
// of a chip applet's exchange on the same link: "-" (the pipe's get answers
// err) until its first transfer that worked, then that transfer's reply; no
// set, edit, click or restored state changes it. A failed transfer is logged
// ("SPI data transfer failed") and leaves "SpiOut" as it was. "SpiIn" and
// "SPIChannel" stay the user's: the next transfer sends the word its user
// set, on the channel its user set.
class SpiRaw : public SpiTool
{
    Q_OBJECT

public:
    explicit SpiRaw(QWidget *parent = nullptr);
    ~SpiRaw() override;

    QVariant run(const QString &command, QVariant &argument) override;
    bool init() override;

    // One word: "SpiIn" out on "SPIChannel", the reply into "SpiOut". False
    // (logged, "SpiOut" kept) when the channel was refused, a board step
    // failed or the read-back was malformed.
    bool transfer();

    Ui::SpiRaw *ui;

protected:
    void followExchange(const ChipLink::Exchange &exchange) override;

private:
    bool setFrequency();

    Register spiIn { 16, QStringLiteral("SpiIn"), 5 };
    Register spiOut { 16, QStringLiteral("SpiOut"), 5 };
    Variable spiFreq { 300, QStringLiteral("SPIFreq"), QStringLiteral("SPI Clk. Freq. kHz"), 1, 10000 };
    Variable spiChannel { 5, QStringLiteral("SPIChannel"), QStringLiteral("SPI channel"), 0, 15 };
};
