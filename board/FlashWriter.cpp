/*
 * Sends an image as a strict sequence in which each line must be acknowledged before the next one
 * goes out. The first refusal ends the write, so the closing record, which marks the image
 * complete, is sent only after every data record was accepted.
 */
#include "board/FlashWriter.h"

#include "board/FlashRecord.h"

#include <utility>

FlashWriter::FlashWriter(Transaction transaction, Progress progress)
    : m_transaction(std::move(transaction))
    , m_progress(std::move(progress))
{
}

bool FlashWriter::accepted(bool exchanged, const QByteArray& reply)
{
    return exchanged && reply.contains("flash:ok") && !reply.contains("flash:err");
}

bool FlashWriter::send(const QByteArray& line)
{
    QByteArray reply;
    const bool exchanged = m_transaction(line, &reply);
    return accepted(exchanged, reply);
}

FlashWriter::Result FlashWriter::write(QByteArrayView image)
{
    // Clears the index a previous write() may have left.
    m_failedRecord = -1;
    const QList<QByteArray> records = FlashRecord::lines(image);
    const int total = int(records.size());
    if (m_progress)
        m_progress(0, total);
    for (int i = 0; i < total; ++i) {
        if (!send(records.at(i))) {
            m_failedRecord = i;
            return Result::RecordFailed;
        }
        if (m_progress)
            m_progress(i + 1, total);
    }
    // An empty image has no records, so this line is then the only one sent.
    return send(FlashRecord::closingLine()) ? Result::Finished : Result::ClosingFailed;
}
