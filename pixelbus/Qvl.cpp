#include "pixelbus/Qvl.h"

#include "link/ChipLink.h"
#include "link/PixelBusCarriage.h"
#include "link/PixelFrame.h"
#include "link/SpiLog.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "pixelbus/CommandTable.h"
#include "pixelbus/FrameTables.h"
#include "pixelbus/OperatorPrompts.h"
#include "ui_Qvl.h"

using PixelBusTables::bankLayout;
using PixelBusTables::rBank;
using PixelBusTables::wBank;

namespace {

constexpr int DataEdits = 12;
constexpr int RequestTries = 4;
constexpr int BankBytes = 3;
constexpr int MaxBanksPerWrite = 4;
constexpr int MaxAddress = 31;

// The first bit of the data bytes in a frame register.
constexpr int PayloadBit = 16;

// The view of the register's bits whose attribute holds the number in
// decimal: a bank register's "REG" group, a frame's "DATA_BC" group.
Register *group(Register &reg, const char *key, int number)
{
    return reg.selectByAttribute(QLatin1String(key), QString::number(number));
}

int layoutValue()
{
    return bankLayout().wholeValue();
}

QList<QLineEdit *> dataEdits(QWidget *form, const QString &prefix)
{
    QList<QLineEdit *> edits;
    for (int k = 1; k <= DataEdits; ++k)
        edits.append(form->findChild<QLineEdit *>(prefix + QString::number(k)));
    return edits;
}

} // namespace

struct Qvl::Command
{
    const char *name;
    const char *help;
    bool (Qvl::*action)();
};

std::span<const Qvl::Command> Qvl::commands()
{
    static const Command table[] = {
        { "Write_raw_data", "Write raw data to register bank", &Qvl::writeRawData },
        { "Read_raw_data", "Read raw data from register bank", &Qvl::readRawData },
    };
    return table;
}

Qvl::Qvl(QWidget *parent)
    : Applet(parent)
    , ui(new Ui::Qvl)
    , prompts(&OperatorPrompts::standard())
{
    ui->setupUi(this);
    setWindowTitle(tr("Qvl frame control"));
    writeDataEdits = dataEdits(this, QStringLiteral("leW_BANK_D"));
    readDataEdits = dataEdits(this, QStringLiteral("leR_BANK_D"));
}

Qvl::~Qvl()
{
    delete ui;
}

void Qvl::setLink(ChipLink *link)
{
    chipLink = link;
}

void Qvl::setPrompts(OperatorPrompts *operatorPrompts)
{
    prompts = operatorPrompts ? operatorPrompts : &OperatorPrompts::standard();
}

bool Qvl::init()
{
    addVariable(&bankLayout());
    addRegister(&wBank(), -1);
    addRegister(&rBank(), -1);
    CommandTable::enterHelp(functionHelp, commands());
    return true;
}

QVariant Qvl::run(const QString &command, QVariant &)
{
    const Command *entry = CommandTable::find(commands(), command);
    return QVariant(entry && (this->*entry->action)());
}

bool Qvl::sync(int direction, const QString &name)
{
    if (direction != 0)
        return true;
    if (name == QLatin1String("W_BANK")) {
        enableDataEdits(writeDataEdits, wBank());
    } else if (name == QLatin1String("R_BANK")) {
        enableDataEdits(readDataEdits, rBank());
    } else if (name == QLatin1String("Bank_layout")) {
        const int layout = layoutValue();
        if (layout != appliedLayout) {
            appliedLayout = layout;
            writeAll(QStringLiteral("W_BANK;R_BANK"));
        }
    }
    return true;
}

void Qvl::refresh()
{
    readAll(QStringLiteral("*"));
    writeAll(QStringLiteral("*"));
    slot_updateAllControls();
}

int Qvl::dataByteCount(int bc, int layout, ByteUse use)
{
    // Rows: BC 0 to 3; columns: the layouts.
    static constexpr int table[4][3] = { { 3, 2, 1 }, { 6, 4, 5 }, { 9, 8, 7 }, { 12, 10, 11 } };
    const int row = bc & 3;
    if (layout >= 0 && layout <= 2)
        return table[row][layout];
    switch (use) {
    case ByteUse::Write:
        return DataEdits;
    case ByteUse::Read:
        return 1;
    case ByteUse::Enabled:
        return 1 + 3 * row;
    }
    return 0;
}

