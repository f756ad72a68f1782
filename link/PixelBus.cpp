/*
 * Builds the bus frames in shared register tables, sends them through the link's transfer object
 * and copies the answers back into those tables. A caller first fills a command's fields;
 * runCommand then sets the slave address and leaves the exchange to readFrame or
 * writeCommandFrame. Bank access, OTP access and auto addressing rest on the same sealing and
 * sending helpers. The tables keep their values between calls, so a field counts as an answer only
 * after a read that succeeded. framesChanged tells listeners to look at the tables again.
 */
#include "link/PixelBus.h"

#include "link/ChipLink.h"
#include "link/PixelBusCarriage.h"
#include "link/PixelBusTables.h"
#include "link/PixelFrame.h"
#include "link/SpiLog.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <QHash>
#include <QScopeGuard>

namespace {

// A request goes out up to four times.
constexpr int RequestTries = 4;
// A bank register is three bytes; a write carries up to four of them.
constexpr int BankBytes = 3, MaxBanksPerWrite = 4;
// Slave addresses are 5 bits.
constexpr int MaxAddress = 31;
// The first bit of the data bytes in a frame register.
constexpr int PayloadBit = 16;
// The rate of speed code 0; each code doubles it.
constexpr int SlowestBusRate = 125000;

// A bank read of the OTP answers the bank select byte and five data bytes.
constexpr int OtpAnswerBytes = 1 + PixelBus::OtpDataBytes;

constexpr int MaxThreshold = 255;
constexpr int AddressingTries = 11;
// The OP mode of a device that is auto-addressing.
constexpr int AutoAddressingMode = 2;

namespace Tables = PixelBusTables;

QString field(const char *name)
{
    return QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']');
}

// The view of the register's bits whose attribute holds the number in
// decimal: a bank register's "REG" group, a frame's "DATA_BC" group.
Register *group(Register &reg, const char *key, int number)
{
    return reg.selectByAttribute(QLatin1String(key), QString::number(number));
}

QString hexText(const QByteArray &bytes)
{
    return QLatin1Char('"') + QString::fromLatin1(bytes.toHex()) + QLatin1Char('"');
}

// How a command goes out: its frame and, for a write, the field in the low
// bits of the first payload byte, whose top bit is B (null: the payload
// bytes as they stand); for a read, the answer's length.
struct CommandFrame
{
    Register &(*frame)();
    const char *commandField;
    int answerBytes;
};

CommandFrame commandFrame(PixelBus::Command command)
{
    using C = PixelBus::Command;
    // An answer length above 0 is what makes runCommand treat the command as a read, so a new read
    // command needs its true length here.
    switch (command) {
    case C::ReadSlaveIdent: return { Tables::idSlave, nullptr, 6 };
    case C::OpModeStatusRead: return { Tables::opModeStatus, nullptr, 1 };
    case C::WriteI2cEepromRequest: return { Tables::i2cEepromRequest, "EESA", 0 };
    case C::WriteI2cEeprom: return { Tables::i2cEepromWrite, "EESA", 0 };
    case C::ReadI2cEeprom: return { Tables::i2cEepromRead, nullptr, 10 };
    case C::AutoAddressWrite: return { Tables::autoAddressing, "AAC", 0 };
    case C::AssignAddressWrite: return { Tables::assignAddress, nullptr, 0 };
    case C::UartSpeedWrite: return { Tables::uartSpeed, "CSPEED", 0 };
    case C::ChangeModeWrite: return { Tables::changeMode, "NMD", 0 };
    case C::SoftwareResetWrite: return { Tables::softwareReset, "SWRST", 0 };
    case C::MapEnableWrite: return { Tables::mapEnable, "MAPENA", 0 };
    case C::WriteQvlModeRequest: return { Tables::qvlModeWrite, "PMC", 0 };
    case C::ReadQvlModeRequest: return { Tables::qvlModeRead, nullptr, 1 };
    case C::ReadAllConfiguration: break;
    }
    // ReadAllConfiguration has no frame of its own. The null function pointer must not be called,
    // which is why runCommand deals with that command before it looks one up.
    return { nullptr, nullptr, 0 };
}

} // namespace

