/*
 * Moves OTP banks between a shared 27-bit map and a device on the pixel bus. A command name is
 * looked up in a table and runs a method; the bus commands take address and bank from the frame
 * registers, call the core and show the controls again. Map and frames live in the shared tables,
 * not in the form, so other code that changes them changes what is sent here. A write takes the
 * map's bits as they stand: edit the fields, store the checksum, then write.
 */
#include "pixelbus/Otp.h"

#include "controls/RegisterBox.h"
#include "controls/UniversalControl.h"
#include "link/PixelBus.h"
#include "link/PixelBusTables.h"
#include "model/Register.h"
#include "pixelbus/CommandTable.h"
#include "pixelbus/PixelBusOperator.h"
#include "pixelbus/OperatorPrompts.h"
#include "ui_Otp.h"

#include <QGroupBox>
#include <QRegularExpression>
#include <QSizePolicy>

namespace Tables = PixelBusTables;

namespace {

constexpr int MapBits = 27;

// The generator is written with its top term: 0xB7 is 1011 0111, eight bits for a 7-bit checksum,
// so a result lies between 0 and 0x7F.
constexpr int CrcWidth = 7;
constexpr uint CrcSeed = 0x7F;
constexpr uint CrcGenerator = 0xB7;

// The map's bits of one bank, in register order; empty for a bank without
// bits.
Register *bankBits(int bank)
{
    return Tables::otpReg().selectByAttribute(QStringLiteral("BANK"), QString::number(bank));
}

} // namespace

// One row of the command table. The bool of the action becomes the answer of the command.
struct Otp::Command
{
    const char *name;
    const char *help;
    bool (Otp::*action)();
};

// The table is static because the span merely points at it; a local array would be gone by the
// time the caller reads it.
std::span<const Otp::Command> Otp::commands()
{
    static const Command table[] = {
        { "Request_OTP_QVL", "Send request OTP QVL", &Otp::requestBank },
        { "Write_OTP_QVL", "Write OTP QVL", &Otp::writeBank },
        { "Read_OTP_QVL", "Read OTP QVL", &Otp::readBank },
        { "Default", "sets signals to default state", &Otp::setDefault },
        { "OTP_CRC", "Calculate CRC for OTP maps", &Otp::storeCrc },
    };
    return table;
}

// Until setBus hands over a core, the three bus commands return false, while Default and OTP_CRC
// already work on the map.
Otp::Otp(QWidget *parent)
    : Applet(parent)
    , ui(new Ui::Otp)
    , prompts(&OperatorPrompts::standard())
    , answerShown(Tables::rOtp().name())
{
    ui->setupUi(this);
    setWindowTitle(tr("Otp Registers"));
}

Otp::~Otp()
{
    delete ui;
}

// Null leaves the tool without a core. The pointer also turns null when the core is destroyed, so
// each bus command tests it before use.
void Otp::setBus(PixelBus *bus)
{
    handBus(*this, pixelBus, bus);
}

void Otp::setPrompts(OperatorPrompts *operatorPrompts)
{
    prompts = operatorPrompts ? operatorPrompts : &OperatorPrompts::standard();
}

bool Otp::init()
{
    fixedWidth = true;
    addRegister(&Tables::otpReg(), MapBits);
    addRegister(&Tables::rqOtp(), -1);
    addRegister(&Tables::rOtp(), -1);
    addRegister(&Tables::wOtp(), -1);
    CommandTable::enterHelp(functionHelp, commands());
    slot_updateAllControls();

    CustomControls::RegisterBox *box = ui->scrollArea_OTP;
    box->columns = 1;
    box->groupAttribute = QStringLiteral("BANK");
    box->setFlags(CustomControls::RegisterBox::ShowTitle);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    box->setRegister(&Tables::otpReg());
    return true;
}

QVariant Otp::run(const QString &command, QVariant &)
{
    const Command *entry = CommandTable::find(commands(), command);
    // An unknown name finds no entry and answers false; the test has to come before the call
    // through the entry.
    return QVariant(entry && (this->*entry->action)());
}

bool Otp::sync(int direction, const QString &name)
{
    if (direction != 0)
        return true;
    // The form has no BC edit; a frame's count code stays 0 or 1.
    Register *frame = nullptr;
    if (name == QLatin1String("W_OTP"))
        frame = &Tables::wOtp();
    else if (name == QLatin1String("R_OTP"))
        frame = &Tables::rOtp();
    // A count code of 2 or 3 becomes 1; 0 and 1 stay as they are.
    if (frame && frame->value(QStringLiteral("[BC]")) > 1)
        frame->setValue(QStringLiteral("[BC]"), 1);
    return true;
}

// The covered bits are picked by attribute, not by position, so the caller passes the whole map.
uint Otp::otpCrc(Register &map)
{
    return map.selectByAttribute(QStringLiteral("CRC"), QStringLiteral("2"))
        ->crc(CrcWidth, CrcSeed, CrcGenerator, true, nullptr);
}

bool Otp::requestBank()
{
    Register &frame = Tables::rqOtp();
    const bool ok = pixelBus
                    && pixelBus->requestOtpBank(int(frame.value(QStringLiteral("[SA]"))),
                                                int(frame.value(QStringLiteral("[OTPBS]"))));
    slot_updateAllControls();
    return ok;
}

// A box would hold up a pipe or script with nobody there to close it, so the text goes to the log
// unless a control started the action.
void Otp::refuseWrite(const QString &text)
{
    if (isInteractive())
        prompts->warning(this, windowTitle(), text);
    else
        emit signal_log(-1, objectName() + QStringLiteral(": ") + text);
}

