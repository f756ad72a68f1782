// The firmware update end to end: the update window, the board link and the
// simulated board's loader on a pseudo-terminal.
#include "board/Bootloader.h"
#include "board/ControlBoard.h"
#include "board/FlashRecord.h"
#include "tests/support/RecordingLinkHost.h"
#include "tests/support/SimFlashLoader.h"
#include "tests/support/SimulatedBoard.h"

#include "HexText.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace HexText;

namespace {

// Answers every message box and keeps its text.
class BoxAnswerer : public QObject
{
public:
    QStringList seen;
    BoxAnswerer()
    {
        // A message box run with exec() keeps click() from returning, but its nested event loop
        // still serves this timer, so the box is answered from inside the click. done() hides the
        // box, and the visibility test keeps the next tick from recording it twice.
        connect(&timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    seen.append(box->text());
                    box->done(QMessageBox::Ok);
                }
        });
        timer.start(5);
    }
    // Declared after seen and so destroyed before it: no tick can append to a list that is already
    // gone.
    QTimer timer;
};

} // namespace

class tst_BootloaderBoard : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedBoard> sim;
    // The board gets this as a raw pointer. cleanup() leaves the host alone, and the next init()
    // replaces it when the old board is already gone.
    std::unique_ptr<RecordingLinkHost> host;
    std::unique_ptr<ControlBoard> board;
    // Kept here as well as attached to the simulated board, so that a test can script a refusal
    // beforehand and read the written blocks afterwards.
    std::shared_ptr<SimFlashLoader> loader;
    std::unique_ptr<Bootloader> window;
    QTemporaryDir dir;

    QString messages() const { return window->findChild<QPlainTextEdit*>("teMessages")->toPlainText(); }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false")); }

    void init()
    {
        sim = std::make_unique<SimulatedBoard>();
        loader = std::make_shared<SimFlashLoader>();
        SimFlashLoader::attach(*sim, loader);
        QVERIFY(sim->start());
        host = std::make_unique<RecordingLinkHost>();
        board = std::make_unique<ControlBoard>(host.get());
        QVERIFY(board->connectBoard(sim->devicePath()));
        // Drops the lines that connecting caused. The tests compare the whole list or its length,
        // so a leftover line would break them.
        sim->clearReceived();
        window = std::make_unique<Bootloader>();
        window->setBoard(board.get());
        // The owner's question, answered Yes.
        window->setFlashQuestion([](const QString&) { return true; });
        window->setRestartQuestion([](const QString&) { return true; });

        const QString file = dir.filePath("small.hex");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file places the data at 0x00450000, yet the tests expect it at 0x80050000: the
        // address in the file does not decide where the board writes.
        f.write(image(0x00450000, pattern(300)));
        f.close();
        QVERIFY(window->loadHex(file));
    }

    void cleanup()
    {
        // Users go before what they use: the window was given the board, and the board is
        // connected to the simulated board's device.
        window.reset();
        board.reset();
        sim.reset();
    }

    void sendsImage()
    {
        BoxAnswerer boxes;
        window->findChild<QPushButton*>("pbFlash")->click();
        QVERIFY2(loader->faults().isEmpty(), qPrintable(loader->faults().join(", ")));
        QVERIFY(boxes.seen.isEmpty());

        const QByteArray data = pattern(300);
        // Each line is the command, then address, CRC and length as eight hex digits each, then
        // the data in hex. The 300 bytes split into 256 (0x100) and 44 (0x2c), so the second
        // address is 0x100 higher. The closing line loses its final CR because received lines are
        // kept without it.
        const QList<QByteArray> expected{
            "set flash=80050000" + QByteArray::number(FlashRecord::crc(data.left(256)), 16).rightJustified(8, '0')
                + "00000100" + data.left(256).toHex(),
            "set flash=80050100" + QByteArray::number(FlashRecord::crc(data.mid(256)), 16).rightJustified(8, '0')
                + "0000002c" + data.mid(256).toHex(),
            FlashRecord::closingLine().chopped(1),
        };
        QCOMPARE(sim->receivedLines(), expected);
        // value() gives an empty array for an address that was not written, so a missing block
        // fails the comparison.
        QCOMPARE(loader->written().value(0x80050000) + loader->written().value(0x80050100), data);
        QVERIFY(messages().endsWith("Finished.\n Please restart MCU! it can take up to 10 seconds "));
    }

    void refusedRecordStops()
    {
        BoxAnswerer boxes;
        // Refuses the first of two records. Its address is still listed by the loader, and the
        // line count of 1 shows that neither the second record nor the closing one followed.
        loader->refuseRecord(0);
        window->findChild<QPushButton*>("pbFlash")->click();
        QCOMPARE(boxes.seen, QStringList{"Some error during sending appears"});
        QCOMPARE(loader->addresses(), QList<quint32>{0x80050000});
        QCOMPARE(sim->lineCount(), 1);
        QVERIFY(!messages().contains("Finished."));
    }

    void restart()
    {
        window->findChild<QPushButton*>("pbRestart")->click();
        QVERIFY(messages().endsWith("Restart sent: the board restarts, which can take up to 10 seconds."));
        QTRY_COMPARE(sim->resetCount(), 1);

        // With the link down the restart cannot go out, and the window
        // says so, never "restarted".
        board->disconnectBoard(ControlBoard::ReasonByUser);
        BoxAnswerer boxes;
        window->findChild<QPushButton*>("pbRestart")->click();
        QVERIFY(messages().endsWith("Not restarted: the restart could not be sent to the board."));
        QCOMPARE(boxes.seen, QStringList{"The board could not be restarted: the restart could not be sent to it."});
        // Gives a stray reset time to arrive. The count stays at 1 from the first half of the
        // test.
        QTest::qWait(50);
        QCOMPARE(sim->resetCount(), 1);
    }

    // After "Yes" to the compatibility question the link carries nothing but
    // the updater's lines until the window closes: the image and the restart
    // go to the board, a line of anyone else does not.
    void updaterGoesWhileTheLinkWaitsForIt()
    {
        // The identification and the host's answer have to be set before connecting, because the
        // board must already be held when connectBoard() returns.
        sim->setIdentification("Corvane Devices,GENERIC,0x1044A,Mon Aug 26 10:00:00 2024");
        host->acceptUpdate = true;
        QVERIFY(board->connectBoard(sim->devicePath()));
        QCOMPARE(host->firmwareUpdates, 1);
        QVERIFY(board->isHeldForUpdate());
        sim->clearReceived();
        // Refused before it reaches the wire: the count of 3 below has no room for this line.
        QVERIFY(!board->transaction("get A"));

        BoxAnswerer boxes;
        window->findChild<QPushButton*>("pbFlash")->click();
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(loader->written().value(0x80050000) + loader->written().value(0x80050100), pattern(300));
        QCOMPARE(sim->lineCount(), 3); // two records and the closing one
        window->findChild<QPushButton*>("pbRestart")->click();
        QTRY_COMPARE(sim->resetCount(), 1);
        // Sending the restart does not end the hold, and the refused line above was not counted as
        // an error. Closing the update window is what releases the link.
        QVERIFY(board->isHeldForUpdate());
        QCOMPARE(board->errorCount(), 0);
        host->closeUpdateWindow();
        QVERIFY(!board->isHeldForUpdate());
    }
};

QTEST_MAIN(tst_BootloaderBoard)
#include "tst_bootloader_board.moc"