// The link may be null: sending, reading and changing the rate then answer false.
PixelBus::PixelBus(ChipLink *link, QObject *parent)
    : QObject(parent)
    , chipLink(link)
{
}

void PixelBus::setOtpConfirmation(OtpConfirmation confirmation)
{
    otpConfirmation = std::move(confirmation);
}

void PixelBus::setControlProbe(ControlProbe probe)
{
    fromControl = std::move(probe);
}

// The notice is kept by the link's transfer object, not here, so without a link it is dropped.
void PixelBus::setCrcNotice(CrcNotice notice)
{
    if (chipLink)
        chipLink->pixelBus().setCrcNotice(std::move(notice));
}

void PixelBus::setCrcCheck(bool check)
{
    checkCrc = check;
}

// Works in two passes: it serialises the frame to get the two header bytes, stores their parity in
// P1 and P2, and serialises again. Call it after the last change to a header field, since a later
// change would leave the parity bits stale.
PixelBus::Header PixelBus::sealHeader(Register &frame)
{
    const QByteArray bytes = frame.toByteArray(true, false);
    frame.setValue(QStringLiteral("[P1]"), uint(PixelFrame::parity(quint8(bytes.at(0)))));
    frame.setValue(QStringLiteral("[P2]"), uint(PixelFrame::parity(quint8(bytes.at(1)))));
    const QByteArray sealed = frame.toByteArray(true, false);
    return { quint8(sealed.at(0)), quint8(sealed.at(1)) };
}

void PixelBus::logHeader(const Header &header, int base)
{
    qCDebug(lcPixelBus).noquote() << "pid1 = " + QString::number(header.pid1, base) + " pid2 = "
                                         + QString::number(header.pid2, base);
}

// ---------------------------------------------------------------------------
// Frames

bool PixelBus::sendWriteFrame(quint8 pid1, quint8 pid2, const QByteArray &payload)
{
    if (!chipLink)
        return false;
    // The writes of this class all pass through here, so the header bytes alone decide whether
    // confirmation is needed, whichever method built the frame. A refusal looks like a failed send
    // to the caller.
    if (PixelFrame::programsOtp(pid1, pid2) && !confirmOtpWrite(pid1, payload))
        return false;
    return chipLink->pixelBus().sendWriteFrame(pid1, pid2, payload);
}

bool PixelBus::confirmOtpWrite(quint8 pid1, const QByteArray &payload)
{
    // The first payload byte holds the bank in bits 0-1 and B in bit 7.
    const quint8 first = payload.isEmpty() ? 0 : quint8(payload.at(0));
    // The slave is in the low five bits of pid1. With pid1 0x45 and a first byte of 0x82 the
    // question is about slave 5, bank 2, with B set.
    const OtpWrite write { pid1 & 0x1F, first & 3, (first & 0x80) != 0 };
    // With no confirmation callback installed the answer is no, so OTP is not programmed unasked.
    if (!otpConfirmation) {
        qCWarning(lcPixelBus) << "OTP write to" << write.slave << "refused: nobody to confirm it";
        return false;
    }
    return otpConfirmation(write);
}

bool PixelBus::sendReadFrame(quint8 pid1, quint8 pid2, int answerLength, quint8 leadByte, QByteArray *answer,
                             quint8 *crcRead)
{
    if (!chipLink)
        return false;
    PixelBusTransfer::ReadOptions options;
    if (checkCrc)
        options |= PixelBusTransfer::CheckCrc;
    // The probe is asked anew for each read frame, so its answer may change between two tries of
    // one request.
    if (fromControl && fromControl())
        options |= PixelBusTransfer::FromControl;
    return chipLink->pixelBus().sendReadFrame(pid1, pid2, answerLength, leadByte, options, answer, crcRead);
}

