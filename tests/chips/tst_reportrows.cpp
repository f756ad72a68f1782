// What the running program tells of what it refuses and of the chip's own
// reports, on the simulated board with a KXL40531 and a KXL40589 board: a
// refused pipe set or run (a report register or a map's flag, a value the
// item does not hold, a window bound to no board position) is one "Error
// SET" or "Error RUN" row with its reason, and a workspace loaded after a
// Read leaves the chip's word, its report lines told in one row.
#include "app/MainApp.h"
#include "applet/ChipApplets.h"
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

    // A refused set or run answers "err" and is told in one row that names
    // the request and its reason, whatever refused it: the item, the value
    // or a window that cannot take requests.
    void refusedRequestIsOneRowWithItsReason_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("row");

        const QString report = QStringLiteral("it holds what the chip reported; only a read of the chip fills it");
        QTest::newRow("report register") << "set\t" + L531 + ".REG0CL531[]\ti1"
                                         << "Error SET:SpiBuck531_0.REG0CL531[]: " + report;
        QTest::newRow("flag of a report register") << "set\t" + L531 + ".TWL531[]\ti1"
                                                   << "Error SET:SpiBuck531_0.TWL531[]: " + report;
        QTest::newRow("map flag") << "set\t" + L589 + ".SPI_MAPL589[TW]\ti1"
                                  << "Error SET:SpiBuckBoost589_0.SPI_MAPL589[TW]: " + report;
        QTest::newRow("map state") << "set\t" + L589 + ".SPI_MAPL589[BUCK1_REGSTATUS]\ti1"
                                   << "Error SET:SpiBuckBoost589_0.SPI_MAPL589[BUCK1_REGSTATUS]: " + report;
        QTest::newRow("fraction for a register")
            << "set\t" + L531 + ".REG05L531[]\tf1.5"
            << "Error SET:SpiBuck531_0.REG05L531[]: \"1.5\" is not a whole number, and the register holds whole "
               "numbers only";
        QTest::newRow("fraction for a whole-number item")
            << "set\t" + L531 + ".LEDCTRL1L531\tf1.5"
            << "Error SET:SpiBuck531_0.LEDCTRL1L531: \"1.5\" is not a whole number, and the item holds whole numbers "
               "only";
        QTest::newRow("outside an item's limits")
            << "set\t" + L531 + ".LEDCTRL1L531\ti3"
            << "Error SET:SpiBuck531_0.LEDCTRL1L531: \"3\" is outside the item's limits, 0 to 2";
        QTest::newRow("outside a field's limits")
            << "set\t" + L589 + ".SPI_MAPL589[BUCK1_EN]\ti2"
            << "Error SET:SpiBuckBoost589_0.SPI_MAPL589[BUCK1_EN]: \"2\" is outside the limits of "
               "SPI_MAPL589[BUCK1_EN], 0 to 1";
        QTest::newRow("no number") << "set\t" + L531 + ".REG05L531[]\tsabc"
                                   << "Error SET:SpiBuck531_0.REG05L531[]: \"abc\" is no number";
        QTest::newRow("no item") << "set\t" + L531 + ".NOSUCHL531\ti1"
                                 << "Error SET:SpiBuck531_0.NOSUCHL531: no item of that name";
        QTest::newRow("no field of the register")
            << "set\t" + L531 + ".REG05L531[NOSUCH]\ti1"
            << "Error SET:SpiBuck531_0.REG05L531[NOSUCH]: no bit, range or field of the item of that name";
        const QString unbound = QStringLiteral("the window is bound to no board position; nothing goes to a chip");
        QTest::newRow("set in a window bound to no board position")
            << QByteArray("set\tSpiBuck531_1.REG05L531[]\ti1") << "Error SET:SpiBuck531_1.REG05L531[]: " + unbound;
        QTest::newRow("Write in a window bound to no board position")
            << QByteArray("run\tSpiBuck531_1.WriteREG05L531") << "Error RUN:SpiBuck531_1.WriteREG05L531: " + unbound;
        QTest::newRow("set in no window") << QByteArray("set\tNoWindow.REG05L531[]\ti1")
                                          << "Error SET:NoWindow.REG05L531[]: no window \"NoWindow\" in this program";
        QTest::newRow("run in no window") << QByteArray("run\tNoWindow.Write")
                                          << "Error RUN:NoWindow.Write: no window \"NoWindow\" in this program";
        QTest::newRow("set of no window's item") << QByteArray("set\tREG05L531\ti1")
                                                 << "Error SET:REG05L531: a set names a window's item as "
                                                    "\"window.item\"";
    }
    void refusedRequestIsOneRowWithItsReason()
    {
        QFETCH(QByteArray, request);
        QFETCH(QString, row);
        QVERIFY(!ChipApplets::isBound(MainApp::findApplet(QStringLiteral("SpiBuck531_1"), MainApp::ByName)));
        QSignalSpy told(bench.app, &MainApp::signal_log);
        const QByteArray answer = pipeRequest(request + '\n');
        QVERIFY2(answer.startsWith("err"), answer.constData());
        QStringList rows;
        for (const QList<QVariant> &entry : std::as_const(told)) {
            if (entry.at(0).toInt() < 0)
                rows << entry.at(1).toString();
        }
        QCOMPARE(rows, QStringList{row});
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
