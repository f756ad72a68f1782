/*
 * Follows a log line to every place it can reach: the list row, the daily file, the clipboard, the
 * tones and the status button. Each test gets a new Logs from init(), with the day's file removed
 * and the recorded tones cleared, and cleanup() deletes it again. The file has a line at once,
 * while the list's model takes the waiting lines together on the next turn of the event loop, so
 * where a test calls processEvents() is part of what it checks. Files go to a temporary directory
 * that is the current one for the whole run.
 */
#include <QtTest>

#include <QCheckBox>
#include <QClipboard>
#include <QMutex>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "applet/ApplicationFont.h"
#include "applet/Logs.h"
#include "tests/support/FormCheck.h"
#include "board/Beeper.h"
#include "controls/HtmlListBox.h"


namespace {

// Records the tones the beeper would play.
struct ToneRecorder
{
    // Guards tones, since the sink may append from another thread than the one the test reads on.
    QMutex lock;
    QList<Beeper::Tone> tones;

    void install()
    {
        // The sink keeps a pointer to this recorder, so the recorder must stay in place until
        // cleanupTestCase() sets an empty sink.
        Beeper::setSink([this](const Beeper::Tone &tone) {
            QMutexLocker locker(&lock);
            tones.append(tone);
        });
    }
    // Waits up to 5000 ms for the beeper before it takes the lock; waiting with the lock held
    // would block the sink. It returns a copy and clears nothing, so a second call in the same
    // test also gives the tones of the first.
    QList<Beeper::Tone> played()
    {
        Beeper::waitUntilIdle(5000);
        QMutexLocker locker(&lock);
        return tones;
    }
};

QByteArray readFile(const QString &path)
{
    // Opened without text mode, so the bytes compare exactly as written. A file that cannot be
    // opened gives the same empty result as an empty one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestLogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // An ordinary test although it stands among the fixture's slots: init() runs before it, so
    // logs is set.
    void textsFit();
    void init();
    void cleanup();
    void cleanupTestCase();

    void levelColours_data();
    void levelColours();
    void rowFormat();
    void errorLineHasPrefixAndBeeps();
    void noBeepWithoutErrorOrSound();
    void burstOfErrorsSoundsOnce();
    void dailyFileLines();
    void fileAppendsAcrossToggles();
    void clearKeepsFile();
    void outsideTextIsEscaped_data();
    void outsideTextIsEscaped();
    void copyAndCopyAll();
    void logCommand_data();
    void logCommand();
    void hiddenLogMarksStatusButton();
    void followsNewestRowOncePerTurn();
    void selectedErrorRowReadsOnTheSelection();
    void linesOfATurnAreOneInsertion();
    void keepsTheNewestLinesFileTakesAll();
    void copyAllCopiesTheHeldRows();
    void copyCopiesTheCurrentRowWhileRowsWait_data();
    void copyCopiesTheCurrentRowWhileRowsWait();
    void lineFromWorkerThreadArrivesInOrder();

private:
    void deleteLogs();

    // Removed with the test object, after cleanupTestCase() has made previousDir current again.
    QTemporaryDir dir;
    QString previousDir;
    ToneRecorder recorder;
    Logs *logs = nullptr;
};

void TestLogs::initTestCase()
{
    QVERIFY(dir.isValid());
    previousDir = QDir::currentPath();
    // The daily file goes to the current directory.
    QVERIFY(QDir::setCurrent(dir.path()));
    // Set before the first Logs is made, so that its tones reach the recorder.
    recorder.install();
    ApplicationFont::install();
}

// Every text of the log applet fits its widget in the program's font.
void TestLogs::textsFit()
{
    // Whether a text fits can be judged only in the program's font, so the test is skipped without
    // it.
    if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QCOMPARE(FormCheck::clippedTexts(*logs), QStringList());
}

void TestLogs::init()
{
    // Each test starts without a daily file. The result is ignored, as there is often no file to
    // remove.
    QFile::remove(Logs::fileNameFor(QDate::currentDate()));
    logs = new Logs;
    // Called only for its wait: tones left from the test before must arrive first, or they would
    // land in the cleared list. It must also come before the lock below, which played() takes
    // itself and which is not recursive.
    recorder.played();
    QMutexLocker locker(&recorder.lock);
    recorder.tones.clear();
}

void TestLogs::cleanup()
{
    deleteLogs();
}

// No main window takes the dock here: it is the fixture's, and it takes the
// applet with it.
void TestLogs::deleteLogs()
{
    if (logs)
        delete logs->container();
    // The applet went with its container, so the pointer must not be kept; null also makes a
    // second call do nothing.
    logs = nullptr;
}

void TestLogs::cleanupTestCase()
{
    // Drops the sink's pointer to the recorder before the beeper is shut down.
    Beeper::setSink({});
    Beeper::shutdown();
    QDir::setCurrent(previousDir);
}

// Negative levels give red and 0 black. In the rows from 101 to 119 the level less 100 is the
// number of a Qt::GlobalColor: 107 gives 7, Qt::red, and 114 gives 14, Qt::darkGreen. The rows
// from 1 to 100 have no colour, and 1000 has one of its own.
void TestLogs::levelColours_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("colour");
    QTest::newRow("-1") << -1 << "red";
    QTest::newRow("-1000") << -1000 << "red";
    QTest::newRow("0") << 0 << "black";
    QTest::newRow("1") << 1 << "";
    QTest::newRow("50") << 50 << "";
    QTest::newRow("100") << 100 << "";
    QTest::newRow("101 color1") << 101 << "#000000";
    QTest::newRow("102 black") << 102 << "#000000";
    QTest::newRow("103 white") << 103 << "#ffffff";
    QTest::newRow("104 darkGray") << 104 << "#808080";
    QTest::newRow("105 gray") << 105 << "#a0a0a4";
    QTest::newRow("107 red") << 107 << "#ff0000";
    QTest::newRow("109 blue") << 109 << "#0000ff";
    QTest::newRow("110 cyan") << 110 << "#00ffff";
    QTest::newRow("114 darkGreen") << 114 << "#008000";
    QTest::newRow("118 darkYellow") << 118 << "#808000";
    QTest::newRow("119 transparent") << 119 << "#000000";
    QTest::newRow("1000") << 1000 << "#800000";
}

