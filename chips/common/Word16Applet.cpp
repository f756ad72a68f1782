#include "chips/common/Word16Applet.h"

#include "chips/common/ChipLog.h"
#include "link/ChipLink.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThread>

#include <bit>
#include <memory>
#include <type_traits>
#include <variant>

Word16Applet::Word16Applet(QWidget *parent)
    : ChipApplet(parent)
{
    adcReadings.setPoll([this] { adcPoll(); });
}

Word16Applet::~Word16Applet()
{
    keepAccount(nullptr);
    adcReadings.stopPoll();
    stopReader();
}

quint16 Word16Applet::oddParity(quint16 word, int parityBit)
{
    word = quint16(word & ~(1u << parityBit));
    if (std::popcount(uint(word)) % 2 == 0)
        word = quint16(word | (1u << parityBit));
    return word;
}

quint16 Word16Applet::readRequest(quint32 address)
{
    return oddParity(quint16((address & 0x1F) << 10), 9);
}

quint16 Word16Applet::writeRequest(quint32 address, quint32 value)
{
    return oddParity(quint16(0x8000 | ((address & 0xF) << 11) | (value & 0x3FF)), 10);
}

bool Word16Applet::transfer(quint16 request, quint16 *reply, const char *failure)
{
    ChipLink *road = link();
    // A channel edit that holds no channel never sends on an older one.
    const bool ok = road && channelValid() && road->transferWord(spiChannel(), request, reply);
    if (!ok && failure)
        emit signal_log(-1, logPrefix() + QLatin1String(failure));
    return ok;
}

QList<Word16Applet::ReplyItem> Word16Applet::decodeReply(bool write, quint16 word) const
{
    const QStringList names = replyRegisterNames();
    const quint32 flags = write ? word & 0x1F : (word >> 10) & 0x1F;
    const quint32 value = wordOptions.dataTakesWholeWord ? word : write ? (word >> 8) & 0x7F : word & 0x3FF;
    QList<ReplyItem> items;
    items.append({ names.at(0) + QStringLiteral("[]"), uint(word >> 15) });
    for (int i = 0; i < 5; ++i)
        items.append({ names.at(1 + i) + QStringLiteral("[]"), uint((flags >> (4 - i)) & 1) });
    items.append({ names.at(6) + QStringLiteral("[15:0]"), uint(value) });
    return items;
}

void Word16Applet::storeReply(bool write, quint16 word)
{
    for (const ReplyItem &item : decodeReply(write, word))
        set(item.item, item.value);
}

bool Word16Applet::spiRead(quint32 address, quint32 &reply)
{
    const quint16 request = readRequest(address);
    qCDebug(lcChip).noquote() << "Writting value" << QString::number(request, 16)
                              << "for reading from register" << QString::number(address, 16);
    quint16 word = 0;
    if (!transfer(request, &word, ":Spi register read error"))
        return false;
    reply = word;
    // The error flag is the chip's latched one: it says nothing of this
    // read, whose data is what the chip holds.
    chipRecord().read(address, word);
    storeReply(false, word);
    return true;
}

bool Word16Applet::spiWrite(quint32 address, quint32 value)
{
    // However the value got into the model (a field chosen on the form, a
    // pipe set, an EEPROM copy loaded), a zap code in it is a zap.
    if (!startsOtpZap(address, value))
        return sendWrite(address, value);
    if (!confirmZapWrite())
        return false;
    zapResult = ZapOutcome::Failed;
    const bool goesOut = link() && channelValid();
    // Once sent, the zap's outcome is its effect's (otpZapEffect, through
    // the declared operation), whatever the write's reply told.
    const bool done = sendWrite(address, value);
    if (!goesOut) {
        const OwnChanges own(*this);
        idleOtpOperation();
        report(QMessageBox::Critical, familyOtp->title, tr("The OTP zap command could not be sent."));
    }
    logOtpZap(zapResult);
    return done;
}

