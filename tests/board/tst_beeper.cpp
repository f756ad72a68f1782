// Tone patterns: parsing, one low-priority worker with a queue, shutdown.
#include "board/Beeper.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include <set>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using Tone = Beeper::Tone;
// Lets the tone list serve as a test data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<Beeper::Tone>)

namespace {

// What the sink saw. The worker writes it and the test thread reads it, so both hold the mutex.
struct Recording
{
    QMutex mutex;
    QList<Tone> tones;
    std::set<std::thread::id> threads;
    int niceness = 0;
};

} // namespace

class TstBeeper : public QObject
{
    Q_OBJECT

    Recording recording;

    void record()
    {
        Beeper::setSink([this](const Tone &tone) {
            QMutexLocker lock(&recording.mutex);
            recording.tones.append(tone);
            recording.threads.insert(std::this_thread::get_id());
            // Linux keeps a nice value for each thread, so asking by thread id gives the worker's
            // own value and not that of the main thread.
            recording.niceness = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
        });
    }

private slots:
    // Runs before each test. The recording sink is put back each time because some tests switch to
    // the default one.
    void init()
    {
        QMutexLocker lock(&recording.mutex);
        recording.tones.clear();
        recording.threads.clear();
        record();
    }

    void parse_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<Tone>>("tones");
        QTest::newRow("error pattern") << "1000:100;1200:200;2000:100" << true
                                       << QList<Tone> { { 1000, 100 }, { 1200, 200 }, { 2000, 100 } };
        QTest::newRow("one tone") << "440:5" << true << QList<Tone> { { 440, 5 } };
        QTest::newRow("empty") << "" << false << QList<Tone>();
        QTest::newRow("ends in ;") << "1000:100;" << false << QList<Tone>();
        QTest::newRow("three fields") << "1000:100:5" << false << QList<Tone>();
        QTest::newRow("bad number in an early tone") << "x:100;1000:100" << false << QList<Tone>();
        QTest::newRow("negative duration") << "1000:-5" << false << QList<Tone>();
    }
    void parse()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, ok);
        QFETCH(QList<Tone>, tones);
        QList<Tone> got;
        QCOMPARE(Beeper::parse(pattern, &got), ok);
        // For a refused pattern the list must stay empty, even when other tones in it are good.
        QCOMPARE(got, tones);
        // A bad pattern plays nothing, not even its good tones.
        QCOMPARE(Beeper::play(pattern), ok);
        // Waiting first gives a wrongly queued tone time to arrive; reading at once could miss it.
        QVERIFY(Beeper::waitUntilIdle(2000));
        QMutexLocker lock(&recording.mutex);
        QCOMPARE(recording.tones, tones);
    }

    void patternsQueueOnOneLowPriorityWorker()
    {
        QVERIFY(Beeper::play(QStringLiteral("1000:100;1200:200;2000:100")));
        QVERIFY(Beeper::play(QStringLiteral("1000:100;1200:200;2000:100")));
        QVERIFY(Beeper::waitUntilIdle(2000));
        QMutexLocker lock(&recording.mutex);
        QCOMPARE(recording.tones.size(), 6);
        // Index 3 is the first tone of the second pattern. Had the patterns mixed, as 1000, 1000,
        // 1200, 1200, it would be 1200. The outer parentheses keep the macro from splitting at the
        // comma.
        QCOMPARE(recording.tones.at(3), (Tone { 1000, 100 }));
        QCOMPARE(recording.threads.size(), size_t(1));
        QVERIFY(*recording.threads.begin() != std::this_thread::get_id());
        QVERIFY(recording.niceness > 0);
    }

    // The default sink waits each tone's time on the worker, never in the caller.
    void defaultSinkTakesTheToneTime()
    {
        // An empty function selects the default sink.
        Beeper::setSink({});
        QElapsedTimer timer;
        timer.start();
        QVERIFY(Beeper::play(QStringLiteral("1000:100;1200:200;2000:100")));
        QVERIFY(timer.elapsed() < 50);
        QVERIFY(Beeper::waitUntilIdle(2000));
        // The tones last 100 + 200 + 100 = 400 ms; 10 ms are left for timer rounding. The check
        // after play() shows the caller did not wait for even the first tone.
        QVERIFY2(timer.elapsed() >= 390, qPrintable(QString::number(timer.elapsed())));
    }

    void shutdownCutsShortAndRestarts()
    {
        Beeper::setSink({});
        // Ten seconds of tones, so a shutdown that waited for even one of them would miss the
        // limit below.
        QVERIFY(Beeper::play(QStringLiteral("440:5000;440:5000")));
        QElapsedTimer timer;
        timer.start();
        Beeper::shutdown();
        QVERIFY(timer.elapsed() < 500);
        record();
        QVERIFY(Beeper::play(QStringLiteral("440:1")));
        QVERIFY(Beeper::waitUntilIdle(2000));
        QMutexLocker lock(&recording.mutex);
        // Only the new tone may appear: the second long one, still queued at shutdown, must not be
        // played by the restarted worker.
        QCOMPARE(recording.tones, (QList<Tone> { { 440, 1 } }));
    }

    // The default sink's lines come from the thread that queues the tones,
    // never from the worker, which may still play when the program's message
    // handler (here the test framework's log) has gone.
    void defaultLinesComeFromTheCaller()
    {
        // Static because a message handler is a plain function pointer, so its lambda can capture
        // nothing.
        static QList<QThread *> writers;
        static QtMessageHandler previous = nullptr;
        writers.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.beeper.debug=true"));
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (qstrcmp(context.category, "lumatrix.beeper") == 0)
                writers.append(QThread::currentThread());
            else
                previous(type, context, text);
        });
        Beeper::setSink({});
        QVERIFY(Beeper::play(QStringLiteral("440:20;880:20")));
        QVERIFY(Beeper::waitUntilIdle(2000));
        // Put back before the comparison, since a failing QCOMPARE leaves the function at once.
        qInstallMessageHandler(previous);
        QCOMPARE(writers, (QList<QThread *> { QThread::currentThread(), QThread::currentThread() }));
    }

    // Leaves a long tone playing: the program must still end cleanly.
    void cleanupTestCase()
    {
        // The recording sink points into this object, which is gone when main returns, while the
        // tone may still be playing.
        Beeper::setSink({});
        QVERIFY(Beeper::play(QStringLiteral("440:10000")));
    }
};

QTEST_MAIN(TstBeeper)
#include "tst_beeper.moc"
