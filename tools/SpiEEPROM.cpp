#include "tools/SpiEEPROM.h"

#include <QMessageBox>
#include <QThread>

#include "tools/EepromBlock.h"
#include "tools/SpiFrame.h"
#include "tools/SpiLog.h"
#include "ui_SpiEEPROM.h"

#include <cmath>

namespace {

bool parseHex(const QByteArray &text, QByteArray *bytes)
{
    if (text.size() % 2 != 0)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    *bytes = QByteArray::fromHex(text);
    return true;
}

QByteArray addressBytes(quint16 address)
{
    return SpiFrame::toBigEndian(address, 2);
}

int wholeNumber(const Variable &variable)
{
    return int(std::trunc(variable.value()));
}

} // namespace

SpiEEPROM::SpiEEPROM(QWidget *parent)
    : SpiTool(parent)
    , ui(new Ui::SpiEEPROM)
{
    ui->setupUi(this);
    setWindowTitle(tr("External SPI EEPROM"));
    setChannelVariable(&eepromChannel);
}

SpiEEPROM::~SpiEEPROM()
{
    delete ui;
}

QVariant SpiEEPROM::run(const QString &command, QVariant &)
{
    // No help texts: the tool lists no commands in the help panel.
    return runCommand(command, {
        { QStringLiteral("setEEPROMFreq"), {}, [this] { return setFrequency(); } },
        { QStringLiteral("readStatus"), {}, [this] { return instruction(ReadStatus, 0, 0); } },
        { QStringLiteral("writeStatus"), {}, [this] { return instruction(WriteStatus, 0, 0); } },
        { QStringLiteral("readByte"), {}, [this] { return readByteCommand(); } },
        { QStringLiteral("writeByte"), {}, [this] { return writeByteCommand(); } },
        { QStringLiteral("enableWrite"), {}, [this] { return instruction(SetWriteEnable, 0, 0); } },
        { QStringLiteral("disableWrite"), {}, [this] { return instruction(ResetWriteEnable, 0, 0); } },
    });
}

bool SpiEEPROM::init()
{
    addVariable(&eepromFreq);
    addVariable(&eepromChannel);
    addVariable(&opCodeItem);
    addVariable(&addressItem);
    addVariable(&dataInItem);
    addRegister(&dataOutItem, -1);
    return true;
}

// ---------------------------------------------------------------------------
// Single instructions

bool SpiEEPROM::transfer()
{
    QMutexLocker locker(&exchangeLock());
    int channel = 0;
    if (!currentChannel(&channel)) {
        qCWarning(lcEeprom) << "No valid EEPROM channel";
        return false;
    }
    const QByteArray frame = char(wholeNumber(opCodeItem)) + addressBytes(quint16(wholeNumber(addressItem)))
                             + char(wholeNumber(dataInItem));
    qCDebug(lcEeprom).noquote() << "Written data to EEPROM " + SpiFrame::encode(frame);
    QByteArray received;
    if (!carriage().exchange(channel, frame, &received)) {
        qCWarning(lcEeprom) << "EEPROM instruction failed";
        return false;
    }
    Applet::set(QStringLiteral("DataOut[]"), uint(quint8(received.back())));
    return true;
}

bool SpiEEPROM::instruction(quint8 opcode, int addressValue, int dataValue)
{
    QMutexLocker locker(&exchangeLock());
    set(QStringLiteral("OpCode"), int(opcode));
    set(QStringLiteral("Address"), addressValue);
    set(QStringLiteral("DataIn"), dataValue);
    return transfer();
}

bool SpiEEPROM::readByteCommand()
{
    QMutexLocker locker(&exchangeLock());
    set(QStringLiteral("OpCode"), int(ReadData));
    set(QStringLiteral("DataIn"), 0);
    return transfer();
}

bool SpiEEPROM::writeByteCommand()
{
    QMutexLocker locker(&exchangeLock());
    const double savedAddress = addressItem.value();
    const double savedData = dataInItem.value();
    if (!instruction(SetWriteEnable, 0, 0))
        return false;
    set(QStringLiteral("Address"), savedAddress);
    set(QStringLiteral("DataIn"), savedData);
    set(QStringLiteral("OpCode"), int(WriteData));
    return transfer();
}

bool SpiEEPROM::setFrequency()
{
    const qint64 hertz = qint64(std::trunc(eepromFreq.value() * 1000000));
    const bool ok = sendClock(hertz, nullptr);
    qCDebug(lcEeprom).noquote() << "SPI frequency set to " + QString::number(hertz);
    return ok;
}

// ---------------------------------------------------------------------------
// Blocks