void TestLogs::levelColours()
{
    QFETCH(int, level);
    QFETCH(QString, colour);
    QCOMPARE(Logs::levelColour(level), colour);
    logs->slot_addLog(level, QStringLiteral("x"));
    // The list's count() and itemText() include lines that still wait for the model, so the row
    // can be read without a turn of the event loop.
    const QString row = logs->list()->itemText(logs->list()->count() - 1);
    QVERIFY2(row.contains(QStringLiteral("<font color=\"%1\"> x</font>").arg(colour)),
             qPrintable(row));
}

void TestLogs::rowFormat()
{
    const QDateTime when(QDate(2024, 12, 3), QTime(14, 17, 16));
    // The message first, an error's level, date and time after it.
    QCOMPARE(Logs::rowText(-1, QStringLiteral("x"), when),
             QStringLiteral("<font color=\"red\"> x</font> <font color=\"#808080\">C(-1) [Tue Dec 3 14:17:16 2024]</font>"));
    // The day and month names are English whatever the locale.
    const QLocale before;
    // A locale with other day and month names; before holds the default that was in force until
    // now.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = Logs::rowText(-2, QStringLiteral("x"), QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)));
    // Restored before the result is checked, because a failed check returns from the test and
    // would leave German in force for the tests after it.
    QLocale::setDefault(before);
    QVERIFY2(german.endsWith(QStringLiteral("C(-2) [Wed Mar 4 09:05:07 2026]</font>")), qPrintable(german));
    QCOMPARE(Logs::rowText(0, QStringLiteral("x"), when),
             QStringLiteral("<font color=\"black\"> x</font>"));
    // The file's form has the level for every line, also one that is no error, and no date.
    QCOMPARE(Logs::fileLine(-1, QStringLiteral("x")), QByteArray("C(-1)  ::: x \n"));
    QCOMPARE(Logs::fileLine(114, QStringLiteral("SPILEDCS1DATA=02ff00")),
             QByteArray("C(114)  ::: SPILEDCS1DATA=02ff00 \n"));
    QCOMPARE(Logs::fileNameFor(QDate(2026, 3, 4)), QStringLiteral("20260304.log"));
}

