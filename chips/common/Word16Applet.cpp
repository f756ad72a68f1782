#include "chips/common/Word16Applet.h"

#include "chips/common/ChipLog.h"
#include "link/ChipLink.h"
#include "model/Register.h"
#include "tools/MyObject.h"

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
    // Connected once: starting the poll again never adds a second run.
    connect(&adcTimer, &QTimer::timeout, this, &Word16Applet::adcPoll);
}

Word16Applet::~Word16Applet()
{
    adcTimer.stop();
    stopReader();
    delete worker;
    delete workerThread;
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
    if (!ok)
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
    storeReply(false, word);
    return true;
}

bool Word16Applet::spiWrite(quint32 address, quint32 value)
{
    // However the value got into the model (a field chosen on the form, a
    // pipe set, an EEPROM copy loaded), a zap code in it is a zap.
    if (!startsOtpZap(address, value))
        return sendWrite(address, value);
    if (!otpZapConfirmed && !confirmZapWrite())
        return false;
    const bool sent = sendWrite(address, value);
    // Whatever came of it, the zap is done with: a later write of the
    // control register must not zap again.
    idleOtpOperation();
    return sent;
}

bool Word16Applet::sendWrite(quint32 address, quint32 value)
{
    qCDebug(lcChip).noquote() << "Data from register " << value;
    const quint16 request = writeRequest(address, value);
    qCDebug(lcChip).noquote() << "Writting value" << QString::number(request, 16)
                              << "for writing to register" << QString::number(address, 16);
    quint16 word = 0;
    if (!transfer(request, &word, ":Spi register write error"))
        return false;
    // The repeats only make sure the chip took the word: the first reply counts.
    for (int again = 1; again < wordOptions.writeRepeat; ++again) {
        quint16 ignored = 0;
        if (link() && !link()->transferWord(spiChannel(), request, &ignored))
            qCDebug(lcChip) << "repeat of a written word failed";
    }
    storeReply(true, word);
    return true;
}

// --- register commands --------------------------------------------------------

QString Word16Applet::registerName(quint32 address) const
{
    return registers.nameOf(address);
}

Register *Word16Applet::chipRegister(quint32 address) const
{
    return address < quint32(tableRegisters.size()) ? tableRegisters.at(int(address)) : nullptr;
}

void Word16Applet::addRegisterCommands(const RegisterTable &table)
{
    registers = table;
    tableRegisters.clear();
    for (int a = 0; a < std::max(table.readCount, table.writeCount); ++a)
        tableRegisters.append(register_(registerName(quint32(a))));
    for (quint32 a = 0; a < quint32(table.readCount); ++a) {
        const QString name = QStringLiteral("Read") + registerName(a);
        if (const auto special = table.specialReads.constFind(a); special != table.specialReads.constEnd())
            addCommand(name, special->help, special->action);
        else
            addCommand(name, tr("Reads register 0x%1 into the model").arg(a, 2, 16, QLatin1Char('0')),
                       [this, a] { return readRegisterCommand(a); });
    }
    for (quint32 a = 0; a < quint32(table.writeCount); ++a)
        addCommand(QStringLiteral("Write") + registerName(a),
                   tr("Writes register 0x%1 from the model to the chip").arg(a, 2, 16, QLatin1Char('0')),
                   [this, a] { return writeRegisterCommand(a); });
    for (const RegisterTable::Group &group : table.groups) {
        const QStringList members = group.commands;
        addCommand(group.name, group.help, [this, members] { return runGroup(members); });
    }
}

bool Word16Applet::readRegisterCommand(quint32 address)
{
    quint32 reply = 0;
    if (!spiRead(address, reply))
        return false;
    const uint value = reply & registers.readMasks.value(address, registers.defaultReadMask);
    set(registerName(address) + QStringLiteral("[]"), value);
    for (const QString &copy : registers.topCopies.value(address))
        set(copy + QStringLiteral("[]"), value);
    return true;
}

