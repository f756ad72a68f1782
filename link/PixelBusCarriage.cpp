/*
 * Runs pixel-bus traffic as command lines to the control board. PixelFrame composes each line;
 * then the exchange lock is taken and the board looked up under it, so a link without a board
 * gives false. A read needs two transactions in order, request then fetch, and its reply is split
 * and CRC-checked after the lock is released.
 */
#include "link/PixelBusCarriage.h"

#include "board/ControlBoard.h"
#include "link/ChipLink.h"
#include "link/PixelFrame.h"
#include "link/SpiLog.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

namespace {

// An answer's CRC also covers the two header bytes of its request, which the answer bytes lack, so
// a two-byte answer is checked over four bytes.
QByteArray covered(quint8 pid1, quint8 pid2, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(char(pid1)).append(char(pid2)).append(data);
    return bytes;
}

bool inGuiThread()
{
    // Without an application object there is no GUI thread to compare with, so a CRC failure is
    // logged instead of shown.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

PixelBusCarriage::PixelBusCarriage(ChipLink &chipLink)
    : link(chipLink)
{
}

void PixelBusCarriage::setCrcNotice(Notice notice)
{
    crcNotice = std::move(notice);
}

bool PixelBusCarriage::sendWriteFrame(quint8 pid1, quint8 pid2, const QByteArray &data)
{
    const QByteArray frame = PixelFrame::dataFrame(pid1, pid2, data);
    const QByteArray command = PixelFrame::sendCommand(PixelFrame::LeadFirst, frame);
    if (command.isEmpty()) {
        qCWarning(lcPixelBus) << "Frame too long:" << data.size() << "data bytes";
        return false;
    }
    // The frame ends with its CRC.
    qCDebug(lcPixelBus) << "checksum" << int(quint8(frame.back()));
    QMutexLocker locker(&link.exchangeLock());
    ControlBoard *board = link.board();
    return board && board->transaction(command);
}

bool PixelBusCarriage::setBusRate(int bitsPerSecond)
{
    QMutexLocker locker(&link.exchangeLock());
    ControlBoard *board = link.board();
    return board && board->transaction(PixelFrame::rateCommand(bitsPerSecond));
}

bool PixelBusCarriage::sendReadFrame(quint8 pid1, quint8 pid2, int answerLength, quint8 leadByte,
                                     ReadOptions options, QByteArray *answer, quint8 *crcRead)
{
    const QByteArray request = PixelFrame::sendCommand(leadByte, PixelFrame::requestFrame(pid1, pid2));
    QByteArray reply;
    bool fetched = false;
    {
        QMutexLocker locker(&link.exchangeLock());
        ControlBoard *board = link.board();
        // Without the request on the bus, what the board holds is an older
        // answer: no fetch.
        fetched = board && board->transaction(request)
                  && board->transaction(PixelFrame::fetchCommand(), &reply);
    }
    PixelFrame::Answer received;
    if (!fetched || !PixelFrame::splitAnswer(reply, answerLength, &received)) {
        qCDebug(lcPixelBus) << "Reading failed";
        return false;
    }
    // The results are stored before the CRC check, so after a mismatch the caller holds the bytes
    // although the call returns false.
    if (answer)
        *answer = received.bytes;
    if (crcRead)
        *crcRead = received.crc;

    const quint8 computed = PixelFrame::crc8(covered(pid1, pid2, received.bytes));
    qCDebug(lcPixelBus) << "CRC calculate" << int(computed);
    qCDebug(lcPixelBus) << "CRC read" << int(received.crc);
    // With CheckCrc unset a mismatch still counts as success and shows only in the two debug
    // values above.
    if (!options.testFlag(CheckCrc) || computed == received.crc)
        return true;

    const QString text = QStringLiteral("CRC failed! ")
                         + QStringLiteral("CRC value is %1 and calculate is %2.")
                               .arg(received.crc)
                               .arg(computed);
    if (options.testFlag(FromControl) && inGuiThread() && crcNotice) {
        crcNotice(text);
    } else {
        qCWarning(lcPixelBus).noquote() << text;
    }
    return false;
}

void PixelBusCarriage::dumpData(const QByteArray &bytes)
{
    // Where char is signed, 0xf0 would be a negative number; the cast makes it print as f0.
    for (const char byte : bytes)
        qCDebug(lcPixelBus).noquote() << "data" << QString::number(quint8(byte), 16);
}