void TestLogs::errorLineHasPrefixAndBeeps()
{
    // The stamp has whole seconds only: a line logged at 14:17:16.900 reads 14:17:16, which is
    // earlier than the moment the test began. The second taken off here allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    logs->slot_addLog(-1, QStringLiteral("SpiL552:Spi register write error"));
    const QString row = logs->list()->itemText(0);
    // Anchored at both ends, so nothing else may stand in the row; the one capture is the text
    // between the square brackets.
    const QRegularExpressionMatch stamp
        = QRegularExpression(QStringLiteral("^<font color=\"red\"> SpiL552:Spi register write error</font> "
                                            "<font color=\"#808080\">C\\(-1\\) \\[([^\\]]+)\\]</font>$"))
              .match(row);
    QVERIFY2(stamp.hasMatch(), qPrintable(row));
    // The local date and time of the line, in the toolkit's text form.
    const QDateTime when = QDateTime::fromString(stamp.captured(1), Qt::TextDate);
    QVERIFY2(when.isValid() && when >= before && when <= QDateTime::currentDateTime().addSecs(1),
             qPrintable(stamp.captured(1)));

    const QList<Beeper::Tone> expected = {{1000, 100}, {1200, 200}, {2000, 100}};
    QCOMPARE(recorder.played(), expected);
}

void TestLogs::noBeepWithoutErrorOrSound()
{
    // None of the three may sound: 0 and 1000 are not negative, and the error comes with the sound
    // box unchecked. All three still become rows.
    logs->slot_addLog(0, QStringLiteral("ok"));
    logs->slot_addLog(1000, QStringLiteral("report"));
    logs->sound()->setChecked(false);
    logs->slot_addLog(-1, QStringLiteral("quiet error"));
    QVERIFY(recorder.played().isEmpty());
    QCOMPARE(logs->list()->count(), 3);
}

// Error lines that come while the tones sound add none; once they have
// ended, the next error line sounds them again.
void TestLogs::burstOfErrorsSoundsOnce()
{
    const QList<Beeper::Tone> once = {{1000, 100}, {1200, 200}, {2000, 100}};
    for (int i = 0; i < 50; ++i)
        logs->slot_addLog(-1, QStringLiteral("error %1").arg(i));
    QCOMPARE(recorder.played(), once);
    // The recorder's sink returns at once, so the time the tones would sound, 100 + 200 + 100 ms,
    // is waited out here with 20 ms to spare.
    QTest::qWait(100 + 200 + 100 + 20);
    logs->slot_addLog(-1, QStringLiteral("later error"));
    // The recorder still holds the first three tones, so six are expected in all.
    QCOMPARE(recorder.played(), once + once);
    QCOMPARE(logs->list()->count(), 51);
}

void TestLogs::dailyFileLines()
{
    const QString name = Logs::fileNameFor(QDate::currentDate());
    QCOMPARE(logs->fileName(), name);
    QCOMPARE(logs->saveBox()->text(), name);
    QVERIFY(!logs->saveBox()->isChecked());

    // Logged with the box unchecked, and not written later either: the contents expected below
    // begin with the next line.
    logs->slot_addLog(0, QStringLiteral("before saving"));
    QVERIFY(!QFile::exists(name));

    logs->saveBox()->setChecked(true);
    logs->slot_addLog(-1, QStringLiteral("x"));
    logs->slot_addLog(109, QStringLiteral("set SPILEDCS1DATA=02<8000>"));
    // The é is expected as the single byte e9, its Latin-1 code; UTF-8 would give two bytes.
    logs->slot_addLog(0, QStringLiteral("<b>bold</b> caf\u00e9"));
    // Written and flushed at once, without colour, prefix or escaping.
    QCOMPARE(readFile(name), QByteArray("C(-1)  ::: x \n"
                                        "C(109)  ::: set SPILEDCS1DATA=02<8000> \n"
                                        "C(0)  ::: <b>bold</b> caf\xe9 \n"));
}

void TestLogs::fileAppendsAcrossToggles()
{
    const QString name = logs->fileName();
    logs->saveBox()->setChecked(true);
    logs->slot_addLog(0, QStringLiteral("one"));
    logs->saveBox()->setChecked(false);
    logs->slot_addLog(0, QStringLiteral("not saved"));
    // Checking the box again must continue the file; if it were opened afresh, "one" would be
    // lost.
    logs->saveBox()->setChecked(true);
    logs->slot_addLog(0, QStringLiteral("two"));
    // Deleted and made again by hand, since init() would remove the file that the new Logs has to
    // append to.
    deleteLogs();

    // A new run appends to the day's file.
    logs = new Logs;
    logs->saveBox()->setChecked(true);
    logs->slot_addLog(0, QStringLiteral("three"));
    QCOMPARE(readFile(name), QByteArray("C(0)  ::: one \nC(0)  ::: two \nC(0)  ::: three \n"));
}