bool Word16Applet::sendWrite(quint32 address, quint32 value)
{
    qCDebug(lcChip).noquote() << "Data from register " << value;
    const quint16 request = writeRequest(address, value);
    qCDebug(lcChip).noquote() << "Writting value" << QString::number(request, 16)
                              << "for writing to register" << QString::number(address, 16);
    // Without a link or a channel nothing goes out: the chip keeps its word.
    const bool goesOut = link() && channelValid();
    // A transfer that failed on a word that went out is told once its
    // read-back tells what the chip holds.
    const char *failure = goesOut ? nullptr : ":Spi register write error";
    quint16 word = 0;
    bool transferred = transfer(request, &word, failure);
    // The error flag, which the chip latches (an earlier word with a bad
    // parity leaves it set), says nothing of whether it took this one.
    bool flagged = false;
    if (transferred) {
        // The first reply carries the flags and the data; the chip takes the
        // word as repeated.
        storeReply(true, word);
        flagged = word & 0x8000;
        for (int again = 1; again < wordOptions.writeRepeat && transferred; ++again) {
            quint16 repeated = 0;
            transferred = transfer(request, &repeated, failure);
            flagged = flagged || (transferred && (repeated & 0x8000));
        }
    }
    if (!goesOut)
        return false;
    const QString name = registerName(address);
    WriteOutcome outcome = WriteOutcome::Done;
    if (transferred && !flagged) {
        chipRecord().written(address, value);
        emit signal_registerSent(name, value & 0x3FF);
    } else {
        // Whether the chip took the word is not known: its register is read
        // back. A word the chip holds in the bits the write sets did its
        // work; another word, or a read-back that failed too, did not: the
        // user is told which.
        chipRecord().lost(address, value);
        outcome = writeReadBack.check(address, value & 0x3FF, name, logPrefix() + QStringLiteral(": ") + name,
                                      transferred ? WriteReadBack::Reply::Flagged : WriteReadBack::Reply::Lost);
        if (!transferred && outcome != WriteOutcome::Done)
            emit signal_log(-1, logPrefix() + QStringLiteral(":Spi register write error"));
    }
    // An operation code the word carried is sent once, and a zap is judged
    // by its effect.
    outcome = registerSent(chipRegister(address), value, outcome);
    return WriteReadBack::answer(outcome);
}

// --- the record's view of the model -------------------------------------------------

QList<quint32> Word16Applet::chipAddresses() const
{
    QList<quint32> addresses;
    for (const QList<quint32> &list : { tableCommands.table().reads(), tableCommands.table().writes() })
        for (const quint32 address : list)
            if (!addresses.contains(address) && chipRegister(address))
                addresses.append(address);
    return addresses;
}

quint32 Word16Applet::wordMask(quint32 address) const
{
    const Register *reg = chipRegister(address);
    const int width = reg ? reg->size() : 10;
    const quint32 bits = width >= 32 ? ~quint32(0) : (quint32(1) << width) - 1;
    // An operation field's code is no word the chip keeps for the model.
    return bits & tableCommands.table().readMasks.value(address, tableCommands.table().defaultReadMask)
           & ~(reg ? operationBits(*reg) : 0);
}

bool Word16Applet::writable(quint32 address) const
{
    return tableCommands.table().writes().contains(address);
}

QList<QPair<QString, QString>> Word16Applet::parts(quint32 address, quint32 word) const
{
    return { { registerName(address), QStringLiteral("0x") + QString::number(word, 16) } };
}

// --- register commands --------------------------------------------------------

void Word16Applet::addTableItems(const ChipTable &table, const QStringList &leftOutVariables)
{
    for (const ChipTable::Entry &entry : table.registers)
        addRegister(register_(entry.name), -1);
    for (const QString &text : table.variables) {
        const QString name = Variable(text).name();
        if (!leftOutVariables.contains(name))
            addVariable(variable(name));
    }
}

QStringList Word16Applet::tableNames(const ChipTable &table, int first, int count)
{
    QStringList names;
    for (int i = first; i < first + count; ++i)
        names.append(table.registers.at(i).name);
    return names;
}

void Word16Applet::addRegisterCommands(const RegisterTable &table)
{
    for (const RegisterCommands::Command &command : tableCommands.setTable(table))
        addCommand(command.name, command.help, command.action);
    keepAccount(this);
    // What a Read alone fills, and what a reply word is spread over, only
    // the chip gives.
    QStringList replies;
    for (const bool write : { false, true }) {
        for (const ReplyItem &item : decodeReply(write, 0))
            replies << item.item.section(u'[', 0, 0);
    }
    reportedByChip(table.reportRegisters() + replies);
}

void Word16Applet::makeReader()
{
    reader.make(link());
}

