// The matrix applet's board commands in the running program: "UPDATE" into
// the board's flash, "BAUDRATE" and "MAPENA", through the pipe with a real
// QLocalSocket client, on the simulated board opened as a serial port.
#include <QtTest>

#include "applet/AppletRegistry.h"
#include "board/FlashRecord.h"
#include "pixelbus/L507.h"
#include "tests/app/PixelBusProgram.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimFlashLoader.h"
#include "tests/support/Watchdog.h"
#include "ui_L507.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>

using namespace std::chrono_literals;

namespace {

constexpr quint32 AnimationArea = 0x800300FF;

} // namespace

class TestL507Upload : public QObject
{
    Q_OBJECT

    // The board lines that start so, since the last call.
    QByteArrayList takeLines(const QByteArray &start)
    {
        QByteArrayList lines;
        for (const QByteArray &line : bench.board.receivedLines()) {
            if (line.startsWith(start))
                lines.append(line);
        }
        bench.board.clearReceived();
        return lines;
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        SimFlashLoader::attach(bench.board, flash);
        const QString failure = startWithPixelChain(bench, chain);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(l507Applet);
        bench.board.clearReceived();
    }

    void init()
    {
        // No device has an address.
        for (const L507::DeviceControls &device : std::as_const(l507Applet->deviceControls))
            device.addressEdit->setText(QStringLiteral("-1"));
        bench.board.clearReceived();
    }

    void updateWritesTheFlash()
    {
        Watchdog watchdog(60s, "UPDATE into the board's flash");
        QCOMPARE(pipeRequest("run\tL507.UPDATE\n"), QByteArray("i1"));

        // "START", 50 ms, no device, one step, "END", then zeros.
        const QByteArray image = QByteArray("START\x32\x00\x01", 8) + "END";
        QCOMPARE(image.size(), 11);
        const QByteArray record = FlashRecord::line(AnimationArea, image + QByteArray(245, '\0'));
        QCOMPARE(record.size(), 547);
        QVERIFY(record.startsWith("set flash=800300ff"));
        // The board takes the line without its carriage return.
        QCOMPARE(takeLines("set "), QByteArrayList { record.chopped(1) });
        QCOMPARE(flash->written().value(AnimationArea).left(11), image);
        QVERIFY(flash->faults().isEmpty());
        QCOMPARE(l507Applet->ui->lbFlashSize->text(), QStringLiteral("Required flash size 11 B"));
        QCOMPARE(l507Applet->flashAddress, AnimationArea + 256);
        // Without Autoupdate nothing starts.
        QVERIFY(flash->animationStarts().isEmpty());
    }

    void refusedRecordStartsNothing()
    {
        Watchdog watchdog(60s, "UPDATE with a refused record");
        l507Applet->ui->cbAutoupdate->setChecked(true);
        QCOMPARE(pipeRequest("run\tL507.UPDATE\n"), QByteArray("i1"));
        QCOMPARE(flash->animationStarts(), QByteArrayList { "01" });
        QCOMPARE(takeLines("set l507animation="), QByteArrayList { "set l507animation=01" });

        flash->refuseNext();
        QCOMPARE(pipeRequest("run\tL507.UPDATE\n"), QByteArray("i0"));
        QCOMPARE(takeLines("set ").size(), 1);
        QCOMPARE(flash->animationStarts(), QByteArrayList { "01" });
        QCOMPARE(l507Applet->flashAddress, AnimationArea);
        l507Applet->ui->cbAutoupdate->setChecked(false);
    }

    // The board goes silent inside the upload: the record times out, the
    // request answers i0 without hanging and starts nothing; the next
    // upload goes through again.
    void silentBoardInsideTheUpload()
    {
        Watchdog watchdog(60s, "UPDATE on a silent board");
        l507Applet->ui->cbAutoupdate->setChecked(true);
        const int starts = int(flash->animationStarts().size());
        bench.board.queueFault(SimulatedBoard::Fault::Silent);
        QCOMPARE(pipeRequest("run\tL507.UPDATE\n"), QByteArray("i0"));
        QCOMPARE(takeLines("set l507animation="), QByteArrayList());
        QCOMPARE(int(flash->animationStarts().size()), starts);

        QCOMPARE(pipeRequest("run\tL507.UPDATE\n"), QByteArray("i1"));
        QCOMPARE(takeLines("set l507animation="), QByteArrayList { "set l507animation=01" });
        l507Applet->ui->cbAutoupdate->setChecked(false);
    }

    void busRate()
    {
        Watchdog watchdog(60s, "BAUDRATE");
        QCOMPARE(l507Applet->ui->cbBAUDRATE->currentIndex(), 0);
        QCOMPARE(pipeRequest("run\tL507.BAUDRATE\n"), QByteArray("i1"));
        QCOMPARE(takeLines("set "), QByteArrayList { "set SER2BAUD=125000" });
    }

    void mapenaStartsTheBoardsAnimation()
    {
        Watchdog watchdog(60s, "MAPENA");
        const int frames = int(chain->frames().size());
        QCOMPARE(pipeRequest("run\tL507.MAPENA\n"), QByteArray("i1"));
        QCOMPARE(takeLines("set "), QByteArrayList { "set l507animation=01" });
        QCOMPARE(int(chain->frames().size()), frames);
    }

    // A box of the user's is up when the request comes: the request waits
    // for it, sends nothing meanwhile, and runs once it has closed.
    void updateWhileABoxIsOpen()
    {
        Watchdog watchdog(60s, "UPDATE while a box is open");
        PipeClient client;
        QByteArrayList linesWhileOpen { "<box never seen>" };
        QByteArray replyWhileOpen;
        bool sent = false;
        QElapsedTimer sinceSent;
        Ticker ticker([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !replyWhileOpen.isEmpty())
                return;
            if (!sent) {
                sent = true;
                bench.board.clearReceived();
                QVERIFY(client.send("run\tL507.UPDATE\n"));
                sinceSent.start();
            } else if (sinceSent.elapsed() > 300) {
                linesWhileOpen = bench.board.receivedLines();
                replyWhileOpen = client.reply.isEmpty() ? QByteArray("none") : client.reply;
                box->done(QMessageBox::Ok);
            }
        });
        fromEventLoop([] { QMessageBox::information(nullptr, QStringLiteral("Box"), QStringLiteral("open")); });

        QCOMPARE(linesWhileOpen, QByteArrayList());
        QCOMPARE(replyWhileOpen, QByteArray("none"));
        QTRY_VERIFY_WITH_TIMEOUT(client.closed(), 10000);
        QCOMPARE(client.reply, QByteArray("i1"));
        QCOMPARE(takeLines("set flash=").size(), 1);
    }

    void cleanupTestCase() { bench.stop(); }

private:
    ProgramBench bench;
    std::shared_ptr<SimPixelChain> chain = std::make_shared<SimPixelChain>(QList<int> { 5 });
    std::shared_ptr<SimFlashLoader> flash = std::make_shared<SimFlashLoader>();
};

QTEST_MAIN(TestL507Upload)
#include "tst_l507_upload.moc"