void TestLogs::clearKeepsFile()
{
    logs->saveBox()->setChecked(true);
    logs->slot_addLog(0, QStringLiteral("kept"));
    // Goes through the button itself, so its connection to the slot is tested too.
    QTest::mouseClick(logs->findChild<QPushButton *>(QStringLiteral("pbClear")), Qt::LeftButton);
    QCOMPARE(logs->list()->count(), 0);
    QCOMPARE(readFile(logs->fileName()), QByteArray("C(0)  ::: kept \n"));
}

void TestLogs::outsideTextIsEscaped_data()
{
    // plainSlot chooses slot_addText() over slot_addLog(). Through slot_addLog(), level 0 keeps an
    // applet's own markup while levels 110 and 114 are escaped, so a "<b>" from a board shows as
    // text.
    QTest::addColumn<bool>("plainSlot");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("board reply") << false << 114 << "DATA=<b>&"
                                 << "<font color=\"#008000\"> DATA=&lt;b&gt;&amp;</font>";
    QTest::newRow("pipe line") << false << 110 << "set\tX\ts<i>"
                               << "<font color=\"#00ffff\"> set\tX\ts&lt;i&gt;</font>";
    QTest::newRow("applet markup") << false << 0 << "<b>done</b>"
                                   << "<font color=\"black\"> <b>done</b></font>";
    QTest::newRow("outside text slot") << true << 1000 << "IDN <x>"
                                       << "<font color=\"#800000\"> IDN &lt;x&gt;</font>";
}

void TestLogs::outsideTextIsEscaped()
{
    QFETCH(bool, plainSlot);
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    if (plainSlot)
        logs->slot_addText(level, text);
    else
        logs->slot_addLog(level, text);
    QCOMPARE(logs->list()->itemText(0), shown);
}

void TestLogs::copyAndCopyAll()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    logs->slot_addLog(-1, QStringLiteral("first"));
    logs->slot_addLog(114, QStringLiteral("a<b>&c"));
    logs->slot_addLog(0, QStringLiteral("x <b>bold</b> y"));

    // Copy takes the current row: the newest, once the list has followed it.
    QCoreApplication::processEvents();
    // Slots are called by name here. Sender and receiver share a thread, so the slot has run when
    // invokeMethod() returns.
    QMetaObject::invokeMethod(logs, "slot_ActionCopy");
    // Up to the first closing tag, as the row holds it.
    QCOMPARE(clipboard->text(), QStringLiteral(" x <b>bold"));

    // This row holds the text escaped, as "a&lt;b&gt;&amp;c"; Copy has to turn it back.
    logs->list()->setCurrentRow(1);
    QMetaObject::invokeMethod(logs, "slot_ActionCopy");
    QCOMPARE(clipboard->text(), QStringLiteral(" a<b>&c"));   // the text as it came

    QMetaObject::invokeMethod(logs, "slot_ActionCopyAll");
    // An error's date stands after the first closing tag, so the first line is copied without it.
    // The space in front of each line is the row's own.
    QCOMPARE(clipboard->text(), QStringLiteral(" first\n a<b>&c\n x <b>bold\n"));

    logs->list()->clear();
    QMetaObject::invokeMethod(logs, "slot_ActionCopyAll");
    // With no rows Copy All empties the clipboard, whereas Copy without a current row leaves it
    // alone, as checked next.
    QCOMPARE(clipboard->text(), QString());
    clipboard->setText(QStringLiteral("untouched"));
    QMetaObject::invokeMethod(logs, "slot_ActionCopy");      // no row: nothing to copy
    QCOMPARE(clipboard->text(), QStringLiteral("untouched"));
}

void TestLogs::logCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<bool>("result");
    // The command matches in any case but only as a whole, so "logs" fails. A byte array serves as
    // text, while a null argument is refused.
    QTest::newRow("log") << "log" << QVariant(QStringLiteral("hello")) << true;
    QTest::newRow("LOG") << "LOG" << QVariant(QStringLiteral("hello")) << true;
    QTest::newRow("Log") << "Log" << QVariant(QByteArray("hello")) << true;
    QTest::newRow("logs") << "logs" << QVariant(QStringLiteral("hello")) << false;
    QTest::newRow("empty") << "" << QVariant(QStringLiteral("hello")) << false;
    QTest::newRow("null argument") << "log" << QVariant() << false;
}