bool PixelBus::request(quint8 pid1, quint8 pid2, int answerLength, QByteArray *answer)
{
    quint8 crc = 0;
    bool ok = false;
    // Stops at the first good transfer. The first try carries a different lead byte from the
    // repeats.
    for (int attempt = 0; attempt < RequestTries && !ok; ++attempt) {
        const quint8 lead = attempt == 0 ? PixelFrame::LeadFirst : PixelFrame::LeadRetry;
        ok = sendReadFrame(pid1, pid2, answerLength, lead, answer, &crc);
    }
    // The answer pointer is followed without a test and must not be null. The bytes are dumped
    // after a failure too.
    PixelBusCarriage::dumpData(*answer);
    // A transfer reported as good but too short still fails here, so callers may copy answerLength
    // bytes.
    return ok && answer->size() >= answerLength;
}

bool PixelBus::setBusRate(int bitsPerSecond)
{
    return chipLink && chipLink->pixelBus().setBusRate(bitsPerSecond);
}

// Copies bank registers between the caller's register and the device: one bank per read, whatever
// count says, or up to four consecutive banks per write.
bool PixelBus::accessBank(Register *bank, int sa, int rba, bool read, int count, int broadcast)
{
    if (!bank || sa < 0 || sa > MaxAddress || rba < 0 || rba > MaxAddress)
        return false;
    const int banks = read ? 1 : count;
    if (banks < 1 || banks > MaxBanksPerWrite)
        return false;
    // Every bank address of the frame must be a group of the caller's
    // register: a missing one would send or keep stale bytes.
    for (int i = 0; i < banks; ++i) {
        // The range check above covers only the first bank. With rba 30 and count 3 the last bank
        // would be 32, and this test rejects it unless the register has such a group.
        if (group(*bank, "REG", rba + i)->isEmpty())
            return false;
    }
    // From here on each way out emits the signal, failed exchanges included; the rejections above
    // change no frame and emit nothing.
    const auto shown = qScopeGuard([this] { emit framesChanged(); });

    if (read) {
        Register &frame = Tables::rBank();
        frame.setValue(QStringLiteral("[BC]"), 0);
        frame.setValue(QStringLiteral("[RBA]"), uint(rba));
        frame.setValue(QStringLiteral("[SA]"), uint(sa));
        const Header header = sealHeader(frame);
        logHeader(header, 16);
        QByteArray answer;
        if (!request(header.pid1, header.pid2, BankBytes, &answer))
            return false;
        // Places the 24 answer bits behind the 16 header bits. The value then moves through the
        // frame's group into the caller's register, which stays unchanged if the request failed.
        frame.fromByteArray(answer, 8 * BankBytes, PayloadBit, 1, false);
        const uint value = group(frame, "DATA_BC", 0)->toUInt(true);
        group(*bank, "REG", rba)->setUInt(value, true);
        return true;
    }

    Register &frame = Tables::wBank();
    // The field holds the number of banks less one: three banks are sent as 2.
    frame.setValue(QStringLiteral("[BC]"), uint(count - 1));
    frame.setValue(QStringLiteral("[RBA]"), uint(rba));
    frame.setValue(QStringLiteral("[SA]"), uint(sa));
    frame.setValue(QStringLiteral("[FT]"), broadcast == 1 ? uint(PixelFrame::BroadcastBankWrite)
                                                          : uint(PixelFrame::BankWrite));
    qCDebug(lcPixelBus) << "FT" << frame.value(QStringLiteral("[FT]"));
    // The header can be sealed before the data is filled in, because the parity covers the first
    // two bytes only.
    const Header header = sealHeader(frame);
    for (int i = 0; i < count; ++i) {
        const uint value = group(*bank, "REG", rba + i)->toUInt(true);
        group(frame, "DATA_BC", i)->setUInt(value, true);
    }
    // Skips the two header bytes, which are sent separately, and cuts after the banks in use: two
    // banks give 6 bytes. What an earlier, longer write left in the frame stays behind.
    const QByteArray payload = frame.toByteArray(true, false).mid(2, BankBytes * count);
    logHeader(header, 10);
    return sendWriteFrame(header.pid1, header.pid2, payload);
}