void Word16Applet::setLink(ChipLink *road)
{
    ChipApplet::setLink(road);
    // Before the reader runs: set by whoever makes the applet.
    reader.setWordTransfer(road);
}

// --- life cycle ---------------------------------------------------------------------

void Word16Applet::closeApplet()
{
    // A suspended applet sends nothing: its periodic reads stop too.
    stopAdcPoll();
    stopReader();
    close();
}

void Word16Applet::channelsChanged()
{
    if (spiChannel() == 0 && eepromChannel() == 0) {
        stopAdcPoll();
        stopReader();
    }
}

// --- OTP ------------------------------------------------------------------------------

void Word16Applet::setOtp(const WordOtp &description)
{
    familyOtp = description;
    // A copy of the control registers holds no OTP operation.
    const QString field = description.operationField;
    const qsizetype bits = field.indexOf(u'[');
    // The zap's work is read from its effect, on every road that sends it;
    // a refresh acts and is cleared, its outcome the write's.
    OperationField operation;
    operation.registerName = field.left(bits);
    operation.field = field.mid(bits);
    operation.idle = description.idleCode;
    operation.acting = { description.refreshCode, description.zapCode };
    operation.programming = { description.zapCode };
    operation.effect = [this](uint) { return otpZapEffect(); };
    setOperationField(operation);
    // Writing the control registers as a group never programs the OTP: only
    // the zap procedure (or a write of the control register by itself) does.
    tableCommands.setZapGuard({ description.controlAddress, [this] {
                                   if (!controlHoldsZap())
                                       return;
                                   const OwnChanges own(*this);
                                   idleOtpOperation();
                                   emit signal_log(0, objectName() + QStringLiteral(": ")
                                                          + tr("%1 is written with no OTP operation: a group write "
                                                               "never zaps the OTP.")
                                                                .arg(registerName(familyOtp->controlAddress)));
                               } });
}

bool Word16Applet::startsOtpZap(quint32 address, quint32 value) const
{
    const Register *control = familyOtp && address == familyOtp->controlAddress ? chipRegister(address) : nullptr;
    if (!control)
        return false;
    Register written(*control);
    written.setUInt(value, true);
    return written.value(familyOtp->operationField) == familyOtp->zapCode;
}

bool Word16Applet::controlHoldsZap() const
{
    const Register *control = familyOtp ? chipRegister(familyOtp->controlAddress) : nullptr;
    return control && startsOtpZap(familyOtp->controlAddress, control->toUInt(true));
}

void Word16Applet::idleOtpOperation()
{
    const OwnChanges own(*this);
    set(familyOtp->operationField, familyOtp->idleCode);
}

bool Word16Applet::confirmOtpZap(const QString &question)
{
    if (ask(familyOtp->title, question, true))
        return true;
    logOtpZap(ZapOutcome::Refused);
    return false;
}

void Word16Applet::logOtpZap(ZapOutcome outcome)
{
    // A pipe or script request is itself the confirmation: the line says so.
    const QString origin = isInteractive() ? tr("from a control") : tr("requested by automation (taken as confirmed)");
    const QString request = requestText();
    const QString zap = request.isEmpty() ? tr("OTP zap %1").arg(origin)
                                          : tr("OTP zap, \"%1\" %2").arg(request, origin);
    QString result;
    switch (outcome) {
    case ZapOutcome::Programmed: result = tr("programmed"); break;
    case ZapOutcome::Refused: result = tr("refused by the user"); break;
    case ZapOutcome::Failed: result = tr("failed"); break;
    case ZapOutcome::NotKnown: result = tr("outcome not known"); break;
    }
    emit signal_log(outcome == ZapOutcome::Failed || outcome == ZapOutcome::NotKnown ? -1 : 0,
                    objectName() + QStringLiteral(": ") + zap + QStringLiteral(": ") + result);
}

QString Word16Applet::zapNotKnownText(const QString &because) const
{
    return tr("Whether the OTP was zapped is not known: the reply to the zap command did not tell, and %1. A new OTP "
              "zap reads the lock bit first and zaps no OTP that was programmed.")
        .arg(because);
}

bool Word16Applet::confirmZap(const QString &start)
{
    return confirmOtpZap(tr("%1: the OTP memory is programmed for good.\n%2").arg(start, familyOtp->confirmation));
}

