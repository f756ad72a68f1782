/*
 * Drives the firmware update window through its real buttons, with the board replaced by two
 * callbacks that record what would be sent. init() gives each test a new window, a link that
 * answers "flash:ok" unless m_replies says otherwise, and a prepared answer to the flash question.
 * A test then writes a HEX file to a temporary directory, loads it, clicks, and compares the lines
 * sent, the window's messages and the boxes shown. BoxAnswerer closes message boxes from a timer,
 * because a modal box would otherwise hold the test for good.
 */
#include "board/Bootloader.h"
#include "board/FlashRecord.h"

#include "HexText.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace HexText;

namespace {

// Answers every message box that comes up and keeps its title and text.
class BoxAnswerer : public QObject
{
public:
    // One entry for each box as "title|text"; a box without a title starts with "|".
    QStringList seen;

    BoxAnswerer()
    {
        // A modal box runs its own event loop, so this timer still fires while the code that
        // opened the box is waiting in it.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // Hidden boxes are passed over, so one that is closed but not yet deleted is not
                // recorded twice.
                if (box && box->isVisible()) {
                    seen.append(box->windowTitle() + "|" + box->text());
                    box->done(QMessageBox::Ok);
                }
            }
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

} // namespace

class tst_Bootloader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void window();
    void loadAndFlash();
    void refusedFileKeepsFlashDisabled();
    void failedRecordStopsUpdate_data();
    void failedRecordStopsUpdate();
    void refusedClosingRecordStillFinishes();
    void imageWithoutDataSaysWhyNothingIsSent();
    void sixteenByteFirstRecordIsRefused();
    void noLink();
    void flashAsksOnce_data();
    void flashAsksOnce();
    void restart_data();
    void restart();
    void restartQuestionDefaultsToNo_data();
    void restartQuestionDefaultsToNo();
    void versionBox();
    void heldBoardLine();

private:
    QString writeFile(const QString& name, const QByteArray& text);
    QString messages() const { return m_window->findChild<QPlainTextEdit*>("teMessages")->toPlainText(); }
    QPushButton* button(const char* name) const { return m_window->findChild<QPushButton*>(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<Bootloader> m_window;
    // Lines in the order sent; a restart adds "<reset>", so its place among the records shows too.
    QList<QByteArray> m_lines;
    QList<bool> m_working; // isWorking() as each line went out
    // Replies by the line's index, counted from 0; a line without an entry gets "flash:ok".
    QMap<int, QByteArray> m_replies;
    QStringList m_questions;
    bool m_flashAnswer = true;
    bool m_restartSent = true;
};

// Returns the full path. It ends the run with qFatal because QVERIFY returns without a value and
// cannot be used here. The file is closed when the function returns, so its bytes are written out
// before a test loads it.
QString tst_Bootloader::writeFile(const QString& name, const QByteArray& text)
{
    QFile f(m_dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write test file");
    return f.fileName();
}

void tst_Bootloader::init()
{
    m_lines.clear();
    m_working.clear();
    m_replies.clear();
    m_window = std::make_unique<Bootloader>();
    // The first callback stands for one line and its reply, the second for the restart. The line
    // callback returns true throughout, so the tests bring about a failure by the reply's text
    // alone.
    m_window->setLink(
        [this](const QByteArray& line, QByteArray* reply) {
            // Taken before the line is appended, so the first line has index 0.
            const int i = int(m_lines.size());
            m_lines.append(line);
            m_working.append(m_window->isWorking());
            m_window->close(); // refused while the records go out
            *reply = m_replies.value(i, "flash:ok");
            return true;
        },
        [this] {
            m_lines.append("<reset>");
            m_working.append(m_window->isWorking());
            return m_restartSent;
        });
    m_questions.clear();
    m_flashAnswer = true;
    m_restartSent = true;
    // Takes the place of a dialog: the question is kept for comparison and answered from
    // m_flashAnswer.
    m_window->setFlashQuestion([this](const QString& text) {
        m_questions.append(text);
        return m_flashAnswer;
    });
}

void tst_Bootloader::window()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("FIRMWARE Update"));
    QCOMPARE(m_window->size(), QSize(518, 163));
    QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
    QVERIFY(!button("pbFlash")->isEnabled());
    // The built-in image may or may not exist on the machine running the test, so the button is
    // compared with the file's presence and not with a fixed value.
    QCOMPARE(button("pbDefault")->isEnabled(), QFile::exists(Bootloader::BuiltInImage));
}

void tst_Bootloader::loadAndFlash()
{
    BoxAnswerer boxes;
    m_window->show();
    // 300 bytes make two flash records, 256 and 44 bytes, and with the closing line three lines
    // are sent. The image's address 0x00450000 goes out as 0x80050000, and the second record lies
    // 0x100 further on.
    const QString file = writeFile("fw.hex", image(0x00450000, pattern(300)));
    QVERIFY(m_window->loadHex(file));
    QCOMPARE(m_window->imageSize(), 300);
    QVERIFY(button("pbFlash")->isEnabled());
    QVERIFY(messages().contains("File loaded ::" + file));

    button("pbFlash")->click();
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(m_lines.size(), 3);
    QCOMPARE(m_lines[0], FlashRecord::line(0x80050000, pattern(256)));
    QCOMPARE(m_lines[1], FlashRecord::line(0x80050100, pattern(300).mid(256)));
    QCOMPARE(m_lines[2], FlashRecord::closingLine());
    // Working while the records go out (events are processed between them).
    QCOMPARE(m_working, QList<bool>(3, true));
    QVERIFY(!m_window->isWorking());
    // The link tried to close the window at each line; it is still visible, so those attempts were
    // refused. The close() that follows must work again.
    QVERIFY(m_window->isVisible());
    m_window->close();
    QVERIFY(!m_window->isVisible());
    auto* bar = m_window->findChild<QProgressBar*>("progressBar");
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(messages().contains("Flash..."));
    QVERIFY(messages().endsWith("Finished.\n Please restart MCU! it can take up to 10 seconds "));
    QVERIFY(button("pbFlash")->isEnabled());
}

void tst_Bootloader::refusedFileKeepsFlashDisabled()
{
    BoxAnswerer boxes;
    // A good file comes first, so Flash is enabled and the bad file has to take that back along
    // with the loaded image.
    QVERIFY(m_window->loadHex(writeFile("good.hex", image(0, pattern(64)))));
    QByteArray bad = image(0, pattern(64));
    // Matches the second data record: length 10, address 0010, type 00. The last digit goes up by
    // one, so the record's bytes add up to 1 and not to 0 modulo 256.
    bad.replace(":10001000", ":10001001"); // address changed, checksum not
    QVERIFY(!m_window->loadHex(writeFile("bad.hex", bad)));
    QCOMPARE(boxes.seen, QStringList{"Error|bad HEX file format!"});
    QVERIFY(!button("pbFlash")->isEnabled());
    QCOMPARE(m_window->imageSize(), 0);
    QVERIFY(messages().contains("checksum error"));

    // click() does nothing on a disabled button, so no line may reach the link.
    button("pbFlash")->click();
    QVERIFY(m_lines.isEmpty());

    QVERIFY(!m_window->loadHex(m_dir.filePath("missing.hex")));
    QVERIFY(!button("pbFlash")->isEnabled());
}

void tst_Bootloader::failedRecordStopsUpdate_data()
{
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("sent");
    // 600 bytes go out as 256, 256 and 88, at indexes 0 to 2. A refusal at index 1 therefore ends
    // the update after two lines, one at index 2 after three.
    QTest::newRow("second record") << 1 << 2;
    QTest::newRow("short last record") << 2 << 3;
}

void tst_Bootloader::failedRecordStopsUpdate()
{
    QFETCH(int, failing);
    QFETCH(int, sent);
    BoxAnswerer boxes;
    QVERIFY(m_window->loadHex(writeFile("fw.hex", image(0, pattern(600)))));
    m_replies[failing] = "flash:err";
    button("pbFlash")->click();
    QCOMPARE(m_lines.size(), sent);
    // The closing line must not follow a failed record; its absence is what tells this case from a
    // finished update.
    QVERIFY(!m_lines.contains(FlashRecord::closingLine()));
    QCOMPARE(boxes.seen, QStringList{"|Some error during sending appears"});
    QVERIFY(messages().endsWith("Error"));
    QVERIFY(!messages().contains("Finished."));
}

// The image went over; the closing record's refusal is a warning, and the
// window still says the update has finished and the board wants a restart.
void tst_Bootloader::refusedClosingRecordStillFinishes()
{
    BoxAnswerer boxes;
    QVERIFY(m_window->loadHex(writeFile("fw.hex", image(0, pattern(600)))));
    // Index 3 is the closing record, after the three data records of 600 bytes.
    m_replies[3] = "flash:err";
    button("pbFlash")->click();
    QCOMPARE(m_lines.size(), 4);
    QCOMPARE(m_lines.last(), FlashRecord::closingLine());
    QCOMPARE(boxes.seen, QStringList{"|Some error during sending appears"});
    QVERIFY(messages().endsWith("Finished.\n Please restart MCU! it can take up to 10 seconds "));
    QVERIFY(!messages().contains("Error"));
}

// A file of an end-of-file record alone loads, but Flash has nothing to
// send and says so.
void tst_Bootloader::imageWithoutDataSaysWhyNothingIsSent()
{
    BoxAnswerer boxes;
    QVERIFY(m_window->loadHex(writeFile("empty.hex", ":00000001FF\r\n")));
    // A size of 0 does not mean that no file is loaded: here the load succeeded and Flash can be
    // pressed.
    QCOMPARE(m_window->imageSize(), 0);
    QVERIFY(messages().contains("File loaded ::"));
    button("pbFlash")->click();
    QVERIFY(m_lines.isEmpty());
    QVERIFY(boxes.seen.isEmpty());
    QVERIFY2(messages().endsWith("Nothing to write: the file loaded holds no data"), qPrintable(messages()));
}

// The loader's own rule on the first record reaches the window as a
// refused file.
void tst_Bootloader::sixteenByteFirstRecordIsRefused()
{
    BoxAnswerer boxes;
    // The record is correct in itself. Files made by image() load because a two-byte address
    // record comes before their 16-byte data records.
    QVERIFY(!m_window->loadHex(writeFile("long.hex", record(0, 0, pattern(16)) + endOfFile())));
    QCOMPARE(boxes.seen, QStringList{"Error|bad HEX file format!"});
    QVERIFY(!button("pbFlash")->isEnabled());
}

void tst_Bootloader::noLink()
{
    BoxAnswerer boxes;
    // A window of its own, since init() has already given m_window a link. It has no flash
    // question either, yet the box reports the missing link.
    Bootloader window;
    QVERIFY(window.loadHex(writeFile("fw.hex", image(0, pattern(10)))));
    window.findChild<QPushButton*>("pbFlash")->click();
    QCOMPARE(boxes.seen, QStringList{"|CVMCU board is not connected!"});
}

// Flash asks once before it writes the board's flash; No sends nothing and
// says so. A window given no question writes nothing either.
void tst_Bootloader::flashAsksOnce_data()
{
    QTest::addColumn<int>("answer"); // 1 Yes, 0 No, -1 no question given
    QTest::newRow("Yes") << 1;
    QTest::newRow("No") << 0;
    QTest::newRow("no question") << -1;
}

void tst_Bootloader::flashAsksOnce()
{
    QFETCH(int, answer);
    BoxAnswerer boxes;
    m_flashAnswer = answer == 1;
    // An empty function takes away the question that init() installed.
    if (answer < 0)
        m_window->setFlashQuestion({});
    QVERIFY(m_window->loadHex(writeFile("fw.hex", image(0, pattern(300)))));
    button("pbFlash")->click();
    QCOMPARE(m_questions.size(), answer < 0 ? 0 : 1);
    if (answer >= 0)
        QCOMPARE(m_questions.first(), QStringLiteral("Write the loaded image (300 bytes) into the board's flash?\n"
                                                     "The firmware it holds now is replaced."));
    QCOMPARE(m_lines.size(), answer == 1 ? 3 : 0);
    QVERIFY(boxes.seen.isEmpty());
    // Checked in both directions: the text must end the messages for No and for a missing
    // question, and must not after Yes.
    QCOMPARE(messages().endsWith("Not written: the board keeps its firmware."), answer != 1);
}

// Restart asks first; No leaves the board running and says so; a restart
// that could not be sent is told in the window and in a box, never as done.
void tst_Bootloader::restart_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("boxes");
    // "sent" has no effect in this row, because after No the restart callback is not reached.
    QTest::newRow("answered No") << false << true << QList<QByteArray>{}
                                 << "Not restarted: the board runs on." << QStringList{};
    QTest::newRow("restarted") << true << true << QList<QByteArray>{"<reset>"}
                               << "Restarting...\nRestart sent: the board restarts, which can take up to 10 seconds."
                               << QStringList{};
    QTest::newRow("not sent") << true << false << QList<QByteArray>{"<reset>"}
                              << "Restarting...\nNot restarted: the restart could not be sent to the board."
                              << QStringList{"|The board could not be restarted: the restart could not be sent to it."};
}

