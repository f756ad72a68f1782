#include "tools/SpiRaw4B.h"

#include <QThread>

#include "tools/Crc4.h"
#include "tools/SpiLog.h"
#include "ui_SpiRaw4B.h"

#include <cmath>

SpiRaw4B::SpiRaw4B(QWidget *parent)
    : SpiTool(parent)
    , ui(new Ui::SpiRaw4B)
{
    ui->setupUi(this);
    setWindowTitle(tr("SPI Raw 4B"));
    setChannelVariable(&spiChannel);
    crcTypeShown = ui->cb_CRCtype->currentText();
    connect(ui->cb_CRCtype, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        QMutexLocker locker(&crcTypeMutex);
        crcTypeShown = text;
    });
}

SpiRaw4B::~SpiRaw4B()
{
    delete ui;
}

QVariant SpiRaw4B::run(const QString &command, QVariant &)
{
    return runCommand(command, {
        { QStringLiteral("Transfer"), QStringLiteral("SPI Write and Read"), [this] { return transfer(); } },
        { QStringLiteral("setSPIFreq4B"), QStringLiteral("Sets SPI frequency"), [this] { return setFrequency(); } },
        { QStringLiteral("calcCRC"), QStringLiteral("Calculates CRC"), [this] { return calculateCrc(); } },
    });
}

bool SpiRaw4B::init()
{
    addRegister(&spiIn, -1);
    addRegister(&spiOut, -1);
    addVariable(&spiFreq);
    addVariable(&spiChannel);
    addVariable(&crcValid);
    addVariable(&crcType);
    slot_updateAllControls();
    return true;
}

bool SpiRaw4B::transfer()
{
    QMutexLocker locker(&exchangeLock());
    const quint32 request = spiIn.toUInt(true);
    quint32 reply = 0;
    if (!exchangeRegister(spiIn, QStringLiteral("SpiOut4B[]"), 4, &reply))
        return false;
    showVerdict(replyCrcValid(reply, request));
    return true;
}

bool SpiRaw4B::transferFrame(int channel, quint32 request, quint32 *reply)
{
    QMutexLocker locker(&exchangeLock());
    set(QStringLiteral("SPIChannel4B"), channel);
    set(QStringLiteral("SpiIn4B[]"), uint(request));
    if (!transfer())
        return false;
    if (reply)
        *reply = spiOut.toUInt(true);
    return true;
}

bool SpiRaw4B::setFrequency()
{
    const qint64 hertz = qint64(std::trunc(spiFreq.value() * 1000));
    QByteArray command;
    const bool ok = sendClock(hertz, &command);
    qCDebug(lcSpi).noquote() << command;
    return ok;
}

bool SpiRaw4B::calculateCrc()
{
    if (!crcTypeText().contains(QLatin1String("573"))) {
        qCDebug(lcSpi) << "Unknown CRC type";
        return false;
    }
    return set(QStringLiteral("SpiIn4B[3:0]"), uint(crc4Request(spiIn.toUInt(true))));
}

void SpiRaw4B::showVerdict(bool valid)
{
    replyCrcOk = valid;
    // The box shows the verdict; the variable keeps its value.
    if (QThread::currentThread() == thread()) {
        ui->cb_CRCvalid->setChecked(valid);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, valid] { ui->cb_CRCvalid->setChecked(valid); }, Qt::QueuedConnection);
}

QString SpiRaw4B::crcTypeText() const
{
    QMutexLocker locker(&crcTypeMutex);
    return crcTypeShown;
}