bool SpiEEPROM::readCurrent(quint16 start, int count, QByteArray *bytes)
{
    if (count < 1)
        return false;
    QMutexLocker locker(&exchangeLock());
    int channel = 0;
    if (!currentChannel(&channel)) {
        qCWarning(lcEeprom) << "No valid EEPROM channel";
        return false;
    }
    QByteArray all;
    for (int done = 0; done < count;) {
        const int chunk = qMin(MaxReadChunk, count - done);
        const QByteArray frame = char(ReadData) + addressBytes(quint16(start + done)) + QByteArray(chunk, '\0');
        qCDebug(lcEeprom).noquote() << "Written data to EEPROM " + SpiFrame::encode(frame);
        QByteArray received;
        if (!carriage().exchange(channel, frame, &received)) {
            qCWarning(lcEeprom) << "EEPROM read failed at" << quint16(start + done);
            return false;
        }
        qCDebug(lcEeprom).noquote() << "Data from EEPROM " + SpiFrame::encode(received);
        all += received.mid(3);
        done += chunk;
    }
    *bytes = all;
    return true;
}

QByteArray SpiEEPROM::readData(quint16 start, int count)
{
    QByteArray bytes;
    if (!readCurrent(start, count, &bytes))
        return {};
    return bytes.toHex();
}

bool SpiEEPROM::readBytes(int channel, quint16 start, int count, QByteArray *bytes)
{
    QMutexLocker locker(&exchangeLock());
    set(QStringLiteral("EEPROMChannel"), channel);
    return readCurrent(start, count, bytes);
}

bool SpiEEPROM::waitForStatus(quint8 bit, bool wanted)
{
    for (int i = 0; i < MaxStatusReads; ++i) {
        if (!instruction(ReadStatus, 0, 0))
            return false;
        const bool isSet = (get(QStringLiteral("DataOut[]")).toUInt() & bit) != 0;
        if (isSet == wanted)
            return true;
    }
    qCWarning(lcEeprom) << "EEPROM status polls gave up, bit" << bit;
    return false;
}

bool SpiEEPROM::writeData(quint16 start, const QByteArray &hex, Report report)
{
    QByteArray bytes;
    if (!parseHex(hex, &bytes) || start + bytes.size() > 0x10000) {
        qCWarning(lcEeprom) << "EEPROM data refused:" << hex.left(80);
        reportWriteProblem(report);
        return false;
    }
    if (bytes.isEmpty())
        return true;
    if (!writePages(start, bytes)) {
        reportWriteProblem(report);
        return false;
    }
    return true;
}

bool SpiEEPROM::writePages(quint16 start, const QByteArray &bytes)
{
    QMutexLocker locker(&exchangeLock());
    int channel = 0;
    if (!currentChannel(&channel))
        return false;
    // A 25xx part wraps a write inside its page: never cross a page boundary.
    for (qsizetype done = 0; done < bytes.size();) {
        const int at = start + int(done);
        const qsizetype chunk = qMin<qsizetype>(PageSize - at % PageSize, bytes.size() - done);
        if (!waitForStatus(WriteInProgress, false) || !instruction(SetWriteEnable, 0, 0)
            || !waitForStatus(WriteEnabled, true))
            return false;
        const QByteArray frame = char(WriteData) + addressBytes(quint16(at)) + bytes.mid(done, chunk);
        qCDebug(lcEeprom).noquote() << "Written data to EEPROM " + SpiFrame::encode(frame);
        if (!carriage().send(channel, frame))
            return false;
        done += chunk;
    }
    // The data are in only when the last write cycle has ended.
    return waitForStatus(WriteInProgress, false);
}

bool SpiEEPROM::writeBytes(int channel, quint16 start, const QByteArray &bytes)
{
    QMutexLocker locker(&exchangeLock());
    set(QStringLiteral("EEPROMChannel"), channel);
    return writeData(start, bytes.toHex());
}

bool SpiEEPROM::writeBlock(quint16 start, const QByteArray &bytes, Report report)
{
    QByteArray block;
    QByteArray complements;
    if (!EepromBlock::placementValid(start, int(bytes.size()))
        || !EepromBlock::encode(bytes, &block, &complements)) {
        qCWarning(lcEeprom) << "EEPROM block refused at" << start << "length" << bytes.size();
        reportWriteProblem(report);
        return false;
    }
    QMutexLocker locker(&exchangeLock());
    // A failed data write leaves the complements alone: the old block stays
    // invalid rather than half new.
    return writeData(start, block.toHex(), report)
           && writeData(quint16(start + EepromBlock::ComplementOffset), complements.toHex(), report);
}

// The box waits for the event loop: the write (and the caller's exchange
// around it) has given the link back by the time it opens.
void SpiEEPROM::reportWriteProblem(Report report)
{
    const QString text = tr("Problem with SPI communication");
    if (report == Report::Box && QThread::currentThread() == thread()) {
        QMetaObject::invokeMethod(
            this, [text] { QMessageBox::critical(nullptr, tr("EEPROM error"), text, QMessageBox::Ok); },
            Qt::QueuedConnection);
        return;
    }
    emit signal_log(-1, text);
}

