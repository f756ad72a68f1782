#pragma once

#include "model/Register.h"
#include "model/Variable.h"
#include "tools/SpiTool.h"
#include "tools/SpiWordTransfer.h"

namespace Ui {
class SpiRaw;
}

// The "SPI Raw" tool: 16-bit SPI words, composed and sent from its window,
// and the road of the chip applets with 16-bit words to their chips.
//
// Items: "SpiIn" (request word, bits 15..8 the first byte), "SpiOut" (reply
// word), "SPIFreq" (kHz, 1 to 10000), "SPIChannel" (0 to 15). Commands:
// "Transfer", "setSPIFreq"; each answers its real outcome.
//
// Chip applets call transferWord(), which holds the exchange lock over
// setting the channel and the request, the transfer and reading the reply.
// Callers that use the items themselves hold exchangeLock() around the
// same steps.
class SpiRaw : public SpiTool, public SpiWordTransfer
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
    bool transferWord(int channel, quint16 request, quint16 *reply) override;
    QRecursiveMutex &transferLock() override;

    Ui::SpiRaw *ui;

private:
    bool setFrequency();

    Register spiIn { 16, QStringLiteral("SpiIn"), 5 };
    Register spiOut { 16, QStringLiteral("SpiOut"), 5 };
    Variable spiFreq { 300, QStringLiteral("SPIFreq"), QStringLiteral("SPI Clk. Freq. kHz"), 1, 10000 };
    Variable spiChannel { 5, QStringLiteral("SPIChannel"), QStringLiteral("SPI channel"), 0, 15 };
};
