// What the running program tells of the chip's own reports, on the
// simulated board with a KXL40531 and a KXL40589 board: a pipe set of a
// report register or of a map's flag is refused in one "Error SET" row with
// its reason, and a workspace loaded after a Read leaves the chip's word,
// its report lines told in one row.
#include "app/MainApp.h"
#include "applet/Logs.h"
#include "controls/HtmlListBox.h"
#include "tests/chips/BoardInstances.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimL531Chip.h"
#include "tests/support/SimL589Chip.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray L531 = "SpiBuck531_0";
const QByteArray L589 = "SpiBuckBoost589_0";

QStringList logRows()
{
    QStringList rows;
    if (Logs *logs = MainApp::instance()->logs()) {
        for (int i = 0; i < logs->list()->count(); ++i)
            rows.append(logs->list()->itemText(i));
    }
    return rows;
}

} // namespace

class TestReportRows : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimL531Chip> chip531;
    std::shared_ptr<SimL589Chip> chip589;

private slots:
    void initTestCase()
    {
        chip531 = BoardInstances::place<SimL531Chip>(bench, 2, QStringLiteral("KXL40531"));
        chip589 = BoardInstances::place<SimL589Chip>(bench, 5, QStringLiteral("KXL40589"));
        QVERIFY(chip531 && chip589);
        BoardInstances::startQuiet(bench);
    }

    void cleanupTestCase() { bench.stop(); }

    // One row for a refused set, naming the item and the reason.
    void refusedSetOfAReportIsOneRowWithItsReason_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::newRow("report register") << L531 + ".REG0CL531[]";
        QTest::newRow("flag of a report register") << L531 + ".TWL531[]";
        QTest::newRow("map flag") << L589 + ".SPI_MAPL589[TW]";
        QTest::newRow("map state") << L589 + ".SPI_MAPL589[BUCK1_REGSTATUS]";
    }
    void refusedSetOfAReportIsOneRowWithItsReason()
    {
        QFETCH(QByteArray, item);
        const qsizetype before = logRows().size();
        QCOMPARE(pipeRequest("set\t" + item + "\ti1\n"), QByteArray("err\n"));
        const QStringList told = logRows().mid(before).filter(QStringLiteral("Error SET"));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.constFirst().contains(QStringLiteral("Error SET:%1: it holds what the chip reported; only a "
                                                               "read of the chip fills it")
                                                    .arg(QString::fromLatin1(item))),
                 qPrintable(told.constFirst()));
    }

    // A workspace saved before any read holds "-" for the reports: loaded
    // after a Read, it leaves the chip's word, and says so once.
    void workspaceAfterAReadKeepsTheChipsWord()
    {
        chip531->setRegister(0x0C, 85);
        QCOMPARE(pipeRequest("run\t" + L531 + ".ReadREG0CL531\n"), QByteArray("i1"));
        QCOMPARE(pipeRequest("get\t" + L531 + ".REG0CL531[]\n"), QByteArray("i85"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("early.bench"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(L531 + "\n{\nREG0CL531:-\nTSDL531:-\nREG0DL531:0b1111\n}\n");
        file.close();
        const qsizetype before = logRows().size();
        bench.app->loadWorkspace(path);
        QCOMPARE(pipeRequest("get\t" + L531 + ".REG0CL531[]\n"), QByteArray("i85"));
        const QStringList told = logRows().mid(before);
        QCOMPARE(told.filter(QStringLiteral("passed over")).size(), 1);
        QVERIFY(told.filter(QStringLiteral("passed over")).constFirst().contains(
            QStringLiteral("Workspace block SpiBuck531_0: 3 lines passed over: the chip's own reports")));
        QCOMPARE(told.filter(QStringLiteral("Error LOAD")), QStringList());
    }
};

QTEST_MAIN(TestReportRows)
#include "tst_reportrows.moc"