// Reads a command frame from the slave whose address stands in the raw write frame, so
// addressSlave has to run first. It also resets that frame's BC field to 0.
bool PixelBus::readFrame(Register *target, int answerBytes)
{
    // The answer has to fit behind the header: 10 bytes need 16 + 80 = 96 bits in the register.
    if (!target || answerBytes < 0 || PayloadBit + 8 * answerBytes > target->size())
        return false;
    Register &bank = Tables::wBank();
    bank.setValue(QStringLiteral("[BC]"), 0);
    target->setValue(QStringLiteral("[BC]"), bank.value(QStringLiteral("[BC]")));
    target->setValue(QStringLiteral("[SA]"), bank.value(QStringLiteral("[SA]")));
    const Header header = sealHeader(*target);
    logHeader(header, 10);

    QByteArray answer;
    const bool ok = request(header.pid1, header.pid2, answerBytes, &answer);
    // After a failed request the target keeps its earlier payload, which is why callers must look
    // at the result before they use a field.
    if (ok)
        target->fromByteArray(answer, 8 * answerBytes, PayloadBit, 1, false);
    emit framesChanged();
    return ok;
}

// ---------------------------------------------------------------------------
// Command frames

bool PixelBus::addressSlave(int slave)
{
    if (slave < 0 || slave > MaxAddress)
        return false;
    // The configuration's slave address and the raw frame's follow it.
    Tables::slaveAddress().setValue(slave);
    Tables::wBank().setValue(QStringLiteral("[SA]"), uint(slave));
    return true;
}

// Runs one command with the fields its register holds at the moment. Callers set those first; only
// the address and header fields are filled in on the way.
bool PixelBus::runCommand(Command command, int slave)
{
    if (!chipLink || !addressSlave(slave))
        return false;
    const auto shown = qScopeGuard([this] { emit framesChanged(); });
    if (command == Command::ReadAllConfiguration) {
        const Command reads[] = { Command::ReadSlaveIdent, Command::OpModeStatusRead, Command::ReadQvlModeRequest,
                                  Command::ReadI2cEeprom };
        bool all = true;
        // Every read is tried, whatever the ones before gave.
        for (const Command read : reads) {
            const CommandFrame entry = commandFrame(read);
            // readFrame stands left of the && so that a failure before it does not skip it.
            all = readFrame(&entry.frame(), entry.answerBytes) && all;
        }
        return all;
    }
    const CommandFrame entry = commandFrame(command);
    if (entry.answerBytes > 0)
        return readFrame(&entry.frame(), entry.answerBytes);
    if (!writeCommandFrame(entry.frame(), entry.commandField))
        return false;
    if (command != Command::UartSpeedWrite)
        return true;
    // The channel follows only a frame the board took, at the old rate.
    const int code = int(Tables::uartSpeed().value(QStringLiteral("[CSPEED]")) & 3);
    // The masked code is 0 to 3, which gives 125000, 250000, 500000 or 1000000 bits per second:
    // code 2 is 125000 << 2 = 500000.
    return setBusRate(SlowestBusRate << code);
}

bool PixelBus::writeCommandFrame(Register &frame, const char *commandField)
{
    frame.setValue(QStringLiteral("[BC]"), 0);
    // The address comes from the configuration table, where addressSlave put it just before.
    frame.setValue(QStringLiteral("[SA]"), uint(Tables::slaveAddress().wholeValue()));
    const Header header = sealHeader(frame);

    const QByteArray bytes = frame.toByteArray(true, false);
    QByteArray payload;
    if (commandField) {
        // Puts B in bit 7 above the command field: B = 1 and a field of 1 give 129, or 0x81.
        const uint commandByte = frame.value(QStringLiteral("[B]")) * 128 + frame.value(field(commandField));
        // The composed byte replaces the frame's own first payload byte at index 2, so the copy
        // resumes at index 3. Other bits of that byte are not sent.
        payload = char(quint8(commandByte)) + bytes.mid(3);
    } else {
        payload = bytes.mid(2);
    }
    logHeader(header, 10);
    return sendWriteFrame(header.pid1, header.pid2, payload);
}

