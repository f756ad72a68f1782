// The KXL40516 in the running program: a two-phase KXL40516 board at
// position 4 of the simulated board (its chip on SPI channel 5), bound to
// the KXL40517 applet's first KXL40516 instance and driven through the pipe.
// Two more boards of the chip's other packages sit at 6 and 8: the TSSOP
// board takes the second of the two applets the packages share, the
// CSTSSOP board is left out and the log says so.
#include "app/MainApp.h"
#include "applet/Logs.h"
#include "controls/HtmlListBox.h"
#include "chips/l517/SpiL517.h"
#include "tests/chips/BoardInstances.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimL517Chip.h"
#include "ui_SpiL517.h"

#include <QtTest>

namespace {

constexpr int Position = 4;
const QString Instance = QStringLiteral("SpiBoost516_0");
constexpr int TssopPosition = 6;
constexpr int CstssopPosition = 8;

} // namespace

class TestL516Pipe : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimL517Chip> chip;
    std::shared_ptr<SimL517Chip> tssopChip;
    std::shared_ptr<SimL517Chip> cstssopChip;

private slots:
    void initTestCase()
    {
        chip = BoardInstances::place<SimL517Chip>(bench, Position, QStringLiteral("KXL40516"));
        tssopChip = BoardInstances::place<SimL517Chip>(bench, TssopPosition, QStringLiteral("KXL40516TSSOP"));
        cstssopChip = BoardInstances::place<SimL517Chip>(bench, CstssopPosition, QStringLiteral("KXL40516CSTSSOP"));
        QVERIFY(chip && tssopChip && cstssopChip);
        BoardInstances::startQuiet(bench);
    }

    void cleanupTestCase() { bench.stop(); }

    // The resume at start-up: the board says two phases, so the parameter
    // read turns the booster two-phase; the start-up writes three-phase
    // values and the instance turns them two-phase again; then the NOP
    // pattern. "Refresh" runs the same sequence from the model it left.
    void resumeIsTwoPhase()
    {
        const QList<quint16> fromStartUp = { 0x8C00, 0x9400, 0xA800, 0xC400, 0x8A05, 0x9C2C, 0xA427,
                                             0xAC07, 0x8C05, 0x9400, 0xA803, 0xC400, 0x83FF };
        QCOMPARE(chip->words(), fromStartUp);
        chip->clearFrames();
        QCOMPARE(pipeRequest("run\t" + Instance.toLatin1() + ".Refresh\ts\n"), QByteArray("i1"));
        QCOMPARE(chip->words().mid(0, 4), (QList<quint16>{ 0x8C05, 0x9400, 0xA803, 0xC400 }));
        QCOMPARE(chip->words().mid(4), fromStartUp.mid(4));
        QCOMPARE(pipeRequest("get\t" + Instance.toLatin1() + ".REG05L517[]\n"), QByteArray("i3"));
        QCOMPARE(pipeRequest("get\t" + Instance.toLatin1() + ".REG01L517[]\n"), QByteArray("i5"));

        auto *applet = qobject_cast<SpiL517 *>(MainApp::findApplet(Instance, MainApp::ByName));
        QVERIFY(applet);
        QVERIFY(!applet->windowBuilt());
        applet->showWindow();
        for (const QWidget *hidden : std::initializer_list<const QWidget *>{
                 applet->ui->leL3, applet->ui->cmPDISTRIBUTION3, applet->ui->cmBoostVLIMIT3, applet->ui->gbLosses3,
                 applet->ui->cbBoostDiv, applet->ui->cbBOOSTEN3, applet->ui->cbBOOSTEN3L517, applet->ui->lbDIR_3 })
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QCOMPARE(applet->ui->lbApplication->styleSheet(), QStringLiteral("image: url(:/board/images/boostTwo.png)"));
        QCOMPARE(applet->ui->gbLosses2->pos(), QPoint(260, 60));
        QCOMPARE(applet->ui->leRSensLoss1->text(), QStringLiteral("56.9"));
        QCOMPARE(applet->ui->leRSensLoss3->text(), QStringLiteral("-"));
        QCOMPARE(applet->ui->leEfficiency->text(), QStringLiteral("95.1"));
    }

    // The packages count together: the TSSOP board found second takes
    // instance 1, the third board finds no applet left. It stays unbound,
    // its chip hears nothing, and the log names it with the reason.
    void thirdPackageLeftOutWithAWord()
    {
        BoardInstances::checkChannels(QStringLiteral("SpiBoost516TSSOP_1"), TssopPosition + 1, TssopPosition);
        QVERIFY(!tssopChip->words().isEmpty());
        for (const char *name : { "SpiBoost516_1", "SpiBoost516TSSOP_0", "SpiBoost516CSTSSOP_0", "SpiBoost516CSTSSOP_1" })
            BoardInstances::checkChannels(QLatin1String(name), 0, 0);
        QVERIFY(cstssopChip->words().isEmpty());

        Logs *logs = bench.app->logs();
        QVERIFY(logs);
        QStringList rows;
        for (int i = 0; i < logs->list()->count(); ++i)
            rows.append(logs->list()->itemText(i));
        const QString line = QStringLiteral("KXL40516CSTSSOP at EEPROM@8 not bound: the board page has applets for 2 "
                                            "KXL40516 boards of any package, and 2 were found before it");
        QVERIFY2(rows.filter(line).size() == 1, qPrintable(rows.join(QLatin1Char('\n'))));
        QVERIFY(rows.filter(QStringLiteral("not bound")).size() == 1);
    }
};

QTEST_MAIN(TestL516Pipe)
#include "tst_l516pipe.moc"
