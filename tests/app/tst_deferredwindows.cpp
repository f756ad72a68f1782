// A chip applet's window is built when it is first shown; until then the
// applet works from its model. The same pipe script gives the same answers
// and the same board lines whether no window was ever shown or every
// applet's window was shown first (but the board-EEPROM editor's, whose
// opening reads the board). Each run is a program of its own (one
// program per process): the test runs itself twice as a child.
#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "app/MdiArea.h"
#include "applet/Applet.h"
#include "applet/AppletRegistry.h"
#include "applet/ChipApplets.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/Watchdog.h"

using namespace std::chrono_literals;

namespace {

const char *const RunVariable = "LUMATRIX_WINDOWS_RUN";
const char *const OutputVariable = "LUMATRIX_WINDOWS_OUTPUT";

// One board of each family: its position on the Lumatrix EVK board.
const QList<std::pair<QString, int>> Boards = {
    { QStringLiteral("KXL40552"), 4 },
    { QStringLiteral("KXL40574"), 7 },
};

// Requests of the script after the board is opened: items, fields, whole
// registers, variables that drive board outputs, commands that read and
// write the chips, their ADCs and their board EEPROMs.
QList<QByteArray> scriptRequests()
{
    return {
        "get\tSpiBuck552_0.REG05L552\n",
        "set\tSpiBuck552_0.REG05L552[]\ti341\n",
        "run\tSpiBuck552_0.WriteREG05L552\n",
        "set\tSpiBuck552_0.REG01L552[8:0]\ti100\n",
        "run\tSpiBuck552_0.WriteREG01L552\n",
        "get\tSpiBuck552_0.IPEAK1L552\n",
        "run\tSpiBuck552_0.ReadREG03L552\n",
        "get\tSpiBuck552_0.REG03L552\n",
        "set\tSpiBuck552_0.LEDCTRL1L552\ti1\n",
        "set\tSpiBuck552_0.CLKFreq2L552\ti2000\n",
        "run\tSpiBuck552_0.setCLKFreq2L552\n",
        "run\tSpiBuck552_0.adcVBOOST\n",
        "run\tSpiBuck552_0.ReadVTEMPCOMP\n",
        "run\tSpiBuck552_0.EEPROMParam\n",
        "run\tSpiBuck552_0.Write2EEPROM\ts\n",
        "run\tSpiBuck552_0.Read4EEPROM\ts\n",
        "set\tSpiBuck552_0.RSTBL552\ti0\n",
        "get\tSpiBuck552_0.REG05L552\n",
        "get\tSpiBuck574_0.SPI_MAPL574[LEDCTRL1_MD]\n",
        "set\tSpiBuck574_0.SPI_MAPL574[LEDCTRL1_MD]\ti2\n",
        "run\tSpiBuck574_0.Write\ts3\n",
        "run\tSpiBuck574_0.Read\ts3\n",
        "set\tSpiBuck574_0.LEDCTRL2L574\ti1\n",
        "run\tSpiBuck574_0.setFREQ1\n",
        "run\tSpiBuck574_0.WriteEE\ts\n",
        "run\tSpiBuck574_0.ReadEE\ts\n",
        "get\tSpiBuck574_0.SPI_MAPL574\n",
        "get\tSpiBuck574_0.IAVERAGE1L574\n",
    };
}

int chipWindowsBuilt(bool all = false)
{
    int built = 0;
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (applet && ChipApplets::isChipApplet(applet) && (all || applet->windowBuilt()))
            ++built;
    }
    return built;
}

// Sub-windows made but not shown: a window is made when first shown.
int hiddenSubWindows(const ProgramBench &bench)
{
    int hidden = 0;
    for (const QMdiSubWindow *sub : bench.app->mainWindow()->mdiArea()->subWindowList())
        hidden += sub->isHidden() ? 1 : 0;
    return hidden;
}