// Gives no value when the read failed, since the register would still show the mode of an earlier
// answer, perhaps of another slave. autoAddress also uses this to find out whether an address is
// in use.
std::optional<int> PixelBus::readOpMode(int slave)
{
    if (!runCommand(Command::OpModeStatusRead, slave))
        return std::nullopt;
    return int(Tables::opModeStatus().value(QStringLiteral("[OPMODE]")));
}

// Sets the mode field only; B goes out as the register holds it, so a caller that needs a certain
// B sets it beforehand.
bool PixelBus::changeMode(int slave, int mode)
{
    Tables::changeMode().setValue(QStringLiteral("[NMD]"), uint(mode));
    return runCommand(Command::ChangeModeWrite, slave);
}

bool PixelBus::enableMaps(int slave)
{
    Tables::mapEnable().setValue(QStringLiteral("[B]"), 1);
    Tables::mapEnable().setValue(QStringLiteral("[MAPENA]"), 1);
    return runCommand(Command::MapEnableWrite, slave);
}

// ---------------------------------------------------------------------------
// OTP

bool PixelBus::requestOtpBank(int slave, int bank)
{
    // The bank select has two bits, hence 0 to 3.
    if (slave < 0 || slave > MaxAddress || bank < 0 || bank > 3)
        return false;
    Register &frame = Tables::rqOtp();
    frame.setValue(QStringLiteral("[SA]"), uint(slave));
    frame.setValue(QStringLiteral("[OTPBS]"), uint(bank));
    const Header header = sealHeader(frame);
    // Only the one byte after the header is sent, the one that carries the bank select.
    const QByteArray payload = frame.toByteArray(true, false).mid(2, 1);
    logHeader(header, 10);
    const bool ok = sendWriteFrame(header.pid1, header.pid2, payload);
    PixelBusCarriage::dumpData(payload);
    emit framesChanged();
    return ok;
}

// Takes no bank number: the device is expected to answer for the bank requestOtpBank selected
// before, and the answer names its bank in OTPBS so that a caller can compare.
bool PixelBus::readOtpBank(int slave, QByteArray *answer)
{
    if (slave < 0 || slave > MaxAddress)
        return false;
    Register &frame = Tables::rOtp();
    frame.setValue(QStringLiteral("[SA]"), uint(slave));
    const Header header = sealHeader(frame);
    logHeader(header, 10);

    QByteArray received;
    quint8 crcRead = 0;
    // A single try with the retry lead byte; the repeats of request() do not apply here.
    bool ok = sendReadFrame(header.pid1, header.pid2, OtpAnswerBytes, PixelFrame::LeadRetry, &received, &crcRead);
    PixelBusCarriage::dumpData(received);
    // Only a whole answer is taken; a short one changes nothing.
    ok = ok && received.size() >= OtpAnswerBytes;
    if (ok)
        frame.fromByteArray(received, 8 * OtpAnswerBytes, PayloadBit, 1, false);
    // The caller gets whatever arrived, even after a failure, so the return value has to be
    // checked before the bytes are used.
    if (answer)
        *answer = received;
    emit framesChanged();
    return ok;
}