void tst_Bootloader::restart()
{
    QFETCH(bool, yes);
    QFETCH(bool, sent);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QString, message);
    QFETCH(QStringList, boxes);
    QStringList asked;
    m_window->setRestartQuestion([&](const QString& text) {
        asked.append(text);
        return yes;
    });
    m_restartSent = sent;
    BoxAnswerer answerer;
    button("pbRestart")->click();
    QCOMPARE(asked, QStringList{"Restart the board now?\nWhatever it runs stops, and it is away for up to 10 seconds."});
    QCOMPARE(m_lines, lines);
    // The window counts as working during the restart callback too, and must be free again once
    // the click returns.
    QCOMPARE(m_working, QList<bool>(lines.size(), true));
    QVERIFY(!m_window->isWorking());
    // Compares the whole text, so a message too many fails as well as a wrong one.
    QCOMPARE(messages(), message);
    QCOMPARE(answerer.seen, boxes);
}

// The window's own question: No is the default button, and Escape answers
// No as well; only Yes restarts.
void tst_Bootloader::restartQuestionDefaultsToNo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("restarted");
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Y for Yes") << int(Qt::Key_Y) << true;
}

void tst_Bootloader::restartQuestionDefaultsToNo()
{
    QFETCH(int, key);
    QFETCH(bool, restarted);
    m_window->show();
    QString title;
    // Has to be set up before the click, which does not return until the box is answered; the
    // timer fires inside the box's event loop.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        // The Yes row presses the button itself, while Return and Escape go to the box as keys, so
        // they test its own handling.
        if (key == Qt::Key_Y)
            box->button(QMessageBox::Yes)->click();
        else
            QTest::keyClick(box, Qt::Key(key));
    });
    button("pbRestart")->click();
    QCOMPARE(title, m_window->windowTitle());
    QCOMPARE(m_lines, restarted ? QList<QByteArray>{"<reset>"} : QList<QByteArray>{});
}

