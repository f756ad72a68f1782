/*
 * Sends one 16-bit word from the tool's window and shows the word that comes back. transfer() asks
 * the link for no reply itself: the link's signal brings it to followExchange(), which fills the
 * reply register before the link call returns. The clock is set by a separate command, and both
 * commands use the channel item.
 */
#include "tools/SpiRaw.h"

#include "link/SpiLog.h"
#include "ui_SpiRaw.h"

#include <cmath>

SpiRaw::SpiRaw(QWidget *parent)
    : SpiTool(Following::Own, parent)
    , ui(new Ui::SpiRaw)
{
    ui->setupUi(this);
    setWindowTitle(tr("SPI Raw"));
    setChannelVariable(&spiChannel);
    setReplyItem(spiOut);
}

SpiRaw::~SpiRaw()
{
    delete ui;
}

QVariant SpiRaw::run(const QString &command, QVariant &)
{
    return runCommand(command, {
        { QStringLiteral("Transfer"), QStringLiteral("SPI Write and Read"), [this] { return transfer(); } },
        { QStringLiteral("setSPIFreq"), QStringLiteral("Sets SPI frequency"), [this] { return setFrequency(); } },
    });
}

bool SpiRaw::init()
{
    addRegister(&spiIn, -1);
    addRegister(&spiOut, -1);
    addVariable(&spiFreq);
    addVariable(&spiChannel);
    slot_updateAllControls();
    return true;
}

bool SpiRaw::transfer()
{
    // Held from reading the channel and word until the exchange ends; ownExchange() can lock again
    // because the mutex is recursive.
    QMutexLocker locker(&exchangeLock());
    int channel = 0;
    ChipLink *road = exchangeRoad(&channel);
    // The followed exchange fills "SpiOut" or logs the failure.
    return road && ownExchange(ChipLink::Kind::Word, channel, [&] {
        return road->transferWord(channel, quint16(spiIn.toUInt(true)), nullptr);
    });
}

void SpiRaw::followExchange(const ChipLink::Exchange &exchange)
{
    showExchange(exchange, ChipLink::Kind::Word, spiOut);
}

bool SpiRaw::setFrequency()
{
    // The item is in kHz and the link takes whole hertz: 300 gives 300000, and 1.2345 is cut to
    // 1234.
    const qint64 hertz = qint64(std::trunc(spiFreq.value() * 1000));
    QByteArray command;
    const bool ok = sendClock(hertz, &command);
    qCDebug(lcSpi).noquote() << "Sets SPI frequency to " + QString::fromLatin1(command);
    return ok;
}
