// "Autoupdate" of the matrix applet in the running program, with its real
// boxes: whose change an upload into the board's flash carries decides
// whether it asks, and the user's Yes holds for the board it was given on.
// On the simulated board opened as a serial port, a second simulated board
// on another port, and "mockup".
#include <QtTest>

#include "applet/AppletRegistry.h"
#include "pixelbus/AnimationFlash.h"
#include "pixelbus/L507.h"
#include "tests/app/PixelBusProgram.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimFlashLoader.h"
#include "tests/support/Watchdog.h"
#include "ui_L507.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const QString AutoupdateQuestion =
    QStringLiteral("Write the matrix into the board's flash from 0x800300ff after every change?");

} // namespace

class TestL507Autoupdate : public QObject
{
    Q_OBJECT

    L507 &applet() { return *registeredApplet<L507>(); }

    // Opens the port through the pipe, as a script does ("mockup" shows the
    // link's notice, which is acknowledged). The resume rebuilds the matrix
    // view, so its one device gets its address again.
    void openPort(const QByteArray &port)
    {
        {
            ButtonAnswer notice(QMessageBox::Ok);
            QCOMPARE(pipeRequest("run\topen\ts" + port + '\n'), QByteArray("i1"));
        }
        QCOMPARE(applet().deviceControls.size(), 1);
        applet().deviceControls.first().addressEdit->setText(QStringLiteral("5"));
    }

    // The user drags switch 1's slider to value and lets it go; returns once
    // Autoupdate's upload of it has gone or was given up.
    void dragFirstSwitch(int value)
    {
        QAbstractSlider *slider = applet().swSliders.first();
        slider->setSliderDown(true);
        slider->setSliderPosition(value);
        slider->setSliderDown(false);
        QCOMPARE(applet().dutyCycles.first(), value);
        QTRY_VERIFY_WITH_TIMEOUT(!applet().sendTimer->isActive(), 5000);
    }

    // The image Autoupdate writes for the matrix as it stands.
    QByteArray matrixImage() { return AnimationFlash::matrixImage({ 5 }, applet().dutyCycles); }

    static QByteArray flashedImage(const SimFlashLoader &loader, const QByteArray &image)
    {
        return loader.written().value(AnimationFlash::AreaStart).left(image.size());
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        SimFlashLoader::attach(bench.board, flash);
        const QString failure = startWithPixelChain(bench, chain);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(registeredApplet<L507>());

        // Another board of the same kind, with nothing at its positions.
        otherBoard.setValue("DIO12", bench.boardKind);
        for (int p = 0; p < 16; ++p)
            SimSpiDevice::attach(otherBoard, p, std::make_shared<SimEeprom25xx>());
        SimPixelChain::attach(otherBoard, otherChain);
        SimFlashLoader::attach(otherBoard, otherFlash);
        QVERIFY(otherBoard.start());
    }

    void init()
    {
        openPort(bench.board.devicePath().toLatin1());
        applet().matrixUploadSpacing = 0ms;
        if (applet().ui->cbAutoupdate->isChecked())
            applet().ui->cbAutoupdate->click();
    }

    void cleanup() { applet().matrixUploadSpacing = 1000ms; }

