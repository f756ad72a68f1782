#include "chips/common/Frame32Applet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLoggingCategory>
#include <QMessageBox>

#include "link/ChipLink.h"
#include "link/Crc4.h"

Q_LOGGING_CATEGORY(lcFrame32, "lumatrix.chips.frame32")

namespace {

// The applet's boxes carry its window's title, so the user sees which chip
// window speaks.
void showBox(const QString &title, const QString &text)
{
    QApplication::beep();
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.exec();
}

} // namespace

Frame32Applet::Frame32Applet(QWidget *parent)
    : ChipApplet(parent)
{
}

Frame32Applet::~Frame32Applet()
{
    keepAccount(nullptr);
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

Frame32Applet::Frame Frame32Applet::exchangeFrame(quint32 request)
{
    Frame frame;
    frame.request = withRequestCrc(request);
    qCDebug(lcFrame32).noquote() << "Raw" << QString::number(frame.request, 16);
    ChipLink *road = link();
    if (!road || !channelValid())
        return frame;
    const bool write = (frame.request >> 31) & 1;
    const quint32 address = (frame.request >> 25) & 63;
    const quint32 data = (frame.request >> 4) & 0x1FFFFF;
    // What the chip alone writes keeps what it reported, whatever a write
    // sent it: the record keeps the address as it was.
    const bool recorded = !write || !writtenByChipAlone(address);
    if (!road->transferFrame(spiChannel(), frame.request, &frame.reply)) {
        if (write && recorded) {
            chipRecord().lost(address, data);
            frame.outcomeUnknown = true;
        }
        return frame;
    }
    frame.transferred = true;
    frame.crcOk = replyCrcValid(frame.reply, frame.request);
    // A write's unchecked reply whose outcome a read-back settles is told
    // by the settling, where the read-back did not find the word sent.
    if (!frame.crcOk && (!write || !recorded || mockupLink()))
        replyCrcFailed(write);
    if (frameVerdict == Verdict::ReplyCrc)
        frame.good = frame.crcOk || mockupLink();
    else
        frame.good = ((frame.reply >> 31) & 1) == 0;
    // Only a reply that checks tells what the chip did. Where SPIERR does
    // not judge, it is the flag the chip latches (an earlier frame with a
    // bad CRC leaves it set): it says nothing of this write.
    const bool checked = frame.crcOk || mockupLink();
    const bool spiErr = (frame.reply >> 31) & 1;
    if (!recorded)
        return frame;
    if (!write) {
        if (frame.good && checked)
            chipRecord().read(address, frame.data());
    } else if (frame.good && checked && !(spiErr && frameVerdict == Verdict::ReplyCrc)) {
        chipRecord().written(address, data);
    } else if (checked && frameVerdict == Verdict::SpiErr) {
        chipRecord().refused(address, data);
    } else {
        chipRecord().lost(address, data);
        frame.outcomeUnknown = true;
    }
    return frame;
}

Frame32Applet::Frame Frame32Applet::writeFrame(quint32 address, quint32 value)
{
    const Frame frame = exchangeFrame((1u << 31) | ((address & 63) << 25) | ((value & 0x1FFFFF) << 4));
    if (!frame.transferred)
        return frame;
    // The frame's own reply says whether the chip took the word, as the
    // record has it; one it refused is not told as written, one whose
    // outcome is not known neither way.
    if (frame.outcomeUnknown)
        return frame;
    if (frame.good)
        emit signal_registerSent(wordName(address), value & 0x1FFFFF);
    else
        emit signal_registerRefused(wordName(address));
    return frame;
}

QString Frame32Applet::wordName(quint32 address) const
{
    const Register *reg = chipRegister(address & 63);
    return reg ? reg->name() : registerText(address & 63);
}

WriteReadBack::Reply Frame32Applet::untold(const Frame &frame)
{
    using Reply = WriteReadBack::Reply;
    return !frame.transferred ? Reply::Lost : !frame.crcOk ? Reply::Unchecked : Reply::Flagged;
}

void Frame32Applet::tellUncheckedWrite(WriteReadBack::Reply reply, WriteOutcome outcome)
{
    if (reply == WriteReadBack::Reply::Unchecked && outcome != WriteOutcome::Done)
        replyCrcFailed(true);
}

WriteOutcome Frame32Applet::settle(const Frame &frame)
{
    if (!frame.outcomeUnknown)
        return frame.good ? WriteOutcome::Done : WriteOutcome::NotTaken;
    const quint32 address = (frame.request >> 25) & 63;
    const WriteReadBack::Reply reply = untold(frame);
    const WriteOutcome outcome = writeReadBack.check(address, (frame.request >> 4) & 0x1FFFFF, wordName(address),
                                                     logPrefix() + QStringLiteral(": ") + wordName(address), reply);
    tellUncheckedWrite(reply, outcome);
    return outcome;
}

Frame32Applet::Frame Frame32Applet::readFrame(quint32 address)
{
    return exchangeFrame((address & 63) << 25);
}

bool Frame32Applet::readRegister(quint32 address, quint32 &value)
{
    const Frame frame = readFrame(address);
    if (!frame.good) {
        emit signal_log(-1, QStringLiteral("SPI transfer to address %1 failed").arg(address));
        return false;
    }
    value = frame.data();
    return true;
}

bool Frame32Applet::writeRegister(quint32 address, quint32 value)
{
    const Frame frame = writeFrame(address, value);
    WriteOutcome outcome = settle(frame);
    if (outcome != WriteOutcome::Done)
        emit signal_log(-1, QStringLiteral("SPI transfer to address %1 failed").arg(address));
    if (frame.transferred || frame.outcomeUnknown)
        outcome = registerSent(chipRegister(address), value, outcome);
    return WriteOutcomes::answer(outcome);
}

// --- the record's view of single registers ------------------------------------

QList<quint32> Frame32Applet::chipAddresses() const
{
    QList<quint32> addresses;
    for (quint32 address = 0; address < ChipRecord::Addresses; ++address)
        if (chipRegister(address))
            addresses.append(address);
    return addresses;
}

quint32 Frame32Applet::wordMask(quint32 address) const
{
    const Register *reg = chipRegister(address);
    const int width = reg ? std::min(reg->size(), 21) : 21;
    // An operation field's code is no word the chip keeps for the model.
    return ((quint32(1) << width) - 1) & ~(reg ? operationBits(*reg) : 0);
}

bool Frame32Applet::writable(quint32 address) const
{
    const Register *reg = chipRegister(address);
    return reg && writtenByCommand(reg->name());
}

QList<QPair<QString, QString>> Frame32Applet::parts(quint32 address, quint32 word) const
{
    return { { wordName(address), QStringLiteral("0x") + QString::number(word, 16) } };
}

void Frame32Applet::replyCrcFailed(bool write)
{
    const QString text = write ? QStringLiteral("CRC failed, Written data invalid!")
                               : QStringLiteral("CRC failed, Read data invalid!");
    emit signal_log(-1, text);
    if (interactive && crcPopupEnabled())
        showBox(windowTitle(), text);
}

bool Frame32Applet::crcPopupEnabled() const
{
    const auto *box = findChild<QCheckBox *>(QStringLiteral("cbCRC"));
    return box && box->isChecked();
}

QString Frame32Applet::registerText(quint32 address)
{
    return QStringLiteral("register 0x%1").arg(QString::number(address, 16).toUpper().rightJustified(2, u'0'));
}

void Frame32Applet::warnSpiFailed(bool write, const QString &what, const QString &after)
{
    QString text = write ? QStringLiteral("SPI write failed!") : QStringLiteral("SPI read failed!");
    if (!what.isEmpty())
        text += QStringLiteral(" (%1)").arg(what);
    if (!after.isEmpty())
        text += QStringLiteral("; ") + after;
    emit signal_log(-1, text);
    if (interactive)
        showBox(windowTitle(), text);
}

bool Frame32Applet::reportError(const QString &text, bool show)
{
    emit signal_log(interactive ? 1000 : -1, text);
    if (show && interactive)
        showBox(windowTitle(), text);
    return true;
}
