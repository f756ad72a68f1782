/*
 * Sends one 32-bit frame, shows the reply and checks the reply's CRC against the request that
 * caused it. The reply arrives through followExchange() while transfer() is still inside the link
 * call. A separate command writes the request's CRC into its low four bits; transfer() sends the
 * register as it stands and computes none.
 */
#include "tools/SpiRaw4B.h"

#include "link/Crc4.h"
#include "link/SpiLog.h"
#include "ui_SpiRaw4B.h"

#include <cmath>

SpiRaw4B::SpiRaw4B(QWidget *parent)
    : SpiTool(Following::Own, parent)
    , ui(new Ui::SpiRaw4B)
{
    ui->setupUi(this);
    setWindowTitle(tr("SPI Raw 4B"));
    setChannelVariable(&spiChannel);
    setReplyItem(spiOut);
    // The signal reports only later changes, so the text already selected is copied here first.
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
    int channel = 0;
    ChipLink *road = exchangeRoad(&channel);
    // The followed exchange fills "SpiOut4B" and the verdict, or logs the
    // failure.
    return road && ownExchange(ChipLink::Kind::Frame, channel, [&] {
        return road->transferFrame(channel, spiIn.toUInt(true), nullptr);
    });
}

void SpiRaw4B::followExchange(const ChipLink::Exchange &exchange)
{
    // Checked before the verdict, so an exchange of another kind cannot replace the last frame's
    // result.
    if (exchange.kind != ChipLink::Kind::Frame)
        return;
    // The box shows the verdict; the variable keeps its value.
    const bool valid = exchange.ok && replyCrcValid(exchange.replyWord(), exchange.requestWord());
    // Set directly in the exchanging thread, while the check box may be updated later by a queued
    // call. After a failure neither changes, since showExchange() then skips the extra step.
    if (exchange.ok)
        replyCrcOk = valid;
    showExchange(exchange, ChipLink::Kind::Frame, spiOut,
                 [this, valid] { ui->cb_CRCvalid->setChecked(valid); });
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
    // Any box text containing 573 is accepted; otherwise the command fails and the request stays
    // as it is.
    if (!crcTypeText().contains(QLatin1String("573"))) {
        qCDebug(lcSpi) << "Unknown CRC type";
        return false;
    }
    // The CRC is computed from the whole request, but only bits 3 to 0 are written: with a CRC of
    // 0xA, 0x12345670 becomes 0x1234567A.
    return set(QStringLiteral("SpiIn4B[3:0]"), uint(crc4Request(spiIn.toUInt(true))));
}

QString SpiRaw4B::crcTypeText() const
{
    QMutexLocker locker(&crcTypeMutex);
    return crcTypeShown;
}
