#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Sends a firmware image record by record, then the closing record, and judges each
// reply. Knows nothing of windows or of the board link: the link is one call.
class FlashWriter
{
public:
    // Sends one line and gives back the board's reply; false when the exchange failed.
    using Transaction = std::function<bool(const QByteArray& line, QByteArray* reply)>;
    // Records acknowledged so far and the number of records to send (closing record
    // not counted).
    using Progress = std::function<void(int done, int total)>;

    enum class Result {
        Finished,      // every record and the closing record acknowledged
        RecordFailed,  // a record was refused; nothing was sent after it
        ClosingFailed, // the image went over but the closing record was refused
    };

    explicit FlashWriter(Transaction transaction, Progress progress = {});

    Result write(QByteArrayView image);

    // Index of the refused record after RecordFailed.
    int failedRecord() const { return m_failedRecord; }

    // A record is written when the exchange worked and the loader said "flash:ok"
    // without any "flash:err".
    static bool accepted(bool exchanged, const QByteArray& reply);

private:
    bool send(const QByteArray& line);

    Transaction m_transaction;
    Progress m_progress;
    int m_failedRecord = -1;
};
