/*
 * Reads and writes a board's EEPROM over the SPI link, in layers. Single instructions, chunked
 * reads and page-wise writes put frames on the link; the block functions above them keep data
 * beside its complements and compare the two on reading. On top, readDeviceConfig fetches the
 * descriptor, and readParams follows the address in it to a parameter record, so the descriptor
 * has to be read first. The byte and block operations hold the link's exchange lock from start to
 * end, and since the block functions call the byte functions under it, the same thread must be
 * able to take it again.
 */
#include "link/BoardEeprom.h"

#include "link/ChipLink.h"
#include "link/EepromBlock.h"
#include "link/SpiFrame.h"
#include "link/SpiLog.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {

QByteArray addressBytes(quint16 address)
{
    return SpiFrame::toBigEndian(address, 2);
}

// Bytes shorter than two do not count as erased, so a block of length 1 is not read again by
// readBlock.
bool erasedStart(const QByteArray &bytes)
{
    return bytes.startsWith("\xff\xff");
}

} // namespace

BoardEeprom::BoardEeprom(ChipLink &owner)
    : link(owner)
{
}

QString BoardEeprom::writeProblemText()
{
    return QCoreApplication::translate("BoardEeprom", "Problem with SPI communication");
}

QString BoardEeprom::writeProblemTitle()
{
    return QCoreApplication::translate("BoardEeprom", "EEPROM error");
}

// Sends the same four-byte frame for each opcode, with zeros where address or data do not matter,
// and takes the answer from the last byte received. On failure `out` keeps its old value, so the
// return value has to be checked first.
bool BoardEeprom::instruction(int channel, quint8 opcode, quint16 address, quint8 data, quint8 *out)
{
    const QByteArray frame = char(opcode) + addressBytes(address) + char(data);
    qCDebug(lcEeprom).noquote() << "Written data to EEPROM " + SpiFrame::encode(frame);
    QByteArray received;
    if (!link.exchange(channel, frame, &received, ChipLink::Kind::EepromInstruction)) {
        qCWarning(lcEeprom) << "EEPROM instruction failed";
        return false;
    }
    if (out)
        *out = quint8(received.back());
    return true;
}

bool BoardEeprom::readBytes(int channel, quint16 start, int count, QByteArray *bytes)
{
    if (count < 1)
        return false;
    QMutexLocker locker(&link.exchangeLock());
    QByteArray all;
    for (int done = 0; done < count;) {
        const int chunk = qMin(MaxReadChunk, count - done);
        // The zero bytes only clock the data out. The reply is as long as the frame, and its first
        // three bytes, received during opcode and address, are dropped below. A count of
        // MaxReadChunk + 1 takes two frames, the second of four bytes.
        const QByteArray frame = char(ReadData) + addressBytes(quint16(start + done)) + QByteArray(chunk, '\0');
        qCDebug(lcEeprom).noquote() << "Written data to EEPROM " + SpiFrame::encode(frame);
        QByteArray received;
        if (!link.exchange(channel, frame, &received, ChipLink::Kind::EepromBytes)) {
            qCWarning(lcEeprom) << "EEPROM read failed at" << quint16(start + done);
            return false;
        }
        qCDebug(lcEeprom).noquote() << "Data from EEPROM " + SpiFrame::encode(received);
        all += received.mid(3);
        done += chunk;
    }
    if (bytes)
        *bytes = all;
    return true;
}

// Polls until the bit has the wanted state, limited by a number of reads and not by time. False
// means either a failed exchange or that the limit was reached; the caller holds the lock.
bool BoardEeprom::waitForStatus(int channel, quint8 bit, bool wanted)
{
    for (int i = 0; i < MaxStatusReads; ++i) {
        quint8 status = 0;
        if (!instruction(channel, ReadStatus, 0, 0, &status))
            return false;
        if (((status & bit) != 0) == wanted)
            return true;
    }
    qCWarning(lcEeprom) << "EEPROM status polls gave up, bit" << bit;
    return false;
}

