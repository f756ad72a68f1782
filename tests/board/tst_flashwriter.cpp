/*
 * Drives the flash writer over a scripted link and checks which lines go out, in what order, and
 * which result comes back. The writer sends one line per 256-byte block, waits for a positive
 * reply to each, and sends the closing line after the last block. A refusal ends the transfer at
 * once, and the result tells a failed data record from a failed closing one. The rule for judging
 * a reply is also tested by itself.
 */
#include "board/FlashRecord.h"
#include "board/FlashWriter.h"

#include <QtTest>

// Records every line and answers from a script: the reply for line i, "flash:ok" when
// the script has none; a reply of "!" means the exchange itself failed.
class RecordingLink
{
public:
    QList<QByteArray> lines;
    // Keyed by the zero-based position of the line in the transfer, closing line included.
    QMap<int, QByteArray> replies;

    FlashWriter::Transaction transaction()
    {
        // The lambda holds this, so the link has to outlive the writer. The line is stored before
        // the reply is chosen, so a failed exchange still counts as sent.
        return [this](const QByteArray& line, QByteArray* reply) {
            const int i = int(lines.size());
            lines.append(line);
            const QByteArray r = replies.value(i, QByteArrayLiteral("flash:ok"));
            if (r == "!")
                return false;
            *reply = r;
            return true;
        };
    }
};

class tst_FlashWriter : public QObject
{
    Q_OBJECT

private slots:
    void sendsRecordsThenClosing_data();
    void sendsRecordsThenClosing();
    void refusedRecordStops_data();
    void refusedRecordStops();
    void refusedClosingRecord();
    void accepted_data();
    void accepted();
};

void tst_FlashWriter::sendsRecordsThenClosing_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("heads");
    QTest::newRow("300 bytes") << 300
                               << QStringList{"set flash=80050000", "set flash=80050100"};
    QTest::newRow("512 bytes, no short record")
        << 512 << QStringList{"set flash=80050000", "set flash=80050100"};
    QTest::newRow("one short record") << 7 << QStringList{"set flash=80050000"};
}

void tst_FlashWriter::sendsRecordsThenClosing()
{
    QFETCH(int, size);
    QFETCH(QStringList, heads);
    QByteArray image(size, 0);
    // The values differ within a block, so misplaced bytes show. They repeat after 256, so the two
    // blocks of the 512-byte case differ by address alone.
    for (int i = 0; i < size; ++i)
        image[i] = char(i * 7);
    RecordingLink link;
    QList<QPair<int, int>> progress;
    FlashWriter writer(link.transaction(), [&](int done, int total) { progress.append({done, total}); });

    QCOMPARE(writer.write(image), FlashWriter::Result::Finished);
    QCOMPARE(link.lines.size(), heads.size() + 1);
    for (int i = 0; i < heads.size(); ++i) {
        QCOMPARE(link.lines[i].left(18), heads[i].toLatin1());
        // mid() stops at the end of the image: for 300 bytes the second record takes the remaining
        // 44.
        QCOMPARE(link.lines[i], FlashRecord::line(FlashRecord::FlashBase + 256 * i, image.mid(256 * i, 256)));
    }
    QCOMPARE(link.lines.last(), FlashRecord::closingLine());
    // Progress starts at zero and counts data records, leaving the closing one out: 300 bytes run
    // from (0, 2) to (2, 2).
    QCOMPARE(progress.first(), qMakePair(0, int(heads.size())));
    QCOMPARE(progress.last(), qMakePair(int(heads.size()), int(heads.size())));
}

void tst_FlashWriter::refusedRecordStops_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("flash:err") << QByteArray("flash:err");
    // An error outweighs a flash:ok in the same reply.
    QTest::newRow("ok and err") << QByteArray("flash:ok flash:err");
    QTest::newRow("no flash:ok") << QByteArray("ok");
    QTest::newRow("exchange failed") << QByteArray("!");
}

void tst_FlashWriter::refusedRecordStops()
{
    QFETCH(QByteArray, reply);
    RecordingLink link;
    link.replies[1] = reply;
    FlashWriter writer(link.transaction());
    // 600 bytes make three records (256, 256, 88). The script refuses index 1, so the third is not
    // sent either.
    QCOMPARE(writer.write(QByteArray(600, 'x')), FlashWriter::Result::RecordFailed);
    QCOMPARE(writer.failedRecord(), 1);
    // Nothing after the refused record, above all no closing record.
    QCOMPARE(link.lines.size(), 2);
    QVERIFY(!link.lines.contains(FlashRecord::closingLine()));
}

void tst_FlashWriter::refusedClosingRecord()
{
    RecordingLink link;
    // Ten bytes fit in one record, so index 1 is the closing line.
    link.replies[1] = "flash:err";
    FlashWriter writer(link.transaction());
    QCOMPARE(writer.write(QByteArray(10, 'x')), FlashWriter::Result::ClosingFailed);
    QCOMPARE(link.lines.last(), FlashRecord::closingLine());
}

void tst_FlashWriter::accepted_data()
{
    QTest::addColumn<bool>("exchanged");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("expected");
    QTest::newRow("ok") << true << QByteArray("flash:ok\r") << true;
    // The text is looked for anywhere in the reply, so echo before it or a CR after it does no
    // harm.
    QTest::newRow("ok inside echo") << true << QByteArray("set flash:ok ") << true;
    QTest::newRow("err") << true << QByteArray("flash:err") << false;
    QTest::newRow("empty") << true << QByteArray() << false;
    // A good reply does not count when the exchange itself failed.
    QTest::newRow("link failed") << false << QByteArray("flash:ok") << false;
}

void tst_FlashWriter::accepted()
{
    QFETCH(bool, exchanged);
    QFETCH(QByteArray, reply);
    QFETCH(bool, expected);
    QCOMPARE(FlashWriter::accepted(exchanged, reply), expected);
}

QTEST_APPLESS_MAIN(tst_FlashWriter)
#include "tst_flashwriter.moc"
