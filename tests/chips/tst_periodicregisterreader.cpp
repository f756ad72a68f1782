// The periodic register reader in its own thread, through the chip link
// over the real board link against the simulated board, with the raw SPI
// tool following its words.
#include "chips/common/PeriodicRegisterReader.h"
#include "tests/support/SimWordChip.h"
#include "tests/tools/SpiBench.h"
#include "tools/SpiRaw.h"

#include <QThread>
#include <QtTest>

class TstPeriodicRegisterReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;
    std::unique_ptr<SpiRaw> raw;
    std::shared_ptr<SimWordChip> chip5;
    std::shared_ptr<SimWordChip> chip2;
    std::unique_ptr<PeriodicRegisterReader> worker;
    std::unique_ptr<QThread> thread;

    void stopThread()
    {
        thread->quit();
        QVERIFY(thread->wait(5000));
    }

private slots:
    void initTestCase() { SpiBench::quietLogs(); }

    void init()
    {
        bench = std::make_unique<SpiBench>();
        chip5 = std::make_shared<SimWordChip>();
        chip2 = std::make_shared<SimWordChip>();
        SimSpiDevice::attach(*bench->sim, 5, chip5);
        SimSpiDevice::attach(*bench->sim, 2, chip2);
        QVERIFY(bench->open());
        raw = std::make_unique<SpiRaw>();
        raw->setLink(bench->chipLink.get());
        QVERIFY(raw->setup());
        worker = std::make_unique<PeriodicRegisterReader>();
        worker->setWordTransfer(bench->chipLink.get());
        thread = std::make_unique<QThread>();
        thread->setObjectName(QStringLiteral("My Thread"));
        connect(thread.get(), &QThread::started, worker.get(), &PeriodicRegisterReader::start);
        connect(thread.get(), &QThread::finished, worker.get(), &PeriodicRegisterReader::stop);
        worker->moveToThread(thread.get());
    }
    void cleanup()
    {
        if (thread->isRunning())
            stopThread();
        worker.reset();
        thread.reset();
        raw.reset();
        bench.reset();
    }

    // One read of 0x11 on channel 5 a second while the thread runs, none
    // after it stopped; a second start of a running thread changes nothing.
    void readsOncePerSecond()
    {
        chip5->setReply(0x1234);
        thread->start();
        thread->start();
        QTest::qWait(2500);
        QCOMPARE(chip5->words(), QList<quint16>({ 0x4600, 0x4600 }));
        // The reads are not the raw SPI tool's: it shows no reply of
        // theirs, and its own word stays.
        QVERIFY(!raw->get(QStringLiteral("SpiOut[]")).isValid());
        QCOMPARE(raw->get(QStringLiteral("SpiIn[]")).toUInt(), 0u);
        stopThread();
        QTest::qWait(1200);
        QCOMPARE(chip5->words().size(), 2);

        // On again: a new timer, reading resumes a second later.
        thread->start();
        QTest::qWait(600);
        QCOMPARE(chip5->words().size(), 2);
        QTest::qWait(700);
        QCOMPARE(chip5->words().size(), 3);
    }

    // While the GUI thread keeps transferring on channel 2, each exchange
    // (set and get of one channel) stays whole.
    void exchangesNeverInterleave()
    {
        thread->start();
        QElapsedTimer clock;
        clock.start();
        int guiWords = 0;
        while (clock.elapsed() < 2300) {
            quint16 reply = 0;
            QVERIFY(bench->chipLink->transferWord(2, 0x0400, &reply));
            ++guiWords;
            QCoreApplication::processEvents();
        }
        stopThread();
        QCOMPARE(chip5->words().size(), 2);
        QCOMPARE(chip2->words().size(), guiWords);
        const QList<QByteArray> lines = bench->sim->receivedLines();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith("set SPILEDCS")) {
                QVERIFY(i + 1 < lines.size());
                const QByteArray channel = lines.at(i).mid(12, lines.at(i).indexOf("DATA") - 12);
                QCOMPARE(lines.at(i + 1), "get SPILEDCS" + channel + "DATA");
            }
        }
    }

    // A read that waits for a link someone else holds gives up once the
    // thread is asked to stop: stopping never waits for that holder.
    void stopWhileTheLinkIsHeld()
    {
        QMutexLocker held(&bench->chipLink->exchangeLock());
        thread->start();
        QTest::qWait(PeriodicRegisterReader::Period + 300); // the first read now waits for the link
        QElapsedTimer clock;
        clock.start();
        thread->requestInterruption();
        thread->quit();
        QVERIFY(thread->wait(2000));
        QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(chip5->words().isEmpty());
    }

    // A read on a link that is down fails without a board exchange.
    void readWithoutLink()
    {
        bench->board->disconnectBoard(ControlBoard::ReasonByUser);
        uint value = 7;
        QVERIFY(!worker->readRegister(0x11, value));
        QCOMPARE(value, 7u);
        QVERIFY(chip5->words().isEmpty());
    }
};

QTEST_MAIN(TstPeriodicRegisterReader)
#include "tst_periodicregisterreader.moc"