bool Word16Applet::confirmZapWrite()
{
    return confirmZap(tr("Writing %1 with the OTP zap operation starts an OTP zap")
                          .arg(registerName(familyOtp->controlAddress)));
}

QBitArray Word16Applet::otpImageBits() const
{
    if (!familyOtp)
        return {};
    const WordOtp &otp = *familyOtp;
    QBitArray image(otp.imageBits());
    const auto place = [&image](int bit) {
        if (bit >= 0 && bit < image.size())
            image.setBit(bit);
    };
    for (int bit = 0; bit < 64; ++bit)
        if ((otp.fixedBits >> bit) & 1)
            place(bit);
    for (const int bit : otp.fixedImageBits)
        place(bit);
    for (const WordOtp::Field &field : otp.image) {
        const Register *reg = chipRegister(field.address);
        if (!reg)
            continue;
        const uint value = reg->bitsValue(field.high, field.low);
        for (int b = 0; b <= field.high - field.low; ++b)
            if ((value >> b) & 1)
                place(field.otpBit + b);
    }
    return image;
}

quint64 Word16Applet::otpImage() const
{
    const QBitArray bits = otpImageBits();
    quint64 image = 0;
    for (int bit = 0; bit < qMin<qsizetype>(bits.size(), 64); ++bit)
        if (bits.testBit(bit))
            image |= quint64(1) << bit;
    return image;
}

namespace {

// The image as the characters 0 and 1, bit 0 first.
QString bitText(const QBitArray &image)
{
    QString text;
    for (qsizetype i = 0; i < image.size(); ++i)
        text.append(image.testBit(i) ? QLatin1Char('1') : QLatin1Char('0'));
    return text;
}

// A word read back into its place in the image.
void placeWord(QBitArray &image, int firstBit, uint value)
{
    for (int b = 0; value >> b; ++b)
        if ((value >> b) & 1 && firstBit + b < image.size())
            image.setBit(firstBit + b);
}

} // namespace

bool Word16Applet::sendControl(uint operation, int word, bool biasLow, bool biasHigh)
{
    const WordOtp &otp = *familyOtp;
    {
        // The procedure's own settings: no value a user gave.
        const OwnChanges own(*this);
        set(otp.operationField, operation);
        set(otp.wordField, uint(word));
        set(otp.biasLowField, uint(biasLow));
        set(otp.biasHighField, uint(biasHigh));
    }
    const Register *reg = chipRegister(otp.controlAddress);
    return reg && sendWrite(otp.controlAddress, reg->toUInt(true));
}

bool Word16Applet::zapOtp()
{
    if (!familyOtp)
        return false;
    const WordOtp &otp = *familyOtp;
    if (!confirmZap(tr("This starts an OTP zap")))
        return false;
    // Confirmed: however the procedure ends, one line says how.
    zapResult = ZapOutcome::Failed;
    const auto outcome = qScopeGuard([this] { logOtpZap(zapResult); });
    // However it ends, the model is left with no operation (each write of
    // the control register idles it once sent; this also where one did not
    // go out): a later write of the control register repeats none.
    const auto idle = qScopeGuard([this] {
        const OwnChanges own(*this);
        idleOtpOperation();
    });

    // The control registers go out with no operation: the only zap is the
    // one made below, after the lock check, so the lock read tells whether
    // the chip was programmed before.
    {
        const OwnChanges own(*this);
        set(otp.operationField, otp.idleCode);
    }
    qCDebug(lcChip) << "Write all registers";
    if (!runCommands({ otp.prepareCommand })) {
        report(QMessageBox::Critical, otp.title, tr("The control registers could not be written; nothing was zapped."));
        return false;
    }
    quint32 reply = 0;
    qCDebug(lcChip) << "Write OTP refresh";
    if (!sendControl(otp.refreshCode, otp.lockWord, false, false) || !spiRead(otp.dataAddress, reply)) {
        report(QMessageBox::Critical, otp.title, tr("The OTP lock bit could not be read; nothing was zapped."));
        return false;
    }
    qCDebug(lcChip) << "Check OTP lock bit";
    QThread::msleep(ulong(otp.lockWaitMs));
    if (reply & (1u << otp.lockBit)) {
        report(QMessageBox::Critical, otp.title, otp.lockSetText);
        return false;
    }

    qCDebug(lcChip) << "Write OTP zap";
    if (!link() || !channelValid()) {
        report(QMessageBox::Critical, otp.title, tr("The OTP zap command could not be sent."));
        return false;
    }
    // Sent once, whatever its reply: its outcome is its effect's
    // (otpZapEffect, through the declared operation).
    sendControl(otp.zapCode, 0, false, false);
    return zapResult == ZapOutcome::Programmed;
}

