#include "tools/SpiRaw.h"

#include "tools/SpiLog.h"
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
    return exchangeRegister(spiIn, QStringLiteral("SpiOut[]"), 2, nullptr);
}

bool SpiRaw::transferWord(int channel, quint16 request, quint16 *reply)
{
    QMutexLocker locker(&exchangeLock());
    set(QStringLiteral("SPIChannel"), channel);
    set(QStringLiteral("SpiIn[]"), uint(request));
    quint32 word = 0;
    if (!exchangeRegister(spiIn, QStringLiteral("SpiOut[]"), 2, &word))
        return false;
    if (reply)
        *reply = quint16(word);
    return true;
}

QRecursiveMutex &SpiRaw::transferLock()
{
    return exchangeLock();
}

bool SpiRaw::setFrequency()
{
    const qint64 hertz = qint64(std::trunc(spiFreq.value() * 1000));
    QByteArray command;
    const bool ok = sendClock(hertz, &command);
    qCDebug(lcSpi).noquote() << "Sets SPI frequency to " + QString::fromLatin1(command);
    return ok;
}
