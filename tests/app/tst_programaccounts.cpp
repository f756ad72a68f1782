// What the running program tells of a load and a resume, as a user reads it
// in its log: MainApp::init and start as main() runs them, the simulated
// board with a KXL40531 board at position 7, a real QLocalSocket client on
// the pipe. One program per process, so the test functions run in order.
#include <QtTest>

#include "app/MainApp.h"
#include "applet/Logs.h"
#include "controls/HtmlListBox.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimWordChip.h"
#include "tests/support/Watchdog.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int L531Position = 7; // its chip answers on SPI channel 6

// The rows of the log dock that hold the text.
QStringList loggedRows(const QString &text)
{
    QStringList rows;
    Logs *logs = MainApp::instance()->logs();
    for (int i = 0; logs && i < logs->list()->count(); ++i) {
        if (logs->list()->itemText(i).contains(text))
            rows << logs->list()->itemText(i);
    }
    return rows;
}

// The rows of the last account in the log dock headed so ("SpiBuck
// (KXL40531) load:"), as they read, its head left out: the headed row's
// text after the head, or, where the head stands alone, the rows after it
// up to the next window's row (a row of an account never starts with "(").
QStringList accountRows(const QString &head)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QStringList shown;
    if (Logs *logs = MainApp::instance()->logs()) {
        for (int i = 0; i < logs->list()->count(); ++i)
            shown << logs->list()->itemText(i).remove(tags).trimmed();
    }
    QStringList rows;
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        const qsizetype at = shown.at(i).indexOf(head);
        if (at < 0)
            continue;
        const QString rest = shown.at(i).mid(at + head.size()).trimmed();
        if (!rest.isEmpty())
            rows << rest;
        for (qsizetype j = i + 1; j < shown.size() && !shown.at(j).startsWith(u'('); ++j)
            rows << shown.at(j);
        break;
    }
    return rows;
}

// The words written to the chip since its frames were cleared.
QList<quint16> writes(const SimWordChip &chip)
{
    QList<quint16> written;
    for (const quint16 word : chip.words())
        if (word & 0x8000)
            written << word;
    return written;
}

} // namespace

class TestProgramAccounts : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimWordChip> chip;

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        chip = std::static_pointer_cast<SimWordChip>(
            bench.placeBoard(L531Position, *SimBoardFamilies::find(QStringLiteral("KXL40531"))));
        const QString failure = bench.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A workspace loaded from the menu into the connected window: REG01L531
    // goes from 0 to 200 in the window, no word goes to the chip (only a
    // Write sends the threshold), and a row says that it waits for one.
    void loadIntoConnectedWindowTellsWhatWaits()
    {
        Watchdog watchdog(60s, "the workspace load");
        QCOMPARE(pipeRequest("set\tSpiBuck531_0.REG01L531[]\ti0\n"), QByteArray("ok\n"));
        QCOMPARE(pipeRequest("run\tSpiBuck531_0.WriteREG01L531\n"), QByteArray("i1"));
        QCOMPARE(chip->registerValue(1), quint16(0));
        const QString path = QDir(bench.workFolder()).filePath(QStringLiteral("threshold.bench"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SpiBuck531_0\n{\nREG01L531:200\n}\n");
        file.close();
        chip->clearFrames();

        bench.app->loadWorkspace(path);
        QCOMPARE(pipeRequest("get\tSpiBuck531_0.REG01L531[]\n"), QByteArray("i200"));
        QCOMPARE(writes(*chip), QList<quint16>());
        QCOMPARE(chip->registerValue(1), quint16(0));
        QCOMPARE(accountRows(QStringLiteral("SpiBuck (KXL40531) load:")),
                 QStringList{QStringLiteral("REG01L531 waits for a Write, not sent to the chip")});
    }

    // After Disconnect and Connect the program does not know what the chip
    // holds of REG01L531 (its resume does not write it): a value loaded now
    // was given and never sent, so it waits for a Write, and no row
    // advises the Read that would replace it with the chip's.
    void loadedValueNotSentWaitsWhereTheChipsWordIsNotKnown()
    {
        Watchdog watchdog(60s, "the load after a reconnection");
        QCOMPARE(pipeRequest("run\tclose\t\n"), QByteArray("i1"));
        QCOMPARE(pipeRequest("run\topen\ts" + bench.board.devicePath().toLatin1() + '\n'), QByteArray("i1"));
        const QString path = QDir(bench.workFolder()).filePath(QStringLiteral("again.bench"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SpiBuck531_0\n{\nREG01L531:100\n}\n");
        file.close();
        chip->clearFrames();

        bench.app->loadWorkspace(path);
        QCOMPARE(pipeRequest("get\tSpiBuck531_0.REG01L531[]\n"), QByteArray("i100"));
        QCOMPARE(writes(*chip), QList<quint16>());
        QCOMPARE(accountRows(QStringLiteral("SpiBuck (KXL40531) load:")),
                 QStringList{QStringLiteral("REG01L531 waits for a Write, not sent to the chip")});
        QCOMPARE(loggedRows(QStringLiteral("a Read tells")).size(), 0);
    }

    // A load's own line changes what it changes: after a pipe set of
    // channel 1's enable (written at once), a workspace whose REG04L531
    // line switches it off again in the window tells that the register
    // waits for a Write (a load sends it not), and names nothing as put
    // over by a set-up or the chip: the enable changed by the load's line.
    void loadAfterASetNamesItsOwnLineAsItsOwn()
    {
        Watchdog watchdog(60s, "the load after a set");
        QCOMPARE(pipeRequest("set\tSpiBuck531_0.BUCKEN1L531\ti1\n"), QByteArray("ok\n"));
        const quint16 enables = chip->registerValue(4);
        QVERIFY(enables != 0);
        const QString path = QDir(bench.workFolder()).filePath(QStringLiteral("off.bench"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SpiBuck531_0\n{\nREG04L531:0x0\n}\n");
        file.close();

        bench.app->loadWorkspace(path);
        QCOMPARE(pipeRequest("get\tSpiBuck531_0.BUCKEN1L531\n"), QByteArray("f0"));
        QCOMPARE(chip->registerValue(4), enables);
        QCOMPARE(accountRows(QStringLiteral("SpiBuck (KXL40531) load:")),
                 QStringList{QStringLiteral("REG04L531 waits for a Write, not sent to the chip")});
        QCOMPARE(loggedRows(QStringLiteral("over what was loaded or set")).size(), 0);
    }

    void cleanupTestCase() { bench.stop(); }
};

QTEST_MAIN(TestProgramAccounts)
#include "tst_programaccounts.moc"
