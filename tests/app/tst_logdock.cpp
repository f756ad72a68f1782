// The log dock as it first opens in the main window, on a laptop's screen
// (1366 x 768) and on a desktop's (1920 x 1200): every kind of row the
// program logs reads whole in the real log list, wrapped where it is long,
// with nothing to scroll sideways, and a screen reader reads each row whole
// as one row.
#include <QtTest>

#include <QAccessible>
#include <QDockWidget>
#include <QScreen>
#include <QScrollBar>

#include "app/MainWindow.h"
#include "applet/ApplicationFont.h"
#include "applet/Logs.h"
#include "controls/HtmlListBox.h"
#include "controls/HtmlTextItemDelegate.h"
#include "tests/support/LaptopScreen.h"

using CustomControls::HtmlTextItemDelegate;

class TestLogDock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsReadWhole_data();
    void rowsReadWhole();
};

void TestLogDock::initTestCase()
{
    ApplicationFont::install();
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void TestLogDock::rowsReadWhole_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("1366 x 768") << QStringLiteral("laptop");
    QTest::newRow("1920 x 1200") << QStringLiteral("desktop");
}

void TestLogDock::rowsReadWhole()
{
    QFETCH(QString, screen);
    QScreen *shownOn = nullptr;
    for (QScreen *each : QGuiApplication::screens()) {
        if (each->name() == screen)
            shownOn = each;
    }
    QVERIFY(shownOn);
    MainWindow window;
    window.move(shownOn->availableGeometry().topLeft());
    window.setScreen(shownOn);
    window.showOnScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.screen(), shownOn);
    QCOMPARE(window.frameGeometry().width(), shownOn->availableGeometry().width());
    auto *logs = new Logs;
    window.addApplet(MainWindow::MenuProject, logs, false);
    auto *dock = qobject_cast<QDockWidget *>(logs->container());
    QVERIFY(dock);
    logs->showWindow();
    QTRY_VERIFY(dock->isVisible());
    // It opens at its default width, at least as wide as the log asks.
    QTRY_COMPARE(dock->width(), window.dockWidth(dock));
    QVERIFY(dock->width() >= logs->sizeHint().width());

    // Each kind of row, as long as the program makes it: a refused
    // workspace line, an Import's row of a 25-character file name, a
    // resume's row of about 300 characters, a line of bits with no blank.
    const QString resume
        = QStringLiteral("0. SpiBuck (KXL40531) resume: it put its set-up's or the chip's values over what was loaded "
                         "or set: IPEAK1L531 500 by 410, IPEAK2L531 500 by 410, IRIPPLE1L531 120 by 96, IRIPPLE2L531 120 by 96; REG01L531 "
                         "waits for a Write, not sent to the chip; REG04L531 sent with BUCKEN1L531 1, which switches "
                         "channel 1 on");
    const QList<QPair<int, QString>> rows = {
        { -1, QStringLiteral("Error LOAD: workspace line VIN1L573: \"abc\" is no number; skipped, the item keeps no "
                             "value (it shows \"-\")") },
        { 0, QStringLiteral("Import of lab_bench_setup.101.SpiB0: REG01L531, REG04L531 written to the chip; "
                            "REG03L531 waits for a Write") },
        { 0, resume },
        { 101, QStringLiteral("SPI_MAPL589 ") + QString(1344, u'1') },
    };
    QVERIFY(resume.size() > 290);
    QCOMPARE(rows.at(1).second.section(u' ', 2, 2).size(), 25 + 1);
    for (const auto &[level, text] : rows)
        logs->slot_addText(level, text);

    CustomControls::HtmlListBox *list = logs->list();
    QTRY_COMPARE(list->model()->rowCount(), int(rows.size()));
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(list);
    QVERIFY(reader);
    const int room = list->viewport()->width();
    for (int row = 0; row < rows.size(); ++row) {
        const QString text = rows.at(row).second;
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        // Laid out whole once shown: as wide as the list, as tall as its
        // lines at that width.
        const auto holdsItsText = [&] {
            const QRect rect = list->visualRect(index);
            return rect.width() <= room
                   && rect.height() >= HtmlTextItemDelegate::measuredHeight(index.data().toString(), rect.width(),
                                                                            list->font())
                   && list->viewport()->rect().contains(rect);
        };
        QTRY_VERIFY2(holdsItsText(), qPrintable(QStringLiteral("row %1 in %2 px: %3 x %4")
                                                    .arg(row)
                                                    .arg(room)
                                                    .arg(list->visualRect(index).width())
                                                    .arg(list->visualRect(index).height())));
        // One row for the reader, with the whole text, the message first.
        QAccessibleInterface *cell = reader->child(row);
        QVERIFY(cell);
        const QString read = cell->text(QAccessible::Name);
        QVERIFY2(read.startsWith(text.simplified()), qPrintable(read));
        if (rows.at(row).first < 0)
            QVERIFY2(QRegularExpression(QStringLiteral(" C\\(-1\\) \\[\\w{3} \\w{3} \\d{1,2} \\d\\d:\\d\\d:\\d\\d \\d{4}\\]$")).match(read).hasMatch(),
                     qPrintable(read));
    }
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
}

int main(int argc, char *argv[])
{
    return runOnScreens<TestLogDock>(argc, argv, R"({"screens": [
        {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "desktop", "x": 1366, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
}

#include "tst_logdock.moc"