void TestLogs::logCommand()
{
    QFETCH(QString, command);
    QFETCH(QVariant, argument);
    QFETCH(bool, result);
    QCOMPARE(logs->run(command, argument).toBool(), result);
    // A refused command must leave no row behind.
    QCOMPARE(logs->list()->count(), result ? 1 : 0);
    if (result)
        QCOMPARE(logs->list()->itemText(0), QStringLiteral("<font color=\"black\"> hello</font>"));
    QVERIFY(logs->functions().contains(QStringLiteral("log")));
}

void TestLogs::hiddenLogMarksStatusButton()
{
    // The mark is made only for a log out of sight, so the test first makes sure that nothing has
    // shown it.
    QVERIFY(!logs->isVisible());
    logs->slot_addLog(0, QStringLiteral("while hidden"));
    QVERIFY(logs->status()->styleSheet().contains(QStringLiteral("#cc1212")));
    QMetaObject::invokeMethod(logs, "slot_ButtonClicked");
    QVERIFY(logs->status()->styleSheet().isEmpty());
}

// A batch of lines in one turn of the event loop moves the list once, to
// its newest row, shown or hidden.
void TestLogs::followsNewestRowOncePerTurn()
{
    CustomControls::HtmlListBox *list = logs->list();
    QSignalSpy moves(list->selectionModel(), &QItemSelectionModel::currentChanged);
    // The second pass starts with the 500 rows of the first, so the counts are taken from before.
    for (bool shown : {false, true}) {
        logs->container()->setVisible(shown);
        QCOMPARE(logs->isVisible(), shown);
        // Cleared after the change of visibility, so that only moves made by the new lines are
        // counted.
        moves.clear();
        const int before = list->count();
        for (int i = 0; i < 500; ++i)
            logs->slot_addText(i % 2 ? 0 : 110, QStringLiteral("line %1").arg(i));
        QCOMPARE(list->count(), before + 500);
        // The lines are already counted by the list, but the current row stays until the event
        // loop turns.
        QCOMPARE(moves.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(moves.count(), 1);
        QCOMPARE(list->currentRow(), list->count() - 1);
        QVERIFY(list->itemText(list->currentRow()).contains(QStringLiteral("line 499")));
    }
    // A list cleared before its turn comes has no row to move to.
    logs->slot_addText(0, QStringLiteral("gone"));
    // Clears the list while the move for the line above is still due; the move must then find
    // nothing to do.
    QMetaObject::invokeMethod(logs, "slot_pbClear_clicked");
    QCoreApplication::processEvents();
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->currentRow(), -1);
}