// Writes a bank only after its lock was read as open: select the bank, read it back, compare the
// bank number, test the lock, then send. The lock is read at lockSlave and the write goes to
// slave, and these may differ. A lockSlave out of range fails in requestOtpBank and so ends as
// LockUnread.
PixelBus::OtpResult PixelBus::writeOtpBank(int slave, int lockSlave, int bank, quint32 value)
{
    if (slave < 0 || slave > MaxAddress || bank < 0 || bank > 3)
        return {};
    // The bank is selected and its lock read in the device of the check.
    if (!requestOtpBank(lockSlave, bank) || !readOtpBank(lockSlave, nullptr))
        return { OtpOutcome::LockUnread };
    Register &state = Tables::rOtp();
    const int answered = int(state.value(QStringLiteral("[OTPBS]")));
    // If another bank answered, its lock bit says nothing about the wanted one, so this comes
    // before the lock test.
    if (answered != bank)
        return { OtpOutcome::OtherBank, answered };
    if (state.value(QStringLiteral("[LOCKB]")) != 0)
        return { OtpOutcome::Locked };

    Register &frame = Tables::wOtp();
    frame.setValue(QStringLiteral("[SA]"), uint(slave));
    frame.setValue(QStringLiteral("[OTPBS]"), uint(bank));
    const Header header = sealHeader(frame);
    // The NA bits never go out: the first byte is B and the bank select.
    const uint first = frame.value(QStringLiteral("[B]")) * 128 + uint(bank);
    qCDebug(lcPixelBus).noquote() << "data_OTP = " << QString::number(value, 16);
    // Spreads the value with the lowest byte first: 0x11223344 puts 0x44 in BYTE0 and 0x11 in
    // BYTE3.
    for (int k = 0; k < 4; ++k)
        frame.setValue(QStringLiteral("[BYTE%1]").arg(k), (value >> (8 * k)) & 0xFF);
    // Starts at index 3, after the two header bytes and the bank select byte, which goes out as
    // the byte composed above.
    const QByteArray bytes = frame.toByteArray(true, false).mid(3, OtpDataBytes);
    qCDebug(lcPixelBus).noquote() << "W_OTP = " << hexText(bytes);

    const QByteArray payload = char(quint8(first)) + bytes;
    qCDebug(lcPixelBus).noquote() << "data_in = " << hexText(payload);
    logHeader(header, 16);
    const bool ok = sendWriteFrame(header.pid1, header.pid2, payload);
    PixelBusCarriage::dumpData(payload);
    emit framesChanged();
    // NotSent also covers a write whose confirmation was refused and a missing link, because
    // sendWriteFrame answers false for all of these.
    return { ok ? OtpOutcome::Written : OtpOutcome::NotSent };
}

// ---------------------------------------------------------------------------
// Auto addressing

bool PixelBus::autoAddress(const QList<std::optional<AddressRow>> &rows, const OperatorHook &hook,
                           AddressingResult *result)
{
    AddressingResult local;
    // Binds to the caller's result or to a local one, so the code below needs no null test.
    AddressingResult &outcome = result ? *result : local;
    outcome = {};
    // Always returns false, so a single return statement both records the reason and ends the run.
    const auto stop = [&outcome](AddressingOutcome why, int row, int address) {
        outcome.outcome = why;
        outcome.row = row;
        outcome.address = address;
        return false;
    };

    const auto ask = [&hook](OperatorStep step, int row) {
        if (hook)
            hook(step, row);
    };

    // Two devices at one address would both answer every later read there.
    QHash<int, int> rowOfAddress;
    // Looks for repeats before anything is sent. If rows 0 and 2 both ask for address 5, the
    // result names row 2, other row 0 and address 5. Empty rows and negative addresses take no
    // part.
    for (int r = 0; r < rows.size(); ++r) {
        const std::optional<AddressRow> &entry = rows.at(r);
        if (!entry || entry->address < 0)
            continue;
        const auto earlier = rowOfAddress.constFind(entry->address);
        if (earlier != rowOfAddress.constEnd()) {
            outcome.otherRow = *earlier;
            return stop(AddressingOutcome::RepeatedAddress, r, entry->address);
        }
        rowOfAddress.insert(entry->address, r);
    }

    // The operator is asked for all the rows concerned before the first frame goes out.
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r) && needsOperator(rows.at(r)->buck))
            ask(OperatorStep::TurnOffOutput, r);
    }

    // The addresses given so far, and those of them whose devices a later
    // row's broadcast put back into auto-addressing.
    QList<int> addressed;
    // For addresses 1, 2 and 3 this is empty during the first row, holds 1 during the second, and
    // 1 and 2 during the third.
    QList<int> disturbed;
    bool exchanges = true;
    // Every device addressed here ends in normal mode, also after a stop.
    auto settle = qScopeGuard([&] {
        for (int address : std::as_const(disturbed))
            exchanges = leaveAutoAddressing(address) && exchanges;
    });

    for (int r = 0; r < rows.size(); ++r) {
        const std::optional<AddressRow> &entry = rows.at(r);
        // Checked only when the row's turn comes, so the rows before a bad one have already been
        // addressed. A row without an address still needs a valid threshold and buck number.
        if (!entry || entry->address > MaxAddress || entry->threshold < 0 || entry->threshold > MaxThreshold
            || entry->buck < 0)
            return stop(AddressingOutcome::BadRow, r, -1);
        if (entry->address < 0)
            continue;
        // An answer at this address means a device already uses it, and giving it out again would
        // make two devices answer together. Here a failed read is the wanted result.
        if (readOpMode(entry->address))
            return stop(AddressingOutcome::AddressTaken, r, entry->address);
        const bool operatorSwitches = needsOperator(entry->buck);
        if (operatorSwitches)
            ask(OperatorStep::EnableOutput, r);
        // The row's first try switches every device to auto-addressing.
        disturbed = addressed;
        // On failure the guard above still sends the devices of the earlier rows back to normal
        // mode.
        if (!addressRow(*entry))
            return stop(AddressingOutcome::NoDevice, r, entry->address);
        if (operatorSwitches)
            ask(OperatorStep::DisableOutput, r);
        // The row's own device leaves auto-addressing at once. A failed exchange is remembered but
        // does not end the run.
        exchanges = leaveAutoAddressing(entry->address) && exchanges;
        addressed.append(entry->address);
        if (r == 0) {
            Tables::qvlModeWrite().setValue(QStringLiteral("[B]"), 0);
            Tables::qvlModeWrite().setValue(QStringLiteral("[PMC]"), 1);
            exchanges = runCommand(Command::WriteQvlModeRequest, entry->address) && exchanges;
        }
        ask(OperatorStep::Pause, r);
    }
    // The last row's broadcast disturbed every device before it.
    settle.dismiss();
    // Done here and not by the guard, because a guard runs after the return value has been
    // computed and its failures would go unreported.
    for (int address : std::as_const(disturbed))
        exchanges = leaveAutoAddressing(address) && exchanges;
    // False at this point means that each row got through but some follow-up exchange failed;
    // stop() has recorded no reason then.
    return exchanges;
}

