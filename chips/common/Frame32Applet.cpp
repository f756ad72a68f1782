#include "chips/common/Frame32Applet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>

#include <memory>

#include "link/ChipLink.h"
#include "link/Crc4.h"
#include "model/Variable.h"
#include "tools/internal_eeprom.h"

Q_LOGGING_CATEGORY(lcFrame32, "lumatrix.chips.frame32")

namespace {

// Words of the board-EEPROM copy: one per saved address, at most 15.
constexpr int MaxSavedEntries = 15;

void showBox(const QString &text)
{
    QApplication::beep();
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

Frame32Applet::Frame32Applet(QWidget *parent)
    : ChipApplet(parent)
{
}

Frame32Applet::~Frame32Applet() = default;

void Frame32Applet::setFrameRegisters(Register *request, Register *writeReply, Register *readReply,
                                      Register *crcExt, Register *map)
{
    frameIn = request;
    frameOutWrite = writeReply;
    frameOutRead = readReply;
    frameCrcExt = crcExt;
    spiMap = map;
}

// --- frames -----------------------------------------------------------------

namespace {

quint8 nibbleCrc(const Register &reg, int lowestNibble)
{
    const int width = reg.size();
    if (width % 4 != 0)
        return 0xF;
    quint64 nibbles = 0;
    for (int k = width / 4 - 1; k >= lowestNibble; --k)
        nibbles = (nibbles << 4) | reg.bitsValue(4 * k + 3, 4 * k);
    return crcNibbles(nibbles, width / 4 - lowestNibble, 0xF);
}

} // namespace

quint8 Frame32Applet::requestCrc(const Register &reg)
{
    return nibbleCrc(reg, 1);
}

quint8 Frame32Applet::replyCrc(const Register &reg)
{
    return nibbleCrc(reg, 0);
}

bool Frame32Applet::spiTransfer()
{
    Register &in = *frameIn;
    in.setValue(QStringLiteral("[CRC]"), requestCrc(in));
    qCDebug(lcFrame32) << "CMD" << "ADDR" << "DATA" << "CRC";
    qCDebug(lcFrame32) << in.value(QStringLiteral("[CMD]")) << in.value(QStringLiteral("[WRITE_ADDR]"))
                       << in.value(QStringLiteral("[WRITE_DATA]")) << in.value(QStringLiteral("[CRC]"));
    const quint32 request = in.toUInt();
    qCDebug(lcFrame32).noquote() << "Raw" << QString::number(request, 16);

    ChipLink *road = link();
    quint32 reply = 0;
    if (!road || !channelValid() || !road->transferFrame(spiChannel(), request, &reply))
        return false;

    const bool write = (request >> 31) & 1;
    Register &out = write ? *frameOutWrite : *frameOutRead;
    out.setValue(QStringLiteral("[]"), reply);
    frameCrcExt->setValue(0, 6, request >> 25);
    frameCrcExt->setValue(8, 35, out.toUInt() >> 4);
    if (replyCrc(*frameCrcExt) != (reply & 0xF)) {
        const QString text = write ? QStringLiteral("CRC failed, Written data invalid!")
                                   : QStringLiteral("CRC failed, Read data invalid!");
        emit signal_log(-1, text);
        if (interactive && crcPopupEnabled())
            showBox(text);
    }
    return ((reply >> 31) & 1) == 0;
}

bool Frame32Applet::crcPopupEnabled() const
{
    const auto *box = findChild<QCheckBox *>(QStringLiteral("cbCRC"));
    return box && box->isChecked();
}

void Frame32Applet::warnSpiReadFailed()
{
    const QString text = QStringLiteral("SPI read failed!");
    emit signal_log(-1, text);
    if (interactive)
        showBox(text);
}

bool Frame32Applet::reportError(const QString &text, bool show)
{
    emit signal_log(interactive ? 1000 : -1, text);
    if (show && interactive)
        showBox(text);
    return true;
}

// --- map transfers ----------------------------------------------------------

bool Frame32Applet::isMapAddress(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^(0|[1-9][0-9]?)$"));
    if (!decimal.match(text).hasMatch() || text.toInt() > 63)
        return false;
    Register *view = spiMap->selectByAttribute(QStringLiteral("ADD"), text);
    return view && view->size() > 0;
}

uint Frame32Applet::mapValue(const QString &address)
{
    if (!isMapAddress(address))
        return 0;
    return spiMap->selectByAttribute(QStringLiteral("ADD"), address)->toUInt();
}

bool Frame32Applet::checkAddresses(const QStringList &addresses, const char *operation)
{
    for (const QString &address : addresses) {
        if (!isMapAddress(address)) {
            emit signal_log(-1, QStringLiteral("%1: \"%2\" is no SPI map address (0 to 63)")
                                    .arg(QLatin1String(operation), address));
            return false;
        }
    }
    return true;
}

bool Frame32Applet::transferOne(const QString &address, bool write)
{
    Register &in = *frameIn;
    in.setValue(QStringLiteral("[CMD]"), write ? 1 : 0);
    in.setValue(QStringLiteral("[WRITE_ADDR]"), address.toUInt());
    in.setValue(QStringLiteral("[WRITE_DATA]"),
                write ? spiMap->selectByAttribute(QStringLiteral("ADD"), address)->toUInt() : 0);
    if (!spiTransfer())
        return false;
    if (!write) {
        const uint value = frameOutRead->value(QStringLiteral("[READ_DATA]"));
        spiMap->selectByAttribute(QStringLiteral("ADD"), address)->setUInt(value);
    }
    return true;
}

bool Frame32Applet::mapTransfer(const QStringList &addresses, bool write)
{
    const char *operation = write ? "SPIMemoryWrite" : "SPIMemoryRead";
    emit signal_log(0, QLatin1String(operation));
    if (!checkAddresses(addresses, operation))
        return false;

    std::unique_ptr<QProgressDialog> progress;
    if (interactive && addresses.size() >= 2) {
        progress = std::make_unique<QProgressDialog>();
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setCancelButton(nullptr);
        progress->setRange(0, int(addresses.size()));
        progress->show();
    }
    for (int i = 0; i < addresses.size(); ++i) {
        const QString &address = addresses.at(i);
        if (progress && write) {
            progress->setLabelText(address);
            progress->setValue(i);
        }
        emit signal_log(0, QStringLiteral("Address %1").arg(address));
        if (!transferOne(address, write)) {
            warnSpiReadFailed();
            return false;
        }
        if (progress && !write) {
            progress->setLabelText(address);
            progress->setValue(i);
        }
    }
    progress.reset();
    if (!write)
        slot_updateAllControls();
    return true;
}

bool Frame32Applet::SPIMemoryRead(const QStringList &addresses)
{
    return mapTransfer(addresses, false);
}

bool Frame32Applet::SPIMemoryWrite(const QStringList &addresses)
{
    return mapTransfer(addresses, true);
}

// --- chip internal EEPROM ---------------------------------------------------

uint Frame32Applet::cellAddress(const QString &text, bool *ok)
{
    return text.toUInt(ok, 16);
}

Register *Frame32Applet::findCell(const QString &index, const QList<Register *> &cells) const
{
    for (Register *cell : cells) {
        if (cell && cell->attribute(QStringLiteral("adr")).compare(index, Qt::CaseInsensitive) == 0)
            return cell;
    }
    return nullptr;
}

// Sets the fields, writes the address, reads it back and compares. Any
// failed frame fails the check: a failed read would compare the values just
// set with themselves.
bool Frame32Applet::echo(const QString &address, const QList<QPair<QString, uint>> &fields,
                         const QString &mismatch)
{
    const bool show = crcPopupEnabled();
    for (const auto &field : fields)
        spiMap->setValue(QStringLiteral("[%1]").arg(field.first), field.second);
    if (!transferOne(address, true) || !transferOne(address, false)) {
        reportError(QStringLiteral("SPI transfer to address %1 failed").arg(address), show);
        return false;
    }
    for (const auto &field : fields) {
        if (spiMap->value(QStringLiteral("[%1]").arg(field.first)) != field.second) {
            reportError(mismatch, show);
            return false;
        }
    }
    return true;
}

bool Frame32Applet::waitWhileBusy(int retries, bool show)
{
    const InternalEepromWindow &w = eepromWindow;
    if (!transferOne(w.statusAddress, false)) {
        reportError(QStringLiteral("SPI transfer to address %1 failed").arg(w.statusAddress), show);
        return false;
    }
    int count = 0;
    while (spiMap->value(QStringLiteral("[%1]").arg(w.busyField)) == 1) {
        if (!transferOne(w.statusAddress, false)) {
            reportError(QStringLiteral("SPI transfer to address %1 failed").arg(w.statusAddress), show);
            return false;
        }
        ++count;
        qCDebug(lcFrame32) << "EEPROM busy, retry count:" << count;
        if (count >= retries) {
            reportError(QStringLiteral("EEPROM busy timeout - Too many retries"), show);
            return false;
        }
    }
    return true;
}

bool Frame32Applet::openAccess(bool show)
{
    const InternalEepromWindow &w = eepromWindow;
    if (!echo(w.controlAddress, { { w.controlField, w.openCode } },
              QStringLiteral("Written and read EEPROM_CTRL mismatch")))
        return false;
    return waitWhileBusy(w.openRetries, show);
}

bool Frame32Applet::closeAccess()
{
    const InternalEepromWindow &w = eepromWindow;
    spiMap->setValue(QStringLiteral("[%1]").arg(w.controlField), w.closeCode);
    if (!transferOne(w.controlAddress, true)) {
        reportError(QStringLiteral("SPI transfer to address %1 failed").arg(w.controlAddress),
                    crcPopupEnabled());
        return false;
    }
    return true;
}

bool Frame32Applet::EEPROM_MemoryRead(const QStringList &indexes, Register *map, QList<Register *> &cells)
{
    if (!map || map != spiMap)
        return false;
    const InternalEepromWindow &w = eepromWindow;
    qCDebug(lcFrame32) << "EEPROM_MemoryRead from indexes" << indexes;
    const bool show = crcPopupEnabled();
    if (!openAccess(show))
        return false;
    Register *last = nullptr;
    for (const QString &index : indexes) {
        bool ok = false;
        const uint cell = cellAddress(index, &ok);
        if (!echo(w.controlAddress, { { w.controlField, w.readCode }, { w.cellField, cell } },
                  QStringLiteral("Written and read EEPROM_CTRL or EEPROM_ADDRESS mismatch")))
            return false;
        if (!transferOne(w.dataReadAddress, false)) {
            reportError(QStringLiteral("SPI transfer to address %1 failed").arg(w.dataReadAddress), show);
            return false;
        }
        if (Register *target = findCell(index, cells)) {
            target->setUInt(spiMap->value(QStringLiteral("[%1]").arg(w.dataReadField)));
            last = target;
        }
    }
    if (!closeAccess())
        return false;
    if (last)
        slot_updateControls(*last);
    return true;
}

bool Frame32Applet::EEPROM_MemoryWrite(const QStringList &indexes, Register *map, QList<Register *> &cells)
{
    if (!map || map != spiMap)
        return false;
    const InternalEepromWindow &w = eepromWindow;
    qCDebug(lcFrame32) << "EEPROM_MemoryWrite to indexes" << indexes;
    const bool show = crcPopupEnabled();
    // Every cell must exist and lie in the customer area before anything is sent.
    QList<Register *> targets;
    for (const QString &index : indexes) {
        Register *target = findCell(index, cells);
        if (!target || !internal_eeprom::isCustomerRegister(*target)) {
            reportError(QStringLiteral("Internal EEPROM cell \"%1\" is not writable").arg(index), show);
            return false;
        }
        targets.append(target);
    }
    if (!openAccess(show))
        return false;
    for (int i = 0; i < indexes.size(); ++i) {
        bool ok = false;
        const uint cell = cellAddress(indexes.at(i), &ok);
        const uint value = targets.at(i)->toUInt();
        if (!echo(w.dataWriteAddress, { { w.dataWriteField, value } },
                  QStringLiteral("Written and read EEPROM_DATA_WRITE mismatch")))
            return false;
        if (!echo(w.controlAddress, { { w.controlField, w.loadCode } },
                  QStringLiteral("Written and read EEPROM_CTRL mismatch")))
            return false;
        if (!echo(w.controlAddress, { { w.controlField, w.programCode }, { w.cellField, cell } },
                  QStringLiteral("Written and read EEPROM_CTRL or EEPROM_ADDRESS mismatch")))
            return false;
        if (!waitWhileBusy(w.programRetries, show))
            return false;
        if (spiMap->value(QStringLiteral("[%1]").arg(w.writeFailField)) == 1) {
            const QString text = QStringLiteral("> > > EEPROM WRITE FAILED < < <\nEEPROM_WRITEFAIL = 1 ->> Discard device!");
            qCDebug(lcFrame32).noquote() << text;
            reportError(text, show);
            return false;
        }
        if (!echo(w.controlAddress, { { w.controlField, w.readCode }, { w.cellField, cell } },
                  QStringLiteral("Written and read EEPROM_CTRL or EEPROM_ADDRESS mismatch")))
            return false;
        if (!transferOne(w.dataReadAddress, false)) {
            reportError(QStringLiteral("SPI transfer to address %1 failed").arg(w.dataReadAddress), show);
            return false;
        }
        if (spiMap->value(QStringLiteral("[%1]").arg(w.dataReadField)) != value) {
            qCDebug(lcFrame32) << "Written and read EEPROM data mismatch for address" << cell << "dec";
            reportError(QStringLiteral("Written and read EEPROM data mismatch for address %1 DEC").arg(cell), show);
            return false;
        }
    }
    return closeAccess();
}

bool Frame32Applet::readCells(const QList<Register *> &cells)
{
    QStringList indexes;
    for (Register *cell : cells)
        indexes << cell->attribute(QStringLiteral("adr"));
    QList<Register *> list = cells;
    return EEPROM_MemoryRead(indexes, spiMap, list);
}

bool Frame32Applet::writeCells(const QList<Register *> &cells)
{
    QStringList indexes;
    for (Register *cell : cells)
        indexes << cell->attribute(QStringLiteral("adr"));
    QList<Register *> list = cells;
    return EEPROM_MemoryWrite(indexes, spiMap, list);
}

// --- control-register copy in the board EEPROM ------------------------------

bool Frame32Applet::writeRegistersToEeprom()
{
    // At most one word a saved address, and no more than the copy holds.
    if (!copyFits(qMin(int(saved.size()), MaxSavedEntries)))
        return false;
    QList<quint32> words;
    for (int i = 0; i < config.controlRegisterCount; ++i) {
        words.append(spiMap->selectByAttribute(QStringLiteral("ADD"), saved.at(i))->toUInt());
        qCDebug(lcFrame32) << "Writing control register at addr" << config.controlRegistersAddress + 1 + i;
    }
    if (!link() || !channelValid())
        return false;
    const QByteArray bytes = encodeWords(words, config.byteCount);
    qCDebug(lcFrame32) << bytes.toHex();
    // Length byte and data, then their complements 480 bytes on.
    return writeCopy(bytes);
}

bool Frame32Applet::readRegistersFromEeprom()
{
    // At most one word a saved address, and no more than the copy holds.
    if (!copyFits(qMin(int(saved.size()), MaxSavedEntries)))
        return false;
    if (!link() || !channelValid())
        return false;
    // Both areas starting erased-looking are read once more.
    QByteArray stored;
    if (!readCopy(config.controlRegisterCount * config.byteCount, true, &stored)) {
        qCDebug(lcFrame32) << "Data are not valid";
        report(QMessageBox::Warning, windowTitle(),
               QStringLiteral("The control-register copy in the board EEPROM is not valid"));
        return false;
    }
    const QList<quint32> words = decodeWords(stored, config.byteCount);
    for (int i = 0; i < words.size(); ++i)
        spiMap->selectByAttribute(QStringLiteral("ADD"), saved.at(i))->setUInt(words.at(i));
    slot_updateControls(*spiMap);
    return true;
}

// --- default set-up ---------------------------------------------------------

bool Frame32Applet::writeDefaultConfig(const QStringList &reads, const QList<DefaultChannel> &channels,
                                       const QString &enableAddress)
{
    if (!SPIMemoryRead(reads)) {
        // Defaults chosen on stale contents could switch a running channel.
        emit signal_log(-1, QStringLiteral("%1: default configuration not written, the chip could not be read")
                                .arg(objectName()));
        return false;
    }
    slot_updateControls(*spiMap);
    QStringList writes;
    for (const DefaultChannel &channel : channels) {
        if (spiMap->value(QStringLiteral("[%1]").arg(channel.enableField)) != 0)
            continue;
        for (const auto &field : channel.fields)
            spiMap->setValue(QStringLiteral("[%1]").arg(field.first), field.second);
        writes << channel.addresses;
    }
    for (const DefaultChannel &channel : channels) {
        if (spiMap->value(QStringLiteral("[%1]").arg(channel.enableField)) == 1) {
            writes << enableAddress;
            break;
        }
    }
    return SPIMemoryWrite(writes);
}

void Frame32Applet::mirrorFields(const QList<QPair<QString, QString>> &pairs)
{
    for (const auto &pair : pairs) {
        const uint code = spiMap->value(QStringLiteral("[%1]").arg(pair.first));
        Variable *variable = itemVariable(pair.second);
        if (variable && double(code) != variable->value())
            variable->setValue(int(code));
    }
}

// --- commands ---------------------------------------------------------------

void Frame32Applet::addFrameCommands()
{
    addCommand(QStringLiteral("Send_SPI_Transfere"), QStringLiteral("Send and read SPI data."), [this] {
        if (spiTransfer())
            return true;
        warnSpiReadFailed();
        return false;
    });
    addCommand(QStringLiteral("Clear"), QStringLiteral("Clear in/out data."), [this] {
        frameOutWrite->setUInt(0);
        frameOutRead->setUInt(0);
        slot_updateAllControls();
        return true;
    });
    // From a push button MemoryRead/MemoryWrite act on the control registers.
    addCommand(QStringLiteral("MemoryRead"), QStringLiteral(" Read SPI map"),
               [this] { return SPIMemoryRead(interactive ? controlAddresses : commandArguments()); });
    addCommand(QStringLiteral("Read"), QStringLiteral("Read SPI map"),
               [this] { return SPIMemoryRead(commandArguments()); });
    addCommand(QStringLiteral("MemoryWrite"), QStringLiteral("Write SPI map"),
               [this] { return SPIMemoryWrite(interactive ? controlAddresses : commandArguments()); });
    addCommand(QStringLiteral("Write"), QStringLiteral("Write SPI map"),
               [this] { return SPIMemoryWrite(commandArguments()); });
    addCommand(QStringLiteral("ReadEE"), QStringLiteral("Read from EEPROM"),
               [this] { return readRegistersFromEeprom(); });
    addCommand(QStringLiteral("WriteEE"), QStringLiteral("Write to EEPROM"),
               [this] { return writeRegistersToEeprom(); });
}