bool Otp::writeBank()
{
    if (!pixelBus)
        return false;
    // The address comes from the request frame but the bank from the write frame: with
    // RQ_OTP[OTPBS] at 1 and W_OTP[OTPBS] at 2, bank 2 is programmed.
    const int slave = int(Tables::rqOtp().value(QStringLiteral("[SA]")));
    const int bank = int(Tables::wOtp().value(QStringLiteral("[OTPBS]")));
    // The core asks before it programs the bank (or logs that automation
    // asked for it).
    const PixelBus::OtpResult result = pixelBus->writeOtpBank(slave, slave, bank, bankBits(bank)->toUInt(true));
    // The bank was read first unless its lock could not be read or the
    // request named a bank the device does not have (0 to 3 are); the
    // slave address is a five-bit field, always one of the bus.
    if (result.outcome != PixelBus::OtpOutcome::LockUnread && bank >= 0 && bank <= 3)
        answerShown.answered();
    // This comes before the switch because a refusal box blocks: the controls then already show
    // the R_OTP answer that explains the refusal.
    slot_updateAllControls();
    // Written alone counts as success. NotSent returns without a text from here, while the three
    // refusals say why nothing was written.
    switch (result.outcome) {
    case PixelBus::OtpOutcome::Written:
        return true;
    case PixelBus::OtpOutcome::NotSent:
        return false;
    case PixelBus::OtpOutcome::LockUnread:
        refuseWrite(tr("The lock of OTP bank %1 of the device at address %2 could not be read; nothing was "
                       "written.")
                        .arg(bank)
                        .arg(slave));
        return false;
    case PixelBus::OtpOutcome::OtherBank:
        refuseWrite(tr("The device at address %1 answered for OTP bank %2 instead of bank %3; nothing was written.")
                        .arg(slave)
                        .arg(result.answeredBank)
                        .arg(bank));
        return false;
    case PixelBus::OtpOutcome::Locked:
        refuseWrite(tr("OTP bank %1 of the device at address %2 is locked; nothing was written.")
                        .arg(bank)
                        .arg(slave));
        return false;
    }
    return false;
}

bool Otp::readBank()
{
    if (!pixelBus)
        return false;
    QByteArray answer;
    const bool ok = pixelBus->readOtpBank(int(Tables::rqOtp().value(QStringLiteral("[SA]"))), &answer);
    if (ok) {
        answerShown.answered();
        // The bank is the one the answer names in R_OTP, so it must be looked up after the read.
        // If the device answers for bank 2, the fields of bank 2 take the data, whatever RQ_OTP
        // asks for.
        Register *bits = bankBits(int(Tables::rOtp().value(QStringLiteral("[OTPBS]"))));
        // Byte 0 of the answer is not map data, so copying starts at byte 1. A bank without fields
        // leaves the map as it is, and the read still succeeds.
        if (!bits->isEmpty())
            bits->setBytes(answer.mid(1, PixelBus::OtpDataBytes), bits->size(), 1, false);
    }
    slot_updateAllControls();
    return ok;
}

bool Otp::withholds(const QString &key) const
{
    return answerShown.withholds(key);
}

// A value given to R_OTP from outside counts as an answer and ends the dash; a write that was not
// taken changes nothing.
void Otp::itemWritten(const QString &key, bool taken)
{
    if (taken && key == answerShown.item())
        answerShown.answered();
}

void Otp::itemRestored(const QString &name, bool withheld)
{
    answerShown.restored(name, withheld);
}

bool Otp::showInControl(const QString &key, CustomControls::UniversalControl *control)
{
    return answerShown.showInControl(key, control);
}

// The checksum field is part of the map and is cleared with it. The frame registers keep their
// values and nothing is sent.
bool Otp::setDefault()
{
    Register &map = Tables::otpReg();
    map.fill(false, -1, 0);
    slot_updateAllControls();
    return true;
}

QByteArray Otp::otpBytes() const
{
    return Tables::otpReg().toByteArray(true, false);
}

int Otp::otpBitCount() const
{
    return Tables::otpReg().size();
}

// CRC1 is not renewed here, so after a change to a covered bit storeCrc has to run again before
// the map is written.
void Otp::setOtpBit(int index, bool value)
{
    Tables::otpReg().setBit(index, value);
    slot_updateAllControls();
}

QList<QGroupBox *> Otp::groupBoxes() const
{
    QList<QGroupBox *> boxes;
    if (const QWidget *content = ui->scrollArea_OTP->widget()) {
        for (QGroupBox *box : content->findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly)) {
            // Boxes of a class of their own are not the register box's groups.
            if (qstrcmp(box->metaObject()->className(), "QGroupBox") == 0)
                boxes.append(box);
        }
    }
    return boxes;
}

QStringList Otp::checkedBanks() const
{
    // The bank is the number in parentheses in a box title: "(2)" gives "2", and a title without
    // one is passed over. A box that is not checkable reports unchecked and is left out.
    static const QRegularExpression bankNumber(QStringLiteral("\\((\\d+)\\)"));
    QStringList banks;
    for (const QGroupBox *box : groupBoxes()) {
        const QRegularExpressionMatch match = bankNumber.match(box->title());
        if (match.hasMatch() && box->isChecked())
            banks.append(match.captured(1));
    }
    return banks;
}

bool Otp::storeCrc()
{
    Register &map = Tables::otpReg();
    // This changes the map alone; the device gets the new checksum with a later write of the bank
    // that holds CRC1.
    map.setValue(QStringLiteral("[CRC1]"), otpCrc(map));
    slot_updateAllControls();
    return true;
}