Qvl::Header Qvl::sealHeader(Register &frame)
{
    const QByteArray bytes = frame.toByteArray(true, false);
    frame.setValue(QStringLiteral("[P1]"), uint(PixelFrame::parity(quint8(bytes.at(0)))));
    frame.setValue(QStringLiteral("[P2]"), uint(PixelFrame::parity(quint8(bytes.at(1)))));
    const QByteArray sealed = frame.toByteArray(true, false);
    return { quint8(sealed.at(0)), quint8(sealed.at(1)) };
}

void Qvl::logHeader(const Header &header, int base)
{
    qCDebug(lcPixelBus).noquote() << "pid1 = " + QString::number(header.pid1, base) + " pid2 = "
                                         + QString::number(header.pid2, base);
}

void Qvl::enableDataEdits(const QList<QLineEdit *> &edits, Register &frame)
{
    const int enabled = dataByteCount(int(frame.value(QStringLiteral("[BC]"))), layoutValue(),
                                      ByteUse::Enabled);
    for (int k = 0; k < edits.size(); ++k) {
        if (edits.at(k))
            edits.at(k)->setEnabled(k < enabled);
    }
}

// ---------------------------------------------------------------------------
// Frame layer

bool Qvl::sendWriteFrame(quint8 pid1, quint8 pid2, const QByteArray &payload)
{
    if (!chipLink)
        return false;
    if (PixelFrame::programsOtp(pid1, pid2) && !confirmOtpWrite(pid1, payload))
        return false;
    return chipLink->pixelBus().sendWriteFrame(pid1, pid2, payload);
}

bool Qvl::confirmOtpWrite(quint8 pid1, const QByteArray &payload)
{
    // The first payload byte holds the bank in bits 0-1 and B, which makes
    // every device take the command, in bit 7.
    const quint8 first = payload.isEmpty() ? 0 : quint8(payload.at(0));
    const QString devices = (first & 0x80) ? tr("every device on the bus")
                                           : tr("the device at address %1").arg(pid1 & 0x1F);
    const QString what = tr("Writing OTP bank %1 of %2 programs its one-time memory.").arg(first & 3).arg(devices);

    const Applet::InteractiveScope *origin = Applet::InteractiveScope::innermost();
    Applet *where = origin && origin->applet() ? origin->applet() : this;
    if (!origin || !origin->isInteractive()) {
        // A pipe or script request is itself the confirmation.
        emit where->signal_log(0, where->objectName() + QStringLiteral(": ") + what
                                      + tr(" Requested by automation, taken as confirmed."));
        return true;
    }
    return prompts->question(where, tr("OTP write"),
                             what + QLatin1Char('\n') + tr("This cannot be undone. Write the bank?"));
}

bool Qvl::sendReadFrame(quint8 pid1, quint8 pid2, int answerLength, quint8 leadByte,
                        QByteArray *answer, quint8 *crcRead)
{
    if (!chipLink)
        return false;
    PixelBusTransfer::ReadOptions options;
    if (ui->CRC_check->isChecked())
        options |= PixelBusTransfer::CheckCrc;
    if (isInteractive())
        options |= PixelBusTransfer::FromControl;
    return chipLink->pixelBus().sendReadFrame(pid1, pid2, answerLength, leadByte, options, answer,
                                              crcRead);
}

void Qvl::dumpData(const QByteArray &bytes)
{
    PixelBusCarriage::dumpData(bytes);
}

bool Qvl::request(const Header &header, int answerLength, QByteArray *answer)
{
    quint8 crc = 0;
    bool ok = false;
    for (int attempt = 0; attempt < RequestTries && !ok; ++attempt) {
        const quint8 lead = attempt == 0 ? PixelFrame::LeadFirst : PixelFrame::LeadRetry;
        ok = sendReadFrame(header.pid1, header.pid2, answerLength, lead, answer, &crc);
    }
    dumpData(*answer);
    return ok && answer->size() >= answerLength;
}