bool BoardEeprom::writeBytes(int channel, quint16 start, const QByteArray &bytes)
{
    // Checked before anything is sent: one byte at 0xFFFF fits, two are refused instead of
    // wrapping to address 0.
    if (start + bytes.size() > 0x10000) {
        qCWarning(lcEeprom) << "EEPROM data refused: past the last address";
        return false;
    }
    if (bytes.isEmpty())
        return true;
    if (!SpiFrame::isValidChannel(channel))
        return false;
    QMutexLocker locker(&link.exchangeLock());
    for (qsizetype done = 0; done < bytes.size();) {
        const int at = start + int(done);
        // Ends each chunk at a page boundary, because a serial EEPROM wraps within the page when a
        // write runs past its end. Starting one byte before a boundary, the first chunk is one
        // byte and the next starts a fresh page.
        const qsizetype chunk = qMin<qsizetype>(PageSize - at % PageSize, bytes.size() - done);
        // Repeated for each page: the device ignores a write while the previous cycle runs, and it
        // drops its write-enable latch when a cycle ends. If a later page fails, the earlier ones
        // stay written.
        if (!waitForStatus(channel, WriteInProgress, false) || !instruction(channel, SetWriteEnable, 0, 0)
            || !waitForStatus(channel, WriteEnabled, true))
            return false;
        const QByteArray frame = char(WriteData) + addressBytes(quint16(at)) + bytes.mid(done, chunk);
        qCDebug(lcEeprom).noquote() << "Written data to EEPROM " + SpiFrame::encode(frame);
        if (!link.send(channel, frame, ChipLink::Kind::EepromBytes))
            return false;
        done += chunk;
    }
    // The data are in only when the last write cycle has ended.
    return waitForStatus(channel, WriteInProgress, false);
}

BoardEeprom::BlockRead BoardEeprom::readBlock(int channel, quint16 start, const BlockReading &how)
{
    QMutexLocker locker(&link.exchangeLock());
    BlockRead read;
    int length = how.length;
    if (how.lengthByte) {
        const auto lengthByte = [&]() -> int {
            QByteArray byte;
            return readBytes(channel, start, 1, &byte) ? int(quint8(byte.at(0))) : -1;
        };
        read.length = lengthByte();
        // One second try covers a failed read (-1), 0 and 0xFF; whatever it gives is then judged
        // like a first reading.
        if (how.retryLength && (read.length <= 0 || read.length == 0xFF))
            read.length = lengthByte();
        if (read.length < 0)
            return read;
        qCDebug(lcEeprom).noquote() << QStringLiteral("Position:%1, length:%2").arg(channel).arg(read.length);
        // A length asked for by the caller must match exactly; with none given, 1 to MaxLength is
        // accepted.
        const bool lengthOk = how.length > 0 ? read.length == how.length
                                             : read.length >= 1 && read.length <= EepromBlock::MaxLength;
        length = read.length;
        if (!lengthOk || !EepromBlock::placementValid(start, length)) {
            read.result = Block::BadLength;
            return read;
        }
    } else if (!EepromBlock::placementValid(start, length)) {
        read.result = Block::BadLength;
        return read;
    }

    const quint16 dataAddress = quint16(start + 1);
    const quint16 complementAddress = quint16(start + 1 + EepromBlock::ComplementOffset);
    QByteArray bytes;
    QByteArray complements;
    if (!readBytes(channel, dataAddress, length, &bytes) || !readBytes(channel, complementAddress, length, &complements))
        return read;
    // A byte and its complement cannot both be 0xFF, so this start is no valid block. It is read
    // once more, and the second reading is used even if it looks the same.
    if (how.rereadErased && erasedStart(bytes) && erasedStart(complements)) {
        if (!readBytes(channel, dataAddress, length, &bytes) || !readBytes(channel, complementAddress, length, &complements))
            return read;
    }
    qCDebug(lcEeprom).noquote() << "Data from EEPROM " + bytes.toHex();
    qCDebug(lcEeprom).noquote() << "Data(valid) from EEPROM " + complements.toHex();
    // Data and complements are handed over even when they disagree, so callers have to look at the
    // result before using them.
    read.data = bytes;
    read.complements = complements;
    read.mismatches = EepromBlock::mismatches(bytes, length, complements);
    for (const int position : std::as_const(read.mismatches))
        qCDebug(lcEeprom) << "Error at position: " << position;
    read.result = read.mismatches.isEmpty() ? Block::Ok : Block::BadData;
    return read;
}

