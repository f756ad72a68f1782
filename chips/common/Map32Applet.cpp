#include "chips/common/Map32Applet.h"

#include <QLoggingCategory>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>
#include <utility>

#include <memory>

#include "chips/common/internal_eeprom.h"
#include "model/Register.h"
#include "model/RegisterBit.h"
#include "model/Variable.h"

Q_LOGGING_CATEGORY(lcMap32, "lumatrix.chips.map32")

namespace {

// Words of the board-EEPROM copy: one per saved address, at most 15.
constexpr int MaxSavedEntries = 15;

constexpr quint32 MapAddresses = 64;

// The address a text names: decimal, no leading zeros, 0 to 63; else
// MapAddresses, which names no bits.
quint32 addressOf(const QString &text)
{
    // Asked of every map field as the map is set up: read by hand.
    const auto digit = [&text](qsizetype i) { return text.at(i) >= u'0' && text.at(i) <= u'9'; };
    if (text.isEmpty() || text.size() > 2 || !digit(0) || (text.size() == 2 && (text.at(0) == u'0' || !digit(1))))
        return MapAddresses;
    quint32 address = 0;
    for (const QChar c : text)
        address = address * 10 + quint32(c.unicode() - u'0');
    return std::min(address, MapAddresses);
}

QString fieldRef(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace

Map32Applet::Map32Applet(QWidget *parent)
    : Frame32Applet(parent)
{
}

Map32Applet::~Map32Applet() = default;

void Map32Applet::setFrameRegisters(const QString &suffix)
{
    setFrameRegisters(register_(QStringLiteral("SPI_IN_WR_T") + suffix),
                      register_(QStringLiteral("SPI_OUT_WR_T") + suffix),
                      register_(QStringLiteral("SPI_OUT_RD_T") + suffix),
                      register_(QStringLiteral("SPI_CRC_EXT_T") + suffix), register_(QStringLiteral("SPI_MAP") + suffix));
}

void Map32Applet::setInternalEepromWindow(const InternalEepromWindow &window)
{
    eepromWindow = window;
    if (!spiMap)
        return;
    wordMasks.fill(std::nullopt);
    // The control field's codes: reading and programming act, and a
    // programming's work is read from the cell; open and pre-write are
    // states the chip keeps.
    OperationField operation;
    operation.registerName = spiMap->name();
    operation.field = fieldRef(window.controlField);
    operation.idle = window.closeCode;
    operation.acting = window.acting();
    operation.states = window.states();
    operation.programming = { window.programCode };
    operation.effect = [this](uint) { return programmingEffect(std::nullopt); };
    setOperationField(operation);
}

void Map32Applet::setFrameRegisters(Register *request, Register *writeReply, Register *readReply,
                                    Register *crcExt, Register *map)
{
    frameIn = request;
    frameOutWrite = writeReply;
    frameOutRead = readReply;
    frameCrcExt = crcExt;
    spiMap = map;
    // Looked up by every map transfer: the fields of an address are the
    // bits whose "ADD" is its decimal text.
    mapBitsByAddress = QList<QList<RegisterBit *>>(MapAddresses + 1);
    editedFrom = QList<std::optional<uint>>(MapAddresses);
    for (int i = 0; i < map->size(); ++i) {
        RegisterBit *bit = map->bitAt(i);
        const QString text = bit->attribute(QStringLiteral("ADD"));
        const quint32 address = addressOf(text);
        if (address < MapAddresses)
            mapBitsByAddress[address].append(bit);
    }
    modelWords.clear();
    for (quint32 address = 0; address < MapAddresses; ++address)
        modelWords.append(mapValue(address));
    // The map's reports are the fields of the addresses the chip alone
    // writes (its tables declare every field of those that carries
    // something): an address holding one is the chip's.
    const QStringList reportList = figureFields().deviceFilledFields(map->name());
    const QSet<QString> reports(reportList.cbegin(), reportList.cend());
    chipAlone = QList<bool>(MapAddresses, false);
    for (quint32 address = 0; address < MapAddresses; ++address) {
        const QList<RegisterBit *> &bits = bitsAt(address);
        chipAlone[address] = std::any_of(bits.cbegin(), bits.cend(), [&reports](const RegisterBit *bit) {
            return reports.contains(bit->fieldName());
        });
    }
    connect(map, &Register::changed, this, &Map32Applet::noteMapChange);
    keepRecord();
    setInternalEepromWindow(eepromWindow);
    watchChipMonitors();
}

// A change made while the user's action runs (a control's binding storing
// its value, a handler's fields) is an edit not yet on the chip; any other
// change (a read, the pipe, a restored state) is the program's.
void Map32Applet::noteMapChange()
{
    QList<quint32> changed;
    for (quint32 address = 0; address < MapAddresses; ++address) {
        const uint now = mapValue(address);
        const uint seen = std::exchange(modelWords[address], now);
        if (now == seen)
            continue;
        changed.append(address);
        if (restoringWords)
            continue;
        if (!interactive)
            editedFrom[address].reset();
        else if (!editedFrom.at(address))
            editedFrom[address] = seen;
    }
    // A new code of a monitor was read or given (a bound field's typed code
    // counts once the field stored it); only the words that changed can
    // hold one.
    for (Monitor &watched : monitors) {
        if (!changed.contains(watched.address))
            continue;
        const uint now = field(watched.field);
        if (now != std::exchange(watched.seen, now) && (wordChecked || watched.known))
            takeMonitorCode(watched);
    }
}

const QList<RegisterBit *> &Map32Applet::bitsAt(quint32 address) const
{
    return mapBitsByAddress.at(std::min(address, MapAddresses));
}

Register *Map32Applet::mapView(quint32 address)
{
    // The map's own view, as a selection by attribute fills it: its changes
    // reach the controls the same way.
    spiMap->unselect();
    for (RegisterBit *bit : bitsAt(address))
        spiMap->addToSub(bit);
    return spiMap->subRegister();
}

uint Map32Applet::field(const QString &name) const
{
    return spiMap->value(fieldRef(name));
}

void Map32Applet::setField(const QString &name, uint value)
{
    spiMap->setValue(fieldRef(name), value);
}

// --- frames of the map ----------------------------------------------------------

quint32 Map32Applet::sealRequest()
{
    Register &in = *frameIn;
    in.setValue(QStringLiteral("[CRC]"), requestCrc(in));
    qCDebug(lcMap32) << "CMD" << "ADDR" << "DATA" << "CRC";
    qCDebug(lcMap32) << in.value(QStringLiteral("[CMD]")) << in.value(QStringLiteral("[WRITE_ADDR]"))
                     << in.value(QStringLiteral("[WRITE_DATA]")) << in.value(QStringLiteral("[CRC]"));
    return in.toUInt();
}

void Map32Applet::showReply(const Frame &frame)
{
    const bool write = (frame.request >> 31) & 1;
    Register &out = write ? *frameOutWrite : *frameOutRead;
    out.setValue(QStringLiteral("[]"), frame.reply);
    figureFields().written(out.name(), true);
    if (!crcExtFilled)
        return;
    frameCrcExt->setValue(0, 6, frame.request >> 25);
    frameCrcExt->setValue(8, 35, frame.reply >> 4);
}

bool Map32Applet::spiTransfer()
{
    // A word written this way is the chip's, not the map's: the record
    // takes it as any frame's.
    const Frame frame = exchangeFrame(sealRequest());
    if (!frame.transferred)
        return false;
    showReply(frame);
    return frame.good;
}

// Why a write's reply did not tell what the chip did with it: a frame that
// did not come back was lost; one that came back did not check.
WriteReadBack::Reply Map32Applet::replyOf(bool lost)
{
    return lost ? WriteReadBack::Reply::Lost : WriteReadBack::Reply::Unchecked;
}

// Only a reply that checks tells what the chip did with a write: a good
// frame whose reply does not check may have lost the chip's own answer.
Map32Applet::Outcome Map32Applet::outcomeOf(const Frame &frame) const
{
    if (!frame.transferred || !(frame.crcOk || mockupLink()))
        return Outcome::Unknown;
    const bool spiErr = (frame.reply >> 31) & 1;
    return frame.good ? Outcome::Taken : spiErr ? Outcome::Refused : Outcome::Unknown;
}

// --- the record's view of the map ------------------------------------------------

QList<quint32> Map32Applet::chipAddresses() const
{
    QList<quint32> addresses;
    for (quint32 address = 0; address < MapAddresses; ++address)
        if (isMapAddress(address))
            addresses.append(address);
    return addresses;
}

QList<quint32> Map32Applet::addressesOf(const QString &item) const
{
    return spiMap && item == spiMap->name() ? chipAddresses() : QList<quint32>();
}

quint32 Map32Applet::wordMask(quint32 address) const
{
    // Asked for every word the record and the accounts weigh: worked out
    // once per address (again once the operations are declared).
    std::optional<quint32> &known = wordMasks.at(std::min(address, MapAddresses));
    if (known)
        return *known;
    // An operation field's code is no word the chip keeps for the model.
    quint32 mask = 0;
    const QList<RegisterBit *> &bits = bitsAt(address);
    for (int i = 0; i < bits.size() && i < 32; ++i) {
        if (!spiMap || !isOperationField(spiMap->name(), bits.at(i)->fieldName()))
            mask |= 1u << i;
    }
    known = mask;
    return mask;
}

QList<QPair<QString, QString>> Map32Applet::parts(quint32 address, quint32 word) const
{
    // Each field's bits of the address, in the map's order, its lowest first.
    QList<QPair<QString, QString>> fields;
    QList<uint> values;
    QList<int> next;
    const QList<RegisterBit *> &bits = bitsAt(address);
    for (int i = 0; i < bits.size() && i < 32; ++i) {
        const QString name = spiMap->name() + u'[' + bits.at(i)->fieldName() + u']';
        qsizetype k = 0;
        while (k < fields.size() && fields.at(k).first != name)
            ++k;
        if (k == fields.size()) {
            fields.append({ name, QString() });
            values.append(0);
            next.append(0);
        }
        if ((word >> i) & 1)
            values[k] |= 1u << next.at(k);
        ++next[k];
    }
    for (qsizetype k = 0; k < fields.size(); ++k)
        fields[k].second = QString::number(values.at(k));
    return fields;
}

bool Map32Applet::isMapAddress(quint32 address) const
{
    return !bitsAt(address).isEmpty();
}

uint Map32Applet::mapValue(quint32 address) const
{
    // As the address's view reads it: its bits in the map's order.
    uint value = 0;
    const QList<RegisterBit *> &bits = bitsAt(address);
    for (int i = 0; i < bits.size() && i < 32; ++i) {
        if (bits.at(i)->value())
            value |= 1u << i;
    }
    return value;
}

std::optional<uint> Map32Applet::wordToWrite(quint32 address)
{
    if (!writtenByChipAlone(address))
        return mapValue(address);
    const std::optional<quint32> held = chipRecord().held(address);
    if (!held)
        return std::nullopt;
    return uint(*held);
}

bool Map32Applet::transferOne(quint32 address, bool write, bool readBack)
{
    // The request register shows the frame before it goes, the reply
    // registers its answer.
    const uint sent = write ? wordToWrite(address).value_or(0) : 0;
    Register &in = *frameIn;
    in.setValue(QStringLiteral("[CMD]"), write ? 1 : 0);
    in.setValue(QStringLiteral("[WRITE_ADDR]"), address);
    in.setValue(QStringLiteral("[WRITE_DATA]"), sent);
    sealRequest();
    const Frame frame = write ? writeFrame(address, sent) : readFrame(address);
    lastOutcome = outcomeOf(frame);
    lastTransferred = frame.transferred;
    lastWentOut = frame.transferred || frame.outcomeUnknown;
    if (!frame.transferred)
        return false;
    showReply(frame);
    // The mock-up port's replies are not judged.
    const bool checked = frame.crcOk || mockupLink();
    // A read-back's word must be the chip's: a reply that does not check
    // may carry any word. A plain read keeps such a word, but a monitor
    // becomes known only from a reply that checks.
    if (!frame.good || (readBack && !checked))
        return false;
    if (!write) {
        // The address's flags and states show the chip's word, or "-" for
        // a word that may not be the chip's.
        QStringList fields;
        for (const RegisterBit *bit : bitsAt(address)) {
            if (!fields.contains(bit->fieldName()))
                fields.append(bit->fieldName());
        }
        reportReceived(spiMap->name(), fields, checked);
        const bool wasChecked = std::exchange(wordChecked, checked);
        mapView(address)->setUInt(frameOutRead->value(QStringLiteral("[READ_DATA]")));
        wordChecked = wasChecked;
    }
    // A word whose reply does not check may be any word.
    if (!checked)
        chipRecord().forget(address);
    editedFrom[address].reset();
    if (!write) {
        for (Monitor &watched : monitors) {
            if (watched.address != address)
                continue;
            if (checked)
                markKnown(watched);
            else
                forgetMonitor(watched);
        }
    }
    return true;
}

bool Map32Applet::readRegister(quint32 address, quint32 &value)
{
    if (!isMapAddress(address) || !transferOne(address, false, true))
        return false;
    value = mapValue(address);
    return true;
}

bool Map32Applet::refuseAddress(const QString &text, bool write)
{
    emit signal_log(-1, QStringLiteral("%1: \"%2\" is no SPI map address (0 to 63)")
                            .arg(QLatin1String(write ? "SPIMemoryWrite" : "SPIMemoryRead"), text));
    return false;
}

bool Map32Applet::mapTransfer(const QStringList &texts, bool write)
{
    emit signal_log(0, QLatin1String(write ? "SPIMemoryWrite" : "SPIMemoryRead"));
    QList<quint32> addresses;
    for (const QString &text : texts) {
        const quint32 address = addressOf(text);
        if (!isMapAddress(address))
            return refuseAddress(text, write);
        addresses.append(address);
    }
    return transferAll(addresses, write, true);
}

bool Map32Applet::mapTransfer(const QList<quint32> &addresses, bool write, bool warn)
{
    emit signal_log(0, QLatin1String(write ? "SPIMemoryWrite" : "SPIMemoryRead"));
    failedIndex = -1;
    for (const quint32 address : addresses) {
        if (!isMapAddress(address))
            return refuseAddress(QString::number(address), write);
    }
    return transferAll(addresses, write, warn);
}

bool Map32Applet::transferAll(const QList<quint32> &addresses, bool write, bool warn)
{
    failedIndex = -1;
    // Sending the model's word would tell the chip a word it never
    // reported: such an address is left out, and told once.
    QStringList unsent;
    const auto tellUnsent = [this, &unsent] {
        if (unsent.isEmpty())
            return;
        emit signal_log(-1, QStringLiteral("SPIMemoryWrite: %1 %2 not sent: the chip alone writes %3, and its word is "
                                           "not known until a Read")
                                .arg(unsent.size() == 1 ? QStringLiteral("address") : QStringLiteral("addresses"),
                                     unsent.join(QStringLiteral(", ")),
                                     unsent.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    };
    std::unique_ptr<QProgressDialog> progress;
    if (interactive && addresses.size() >= 2) {
        progress = std::make_unique<QProgressDialog>(this);
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setCancelButton(nullptr);
        progress->setRange(0, int(addresses.size()));
        progress->show();
    }
    for (int i = 0; i < addresses.size(); ++i) {
        const QString address = QString::number(addresses.at(i));
        if (progress && write) {
            progress->setLabelText(address);
            progress->setValue(i);
        }
        emit signal_log(0, QStringLiteral("Address %1").arg(address));
        const quint32 at = addresses.at(i);
        const std::optional<uint> sent = write ? wordToWrite(at) : std::nullopt;
        if (write && !sent) {
            unsent.append(address);
            continue;
        }
        const uint before = editedFrom.at(at).value_or(mapValue(at));
        const bool done = transferOne(at, write);
        const Outcome outcome = lastOutcome;
        const bool replyLost = !lastTransferred;
        if (!write) {
            if (done) {
                // A code the chip acts on comes back idle: the next Write
                // repeats nothing.
                operationsReadAt(at);
                if (progress) {
                    progress->setLabelText(address);
                    progress->setValue(i);
                }
                continue;
            }
            failedIndex = i;
            progress.reset();
            if (warn)
                warnSpiFailed(false);
            tellNotSent(addresses, i, write);
            return false;
        }
        // What became of the write (WriteOutcome): its reply told, or its
        // read-back, judged on the bits it sets, tells; a caller that does
        // not want the failure told settles the list itself.
        WriteOutcome written = WriteOutcome::Done;
        QString after;
        if (done && outcome == Outcome::Taken) {
            written = WriteOutcome::Done;
        } else if (warn && outcome == Outcome::Unknown) {
            const Settled settled = settleToChip({ at }, { before }, { sent }, { settingBitsAt(at) }, true,
                                                 replyOf(replyLost));
            written = settled.failed < 0 ? WriteOutcome::Done
                      : settled.valueUnknown ? WriteOutcome::NotKnown
                                             : WriteOutcome::NotTaken;
            if (settled.valueUnknown)
                after = QStringLiteral("the chip's value is not known: read it");
        } else if (warn && outcome == Outcome::Refused) {
            settleToChip({ at }, { before }, { std::nullopt }, { ~0u }, true);
            written = WriteOutcome::NotTaken;
            after = heldText(at, *sent);
        } else {
            written = outcome == Outcome::Refused ? WriteOutcome::NotTaken : WriteOutcome::NotKnown;
        }
        // An operation code the word carried: the model holds none again,
        // and a programming's outcome is its effect's, told by its own row.
        const bool programming = programmingAt(at, *sent);
        if (lastWentOut)
            written = operationSentAt(at, *sent, written);
        if (WriteOutcomes::listGoesOn(written))
            continue;
        failedIndex = i;
        progress.reset();
        tellUnsent();
        if (warn && !programming)
            warnSpiFailed(write, registerText(at), after);
        tellNotSent(addresses, i, write);
        return false;
    }
    progress.reset();
    if (!write)
        slot_updateAllControls();
    mapListDone(addresses, write);
    tellUnsent();
    return unsent.isEmpty();
}

bool Map32Applet::readMap(const QList<quint32> &addresses)
{
    return mapTransfer(addresses, false);
}

bool Map32Applet::writeMap(const QList<quint32> &addresses)
{
    return mapTransfer(addresses, true);
}

// Each address ends with the word the chip holds. A write is taken when the
// chip's reply took it, or when the reply did not tell (lost, or not
// checking) and the read-back shows the fields sent; a write the chip
// refused, one whose read-back shows another value in a field it set and one
// never sent (after a failed frame) are not.
bool Map32Applet::writeControlFields(const QList<QPair<QString, uint>> &fields, const QList<quint32> &addresses)
{
    if (restoringWords)
        return true;
    QList<uint> before;
    for (const quint32 address : addresses)
        before.append(isMapAddress(address) ? editedFrom.at(address).value_or(mapValue(address)) : 0);
    for (const auto &entry : fields)
        setField(entry.first, entry.second);
    QList<std::optional<uint>> sent;
    QList<uint> judged;
    for (const quint32 address : addresses) {
        sent.append(mapValue(address));
        judged.append(fieldBits(address, fields));
    }
    const QList<std::optional<uint>> words = sent;
    const bool allSent = mapTransfer(addresses, true, false);
    const Outcome stoppedBy = lastOutcome;
    const WriteReadBack::Reply reply = replyOf(!lastTransferred);
    if (!allSent) {
        // The failed frame's word is the chip's only when its outcome is not
        // known; nothing after it went (nothing at all for a refused list).
        const qsizetype went = failedIndex < 0 || lastOutcome == Outcome::Refused ? failedIndex : failedIndex + 1;
        for (qsizetype i = std::max<qsizetype>(went, 0); i < sent.size(); ++i)
            sent[i].reset();
    }
    const Settled settled = settleToChip(addresses, before, sent, judged, !allSent, reply);
    if (settled.failed < 0)
        return true;
    // A refusal names the word sent and the chip's; a write not taken has
    // its own row (the read-back's) with both.
    const quint32 failed = addresses.at(settled.failed);
    QString after;
    if (settled.valueUnknown)
        after = QStringLiteral("the chip's value is not known: read it");
    else if (settled.failed == failedIndex && stoppedBy == Outcome::Refused && words.at(settled.failed))
        after = heldText(failed, *words.at(settled.failed));
    warnSpiFailed(true, writtenText(failed, fields), after);
    return false;
}

QString Map32Applet::heldText(quint32 address, uint sentWord)
{
    const std::optional<quint32> held = chipRecord().held(address);
    const QString refused = QStringLiteral("the chip refused 0x%1").arg(QString::number(sentWord, 16));
    if (!held)
        return refused + QStringLiteral("; the chip's value is not known: read it");
    // A refusal of the word the chip holds already is no failure to reach
    // it: the row says so.
    if (((*held ^ sentWord) & chipRecord().mask(address) & settingBitsAt(address)) == 0)
        return QStringLiteral("the chip refused the frame and already holds the word asked, 0x%1")
            .arg(QString::number(*held, 16));
    return refused + QStringLiteral(" and holds 0x%1").arg(QString::number(*held, 16));
}

void Map32Applet::tellNotSent(const QList<quint32> &addresses, qsizetype stopped, bool write)
{
    QStringList rest;
    for (qsizetype i = stopped + 1; i < addresses.size(); ++i) {
        const QString text = QString::number(addresses.at(i));
        if (!rest.contains(text))
            rest.append(text);
    }
    if (rest.isEmpty())
        return;
    emit signal_log(-1, QStringLiteral("%1: the list stopped at address %2; %3 %4 %5")
                            .arg(QLatin1String(write ? "SPIMemoryWrite" : "SPIMemoryRead"))
                            .arg(addresses.at(stopped))
                            .arg(rest.size() == 1 ? QStringLiteral("address") : QStringLiteral("addresses"),
                                 rest.join(QStringLiteral(", ")),
                                 write ? QStringLiteral("not sent") : QStringLiteral("not read")));
}

uint Map32Applet::settingBitsAt(quint32 address) const
{
    const QStringList reports = figureFields().deviceFilledFields(spiMap->name());
    uint mask = 0;
    const QList<RegisterBit *> &bits = bitsAt(address);
    for (int i = 0; i < bits.size() && i < 32; ++i) {
        const QString &name = bits.at(i)->fieldName();
        if (!isOperationField(spiMap->name(), name) && !reports.contains(name))
            mask |= 1u << i;
    }
    return mask;
}

std::optional<uint> Map32Applet::operationCodeAt(quint32 address, uint word, uint *cell) const
{
    const InternalEepromWindow &w = eepromWindow;
    if (!spiMap || address != w.controlAddress)
        return std::nullopt;
    // The code and the cell the word carries, in the map's bit order.
    uint code = 0;
    uint cellCode = 0;
    int codeBit = 0;
    int cellBit = 0;
    const QList<RegisterBit *> &bits = bitsAt(address);
    for (int i = 0; i < bits.size() && i < 32; ++i) {
        const QString &name = bits.at(i)->fieldName();
        if (name == w.controlField)
            code |= ((word >> i) & 1u) << codeBit++;
        else if (name == w.cellField)
            cellCode |= ((word >> i) & 1u) << cellBit++;
    }
    if (codeBit == 0)
        return std::nullopt;
    if (cell)
        *cell = cellCode;
    return code;
}

bool Map32Applet::programmingAt(quint32 address, uint word) const
{
    const std::optional<uint> code = operationCodeAt(address, word);
    return code && *code == eepromWindow.programCode;
}

QString Map32Applet::InternalEepromWindow::codeText(uint code, std::optional<uint> cell) const
{
    const QString cellText =
        cell ? QStringLiteral("cell 0x") + QString::number(*cell, 16).toUpper().rightJustified(2, u'0')
             : QStringLiteral("a cell");
    if (code == programCode)
        return cell ? QStringLiteral("program internal EEPROM %1").arg(cellText)
                    : QStringLiteral("program an internal EEPROM cell");
    if (code == readCode)
        return cell ? QStringLiteral("load internal EEPROM %1 for reading").arg(cellText)
                    : QStringLiteral("load an internal EEPROM cell for reading");
    if (code == openCode)
        return QStringLiteral("open the internal EEPROM");
    if (code == preWriteCode)
        return QStringLiteral("prepare an internal EEPROM write");
    return QStringLiteral("an internal EEPROM operation");
}

WriteOutcome Map32Applet::operationSentAt(quint32 address, uint sentWord, WriteOutcome frame)
{
    uint cell = 0;
    const std::optional<uint> code = operationCodeAt(address, sentWord, &cell);
    if (!code || *code == eepromWindow.closeCode)
        return frame;
    const InternalEepromWindow &w = eepromWindow;
    const WriteOutcome outcome = operationSent(spiMap->name(), [code](const OperationField &) { return code; }, frame);
    // The row: what the code asked, and what came of it.
    const QString head = QStringLiteral("%1: %2 %3 sent to %4 (%5)")
                             .arg(logPrefix(), w.controlField)
                             .arg(*code)
                             .arg(registerText(address), w.codeText(*code, cell));
    const bool program = *code == w.programCode;
    QString told;
    switch (outcome) {
    case WriteOutcome::Done:
        told = program ? QStringLiteral("the chip's internal EEPROM was written") : QStringLiteral("the chip took it");
        break;
    case WriteOutcome::NotTaken:
        told = program ? QStringLiteral("the chip did not program the cell") : QStringLiteral("the chip refused it");
        break;
    case WriteOutcome::NotKnown:
        told = program ? QStringLiteral("whether the chip programmed the cell is not known: read the cell (IntEEPROM_Read)")
                       : QStringLiteral("whether the chip acted is not known");
        break;
    }
    QString row = head + QStringLiteral(": ") + told;
    if (!w.states().contains(*code))
        row += QStringLiteral("; %1 is back to %2 in the model, so no later Write repeats it")
                   .arg(w.controlField)
                   .arg(w.closeCode);
    emit signal_log(outcome == WriteOutcome::Done ? 0 : -1, row);
    return outcome;
}

void Map32Applet::putOperationIdle(const OperationField &operation)
{
    if (!spiMap || operation.registerName != spiMap->name()) {
        Frame32Applet::putOperationIdle(operation);
        return;
    }
    if (field(eepromWindow.controlField) == operation.idle)
        return;
    // The program's own word: no edit of the user's, nothing sent.
    const QScopedValueRollback<bool> restoring(restoringWords, true);
    setField(eepromWindow.controlField, operation.idle);
    slot_updateControls(*spiMap);
}

void Map32Applet::operationsReadAt(quint32 address)
{
    if (spiMap && address == eepromWindow.controlAddress)
        operationsRead(*spiMap);
}

bool Map32Applet::loadCell(uint cell)
{
    const InternalEepromWindow &w = eepromWindow;
    setField(w.controlField, w.readCode);
    setField(w.cellField, cell);
    const bool sent = transferOne(w.controlAddress, true);
    // A reply that did not tell is judged by the read-back as well: the
    // cell field must hold the cell (the code may be cleared once the chip
    // acted on it).
    if ((!sent && lastOutcome != Outcome::Unknown) || !transferOne(w.controlAddress, false, true))
        return false;
    if (field(w.cellField) != cell || (field(w.controlField) != w.readCode && field(w.controlField) != w.closeCode)) {
        reportError(QStringLiteral("Written and read EEPROM_CTRL or EEPROM_ADDRESS mismatch"), crcPopupEnabled());
        return false;
    }
    return true;
}

WriteOutcome Map32Applet::programmingEffect(std::optional<uint> dataWord)
{
    // What the chip did with the program code: busy until it is done, its
    // write-fail flag, and the cell read back against the data word.
    const InternalEepromWindow &w = eepromWindow;
    const bool show = crcPopupEnabled();
    const uint cell = field(w.cellField);
    if (!waitWhileBusy(w.programRetries, show))
        return WriteOutcome::NotKnown;
    // The data word the chip programmed is the one it holds, which may not
    // be the window's: read, unless the road just wrote and checked it.
    if (!dataWord && !transferOne(w.dataWriteAddress, false, true)) {
        reportError(QStringLiteral("SPI transfer to address %1 failed").arg(w.dataWriteAddress), show);
        return WriteOutcome::NotKnown;
    }
    const uint expected = dataWord.value_or(field(w.dataWriteField));
    if (field(w.writeFailField) == 1) {
        const QString text = QStringLiteral("> > > EEPROM WRITE FAILED < < <\nEEPROM_WRITEFAIL = 1 ->> Discard device!");
        qCDebug(lcMap32).noquote() << text;
        reportError(text, show);
        return WriteOutcome::NotTaken;
    }
    // Loading the cell for reading is the effect's own step: the model keeps
    // no code of it.
    const bool read = loadCell(cell) && transferOne(w.dataReadAddress, false, true);
    if (!read)
        reportError(QStringLiteral("Internal EEPROM cell %1 could not be read back").arg(cell), show);
    {
        const OwnChanges own(*this);
        const QScopedValueRollback<bool> restoring(restoringWords, true);
        setField(w.controlField, w.closeCode);
        setField(w.cellField, cell);
        slot_updateControls(*spiMap);
    }
    if (!read)
        return WriteOutcome::NotKnown;
    if (field(w.dataReadField) != expected) {
        qCDebug(lcMap32) << "Written and read EEPROM data mismatch for address" << cell << "dec";
        reportError(QStringLiteral("Written and read EEPROM data mismatch for address %1 DEC").arg(cell), show);
        return WriteOutcome::NotTaken;
    }
    return WriteOutcome::Done;
}

// A word the chip confirmed is what the address holds (a write taken holds
// the model's word already); one that is not known (never confirmed, or
// forgotten after a write of unknown outcome) is read back, and when that
// fails too a word sent stays, one never sent goes back to the value before
// the edit. A read-back
// is judged on the bits the write set: a bit the chip does not keep (an
// unused field) may read back otherwise.
Map32Applet::Settled Map32Applet::settleToChip(const QList<quint32> &addresses, const QList<uint> &before,
                                               const QList<std::optional<uint>> &sent, const QList<uint> &judged,
                                               bool showAlways, WriteReadBack::Reply reply)
{
    Settled settled;
    bool readBack = false;
    const QScopedValueRollback<bool> restoring(restoringWords, true);
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const quint32 address = addresses.at(i);
        bool taken = false;
        if (!isMapAddress(address)) {
            // Only in a list refused as a whole: nothing was sent.
        } else if (const std::optional<uint> held = chipRecord().held(address)) {
            if (mapValue(address) != *held)
                mapView(address)->setUInt(*held);
            taken = sent.at(i) == held;
        } else {
            readBack = true;
            // A word sent is judged by the read-back of every word layer;
            // one never sent is only read.
            bool known = false;
            if (sent.at(i)) {
                const QString name = wordName(address);
                const WriteOutcome outcome = writeReadBack.check(
                    address, *sent.at(i), judged.at(i), name, logPrefix() + QStringLiteral(": ") + name, reply);
                tellUncheckedWrite(reply, outcome);
                taken = outcome == WriteOutcome::Done;
                known = outcome != WriteOutcome::NotKnown;
            } else {
                known = transferOne(address, false, true);
            }
            // A word sent stays in the model, told as not known, as on
            // every word layer; one never sent goes back to the model's
            // word before the edit.
            if (!known) {
                settled.valueUnknown = true;
                if (!sent.at(i) && mapValue(address) != before.at(i))
                    mapView(address)->setUInt(before.at(i));
            }
        }
        if (isMapAddress(address))
            editedFrom[address].reset();
        if (!taken && settled.failed < 0)
            settled.failed = i;
    }
    if (showAlways || readBack)
        slot_updateControls(*spiMap);
    return settled;
}

uint Map32Applet::fieldBits(quint32 address, const QList<QPair<QString, uint>> &fields) const
{
    uint mask = 0;
    const QList<RegisterBit *> &bits = bitsAt(address);
    for (int i = 0; i < bits.size() && i < 32; ++i) {
        const QString &name = bits.at(i)->fieldName();
        if (std::any_of(fields.cbegin(), fields.cend(), [&name](const auto &entry) { return entry.first == name; }))
            mask |= 1u << i;
    }
    return mask != 0 ? mask : ~0u;
}

QString Map32Applet::writtenText(quint32 address, const QList<QPair<QString, uint>> &fields) const
{
    QStringList names;
    const QList<RegisterBit *> &bits = bitsAt(address);
    for (const auto &entry : fields) {
        const bool here = std::any_of(bits.cbegin(), bits.cend(),
                                      [&entry](const RegisterBit *bit) { return bit->fieldName() == entry.first; });
        if (here && !names.contains(entry.first))
            names << entry.first;
    }
    names << registerText(address);
    return names.join(QStringLiteral(", "));
}

bool Map32Applet::SPIMemoryRead(const QStringList &addresses)
{
    return mapTransfer(addresses, false);
}

bool Map32Applet::SPIMemoryWrite(const QStringList &addresses)
{
    return mapTransfer(addresses, true);
}

// --- chip internal EEPROM ---------------------------------------------------

Register *Map32Applet::findCell(const QString &index, const QList<Register *> &cells) const
{
    for (Register *cell : cells) {
        if (cell && cell->attribute(QStringLiteral("adr")).compare(index, Qt::CaseInsensitive) == 0)
            return cell;
    }
    return nullptr;
}

// Every index before the first frame: a hexadecimal number that the cell
// field holds, a cell of the window, a register of the page and, for a
// write, a cell of the customer area.
bool Map32Applet::checkCells(const QStringList &indexes, const QList<Register *> &cells, bool write,
                             QList<QPair<uint, Register *>> *targets)
{
    const InternalEepromWindow &w = eepromWindow;
    const bool show = crcPopupEnabled();
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,8}$"));
    for (const QString &index : indexes) {
        const uint cell = hex.match(index).hasMatch() ? index.toUInt(nullptr, 16) : 0;
        const bool inWindow = hex.match(index).hasMatch() && cell < uint(w.cellCount)
                              && cell < (1u << w.addressBits);
        Register *target = inWindow ? findCell(index, cells) : nullptr;
        if (!target) {
            reportError(QStringLiteral("Internal EEPROM cell \"%1\" is not a cell of the chip").arg(index), show);
            return false;
        }
        if (write && !internal_eeprom::isCustomerRegister(*target)) {
            reportError(QStringLiteral("Internal EEPROM cell \"%1\" is not writable").arg(index), show);
            return false;
        }
        targets->append({ cell, target });
    }
    return true;
}

// Sets the fields, writes the address, reads it back and compares. Any
// failed frame fails the check: a failed read would compare the values just
// set with themselves.
bool Map32Applet::echo(quint32 address, const QList<QPair<QString, uint>> &fields,
                       const QString &mismatch, bool operation)
{
    const bool show = crcPopupEnabled();
    for (const auto &entry : fields)
        setField(entry.first, entry.second);
    const bool written = transferOne(address, true);
    if (operation && lastOutcome == Outcome::Unknown) {
        // The chip may have acted: what it did is read from its effect.
        reportError(QStringLiteral("The reply to the operation sent to address %1 was %2: whether the chip acted is "
                                   "not known; its effect is read")
                        .arg(address)
                        .arg(lastTransferred ? QStringLiteral("not checking") : QStringLiteral("lost")),
                    false);
        return true;
    }
    if (!written || !transferOne(address, false)) {
        reportError(QStringLiteral("SPI transfer to address %1 failed").arg(address), show);
        return false;
    }
    for (const auto &entry : fields) {
        if (field(entry.first) != entry.second) {
            reportError(mismatch, show);
            return false;
        }
    }
    return true;
}

bool Map32Applet::waitWhileBusy(int retries, bool show)
{
    const InternalEepromWindow &w = eepromWindow;
    int count = 0;
    do {
        if (count > 0)
            qCDebug(lcMap32) << "EEPROM busy, retry count:" << count;
        if (!transferOne(w.statusAddress, false)) {
            reportError(QStringLiteral("SPI transfer to address %1 failed").arg(w.statusAddress), show);
            return false;
        }
        if (count >= retries) {
            reportError(QStringLiteral("EEPROM busy timeout - Too many retries"), show);
            return false;
        }
        ++count;
    } while (field(w.busyField) == 1);
    return true;
}

bool Map32Applet::openAccess(bool show)
{
    const InternalEepromWindow &w = eepromWindow;
    if (!echo(w.controlAddress, { { w.controlField, w.openCode } },
              QStringLiteral("Written and read EEPROM_CTRL mismatch")))
        return false;
    return waitWhileBusy(w.openRetries, show);
}

bool Map32Applet::closeAccess()
{
    const InternalEepromWindow &w = eepromWindow;
    setField(w.controlField, w.closeCode);
    if (!transferOne(w.controlAddress, true)) {
        reportError(QStringLiteral("SPI transfer to address %1 failed").arg(w.controlAddress), crcPopupEnabled());
        return false;
    }
    return true;
}

// The chip keeps the code it got last; the model goes back to the close code
// without a frame, so a later write of the control address cannot send a
// load or program code again.
bool Map32Applet::failAccess()
{
    setField(eepromWindow.controlField, eepromWindow.closeCode);
    slot_updateControls(*spiMap);
    return false;
}

bool Map32Applet::readCell(uint cell, Register *target, bool show)
{
    const InternalEepromWindow &w = eepromWindow;
    if (!echo(w.controlAddress, { { w.controlField, w.readCode }, { w.cellField, cell } },
              QStringLiteral("Written and read EEPROM_CTRL or EEPROM_ADDRESS mismatch")))
        return false;
    if (!transferOne(w.dataReadAddress, false)) {
        reportError(QStringLiteral("SPI transfer to address %1 failed").arg(w.dataReadAddress), show);
        return false;
    }
    if (target)
        target->setUInt(field(w.dataReadField));
    return true;
}

bool Map32Applet::programCell(uint cell, uint value, bool show)
{
    const InternalEepromWindow &w = eepromWindow;
    if (!echo(w.dataWriteAddress, { { w.dataWriteField, value } },
              QStringLiteral("Written and read EEPROM_DATA_WRITE mismatch")))
        return false;
    if (!echo(w.controlAddress, { { w.controlField, w.preWriteCode } },
              QStringLiteral("Written and read EEPROM_CTRL mismatch")))
        return false;
    if (!echo(w.controlAddress, { { w.controlField, w.programCode }, { w.cellField, cell } },
              QStringLiteral("Written and read EEPROM_CTRL or EEPROM_ADDRESS mismatch"), true))
        return false;
    Q_UNUSED(show);
    return programmingEffect(value) == WriteOutcome::Done;
}

bool Map32Applet::cellAccess(const QStringList &indexes, Register *map, const QList<Register *> &cells, bool write)
{
    if (!map || map != spiMap)
        return false;
    qCDebug(lcMap32) << (write ? "EEPROM_MemoryWrite to indexes" : "EEPROM_MemoryRead from indexes") << indexes;
    const bool show = crcPopupEnabled();
    QList<QPair<uint, Register *>> targets;
    if (!checkCells(indexes, cells, write, &targets))
        return false;
    if (!openAccess(show))
        return failAccess();
    for (const auto &[cell, target] : std::as_const(targets)) {
        const bool done = write ? programCell(cell, target->toUInt(), show) : readCell(cell, target, show);
        if (!done)
            return failAccess();
    }
    if (!closeAccess())
        return failAccess();
    if (!write && !targets.isEmpty())
        slot_updateControls(*targets.last().second);
    return true;
}

bool Map32Applet::EEPROM_MemoryRead(const QStringList &indexes, Register *map, QList<Register *> &cells)
{
    return cellAccess(indexes, map, cells, false);
}

bool Map32Applet::EEPROM_MemoryWrite(const QStringList &indexes, Register *map, QList<Register *> &cells)
{
    return cellAccess(indexes, map, cells, true);
}

bool Map32Applet::readCells(const QList<Register *> &cells)
{
    return cellAccess(cellIndexes(cells), spiMap, cells, false);
}

bool Map32Applet::writeCells(const QList<Register *> &cells)
{
    return cellAccess(cellIndexes(cells), spiMap, cells, true);
}

QStringList Map32Applet::cellIndexes(const QList<Register *> &cells)
{
    QStringList indexes;
    for (const Register *cell : cells)
        indexes << cell->attribute(QStringLiteral("adr"));
    return indexes;
}

// --- control-register copy in the board EEPROM ------------------------------

int Map32Applet::copyCapacity() const
{
    // One word a saved address, or the entries the family gives the copy;
    // never more than the copy holds.
    return qMin(qMax(int(saved.size()), copyEntries), MaxSavedEntries);
}

int Map32Applet::bytesPerRegister() const
{
    return copyBytesFromDescriptor ? 0 : 4;
}

bool Map32Applet::writeRegistersToEeprom()
{
    if (!copyFits(copyCapacity()))
        return false;
    QList<quint32> words;
    QStringList labels;
    for (int i = 0; i < config.controlRegisterCount; ++i) {
        if (i < saved.size()) {
            const Register &view = *mapView(saved.at(i));
            words.append(storedWord(spiMap->name(), view, mapValue(saved.at(i))));
            labels.append(tr("Address %1").arg(saved.at(i)));
        } else {
            // An entry past the saved addresses is kept as zeros.
            words.append(0);
            labels.append(tr("Entry %1").arg(i));
        }
        qCDebug(lcMap32) << "Writing control register at addr" << config.controlRegistersAddress + 1 + i;
    }
    if (!copyWordsFit(words, labels) || !link() || !channelValid())
        return false;
    const QByteArray block = encodeWords(words, config.byteCount);
    qCDebug(lcMap32) << block.toHex();
    // Length byte and data, then their complements 480 bytes on.
    return writeCopy(block);
}

bool Map32Applet::readRegistersFromEeprom()
{
    if (!copyFits(copyCapacity()))
        return false;
    if (!link() || !channelValid())
        return false;
    // Both areas starting erased-looking are read once more.
    QByteArray stored;
    if (!readCopy(config.controlRegisterCount * config.byteCount, true, &stored)) {
        qCDebug(lcMap32) << "Data are not valid";
        report(QMessageBox::Warning, windowTitle(),
               QStringLiteral("The control-register copy in the board EEPROM is not valid"));
        return false;
    }
    // Entries past the saved addresses were checked with the rest and are
    // not applied.
    const QList<quint32> words = decodeWords(stored, config.byteCount).mid(0, saved.size());
    QList<int> widths;
    QStringList labels;
    for (int i = 0; i < words.size(); ++i) {
        widths.append(int(bitsAt(saved.at(i)).size()));
        labels.append(tr("Address %1").arg(saved.at(i)));
    }
    if (!copyWordsLoadable(words, widths, labels))
        return false;
    for (int i = 0; i < words.size(); ++i) {
        Register *view = mapView(saved.at(i));
        view->setUInt(storedWord(spiMap->name(), *view, words.at(i)));
    }
    slot_updateControls(*spiMap);
    return true;
}

// --- default set-up -----------------------------------------------------------

bool Map32Applet::writeDefaultConfig(const DefaultSetup &setup)
{
    if (!setup.logLine.isEmpty())
        emit signal_log(0, setup.logLine);
    if (!readMap(setup.reads)) {
        // Defaults chosen on stale contents could switch a running channel.
        emit signal_log(-1, QStringLiteral("%1: default configuration not written, the chip could not be read")
                                .arg(objectName()));
        return false;
    }
    slot_updateControls(*spiMap);
    QList<quint32> writes;
    for (const DefaultGroup &group : setup.groups) {
        const bool off = std::all_of(group.offFields.cbegin(), group.offFields.cend(),
                                     [this](const QString &name) { return field(name) == 0; });
        if (!off)
            continue;
        for (const auto &entry : group.fields)
            setField(entry.first, entry.second);
        for (const auto &entry : group.variables) {
            if (Variable *variable = itemVariable(entry.first))
                variable->setValue(entry.second);
        }
        writes << group.addresses;
    }
    const bool anyOn = std::any_of(setup.enableFields.cbegin(), setup.enableFields.cend(),
                                   [this](const QString &name) { return field(name) == 1; });
    if (anyOn && setup.enableAddress)
        writes << *setup.enableAddress;
    return writeMap(writes);
}

// --- commands ---------------------------------------------------------------

void Map32Applet::addFrameCommands(const QString &transferName)
{
    addCommand(transferName, QStringLiteral("Send and read SPI data."), [this] {
        if (spiTransfer())
            return true;
        const bool write = frameIn->value(QStringLiteral("[CMD]")) != 0;
        warnSpiFailed(write, write ? registerText(frameIn->value(QStringLiteral("[WRITE_ADDR]"))) : QString());
        return false;
    });
    addCommand(QStringLiteral("Clear"), QStringLiteral("Clear in/out data."), [this] {
        frameOutWrite->setUInt(0);
        frameOutRead->setUInt(0);
        // Cleared, they hold no answer of the chip's.
        figureFields().withhold(frameOutWrite->name());
        figureFields().withhold(frameOutRead->name());
        slot_updateAllControls();
        return true;
    });
    // From a push button MemoryRead/MemoryWrite act on the control registers.
    addCommand(QStringLiteral("MemoryRead"), QStringLiteral(" Read SPI map"),
               [this] { return interactive ? readMap(controlAddresses) : SPIMemoryRead(commandArguments()); });
    addCommand(QStringLiteral("Read"), QStringLiteral("Read SPI map"),
               [this] { return SPIMemoryRead(commandArguments()); });
    addCommand(QStringLiteral("MemoryWrite"), QStringLiteral("Write SPI map"),
               [this] { return interactive ? writeMap(controlAddresses) : SPIMemoryWrite(commandArguments()); });
    addCommand(QStringLiteral("Write"), QStringLiteral("Write SPI map"),
               [this] { return SPIMemoryWrite(commandArguments()); });
    addCommand(QStringLiteral("ReadEE"), QStringLiteral("Read from EEPROM"),
               [this] { return readRegistersFromEeprom(); });
    addCommand(QStringLiteral("WriteEE"), QStringLiteral("Write to EEPROM"),
               [this] { return writeRegistersToEeprom(); });
}