SpiEEPROM::Block SpiEEPROM::readBlock(quint16 start, int requiredLength, QByteArray *blockData)
{
    QByteArray lengthByte;
    if (!readCurrent(start, 1, &lengthByte))
        return Block::ReadFailed;
    const int length = quint8(lengthByte.at(0));
    qCDebug(lcEeprom).noquote() << QStringLiteral("Position:%1, length:%2").arg(eepromChannel.value()).arg(length);
    const bool lengthOk = requiredLength > 0 ? length == requiredLength
                                             : length >= 1 && length <= EepromBlock::MaxLength;
    if (!lengthOk || !EepromBlock::placementValid(start, length))
        return Block::BadLength;

    QByteArray bytes;
    QByteArray complements;
    if (!readCurrent(quint16(start + 1), length, &bytes)
        || !readCurrent(quint16(start + EepromBlock::ComplementOffset + 1), length, &complements))
        return Block::ReadFailed;
    qCDebug(lcEeprom).noquote() << "Data from EEPROM " + bytes.toHex();
    qCDebug(lcEeprom).noquote() << "Data(valid) from EEPROM " + complements.toHex();
    const QList<int> bad = EepromBlock::mismatches(bytes, length, complements);
    for (const int position : bad)
        qCDebug(lcEeprom) << "Error at position: " << position;
    if (!bad.isEmpty())
        return Block::BadData;
    *blockData = bytes;
    return Block::Ok;
}

DeviceConfig SpiEEPROM::readDeviceConfig()
{
    qCDebug(lcEeprom) << "Read device config from EEPROM";
    QMutexLocker locker(&exchangeLock());
    QByteArray blockData;
    switch (readBlock(EepromBlock::DescriptorAddress, EepromBlock::DescriptorLength, &blockData)) {
    case Block::Ok:
        return DeviceConfig::fromBytes(blockData);
    case Block::ReadFailed:
    case Block::BadLength:
        qCDebug(lcEeprom) << "EEPROM is not connected or blockData length are not valid!";
        break;
    case Block::BadData:
        qCDebug(lcEeprom) << "EEPROM is not connected or config blockData are not valid!";
        break;
    }
    return {};
}

DeviceConfig SpiEEPROM::readDeviceConfig(int channel)
{
    QMutexLocker locker(&exchangeLock());
    if (!set(QStringLiteral("EEPROMChannel"), channel))
        return {};
    return readDeviceConfig();
}

bool SpiEEPROM::readParamBlock(const DeviceConfig &config, const char *firstLine, const char *family,
                               QByteArray *blockData)
{
    qCDebug(lcEeprom) << firstLine;
    if (!config.valid) {
        qCDebug(lcEeprom) << "EEPROM is not connected or config blockData are not valid!";
        return false;
    }
    // An address inside the descriptor would read the descriptor as a block.
    if (config.deviceParamsAddress <= EepromBlock::DescriptorLength) {
        qCDebug(lcEeprom) << "Device-parameter address out of bounds:" << config.deviceParamsAddress;
        return false;
    }
    QMutexLocker locker(&exchangeLock());
    switch (readBlock(config.deviceParamsAddress, -1, blockData)) {
    case Block::Ok:
        return true;
    case Block::ReadFailed:
    case Block::BadLength:
        qCDebug(lcEeprom).noquote() << QStringLiteral("EEPROM is not connected or %1 blockData are not valid!")
                                           .arg(QLatin1String(family));
        break;
    case Block::BadData:
        qCDebug(lcEeprom) << "EEPROM is not connected or eeprom blockData are not valid!";
        break;
    }
    return false;
}

template <class Record, class Layout>
void SpiEEPROM::readParams(const DeviceConfig &config, const char *firstLine, const char *family, Layout layout,
                           Record *record)
{
    QByteArray blockData;
    record->valid = readParamBlock(config, firstLine, family, &blockData);
    if (record->valid)
        DeviceParams::decode(layout, blockData, record);
}

void SpiEEPROM::readDeviceParamsBuck(DeviceConfig config)
{
    readParams(config, "Read device params from EEPROM", "buck", DeviceParams::BuckLayout::L552, &buckParams);
}

void SpiEEPROM::readDeviceParamsBuck573(DeviceConfig config)
{
    readParams(config, "Read device params from EEPROM", "buck", DeviceParams::BuckLayout::L573, &buckParams);
}

void SpiEEPROM::readDeviceParamsBuck568(DeviceConfig config)
{
    readParams(config, "Read device params from EEPROM - 568/574", "buck", DeviceParams::BuckLayout::L568,
               &buckParams);
}

void SpiEEPROM::readDeviceParamsBoost(DeviceConfig config)
{
    readParams(config, "Read device params from EEPROM", "boost", DeviceParams::BoostLayout::L517, &boostParams);
}

void SpiEEPROM::readDeviceParamsBoost561(DeviceConfig config)
{
    readParams(config, "Read device params from Boost 561 EEPROM", "boost", DeviceParams::BoostLayout::L561,
               &boostParams);
}

void SpiEEPROM::readDeviceParamsBuckBoost(DeviceConfig config)
{
    readParams(config, "Read device params from EEPROM", "boost", DeviceParams::BuckBoostLayout::L537,
               &buckBoostParams);
}

void SpiEEPROM::readDeviceParamsBuckBoost589(DeviceConfig config)
{
    readParams(config, "Read device params from EEPROM - 589", "boost", DeviceParams::BuckBoostLayout::L589,
               &buckBoostParams);
}