bool Qvl::accessBank(Register *bank, int sa, int rba, bool read, int count, int broadcast)
{
    if (!bank || sa < 0 || sa > MaxAddress || rba < 0 || rba > MaxAddress)
        return false;
    const int banks = read ? 1 : count;
    if (banks < 1 || banks > MaxBanksPerWrite)
        return false;
    // Every bank address of the frame must be a group of the caller's
    // register: a missing one would send or keep stale bytes.
    for (int i = 0; i < banks; ++i) {
        if (group(*bank, "REG", rba + i)->isEmpty())
            return false;
    }

    if (read) {
        Register &frame = rBank();
        frame.setValue(QStringLiteral("[BC]"), 0);
        frame.setValue(QStringLiteral("[RBA]"), uint(rba));
        frame.setValue(QStringLiteral("[SA]"), uint(sa));
        const Header header = sealHeader(frame);
        logHeader(header, 16);
        QByteArray answer;
        if (!request(header, BankBytes, &answer))
            return false;
        frame.fromByteArray(answer, 8 * BankBytes, PayloadBit, 1, false);
        const uint value = group(frame, "DATA_BC", 0)->toUInt(true);
        group(*bank, "REG", rba)->setUInt(value, true);
        slot_updateControls(QStringLiteral("R_BANK"));
        return true;
    }

    Register &frame = wBank();
    frame.setValue(QStringLiteral("[BC]"), uint(count - 1));
    frame.setValue(QStringLiteral("[RBA]"), uint(rba));
    frame.setValue(QStringLiteral("[SA]"), uint(sa));
    frame.setValue(QStringLiteral("[FT]"), broadcast == 1 ? uint(PixelFrame::BroadcastBankWrite)
                                                          : uint(PixelFrame::BankWrite));
    qCDebug(lcPixelBus) << "FT" << frame.value(QStringLiteral("[FT]"));
    const Header header = sealHeader(frame);
    for (int i = 0; i < count; ++i) {
        const uint value = group(*bank, "REG", rba + i)->toUInt(true);
        group(frame, "DATA_BC", i)->setUInt(value, true);
    }
    const QByteArray payload = frame.toByteArray(true, false).mid(2, BankBytes * count);
    logHeader(header, 10);
    slot_updateControls(QStringLiteral("W_BANK"));
    return sendWriteFrame(header.pid1, header.pid2, payload);
}

bool Qvl::readFrame(Register *target, int answerBytes, bool refresh)
{
    if (!target || answerBytes < 0 || PayloadBit + 8 * answerBytes > target->size())
        return false;
    Register &bank = wBank();
    bank.setValue(QStringLiteral("[BC]"), 0);
    target->setValue(QStringLiteral("[BC]"), bank.value(QStringLiteral("[BC]")));
    target->setValue(QStringLiteral("[SA]"), bank.value(QStringLiteral("[SA]")));
    const Header header = sealHeader(*target);
    logHeader(header, 10);

    QByteArray answer;
    const bool ok = request(header, answerBytes, &answer);
    if (ok)
        target->fromByteArray(answer, 8 * answerBytes, PayloadBit, 1, false);
    if (refresh)
        slot_updateAllControls();
    return ok;
}

bool Qvl::setBusRate(int bitsPerSecond)
{
    return chipLink && chipLink->pixelBus().setBusRate(bitsPerSecond);
}

// ---------------------------------------------------------------------------
// Commands

bool Qvl::writeRawData()
{
    Register &frame = wBank();
    const Header header = sealHeader(frame);
    const int count = dataByteCount(int(frame.value(QStringLiteral("[BC]"))), layoutValue(), ByteUse::Write);
    const QByteArray payload = frame.toByteArray(true, false).mid(2, count);
    logHeader(header, 10);
    const bool ok = sendWriteFrame(header.pid1, header.pid2, payload);
    dumpData(payload);
    slot_updateAllControls();
    return ok;
}

bool Qvl::readRawData()
{
    Register &frame = rBank();
    const Header header = sealHeader(frame);
    const int count = dataByteCount(int(frame.value(QStringLiteral("[BC]"))), layoutValue(), ByteUse::Read);
    logHeader(header, 10);
    QByteArray answer;
    quint8 crc = 0;
    bool ok = sendReadFrame(header.pid1, header.pid2, count, PixelFrame::LeadRetry, &answer, &crc);
    dumpData(answer);
    ok = ok && answer.size() >= count;
    if (ok)
        frame.fromByteArray(answer, 8 * count, PayloadBit, 1, false);
    slot_updateAllControls();
    return ok;
}