// The child: the program on the simulated board, every window shown first
// or none; the script's answers and the board's lines go to the file.
int runScript(const QString &mode, const QString &outputPath)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    ProgramBench bench;
    for (const auto &[key, position] : Boards)
        bench.placeBoard(position, *SimBoardFamilies::find(key));
    const QString failure = bench.launch();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 3;
    }
    QByteArray report = "built at start-up " + QByteArray::number(chipWindowsBuilt()) + '\n';
    report += "hidden sub-windows at start-up " + QByteArray::number(hiddenSubWindows(bench)) + '\n';
    report += "chip applets " + QByteArray::number(chipWindowsBuilt(true)) + '\n';
    if (mode == QLatin1String("shown")) {
        for (int i = 0; i < appletRegistry.count(); ++i) {
            // The board-EEPROM editor reads the board when it opens with
            // one behind it, as it should: its window stays shut.
            Applet *applet = appletRegistry.at(i);
            if (applet && !applet->inherits("EEPROMConfig"))
                applet->showWindow();
        }
        QCoreApplication::processEvents();
        report += "built when shown " + QByteArray::number(chipWindowsBuilt()) + '\n';
    }
    report += "--- answers\n";
    report += pipeRequest("run\topen\ts" + bench.board.devicePath().toLatin1() + '\n') + '\n';
    for (const QByteArray &request : scriptRequests())
        report += request.trimmed() + " -> " + pipeRequest(request) + '\n';
    report += "--- board\n";
    for (const QByteArray &line : bench.board.receivedLines())
        report += line + '\n';
    bench.stop();
    QFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly) || output.write(report) != report.size())
        return 4;
    return 0;
}

} // namespace

class TestDeferredWindows : public QObject
{
    Q_OBJECT

    // The child's report of a run, "" when it failed.
    static QByteArray run(const QString &mode)
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(RunVariable), mode);
        environment.insert(QLatin1String(OutputVariable), path);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            child.kill();
            qWarning() << mode << "run ended with" << child.exitCode();
            return {};
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray part(const QByteArray &report, const QByteArray &from)
    {
        const qsizetype at = report.indexOf(from);
        return at < 0 ? QByteArray() : report.mid(at);
    }

private slots:
    void sameAnswersAndBoardLinesWithOrWithoutWindows()
    {
        Watchdog watchdog(240s, "two runs of the program");
        const QByteArray hidden = run(QStringLiteral("hidden"));
        const QByteArray shown = run(QStringLiteral("shown"));
        QVERIFY(!hidden.isEmpty() && !shown.isEmpty());
        // Start-up builds no chip window; showing builds every one.
        QVERIFY2(hidden.startsWith("built at start-up 0\nhidden sub-windows at start-up 0\n"),
                 hidden.left(80).constData());
        const qsizetype countAt = hidden.indexOf("chip applets ");
        QVERIFY(countAt > 0);
        const QByteArray count = hidden.mid(countAt + 13, hidden.indexOf('\n', countAt) - countAt - 13);
        QVERIFY(count.toInt() > 5);
        QVERIFY2(shown.contains("built when shown " + count + '\n'), shown.left(120).constData());
        const QList<QByteArray> hiddenLines = part(hidden, "--- answers").split('\n');
        const QList<QByteArray> shownLines = part(shown, "--- answers").split('\n');
        QVERIFY(hiddenLines.size() > scriptRequests().size() + 10);
        for (qsizetype i = 0; i < qMin(hiddenLines.size(), shownLines.size()); ++i)
            QCOMPARE(shownLines.at(i), hiddenLines.at(i));
        QCOMPARE(shownLines.size(), hiddenLines.size());
        // The script did reach both chips.
        QVERIFY(!hidden.contains(" -> err"));
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QString mode = qEnvironmentVariable(RunVariable);
    if (!mode.isEmpty())
        return runScript(mode, qEnvironmentVariable(OutputVariable));
    TestDeferredWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_deferredwindows.moc"