// Sends two commands to one device, auto-addressing off and then mode 1, the normal mode. The
// second is sent even if the first failed, and both must succeed for a true result.
bool PixelBus::leaveAutoAddressing(int address)
{
    Tables::autoAddressing().setValue(QStringLiteral("[B]"), 0);
    Tables::autoAddressing().setValue(QStringLiteral("[AAC]"), 0);
    bool ok = runCommand(Command::AutoAddressWrite, address);
    // changeMode leaves B alone, so a value from an earlier use of the register is cleared here.
    Tables::changeMode().setValue(QStringLiteral("[B]"), 0);
    ok = changeMode(address, 1) && ok;
    return ok;
}

// Tries to give the row's address to the next device that waits for one;
// true once that device reports auto-addressing mode at the address.
bool PixelBus::addressRow(const AddressRow &row)
{
    // Each round repeats the broadcast, the assignment and the status read. The results of the two
    // writes are ignored, since only the mode read back shows whether a device took the address.
    for (int attempt = 0; attempt < AddressingTries; ++attempt) {
        Tables::autoAddressing().setValue(QStringLiteral("[B]"), 1);
        Tables::autoAddressing().setValue(QStringLiteral("[AAC]"), 1);
        runCommand(Command::AutoAddressWrite, row.address);
        Register &assign = Tables::assignAddress();
        assign.setValue(QStringLiteral("[B]"), 1);
        // Address and threshold are not checked here; autoAddress has already limited them to 0 to
        // 31 and 0 to 255.
        assign.setValue(QStringLiteral("[AA_ADR]"), uint(row.address));
        assign.setValue(QStringLiteral("[AA_THR]"), uint(row.threshold));
        runCommand(Command::AssignAddressWrite, row.address);
        // A failed read keeps the mode of an earlier one: only a fresh 2
        // counts.
        const std::optional<int> opMode = readOpMode(row.address);
        if (!opMode)
            continue;
        qCDebug(lcPixelBus) << "Mode" << *opMode;
        // A device that answers in another mode does not count as newly addressed, so the next
        // round tries again.
        if (*opMode == AutoAddressingMode)
            return true;
    }
    return false;
}