void tst_Bootloader::versionBox()
{
    QList<bool> stored;
    // Setting the state must neither call back nor write a message: two clicks give exactly two
    // stored values and two lines.
    m_window->setIgnoreVersion(false, [&](bool ignore) { stored.append(ignore); });
    auto* box = m_window->findChild<QCheckBox*>("cbVersionIgnore");
    box->click();
    box->click();
    QCOMPARE(stored, (QList<bool>{true, false}));
    QCOMPARE(messages(),
             QStringLiteral("Compatibility checking is DISABLED\nCompatibility checking is ENABLED"));

    m_window->setIgnoreVersion(true, {});
    // A set state shows in the check box even when no callback is given.
    QVERIFY(box->isChecked());
}

// While the board waits for the window, a line under the progress bar says
// so, whole and inside the window, which grows by it; the window's other
// parts keep their room. Without the hold the line is gone and the window
// has its own size again.
void tst_Bootloader::heldBoardLine()
{
    m_window->show();
    // The geometry compared below is settled only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto* line = m_window->findChild<QLabel*>("lbBoardWaits");
    QVERIFY(line);
    auto* progress = m_window->findChild<QProgressBar*>();
    QVERIFY(!m_window->holdsBoard());
    QVERIFY(!line->isVisible());
    // Kept from before the line appears, to show later that the bar was not squeezed to make room
    // for it.
    const int progressHeight = progress->height();

    m_window->setHoldsBoard(true);
    QVERIFY(m_window->holdsBoard());
    // Retried because the layout may take effect only when later events are processed.
    QTRY_VERIFY(line->isVisible());
    QCOMPARE(line->text(),
             QStringLiteral("The board waits for this update. Closing the window uses the board as it is."));
    QCOMPARE(m_window->width(), 518);
    QVERIFY(m_window->height() > 163);
    QTRY_VERIFY(m_window->rect().contains(line->geometry()));
    // The label needs this height at its present width; any less would cut off wrapped text.
    QVERIFY(line->height() >= line->heightForWidth(line->width()));
    // QRect::bottom() is the last row inside the bar, y + height - 1, so a line just beneath it
    // passes.
    QVERIFY(line->y() >= progress->geometry().bottom());
    QCOMPARE(progress->height(), progressHeight);

    m_window->setHoldsBoard(false);
    QVERIFY(!line->isVisible());
    // The same size as window() expects of a new window, so none of the added height may remain.
    QCOMPARE(m_window->size(), QSize(518, 163));
}

// Creates the QApplication that the widgets need before the test object is made.
QTEST_MAIN(tst_Bootloader)
#include "tst_bootloader.moc"