bool Word16Applet::writeRegisterCommand(quint32 address)
{
    const Register *reg = chipRegister(address);
    const bool ok = reg && spiWrite(address, reg->toUInt(true));
    if (const auto followUp = registers.writeFollowUps.constFind(address); followUp != registers.writeFollowUps.constEnd())
        (*followUp)();
    return ok;
}

bool Word16Applet::runCommands(const QStringList &names)
{
    bool ok = true;
    for (const QString &command : names) {
        QVariant none = QString();
        ok = run(command, none).toBool() && ok;
    }
    return ok;
}

bool Word16Applet::runGroup(const QStringList &names)
{
    const QString zapWrite = familyOtp ? QStringLiteral("Write") + registerName(familyOtp->controlAddress) : QString();
    const bool zaps = familyOtp && names.contains(zapWrite) && controlHoldsZap();
    // A group that would zap asks before its first write, so that No sends
    // nothing at all.
    if (zaps && !otpZapConfirmed && !confirmZapWrite())
        return false;
    const QScopedValueRollback confirmed(otpZapConfirmed, otpZapConfirmed || zaps);
    bool ok = true;
    for (const QString &command : names) {
        // The chip programs its OTP from the registers it holds: after a
        // failed write they are not the ones the group meant to give it.
        if (!ok && command == zapWrite && controlHoldsZap()) {
            report(QMessageBox::Critical, familyOtp->title,
                   tr("A write before %1 failed: %1 was not written and nothing was zapped.")
                       .arg(registerName(familyOtp->controlAddress)));
            return false;
        }
        QVariant none = QString();
        ok = run(command, none).toBool() && ok;
    }
    return ok;
}

// --- periodic register reader ---------------------------------------------------

void Word16Applet::makeReader()
{
    if (worker)
        return;
    worker = new MyObject;
    worker->setWordTransfer(link());
    workerThread = new QThread;
    QThread::currentThread()->setObjectName(QStringLiteral("Main Thread"));
    workerThread->setObjectName(QStringLiteral("My Thread"));
    connect(workerThread, &QThread::started, worker, &MyObject::start);
    connect(workerThread, &QThread::finished, worker, &MyObject::stop);
    worker->moveToThread(workerThread);
    // The reads end with the event loop, before anything is deleted.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Word16Applet::stopReader);
}

bool Word16Applet::readerRunning() const
{
    return workerThread && workerThread->isRunning();
}

void Word16Applet::startReader()
{
    if (workerThread && !workerThread->isRunning())
        workerThread->start(QThread::InheritPriority);
}

void Word16Applet::stopReader()
{
    if (!workerThread || !workerThread->isRunning())
        return;
    workerThread->requestInterruption();
    workerThread->quit();
    workerThread->wait();
}

void Word16Applet::setLink(ChipLink *road)
{
    ChipApplet::setLink(road);
    // Before the reader runs: set by whoever makes the applet.
    if (worker)
        worker->setWordTransfer(road);
}

// --- periodic ADC poll ------------------------------------------------------------

void Word16Applet::startAdcPoll(int intervalMs)
{
    adcTimer.start(intervalMs);
}