    // Ticked in mock-up, then on the board: a duty set through the pipe
    // uploads with no box, the request taken as confirmed in an ordinary log
    // line. That confirms nothing for the user: the first change of theirs
    // on this board still asks, and No takes the tick back.
    void pipeChangeUploadsWithoutABox()
    {
        Watchdog watchdog(60s, "Autoupdate after a change through the pipe");
        openPort("mockup");
        applet().ui->cbAutoupdate->click();
        QVERIFY(applet().ui->cbAutoupdate->isChecked());
        openPort(bench.board.devicePath().toLatin1());
        QVERIFY(applet().ui->cbAutoupdate->isChecked());

        const qsizetype records = flash->addresses().size();
        const qsizetype starts = flash->animationStarts().size();
        QSignalSpy log(&applet(), &Applet::signal_log);
        ButtonAnswer boxes(QMessageBox::No);
        QCOMPARE(pipeRequest("set\tL507.DCREG[SW1]\ti500\n"), QByteArray("ok\n"));
        QTRY_VERIFY_WITH_TIMEOUT(!applet().sendTimer->isActive(), 5000);
        QCOMPARE(pipeRequest("get\tL507.DCREG[SW1]\n"), QByteArray("i500"));

        QCOMPARE(boxes.boxes.size(), 0);
        QVERIFY(applet().ui->cbAutoupdate->isChecked());
        QCOMPARE(flash->addresses().size(), records + 1);
        QCOMPARE(flashedImage(*flash, matrixImage()), matrixImage());
        QCOMPARE(flash->animationStarts().size(), starts + 1);
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().at(0).toInt(), 0);
        QCOMPARE(log.first().at(1).toString(),
                 applet().objectName()
                     + QStringLiteral(": Write the matrix (256 B) into the board's flash from 0x800300ff: "
                                      "requested by automation, taken as confirmed"));

        dragFirstSwitch(600);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().title, QStringLiteral("Autoupdate"));
        QCOMPARE(boxes.boxes.first().text, AutoupdateQuestion);
        QVERIFY(!applet().ui->cbAutoupdate->isChecked());
        QCOMPARE(flash->addresses().size(), records + 1);
    }

    // Yes on one board lets the user's changes write it without asking; on
    // another connection the first change asks again, and No there takes the
    // tick back with nothing written into that board's flash.
    void anotherBoardAsksAgain_data()
    {
        QTest::addColumn<bool>("otherPort");
        QTest::newRow("another port") << true;
        QTest::newRow("mock-up, then the board again") << false;
    }

    void anotherBoardAsksAgain()
    {
        QFETCH(bool, otherPort);
        Watchdog watchdog(60s, "Autoupdate on another board");
        {
            ButtonAnswer yes(QMessageBox::Yes);
            applet().ui->cbAutoupdate->click();
            QCOMPARE(yes.boxes.size(), 1);
            QCOMPARE(yes.boxes.first().text, AutoupdateQuestion);
        }
        QVERIFY(applet().ui->cbAutoupdate->isChecked());
        ButtonAnswer boxes(QMessageBox::No);
        const qsizetype records = flash->addresses().size();
        dragFirstSwitch(300);
        QCOMPARE(boxes.boxes.size(), 0);
        QCOMPARE(flash->addresses().size(), records + 1);
        QCOMPARE(flashedImage(*flash, matrixImage()), matrixImage());

        if (otherPort) {
            openPort(otherBoard.devicePath().toLatin1());
        } else {
            openPort("mockup");
            openPort(bench.board.devicePath().toLatin1());
        }
        QVERIFY(applet().ui->cbAutoupdate->isChecked());
        SimFlashLoader &target = otherPort ? *otherFlash : *flash;
        const qsizetype targetRecords = target.addresses().size();
        dragFirstSwitch(700);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().title, QStringLiteral("Autoupdate"));
        QCOMPARE(boxes.boxes.first().text, AutoupdateQuestion);
        QVERIFY(!applet().ui->cbAutoupdate->isChecked());
        QVERIFY(applet().ui->pbUpdate->isEnabled());
        QCOMPARE(target.addresses().size(), targetRecords);
    }

    void cleanupTestCase()
    {
        bench.stop();
        otherBoard.stop();
    }

private:
    ProgramBench bench;
    std::shared_ptr<SimPixelChain> chain = std::make_shared<SimPixelChain>(QList<int> { 5 });
    std::shared_ptr<SimFlashLoader> flash = std::make_shared<SimFlashLoader>();
    SimulatedBoard otherBoard;
    std::shared_ptr<SimPixelChain> otherChain = std::make_shared<SimPixelChain>(QList<int> { 5 });
    std::shared_ptr<SimFlashLoader> otherFlash = std::make_shared<SimFlashLoader>();
};

QTEST_MAIN(TestL507Autoupdate)
#include "tst_l507_autoupdate.moc"