WriteOutcome Word16Applet::otpZapEffect()
{
    const WordOtp &otp = *familyOtp;
    // The image the model gives, as the zap programmed it.
    const QBitArray written = otpImageBits();
    QThread::msleep(ulong(otp.zapWaitMs));

    qCDebug(lcChip) << "Check OTP fail bit";
    quint32 flags = 0;
    const bool flagsRead = spiRead(otp.failAddress, flags);
    const bool failed = flagsRead && (flags & (1u << otp.failBit));
    if (failed)
        report(QMessageBox::Critical, otp.title, otp.failSetText);
    if (!flagsRead) {
        report(QMessageBox::Warning, otp.title, zapNotKnownText(tr("the chip's OTP fail flag could not be read")));
        zapResult = ZapOutcome::NotKnown;
        return WriteOutcome::NotKnown;
    }

    std::unique_ptr<QProgressDialog> progress;
    // The window's text under the family's picture, when it has one.
    const auto progressText = [&otp](const QString &label) {
        if (otp.progressImage.isEmpty())
            return label;
        return QStringLiteral("<p align=\"center\"><img src=\"%1\"></p><p align=\"center\">%2</p>")
            .arg(otp.progressImage.toHtmlEscaped(), label.toHtmlEscaped());
    };
    if (isInteractive() && !otp.passes.isEmpty()) {
        progress = std::make_unique<QProgressDialog>(progressText(otp.passes.first().label), QString(), 0,
                                                     int(otp.passes.size()) * otp.words, this);
        progress->setWindowModality(Qt::WindowModal);
        progress->show();
    }
    QList<QBitArray> images(otp.passes.size(), QBitArray(otp.imageBits()));
    bool readOk = true;
    for (int pass = 0; pass < otp.passes.size() && readOk; ++pass) {
        const WordOtp::Pass &how = otp.passes.at(pass);
        if (progress)
            progress->setLabelText(progressText(how.label));
        for (int word = 0; word < otp.words && readOk; ++word) {
            quint32 value = 0;
            readOk = sendControl(otp.refreshCode, word, how.biasLow, how.biasHigh) && spiRead(otp.dataAddress, value);
            placeWord(images[pass], otp.wordBits * word, value & otp.wordMask(word));
            if (progress)
                progress->setValue(pass * otp.words + word);
        }
    }
    progress.reset();

    qCDebug(lcChip).noquote() << "writtenData" << '"' + bitText(written) + '"';
    for (int pass = 0; pass < images.size(); ++pass)
        qCDebug(lcChip).noquote() << "readData" << pass << '"' + bitText(images.at(pass)) + '"';
    if (!readOk) {
        // Where the OTP cannot be read back, what the chip did is not known,
        // unless its fail flag told it failed.
        if (failed) {
            report(QMessageBox::Critical, otp.title, tr("The OTP memory could not be read back."));
            zapResult = ZapOutcome::Failed;
            return WriteOutcome::NotTaken;
        }
        report(QMessageBox::Critical, otp.title, zapNotKnownText(tr("the OTP memory could not be read back")));
        zapResult = ZapOutcome::NotKnown;
        return WriteOutcome::NotKnown;
    }
    QString message;
    for (const WordOtp::Compare &compare : otp.compares) {
        const QBitArray second = compare.second == WordOtp::Written ? written : images.value(compare.second);
        if (images.value(compare.first) != second)
            message += compare.text + QLatin1Char('\n');
    }
    if (!message.isEmpty())
        report(QMessageBox::Critical, otp.title, message);
    if (!message.isEmpty() || failed) {
        zapResult = ZapOutcome::Failed;
        return WriteOutcome::NotTaken;
    }
    if (!otp.successText.isEmpty())
        report(QMessageBox::Information, otp.title, otp.successText);
    zapResult = ZapOutcome::Programmed;
    return WriteOutcome::Done;
}
