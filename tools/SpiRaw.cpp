#include "tools/SpiRaw.h"

#include "link/SpiLog.h"
#include "ui_SpiRaw.h"

#include <cmath>

SpiRaw::SpiRaw(QWidget *parent)
    : SpiTool(parent)
    , ui(new Ui::SpiRaw)
{
    ui->setupUi(this);
    setWindowTitle(tr("SPI Raw"));
    setChannelVariable(&spiChannel);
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
    QMutexLocker locker(&exchangeLock());
    int channel = 0;
    if (!currentChannel(&channel) || !link()) {
        qCWarning(lcSpi) << "No valid SPI channel:" << spiChannel.name();
        logTransferFailure();
        return false;
    }
    // The followed exchange fills "SpiOut" or logs the failure.
    return link()->transferWord(channel, quint16(spiIn.toUInt(true)), nullptr);
}

void SpiRaw::followExchange(const ChipLink::Exchange &exchange)
{
    if (exchange.kind != ChipLink::Kind::Word)
        return;
    QMutexLocker locker(&exchangeLock());
    followChannel(exchange.channel);
    spiIn.setUInt(exchange.requestWord());
    if (exchange.ok)
        spiOut.setUInt(exchange.replyWord());
    else
        logTransferFailure();
    refreshControls(QStringLiteral("SPIChannel;SpiIn;SpiOut"));
}

bool SpiRaw::setFrequency()
{
    const qint64 hertz = qint64(std::trunc(spiFreq.value() * 1000));
    QByteArray command;
    const bool ok = sendClock(hertz, &command);
    qCDebug(lcSpi).noquote() << "Sets SPI frequency to " + QString::fromLatin1(command);
    return ok;
}