void Word16Applet::stopAdcPoll()
{
    adcTimer.stop();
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

// --- ADC ----------------------------------------------------------------------------

bool Word16Applet::prepareMeasurement(const WordAdc::Setting &setting)
{
    quint32 current = 0;
    if (!spiRead(setting.address, current))
        return false;
    // The ADC measures nothing while the setting is 0.
    if ((current & setting.mask) != 0)
        return true;
    return spiWrite(setting.address, (current & 0x3FF) | setting.value);
}

bool Word16Applet::readAdc(const WordAdc::Reading &reading)
{
    if (reading.prepare && !prepareMeasurement(*reading.prepare))
        return false;
    quint32 reply = 0;
    if (!spiRead(reading.address, reply))
        return false;
    set(reading.item, uint(reply & reading.storeMask));
    int select = 0;
    if (reading.conversions.size() > 1) {
        quint32 range = 0;
        if (!spiRead(reading.rangeAddress, range))
            return false;
        select = int((range >> reading.rangeShift) & reading.rangeMask);
    }
    if (select >= reading.conversions.size())
        return false;
    const double value = WordAdc::convert(reading.conversions.at(select), reply & reading.countMask);
    showText(reading.display, WordAdc::text(value));
    return true;
}

bool Word16Applet::adcChanged(const WordAdc::Watch &watch)
{
    QList<quint32> previous;
    for (const quint32 address : watch.addresses) {
        const Register *reg = chipRegister(address);
        previous.append(reg ? reg->toUInt(true) : 0);
    }
    const Register *setting = chipRegister(watch.setting.address);
    if (setting && (setting->toUInt(true) & watch.setting.mask) == 0
        && spiWrite(watch.setting.address, watch.setting.value))
        runCommands({ watch.settingRead });
    QList<quint32> current;
    for (const quint32 address : watch.addresses) {
        quint32 reply = 0;
        // A reading that did not arrive is no reading: nothing moved.
        if (!spiRead(address, reply))
            return false;
        current.append(reply & 0xFF);
    }
    qCDebug(lcChip) << "ADC" << previous << current;
    return WordAdc::moved(watch, previous, current);
}

void Word16Applet::pollAdc(const WordAdc::Watch &watch)
{
    // Runs in the GUI thread: a pool thread that the GUI thread waited for
    // could not get the link's questions answered.
    if (adcChanged(watch))
        runCommands(watch.commands);
}

// --- OTP ------------------------------------------------------------------------------

void Word16Applet::setOtp(const WordOtp &description)
{
    familyOtp = description;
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
    set(familyOtp->operationField, familyOtp->idleCode);
}

bool Word16Applet::confirmOtpZap(const QString &question)
{
    if (!ask(familyOtp->title, question, true))
        return false;
    // A pipe or script request is itself the confirmation: the log says so.
    if (!isInteractive())
        emit signal_log(0, objectName() + QStringLiteral(": ") + familyOtp->title
                               + tr(": \"%1\" requested by automation, taken as confirmed").arg(requestText()));
    return true;
}

bool Word16Applet::confirmZapWrite()
{
    return confirmOtpZap(tr("Writing %1 with the OTP zap operation starts an OTP zap: the OTP memory is programmed for good.\n%2")
                             .arg(registerName(familyOtp->controlAddress), familyOtp->confirmation));
}

quint64 Word16Applet::otpImage() const
{
    if (!familyOtp)
        return 0;
    quint64 image = familyOtp->fixedBits;
    for (const WordOtp::Field &field : familyOtp->image) {
        const Register *reg = chipRegister(field.address);
        if (reg)
            image |= quint64(reg->bitsValue(field.high, field.low)) << field.otpBit;
    }
    return image;
}

namespace {

QString bitText(quint64 image, int bits)
{
    QString text;
    for (int i = 0; i < bits; ++i)
        text.append((image >> i) & 1 ? QLatin1Char('1') : QLatin1Char('0'));
    return text;
}

} // namespace

bool Word16Applet::zapOtp()
{
    if (!familyOtp)
        return false;
    const WordOtp &otp = *familyOtp;
    // The procedure's own writes of the control register: confirmed once,
    // at its start.
    const auto control = [this, &otp](uint operation, int word, bool biasLow, bool biasHigh) {
        set(otp.operationField, operation);
        set(otp.wordField, uint(word));
        set(otp.biasLowField, uint(biasLow));
        set(otp.biasHighField, uint(biasHigh));
        const Register *reg = chipRegister(otp.controlAddress);
        return reg && sendWrite(otp.controlAddress, reg->toUInt(true));
    };
    if (!confirmOtpZap(otp.confirmation))
        return false;

    // The control registers go out with no operation: the only zap is the
    // one made below, after the lock check, so the lock read tells whether
    // the chip was programmed before.
    set(otp.operationField, otp.idleCode);
    qCDebug(lcChip) << "Write all registers";
    if (!runCommands({ otp.prepareCommand })) {
        report(QMessageBox::Critical, otp.title, tr("The control registers could not be written; nothing was zapped."));
        return false;
    }
    quint32 reply = 0;
    qCDebug(lcChip) << "Write OTP refresh";
    if (!control(otp.refreshCode, otp.lockWord, false, false) || !spiRead(otp.dataAddress, reply)) {
        report(QMessageBox::Critical, otp.title, tr("The OTP lock bit could not be read; nothing was zapped."));
        return false;
    }
    qCDebug(lcChip) << "Check OTP lock bit";
    QThread::msleep(ulong(otp.lockWaitMs));
    if (reply & (1u << otp.lockBit)) {
        report(QMessageBox::Critical, otp.title, otp.lockSetText);
        return false;
    }

    const quint64 written = otpImage();
    // However the zap and the read-back end, the model is left with no
    // operation: a later write of the control register must not zap again.
    const auto idle = qScopeGuard([this] { idleOtpOperation(); });
    qCDebug(lcChip) << "Write OTP zap";
    if (!control(otp.zapCode, 0, false, false)) {
        report(QMessageBox::Critical, otp.title, tr("The OTP zap command could not be sent."));
        return false;
    }
    QThread::msleep(ulong(otp.zapWaitMs));

    qCDebug(lcChip) << "Check OTP fail bit";
    quint32 flags = 0;
    const bool flagsRead = spiRead(otp.failAddress, flags);
    const bool failed = !flagsRead || (flags & (1u << otp.failBit));
    if (flagsRead && failed)
        report(QMessageBox::Critical, otp.title, otp.failSetText);

    std::unique_ptr<QProgressDialog> progress;
    if (isInteractive() && !otp.passes.isEmpty()) {
        progress = std::make_unique<QProgressDialog>(otp.passes.first().label, QString(), 0,
                                                     int(otp.passes.size()) * otp.words, this);
        progress->setWindowModality(Qt::WindowModal);
        progress->show();
    }
    const uint wordMask = (1u << otp.wordBits) - 1;
    QList<quint64> images(otp.passes.size(), 0);
    bool readOk = flagsRead;
    for (int pass = 0; pass < otp.passes.size() && readOk; ++pass) {
        const WordOtp::Pass &how = otp.passes.at(pass);
        if (progress)
            progress->setLabelText(how.label);
        for (int word = 0; word < otp.words && readOk; ++word) {
            quint32 value = 0;
            readOk = control(otp.refreshCode, word, how.biasLow, how.biasHigh) && spiRead(otp.dataAddress, value);
            images[pass] |= quint64(value & wordMask) << (otp.wordBits * word);
            if (progress)
                progress->setValue(pass * otp.words + word);
        }
    }
    progress.reset();

    const int bits = otp.wordBits * otp.words;
    qCDebug(lcChip).noquote() << "writtenData" << '"' + bitText(written, bits) + '"';
    for (int pass = 0; pass < images.size(); ++pass)
        qCDebug(lcChip).noquote() << "readData" << pass << '"' + bitText(images.at(pass), bits) + '"';
    if (!readOk) {
        report(QMessageBox::Critical, otp.title, tr("The OTP memory could not be read back."));
        return false;
    }
    QString message;
    for (const WordOtp::Compare &compare : otp.compares) {
        const quint64 second = compare.second == WordOtp::Written ? written : images.value(compare.second);
        if (images.value(compare.first) != second)
            message += compare.text + QLatin1Char('\n');
    }
    if (!message.isEmpty()) {
        report(QMessageBox::Critical, otp.title, message);
        return false;
    }
    if (failed)
        return false;
    if (!otp.successText.isEmpty())
        report(QMessageBox::Information, otp.title, otp.successText);
    return true;
}
