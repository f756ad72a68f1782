// The KXL40537 applet's start-up sequence and commands on the chip link
// over the real board link to a simulated board: a simulated KXL40537 on
// SPI channel 2, the board's EEPROM on channel 3 (empty unless a test
// places the family's image).
#include "applet/AppletRegistry.h"
#include "chips/l537/SpiL537.h"
#include "link/ChipLink.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/MockupLink.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimL537Chip.h"
#include "tests/support/Watchdog.h"
#include "ui_SpiL537.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr int Position = 3;
constexpr int ChipChannel = Position - 1;
const QString ConfigProblem =
    QStringLiteral("SpiBuckBoost537_0: BUCK-BOOST: EEPROM is not connected or config data are not valid!");

QVariant run(Applet *applet, const QString &command)
{
    QVariant none = QString();
    return applet->run(command, none);
}

} // namespace

class TestL537Sync : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<SpiL537, SimL537Chip>;
    std::unique_ptr<Bench> bench;
    SpiL537 *applet = nullptr;
    std::unique_ptr<AppletLogRecorder> log;

    int problemLines() const
    {
        int lines = 0;
        for (const auto &line : log->lines)
            lines += line.second.contains(QLatin1String("BUCK-BOOST"));
        return lines;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        bench = std::make_unique<Bench>(Bench::Options{ ChipChannel, Position });
        QVERIFY(bench->start(QStringLiteral("SpiBuckBoost537_0")));
        applet = bench->applet;
        log = std::make_unique<AppletLogRecorder>(applet);
        bench->link.sim->clearReceived();
    }

    void cleanup()
    {
        log.reset();
        bench.reset();
    }

    // The 60 commands, matched whole and by case; an unknown name answers
    // false and sends nothing.
    void commandNames()
    {
        QCOMPARE(applet->functions().size(), 60);
        for (const QString &name : { QStringLiteral("readREG00L537"), QStringLiteral(" ReadREG00L537"),
                                     QStringLiteral("ReadREG00L537 "), QStringLiteral("WriteREG0EL537"), QString() })
            QVERIFY2(!run(applet, name).toBool(), qPrintable(name));
        QVERIFY(bench->link.lines().isEmpty());
        QVERIFY(applet->sync(1, QStringLiteral("*")));
        QVERIFY(applet->sync(0, QStringLiteral("REG02L537")));
        QVERIFY(bench->link.lines().isEmpty());
    }

    // A board without a descriptor: the defaults, and a log line for the
    // resume (no box); the chip is still started with its fixed settings.
    void resumeWithoutDescriptor()
    {
        Watchdog watchdog(20s, "a resume without a descriptor");
        applet->ui->leBuckInd1->setText(QStringLiteral("33"));
        applet->resume();
        QVERIFY(!applet->deviceConfig().valid);
        QCOMPARE(applet->ui->leBuckInd1->text(), QStringLiteral("100"));
        QCOMPARE(applet->boardParts().dcr, QList<double>({ 110, 110 }));
        QCOMPARE(log->count(ConfigProblem, -1), 1);
        QCOMPARE(problemLines(), 1);
        QVERIFY(bench->chip->words().contains(Word16Applet::writeRequest(0x03, 0x1C0)));
        QVERIFY(bench->chip->words().contains(Word16Applet::writeRequest(0x00, 0x3FF)));
    }

    // The same problem of an action the user started shows a box instead.
    void parametersFromAControl()
    {
        Watchdog watchdog(20s, "the parameters read from a control");
        QString shown;
        WhileABoxIsUp box(20, [&shown](QMessageBox &up) { shown = up.text(); }, [] {});
        fromEventLoop([this] {
            Applet::InteractiveScope user(applet, true);
            QVERIFY(!run(applet, QStringLiteral("EEPROMParam")).toBool());
        });
        QCOMPARE(shown, QStringLiteral("BUCK-BOOST: EEPROM is not connected or config data are not valid!"));
        QCOMPARE(problemLines(), 0);
    }

    // A valid board: its parts, and "EEPROMParam" answers true.
    void parametersOfTheBoard()
    {
        SimBoardFamilies::find(QStringLiteral("KXL40537"))->fill(*bench->eeprom);
        QVERIFY(run(applet, QStringLiteral("EEPROMConfig")).toBool());
        QVERIFY(run(applet, QStringLiteral("EEPROMParam")).toBool());
        QCOMPARE(applet->ui->leBuckInd2->text(), QStringLiteral("68"));
        QCOMPARE(applet->ui->leBuckRSense1L537->text(), QStringLiteral("150"));
        QCOMPARE(applet->boardParts().rsense, QList<double>({ 150, 160 }));
        QCOMPARE(problemLines(), 0);
        QVERIFY(bench->chip->words().isEmpty());
    }

    // What the Application page shows is the applet's, not the window's: a
    // write whose combo box is out of line writes once more, and a flag read
    // and the board's parts reach the page, the same whether the window was
    // ever shown or not; building it sends nothing.
    void pageWithoutWindow_data()
    {
        QTest::addColumn<bool>("shownFirst");
        QTest::newRow("never shown") << false;
        QTest::newRow("shown first") << true;
    }
    void pageWithoutWindow()
    {
        QFETCH(bool, shownFirst);
        if (shownFirst)
            applet->showWindow();
        QCOMPARE(applet->windowBuilt(), shownFirst);
        SimBoardFamilies::find(QStringLiteral("KXL40537"))->fill(*bench->eeprom);
        QVERIFY(run(applet, QStringLiteral("EEPROMConfig")).toBool());
        QVERIFY(run(applet, QStringLiteral("EEPROMParam")).toBool());
        QVERIFY(applet->set(QStringLiteral("REG02L537[2:0]"), 5));
        QVERIFY(run(applet, QStringLiteral("WriteREG02L537")).toBool());
        const quint16 word = Word16Applet::writeRequest(0x02, 0x005);
        QCOMPARE(bench->chip->words(), QList<quint16>({ word, word, word, word }));
        bench->chip->setRegister(0x17, 0x008);
        QVERIFY(run(applet, QStringLiteral("ReadREG17L537")).toBool());
        QCOMPARE(applet->windowBuilt(), shownFirst);

        bench->chip->clearFrames();
        bench->link.sim->clearReceived();
        applet->showWindow();
        QCOMPARE(applet->ui->cmBoostOvSd->currentIndex(), 5);
        QVERIFY(applet->ui->cbOCLED1->isChecked() && !applet->ui->cbOCLED2->isChecked());
        QCOMPARE(applet->ui->leBuckInd2->text(), QStringLiteral("68"));
        QCOMPARE(applet->ui->leBuckRSense1L537->text(), QStringLiteral("150"));
        QVERIFY(bench->chip->words().isEmpty());
        QVERIFY(bench->link.sim->receivedLines().isEmpty());
        // Written once more, the register is in line: one write.
        QVERIFY(run(applet, QStringLiteral("WriteREG02L537")).toBool());
        QCOMPARE(bench->chip->words(), QList<quint16>({ word, word }));
    }

    // In mock-up mode a resume takes the defaults without a message and
    // reads no parameters; "DevParam" alone does nothing.
    void mockupResume()
    {
        Watchdog watchdog(20s, "a mock-up resume");
        MockupLink mockup;
        QVERIFY(mockup.open());
        applet->setLink(mockup.link());
        applet->ui->leBuckInd1->setText(QStringLiteral("33"));
        QVERIFY(applet->sync(0, QStringLiteral("DevParam")));
        QCOMPARE(applet->ui->leBuckInd1->text(), QStringLiteral("33"));
        applet->resume();
        applet->setLink(bench->link.chipLink.get());
        mockup.close();
        QCOMPARE(applet->ui->leBuckInd1->text(), QStringLiteral("100"));
        QCOMPARE(problemLines(), 0);
        QVERIFY(bench->link.sim->receivedLines().isEmpty());
    }
};

QTEST_MAIN(TestL537Sync)
#include "tst_l537sync.moc"
