// The running program's board page on every road to a connection: MainApp
// as main() brings it up, the simulated board on a pseudo-terminal with a
// KXL40531 daughter board at position 5, the main window and the board page
// on screen. Whichever road led to the connection, the board's picture and
// its caption show on the page, and a click on the picture opens the board's
// applet. One program per process, so the roads run in order, each from the
// connection the one before it left.
#include <QtTest>

#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "applet/Applet.h"
#include "board/ControlBoard.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/Watchdog.h"
#include "tools/BoardPicture.h"
#include "tools/ClickableLabel.h"

using namespace std::chrono_literals;

namespace {

constexpr int BoardPosition = 5;

enum class Road { Automatic, ByHand, MockupThenBoard };

} // namespace

Q_DECLARE_METATYPE(Road)

class TestBoardPageRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureAfterEachRoad_data();
    void pictureAfterEachRoad();
    void cleanupTestCase();

private:
    // The page's pictures, each with its caption, that are not on screen.
    QStringList hiddenPictures() const;
    ClickableLabel *boardPicture() const;
    // The board stops answering until the program has noticed, then answers
    // again; the program makes the link again by itself.
    void dropAndComeBack();
    // Opens a port through the pipe, as a script does.
    void openThroughPipe(const QByteArray &port);

    ProgramBench bench;
    Applet *page = nullptr;
    Applet *boardApplet = nullptr;
};

void TestBoardPageRoads::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    const SimBoardFamily *family = SimBoardFamilies::find(QStringLiteral("KXL40531"));
    QVERIFY(family);
    bench.placeBoard(BoardPosition, *family);
    const QString failure = bench.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(QTest::qWaitForWindowExposed(bench.app->mainWindow()));
    page = MainApp::findApplet(QStringLiteral("MainForm"), MainApp::ByName);
    boardApplet = MainApp::findApplet(QStringLiteral("SpiBuck531_0"), MainApp::ByName);
    QVERIFY(page && boardApplet);
    QVERIFY(boardApplet->isActive());
    ControlBoard::Timing timing;
    timing.reconnectDelayMs = 200;
    bench.app->board()->setTiming(timing);
}

void TestBoardPageRoads::pictureAfterEachRoad_data()
{
    QTest::addColumn<Road>("road");
    QTest::newRow("automatic reconnection") << Road::Automatic;
    QTest::newRow("connect by hand") << Road::ByHand;
    QTest::newRow("mock-up, then a board") << Road::MockupThenBoard;
    // The page has been redrawn where it stands before: a second scan.
    QTest::newRow("a second automatic reconnection") << Road::Automatic;
}

void TestBoardPageRoads::pictureAfterEachRoad()
{
    QFETCH(Road, road);
    Watchdog watchdog(60s, "a road to the board");
    page->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(page->window()));

    switch (road) {
    case Road::Automatic: {
        const int link = bench.app->board()->linkNumber();
        dropAndComeBack();
        QCOMPARE(bench.app->board()->linkNumber(), link + 1);
        // The page stayed open over the reconnection: nobody opens it again.
        QVERIFY(page->container()->isVisible());
        break;
    }
    case Road::ByHand:
        fromEventLoop([this] { bench.app->closeConnection(); });
        QVERIFY(!bench.app->isConnected());
        openThroughPipe(bench.board.devicePath().toLatin1());
        // The disconnect closed the page; the user opens it again.
        page->showWindow();
        break;
    case Road::MockupThenBoard: {
        ButtonAnswer notice(QMessageBox::Ok); // "Software is in Mock-up mode."
        openThroughPipe("mockup");
        page->showWindow();
        QVERIFY(!page->findChildren<ClickableLabel *>().isEmpty());
        QCOMPARE(hiddenPictures(), QStringList {});
        openThroughPipe(bench.board.devicePath().toLatin1());
        page->showWindow();
        break;
    }
    }
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(page->findChildren<ClickableLabel *>().size(), 1);
    QCOMPARE(hiddenPictures(), QStringList {});
    ClickableLabel *picture = boardPicture();
    QVERIFY(picture);
    // A click below the caption lands on the picture (a hidden one is passed
    // over), and opens the applet.
    const QPoint below(picture->width() / 2, picture->height() - 5);
    QCOMPARE(page->childAt(picture->mapTo(page, below)), picture);
    QVERIFY(!boardApplet->container() || !boardApplet->container()->isVisible());
    QTest::mouseClick(picture, Qt::LeftButton, {}, below);
    QVERIFY(boardApplet->container() && boardApplet->container()->isVisible());
    boardApplet->hideWindow();
}

void TestBoardPageRoads::cleanupTestCase()
{
    Watchdog watchdog(60s, "the shut-down");
    bench.stop();
}

QStringList TestBoardPageRoads::hiddenPictures() const
{
    QStringList hidden;
    for (ClickableLabel *label : page->findChildren<ClickableLabel *>()) {
        const auto *caption = label->findChild<QLabel *>(QStringLiteral("lbCaption"));
        if (!label->isVisible() || !caption || !caption->isVisible())
            hidden.append(label->toolTip());
    }
    return hidden;
}

ClickableLabel *TestBoardPageRoads::boardPicture() const
{
    const QRect place = BoardPicture::lumatrixPlaces().at(BoardPosition);
    for (ClickableLabel *label : page->findChildren<ClickableLabel *>()) {
        const auto *caption = label->findChild<QLabel *>(QStringLiteral("lbCaption"));
        if (label->geometry() == place && caption && caption->text() == QLatin1String("POS 5  KXL40531"))
            return label;
    }
    return nullptr;
}

void TestBoardPageRoads::dropAndComeBack()
{
    bench.board.setAnswerLines(false);
    bench.board.setAnswerPing(false);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isEnabled(), 5000);
    bench.board.setAnswerLines(true);
    bench.board.setAnswerPing(true);
    // Resumed once its scan has drawn the board again.
    QTRY_VERIFY_WITH_TIMEOUT(bench.app->isConnected() && page->isEnabled(), 10000);
}

void TestBoardPageRoads::openThroughPipe(const QByteArray &port)
{
    QCOMPARE(pipeRequest("run\topen\ts" + port + '\n'), QByteArray("i1"));
    QVERIFY(bench.app->isConnected());
}

QTEST_MAIN(TestBoardPageRoads)
#include "tst_boardpage_roads.moc"
