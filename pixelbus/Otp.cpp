#include "pixelbus/Otp.h"

#include "applet/AppletRegistry.h"
#include "controls/RegisterBox.h"
#include "link/SpiLog.h"
#include "model/Register.h"
#include "pixelbus/CommandTable.h"
#include "pixelbus/FrameTables.h"
#include "pixelbus/OperatorPrompts.h"
#include "pixelbus/Qvl.h"
#include "ui_Otp.h"

#include <QGroupBox>
#include <QRegularExpression>
#include <QSizePolicy>

namespace Tables = PixelBusTables;

namespace {

// The first bit after the header bytes of a frame register.
constexpr int PayloadBit = 16;
constexpr int MapBits = 27;
// A bank read answers the bank select byte and the five data bytes.
constexpr int ReadAnswerBytes = 6;
constexpr quint8 ReadLeadByte = 0x1C;
constexpr int DataBytes = 5;

constexpr int CrcWidth = 7;
constexpr uint CrcSeed = 0x7F;
constexpr uint CrcGenerator = 0xB7;

QString hexText(const QByteArray &bytes)
{
    return QLatin1Char('"') + QString::fromLatin1(bytes.toHex()) + QLatin1Char('"');
}

// The map's bits of one bank, in register order; empty for a bank without
// bits.
Register *bankBits(int bank)
{
    return Tables::otpReg().selectByAttribute(QStringLiteral("BANK"), QString::number(bank));
}

} // namespace

struct Otp::Command
{
    const char *name;
    const char *help;
    bool (Otp::*action)();
};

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

Otp::Otp(QWidget *parent)
    : Applet(parent)
    , ui(new Ui::Otp)
    , prompts(&OperatorPrompts::standard())
{
    ui->setupUi(this);
    setWindowTitle(tr("Otp Registers"));
}

Otp::~Otp()
{
    delete ui;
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
    if (frame && frame->value(QStringLiteral("[BC]")) > 1)
        frame->setValue(QStringLiteral("[BC]"), 1);
    return true;
}

uint Otp::otpCrc(Register &map)
{
    return map.selectByAttribute(QStringLiteral("CRC"), QStringLiteral("2"))
        ->crc(CrcWidth, CrcSeed, CrcGenerator, true, nullptr);
}

bool Otp::requestBank()
{
    if (!qvlApplet)
        return false;
    Register &frame = Tables::rqOtp();
    const Qvl::Header header = Qvl::sealHeader(frame);
    const QByteArray payload = frame.toByteArray(true, false).mid(2, 1);
    Qvl::logHeader(header, 10);
    const bool ok = qvlApplet->sendWriteFrame(header.pid1, header.pid2, payload);
    Qvl::dumpData(payload);
    slot_updateAllControls();
    return ok;
}

void Otp::refuseWrite(const QString &text)
{
    if (isInteractive())
        prompts->warning(this, windowTitle(), text);
    else
        emit signal_log(-1, objectName() + QStringLiteral(": ") + text);
}

bool Otp::bankUnlocked(int bank, int slave)
{
    // The bank is selected as the Request panel would, for the device of
    // the write, and its lock read as the Read panel would.
    Tables::rqOtp().setValue(QStringLiteral("[OTPBS]"), uint(bank));
    QByteArray answer;
    if (!requestBank() || !readAnswer(&answer)) {
        refuseWrite(tr("The lock of OTP bank %1 of the device at address %2 could not be read; nothing was "
                       "written.")
                        .arg(bank)
                        .arg(slave));
        return false;
    }
    // The answer is in R_OTP now.
    Register &state = Tables::rOtp();
    const int answered = int(state.value(QStringLiteral("[OTPBS]")));
    if (answered != bank) {
        refuseWrite(tr("The device at address %1 answered for OTP bank %2 instead of bank %3; nothing was written.")
                        .arg(slave)
                        .arg(answered)
                        .arg(bank));
        return false;
    }
    if (state.value(QStringLiteral("[LOCKB]")) != 0) {
        refuseWrite(tr("OTP bank %1 of the device at address %2 is locked; nothing was written.")
                        .arg(bank)
                        .arg(slave));
        return false;
    }
    return true;
}

bool Otp::writeBank()
{
    if (!qvlApplet)
        return false;
    Register &frame = Tables::wOtp();
    const uint slave = Tables::rqOtp().value(QStringLiteral("[SA]"));
    const int bank = int(frame.value(QStringLiteral("[OTPBS]")));
    if (!bankUnlocked(bank, int(slave)))
        return false;

    frame.setValue(QStringLiteral("[SA]"), slave);
    const Qvl::Header header = Qvl::sealHeader(frame);
    // The NA bits never go out: the first byte is B and the bank select.
    const uint first = frame.value(QStringLiteral("[B]")) * 128 + uint(bank);

    const uint value = bankBits(bank)->toUInt(true);
    qCDebug(lcPixelBus).noquote() << "data_OTP = " << QString::number(value, 16);
    for (int k = 0; k < 4; ++k)
        frame.setValue(QStringLiteral("[BYTE%1]").arg(k), (value >> (8 * k)) & 0xFF);
    const QByteArray bytes = frame.toByteArray(true, false).mid(3, DataBytes);
    qCDebug(lcPixelBus).noquote() << "W_OTP = " << hexText(bytes);

    const QByteArray payload = char(quint8(first)) + bytes;
    qCDebug(lcPixelBus).noquote() << "data_in = " << hexText(payload);
    Qvl::logHeader(header, 16);
    // The frame layer asks before it programs the bank (or logs that
    // automation asked for it).
    const bool ok = qvlApplet->sendWriteFrame(header.pid1, header.pid2, payload);
    Qvl::dumpData(payload);
    slot_updateAllControls();
    return ok;
}

bool Otp::readAnswer(QByteArray *answer)
{
    Register &frame = Tables::rOtp();
    frame.setValue(QStringLiteral("[SA]"), Tables::rqOtp().value(QStringLiteral("[SA]")));
    const Qvl::Header header = Qvl::sealHeader(frame);
    Qvl::logHeader(header, 10);

    quint8 crcRead = 0;
    bool ok = qvlApplet->sendReadFrame(header.pid1, header.pid2, ReadAnswerBytes, ReadLeadByte, answer, &crcRead);
    Qvl::dumpData(*answer);
    // Only a whole answer is taken; a short one changes nothing.
    ok = ok && answer->size() >= ReadAnswerBytes;
    if (ok)
        frame.fromByteArray(*answer, 8 * ReadAnswerBytes, PayloadBit, 1, false);
    return ok;
}

bool Otp::readBank()
{
    if (!qvlApplet)
        return false;
    QByteArray answer;
    const bool ok = readAnswer(&answer);
    if (ok) {
        Register *bits = bankBits(int(Tables::rOtp().value(QStringLiteral("[OTPBS]"))));
        if (!bits->isEmpty())
            bits->setBytes(answer.mid(1, DataBytes), bits->size(), 1, false);
    }
    slot_updateAllControls();
    return ok;
}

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
    map.setValue(QStringLiteral("[CRC1]"), otpCrc(map));
    slot_updateAllControls();
    return true;
}