// The newest row is selected as it comes. A fresh error row (its text red,
// its date grey) reads there in the selection's text colour alone, every
// part of it; not selected it keeps its own colours.
void TestLogs::selectedErrorRowReadsOnTheSelection()
{
    CustomControls::HtmlListBox *list = logs->list();
    // Wide enough for the long error text and its date to be drawn on the row.
    logs->container()->resize(900, 300);
    logs->container()->show();
    logs->slot_addText(-1, QStringLiteral("Error SET:SpiBuck531_0.REG05L531[]: \"1.5\" is not a whole number"));
    QCoreApplication::processEvents();
    const QModelIndex newest = list->currentIndex();
    QCOMPARE(newest.row(), list->model()->rowCount() - 1);
    QVERIFY(list->selectionModel()->isSelected(newest));

    // The straight-line distance between two colours in RGB: 0 for equal ones, about 441 from
    // black to white.
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
    };
    // The row as the list draws it, and the colours it holds, with the
    // number of pixels of each.
    const auto drawn = [list, &newest] {
        const QImage image = list->viewport()->grab(list->visualRect(newest)).toImage();
        QHash<QRgb, int> counts;
        // The alpha bits are set to full, so that pixels of equal colour fall under one key.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y) | 0xff000000u];
        return counts;
    };

    // Every pixel lies between the selection and its text colour (the
    // letters' edges blend the two); no other colour shows.
    const QHash<QRgb, int> selected = drawn();
    // The palette can hold other selection colours for a window that is not active, so the group
    // must match the state the row was drawn in.
    const QPalette::ColorGroup group = list->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QColor back = list->palette().color(group, QPalette::Highlight);
    const QColor ink = list->palette().color(group, QPalette::HighlightedText);
    int inked = 0;
    QStringList stray;
    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
        const QColor pixel = QColor::fromRgb(it.key());
        // Finds how far the pixel lies along the line from back to ink, 0 at back and 1 at ink.
        // With black and white, a mid grey gives about 0.5 and lies on the line. Pure red gives
        // 1/3, whose point is (85, 85, 85), about 208 away and so stray. The lower limit of 1.0
        // avoids a division by zero if both colours are equal.
        const double along = std::clamp(((pixel.red() - back.red()) * (ink.red() - back.red())
                                         + (pixel.green() - back.green()) * (ink.green() - back.green())
                                         + (pixel.blue() - back.blue()) * (ink.blue() - back.blue()))
                                            / std::max(1.0, std::pow(distance(ink, back), 2)),
                                        0.0, 1.0);
        const QColor between = QColor::fromRgbF(back.redF() + along * (ink.redF() - back.redF()),
                                                back.greenF() + along * (ink.greenF() - back.greenF()),
                                                back.blueF() + along * (ink.blueF() - back.blueF()));
        if (distance(pixel, between) > 40)
            stray << pixel.name();
        if (distance(pixel, ink) < 40)
            inked += it.value();
    }
    QCOMPARE(stray, QStringList());
    // A row drawn without any text would have no stray colours either, so some pixels must be near
    // the text colour.
    QVERIFY2(inked > 50, qPrintable(QString::number(inked)));

    // Not selected, the error is red and its date grey.
    list->selectionModel()->clear();
    QCoreApplication::processEvents();
    int red = 0;
    int grey = 0;
    const QHash<QRgb, int> plain = drawn();
    for (auto it = plain.cbegin(); it != plain.cend(); ++it) {
        const QColor pixel = QColor::fromRgb(it.key());
        // Adds the number of pixels of each near colour; blended letter edges farther off are not
        // counted.
        red += distance(pixel, Qt::red) < 40 ? it.value() : 0;
        grey += distance(pixel, QColor(QLatin1String(Logs::StampColour))) < 40 ? it.value() : 0;
    }
    QVERIFY2(red > 20, qPrintable(QString::number(red)));
    QVERIFY2(grey > 20, qPrintable(QString::number(grey)));
}

// However many lines a turn of the event loop brings, shown or hidden, the
// log's model takes them in one insertion.
void TestLogs::linesOfATurnAreOneInsertion()
{
    QAbstractItemModel *model = logs->list()->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    for (bool shown : {false, true}) {
        logs->container()->setVisible(shown);
        inserted.clear();
        const int before = model->rowCount();
        // Two passes of 4000 lines stay below the 10000 the window holds, so no row is dropped and
        // the count grows by exactly 4000.
        for (int i = 0; i < 4000; ++i)
            logs->slot_addText(i % 3 ? -1 : 110, QStringLiteral("line %1").arg(i));
        QCOMPARE(inserted.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model->rowCount(), before + 4000);
    }
}

// The window keeps the newest lines, dropping the oldest in one removal per
// turn; the daily file gets every line, each at once.
void TestLogs::keepsTheNewestLinesFileTakesAll()
{
    const int bound = Logs::HeldLines;
    QCOMPARE(bound, 10000);
    logs->saveBox()->setChecked(true);
    QAbstractItemModel *model = logs->list()->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(model, &QAbstractItemModel::rowsRemoved);
    int most = 0;
    // Notes the row count at each insertion. That it ends at the bound and not above shows that
    // the oldest rows go before the new ones come in.
    connect(model, &QAbstractItemModel::rowsInserted, logs,
            [&] { most = qMax(most, model->rowCount()); });
    const auto addLines = [this](int from, int to) {
        for (int i = from; i < to; ++i)
            logs->slot_addText(0, QStringLiteral("line %1").arg(i));
    };

    // Fills the model to 100 rows below the bound, so nothing may be removed yet.
    addLines(0, bound - 100);
    QCoreApplication::processEvents();
    QCOMPARE(removals.count(), 0);

    addLines(bound - 100, bound + 2400);
    // The file has them all before the list takes them.
    QCOMPARE(readFile(logs->fileName()).count('\n'), bound + 2400);
    QCoreApplication::processEvents();
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(removals.count(), 1);
    // The arguments of rowsRemoved are the parent, the first row and the last row.
    QCOMPARE(removals.first().at(1).toInt(), 0);
    QCOMPARE(removals.first().at(2).toInt(), 2399);
    QCOMPARE(most, bound);
    QCOMPARE(model->rowCount(), bound);
    QCOMPARE(logs->list()->itemText(0), QStringLiteral("<font color=\"black\"> line 2400</font>"));
    QVERIFY(logs->list()->itemText(bound - 1).contains(QStringLiteral(" line %1<").arg(bound + 2399)));
    QCOMPARE(logs->list()->currentRow(), bound - 1);

    // Each later turn drops as many as it brings.
    addLines(bound + 2400, bound + 2410);
    QCoreApplication::processEvents();
    QCOMPARE(removals.count(), 2);
    QCOMPARE(removals.last().at(2).toInt(), 9);
    QCOMPARE(model->rowCount(), bound);
    QVERIFY(logs->list()->itemText(0).contains(QStringLiteral(" line 2410<")));
    const QByteArray file = readFile(logs->fileName());
    QCOMPARE(file.count('\n'), bound + 2410);
    QVERIFY(file.startsWith("C(0)  ::: line 0 \n"));
}