BoardEeprom::BlockRead BoardEeprom::readBlock(int channel, quint16 start)
{
    return readBlock(channel, start, BlockReading());
}

bool BoardEeprom::writeBlock(int channel, quint16 start, const QByteArray &data)
{
    QByteArray block;
    QByteArray complements;
    // Refusing here, before the first write, leaves the EEPROM untouched. Both encoded parts start
    // one byte ahead of what readBlock fetches as data and complements, hence no + 1 in the
    // addresses below.
    if (!EepromBlock::placementValid(start, int(data.size())) || !EepromBlock::encode(data, &block, &complements)) {
        qCWarning(lcEeprom) << "EEPROM block refused at" << start << "length" << data.size();
        return false;
    }
    QMutexLocker locker(&link.exchangeLock());
    // A failed data write leaves the complements alone: the old block stays
    // invalid rather than half new.
    return writeBytes(channel, start, block)
           && writeBytes(channel, quint16(start + EepromBlock::ComplementOffset), complements);
}

DeviceConfig BoardEeprom::readDeviceConfig(int channel)
{
    qCDebug(lcEeprom) << "Read device config from EEPROM";
    BlockReading descriptor;
    descriptor.length = EepromBlock::DescriptorLength;
    const BlockRead read = readBlock(channel, EepromBlock::DescriptorAddress, descriptor);
    switch (read.result) {
    case Block::Ok:
        return DeviceConfig::fromBytes(read.data);
    case Block::ReadFailed:
    case Block::BadLength:
        qCDebug(lcEeprom) << "EEPROM is not connected or blockData length are not valid!";
        break;
    case Block::BadData:
        qCDebug(lcEeprom) << "EEPROM is not connected or config blockData are not valid!";
        break;
    }
    // Failures of all kinds come back as a default DeviceConfig and differ only in the log;
    // readParamBlock tests its valid flag before using the address.
    return {};
}

bool BoardEeprom::readParamBlock(int channel, const DeviceConfig &config, const char *family, QByteArray *data)
{
    qCDebug(lcEeprom) << "Read device params from EEPROM," << family;
    if (!config.valid) {
        qCDebug(lcEeprom) << "EEPROM is not connected or config blockData are not valid!";
        return false;
    }
    // An address inside the descriptor would read the descriptor as a block.
    if (config.deviceParamsAddress <= EepromBlock::DescriptorLength) {
        qCDebug(lcEeprom) << "Device-parameter address out of bounds:" << config.deviceParamsAddress;
        return false;
    }
    const BlockRead read = readBlock(channel, config.deviceParamsAddress);
    switch (read.result) {
    case Block::Ok:
        *data = read.data;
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
bool BoardEeprom::decodeParams(int channel, const DeviceConfig &config, Layout layout, const char *family,
                               Record *record)
{
    QByteArray data;
    // The flag is set before decoding and tells whether the block was read and matched its
    // complements. On failure the record's other fields are left as they were, so a reused record
    // can still hold old values.
    record->valid = readParamBlock(channel, config, family, &data);
    if (record->valid)
        DeviceParams::decode(layout, data, record);
    return record->valid;
}

bool BoardEeprom::readParams(int channel, const DeviceConfig &config, DeviceParams::BuckLayout layout,
                             BuckParams *record)
{
    return decodeParams(channel, config, layout, "buck", record);
}

bool BoardEeprom::readParams(int channel, const DeviceConfig &config, DeviceParams::BoostLayout layout,
                             BoostParams *record)
{
    return decodeParams(channel, config, layout, "boost", record);
}

bool BoardEeprom::readParams(int channel, const DeviceConfig &config, DeviceParams::BuckBoostLayout layout,
                             BuckBoostParams *record)
{
    return decodeParams(channel, config, layout, "boost", record);
}