// Copy All copies the rows the window holds, in order, those of the turn
// not yet in the model too.
void TestLogs::copyAllCopiesTheHeldRows()
{
    const int bound = Logs::HeldLines;
    const int lines = bound + 1500;
    for (int i = 0; i < lines; ++i)
        logs->slot_addText(i % 2 ? 0 : 114, QStringLiteral("line %1").arg(i));
    QStringList expected;
    for (int i = lines - bound; i < lines; ++i)
        expected.append(QStringLiteral(" line %1").arg(i));
    const QString all = expected.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The first pass copies while all the lines still wait, the second after the model has taken
    // them; both must give the same text.
    for (int turn = 0; turn < 2; ++turn) {
        // Without this the second pass could succeed on the text left by the first.
        clipboard->clear();
        QMetaObject::invokeMethod(logs, "slot_ActionCopyAll");
        QCOMPARE(clipboard->text(), all);
        QCoreApplication::processEvents();
    }
}

// The log at its bound, a row made current, then lines of the same turn
// waiting when Copy is chosen: Copy copies the row the user made current,
// also one those lines push out.
void TestLogs::copyCopiesTheCurrentRowWhileRowsWait_data()
{
    // With 3 lines waiting on a full list, rows 0 to 2 will go. Row 5 stays, but row 1 is among
    // those pushed out and must be copied all the same.
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("added");

    QTest::newRow("none waiting") << 1 << 0;
    QTest::newRow("current row stays") << 5 << 3;
    QTest::newRow("current row pushed out") << 1 << 3;
    QTest::newRow("newest current") << Logs::HeldLines - 1 << 3;
}

void TestLogs::copyCopiesTheCurrentRowWhileRowsWait()
{
    QFETCH(int, current);
    QFETCH(int, added);
    const int bound = Logs::HeldLines;
    for (int i = 0; i < bound; ++i)
        logs->slot_addText(0, QStringLiteral("line %1").arg(i));
    // Lets the list take the rows and move to the newest now; a move still due could replace the
    // current row set next.
    QCoreApplication::processEvents();
    logs->list()->setCurrentRow(current);
    for (int i = bound; i < bound + added; ++i)
        logs->slot_addText(0, QStringLiteral("line %1").arg(i));
    // No turn of the event loop comes before this, so the added lines are still waiting. Exactly
    // 10000 lines were taken, so row and line numbers agree.
    QMetaObject::invokeMethod(logs, "slot_ActionCopy");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" line %1").arg(current));
}

void TestLogs::lineFromWorkerThreadArrivesInOrder()
{
    QThread *worker = QThread::create([this] {
        for (int i = 0; i < 3; ++i)
            logs->slot_addLog(104, QStringLiteral("line %1").arg(i));
    });
    worker->start();
    // The GUI thread handles no events while it waits here, so the worker can finish only if
    // slot_addLog() does not wait for the GUI thread.
    QVERIFY(worker->wait(5000));
    // Deleted only after wait() has seen it finish, as a QThread must not be destroyed while it
    // runs.
    delete worker;
    // Rows are added by the GUI thread, in the order the worker sent them.
    QTRY_COMPARE(logs->list()->count(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(logs->list()->itemText(i).contains(QStringLiteral("line %1").arg(i)));
}

QTEST_MAIN(TestLogs)
#include "tst_logs.moc"
