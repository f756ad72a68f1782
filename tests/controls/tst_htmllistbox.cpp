// The log's HTML list: rows, clearing, sizing and the row painting.
#include "controls/HtmlListBox.h"
#include "controls/HtmlTextItemDelegate.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>

using CustomControls::HtmlListBox;
using CustomControls::HtmlTextItemDelegate;

class TestHtmlListBox : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreAppendedAfterTheEmptyFirstRow();
    void rowsOfATurnGoInAsOneInsertion();
    void rowLimitDropsTheOldestInOneRemoval_data();
    void rowLimitDropsTheOldestInOneRemoval();
    void smallerRowLimitDropsTheOldestNow();
    void clearDropsRowsStillWaiting();
    void clearLeavesNoRow();
    void setItemsResizes_data();
    void setItemsResizes();
    void currentRowAndMissingRows();
    void currentRowCountsAsItemText_data();
    void currentRowCountsAsItemText();
    void accessibleTextIsPlain();
    void rowsAreAsWideAsTheList();
    void rowsAreNotEditable();
    void longRowWraps();
    void listAtItsEndStaysThere();
    void layoutReadsFewRows();
    void rowIsPaintedAsHtml();
    void rowLoadsNoExternalImage_data();
    void rowLoadsNoExternalImage();

private:
    // The rows "row 0", "row 1", ... up to `to` (excluded), from `from`.
    static void addRows(HtmlListBox &list, int from, int to);
    // Paints row 0 of the list into an image and returns it.
    static QImage paintRow(HtmlListBox &list);
};

void TestHtmlListBox::rowsAreAppendedAfterTheEmptyFirstRow()
{
    HtmlListBox list;
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.itemText(0), QString());
    list.addItem("<font color=\"red\"> one</font>");
    list.addItem("two");
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.itemText(1), QString("<font color=\"red\"> one</font>"));
    QCOMPARE(list.itemText(2), QString("two"));
    list.setItemText(0, "zero");
    QCOMPARE(list.itemText(0), QString("zero"));
    QCOMPARE(list.model()->columnCount(), 1);
}

void TestHtmlListBox::addRows(HtmlListBox &list, int from, int to)
{
    for (int i = from; i < to; ++i)
        list.addItem(QStringLiteral("row %1").arg(i));
}

// The rows added in one turn of the event loop reach the model together,
// in one insertion after the rows it holds; the list counts and reads them
// at their places meanwhile.
void TestHtmlListBox::rowsOfATurnGoInAsOneInsertion()
{
    HtmlListBox list;
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    for (int turn = 0; turn < 2; ++turn) {
        const int before = list.model()->rowCount();
        addRows(list, 0, 500);
        QCOMPARE(list.model()->rowCount(), before);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(list.count(), before + 500);
        QCOMPARE(list.itemText(before + 499), QStringLiteral("row 499"));
        QCoreApplication::processEvents();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), before);
        QCOMPARE(inserted.first().at(2).toInt(), before + 499);
        QCOMPARE(list.model()->rowCount(), before + 500);
        QCOMPARE(list.itemText(before), QStringLiteral("row 0"));
        inserted.clear();
    }
    // A turn without a new row changes nothing.
    QCoreApplication::processEvents();
    QCOMPARE(inserted.count(), 0);
}

void TestHtmlListBox::rowLimitDropsTheOldestInOneRemoval_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("removed");
    // With a limit of 100 rows.
    QTest::newRow("below the limit") << 40 << 50 << 0;
    QTest::newRow("up to the limit") << 40 << 60 << 0;
    QTest::newRow("past the limit") << 90 << 25 << 15;
    QTest::newRow("a full list") << 100 << 1 << 1;
    QTest::newRow("a turn longer than the limit") << 100 << 250 << 100;
}

// The list never holds more rows than its limit: the oldest go out in one
// removal before the turn's rows go in, and a turn's rows beyond the limit
// never reach the model.
void TestHtmlListBox::rowLimitDropsTheOldestInOneRemoval()
{
    QFETCH(int, held);
    QFETCH(int, added);
    QFETCH(int, removed);
    const int limit = 100;
    HtmlListBox list;
    list.clear();
    list.setRowLimit(limit);
    addRows(list, 0, held);
    list.flush();
    QCOMPARE(list.model()->rowCount(), held);

    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(list.model(), &QAbstractItemModel::rowsRemoved);
    int most = 0;
    connect(list.model(), &QAbstractItemModel::rowsInserted, &list,
            [&] { most = qMax(most, list.model()->rowCount()); });
    addRows(list, held, held + added);
    const int total = held + added;
    const int kept = qMin(total, limit);
    // Counted and read as they will stand.
    QCOMPARE(list.count(), kept);
    QCOMPARE(list.itemText(0), QStringLiteral("row %1").arg(total - kept));
    QCOMPARE(list.itemText(kept - 1), QStringLiteral("row %1").arg(total - 1));
    QCOMPARE(list.itemText(kept), QString());

    QCoreApplication::processEvents();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(removals.count(), removed ? 1 : 0);
    if (removed) {
        QCOMPARE(removals.first().at(1).toInt(), 0);
        QCOMPARE(removals.first().at(2).toInt(), removed - 1);
    }
    QCOMPARE(most, kept);
    QCOMPARE(list.model()->rowCount(), kept);
    for (int row = 0; row < kept; ++row)
        QCOMPARE(list.itemText(row), QStringLiteral("row %1").arg(total - kept + row));
}

void TestHtmlListBox::smallerRowLimitDropsTheOldestNow()
{
    HtmlListBox list;
    list.clear();
    addRows(list, 0, 30);
    list.flush();
    addRows(list, 30, 40);
    QSignalSpy removals(list.model(), &QAbstractItemModel::rowsRemoved);
    list.setRowLimit(15);
    QCOMPARE(removals.count(), 1);
    QCOMPARE(list.count(), 15);
    QCOMPARE(list.itemText(0), QStringLiteral("row 25"));
    QCOMPARE(list.itemText(14), QStringLiteral("row 39"));
    QCoreApplication::processEvents();
    QCOMPARE(list.model()->rowCount(), 15);
    QCOMPARE(list.itemText(0), QStringLiteral("row 25"));
}

void TestHtmlListBox::clearDropsRowsStillWaiting()
{
    HtmlListBox list;
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    addRows(list, 0, 10);
    list.clear();
    QCOMPARE(list.count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(list.model()->rowCount(), 0);
}

void TestHtmlListBox::clearLeavesNoRow()
{
    HtmlListBox list;
    list.addItem("a");
    list.clear();
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.model()->columnCount(), 1);
    list.addItem("b");
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.itemText(0), QString("b"));
}

void TestHtmlListBox::setItemsResizes_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("shorter") << QStringList{"x"};
    QTest::newRow("longer") << QStringList{"x", "y", "z", "w", "v"};
    QTest::newRow("empty") << QStringList{};
}

void TestHtmlListBox::setItemsResizes()
{
    QFETCH(QStringList, rows);
    HtmlListBox list(3);
    list.setItems({"a", "b", "c"});
    list.setItems(rows);
    QCOMPARE(list.count(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(list.itemText(i), rows.at(i));
}

void TestHtmlListBox::currentRowAndMissingRows()
{
    HtmlListBox list;
    list.clear();
    QCOMPARE(list.currentRow(), -1);
    QCOMPARE(list.itemText(list.currentRow()), QString());
    QCOMPARE(list.itemText(7), QString());
    list.addItem("a");
    list.addItem("b");
    list.setCurrentRow(list.count() - 1);
    QCOMPARE(list.currentRow(), 1);
    QCOMPARE(list.itemText(list.currentRow()), QString("b"));
}

// The current row has the number itemText() and count() give it, rows
// waiting or not: held r0..r4 (an empty list before them), one row current,
// rows added in the same turn. A row the flush drops has no number.
void TestHtmlListBox::currentRowCountsAsItemText_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("number"); // the current row's number before the flush

    QTest::newRow("no limit") << 0 << 1 << 3 << 1;
    QTest::newRow("at the limit, current row kept") << 5 << 3 << 3 << 0;
    QTest::newRow("at the limit, newest current") << 5 << 4 << 2 << 2;
    QTest::newRow("at the limit, current row dropped") << 5 << 1 << 3 << -1;
    QTest::newRow("at the limit, nothing added") << 5 << 1 << 0 << 1;
}

void TestHtmlListBox::currentRowCountsAsItemText()
{
    QFETCH(int, limit);
    QFETCH(int, current);
    QFETCH(int, added);
    QFETCH(int, number);
    HtmlListBox list;
    list.clear();
    list.setRowLimit(limit);
    addRows(list, 0, 5);
    list.setCurrentRow(current);
    addRows(list, 5, 5 + added);
    QCOMPARE(list.model()->rowCount(), 5);

    QCOMPARE(list.currentRow(), number);
    const QString text = number < 0 ? QString() : QStringLiteral("row %1").arg(current);
    QCOMPARE(list.itemText(list.currentRow()), text);
    QVERIFY(list.currentRow() < list.count());
    // Setting the row it answers keeps the same row current.
    if (number >= 0) {
        list.setCurrentRow(list.currentRow());
        QCOMPARE(list.currentIndex().data().toString(), text);
        QCOMPARE(list.itemText(list.currentRow()), text);
    }
}

// An assistive tool reads a row's text, not its tags; the view still gets
// the HTML.
void TestHtmlListBox::accessibleTextIsPlain()
{
    HtmlListBox list;
    list.clear();
    list.addItem(QStringLiteral("<font color=\"red\"> Error GET a&lt;b&gt; &amp; c</font> <br>"));
    list.addItem(QStringLiteral("plain"));
    list.flush();
    const QModelIndex first = list.model()->index(0, 0);
    QCOMPARE(first.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Error GET a<b> & c"));
    QCOMPARE(first.data(Qt::DisplayRole).toString(),
             QStringLiteral("<font color=\"red\"> Error GET a&lt;b&gt; &amp; c</font> <br>"));
    QCOMPARE(list.model()->index(1, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("plain"));
}

// Rows wrap at the width of the list's viewport, and follow it.
void TestHtmlListBox::rowsAreAsWideAsTheList()
{
    HtmlListBox list;
    list.resize(400, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.delegate()->rowWidth(), list.viewport()->width());
    list.resize(300, 200);
    QTRY_COMPARE(list.width(), 300);
    QCOMPARE(list.delegate()->rowWidth(), list.viewport()->width());
    QCOMPARE(list.visualRect(list.model()->index(0, 0)).width(), list.viewport()->width());
}

void TestHtmlListBox::rowsAreNotEditable()
{
    HtmlListBox list;
    list.addItem("row");
    list.resize(300, 100);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QRect rect = list.visualRect(list.model()->index(1, 0));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(!list.indexWidget(list.model()->index(1, 0)));
    QVERIFY(!list.findChild<QLineEdit *>());
}

// A row longer than the list wraps within it, once shown: it is as tall
// as its lines, words longer than the row break anywhere, and nothing
// scrolls sideways. A short row keeps one line.
void TestHtmlListBox::longRowWraps()
{
    HtmlListBox list;
    list.clear();
    const QString words = QStringLiteral("<font color=\"red\">%1END-OF-ROW</font>").arg(QStringLiteral("word ").repeated(60));
    const QString unbroken = QString(300, QLatin1Char('w'));
    for (const QString &row : { QStringLiteral("short"), words, unbroken })
        list.addItem(row);
    list.resize(300, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const int room = list.viewport()->width();
    const auto rect = [&list](int row) { return list.visualRect(list.model()->index(row, 0)); };
    const int oneLine = HtmlTextItemDelegate::measuredHeight(QStringLiteral("short"), room, list.font());
    QTRY_VERIFY2(rect(1).height() == HtmlTextItemDelegate::measuredHeight(words, room, list.font())
                     && rect(2).height() == HtmlTextItemDelegate::measuredHeight(unbroken, room, list.font()),
                 qPrintable(QStringLiteral("%1, %2").arg(rect(1).height()).arg(rect(2).height())));
    QCOMPARE(rect(0).height(), oneLine);
    QVERIFY(rect(1).height() > 3 * oneLine / 2);
    QVERIFY(rect(2).height() > 3 * oneLine / 2);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(rect(row).width(), room);
    QCOMPARE(list.horizontalScrollBar()->maximum(), 0);

    // Narrower, the rows take more lines.
    const int wide = rect(1).height();
    list.resize(200, 400);
    QTRY_VERIFY(rect(1).height() > wide);
}

// A list that follows its newest row shows it whole, however tall the rows
// that came turn out once measured.
void TestHtmlListBox::listAtItsEndStaysThere()
{
    HtmlListBox list;
    list.clear();
    list.resize(300, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 30; ++i)
            list.addItem(QStringLiteral("row %1 %2").arg(i).arg(QStringLiteral("Mw ").repeated(i % 7 * 10)));
        list.followLastRow();
        QTRY_VERIFY(list.model()->rowCount() == list.count()
                    && list.viewport()->rect().contains(list.visualRect(list.model()->index(list.count() - 1, 0))));
    }
}

// However many rows the list holds, laying it out and moving to its last
// row lay out the rich text of the rows shown, not of every row.
void TestHtmlListBox::layoutReadsFewRows()
{
    HtmlListBox list;
    list.resize(300, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const int shown = list.viewport()->height() / QFontMetrics(list.font()).height() + 2;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 2000; ++i)
            list.addItem(QStringLiteral("<font color=\"red\"> row %1</font>").arg(i));
        const int before = list.delegate()->rowsLaidOut();
        list.followLastRow();
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QCOMPARE(list.currentRow(), list.count() - 1);
        const int laidOut = list.delegate()->rowsLaidOut() - before;
        QVERIFY2(laidOut <= 3 * shown, qPrintable(QStringLiteral("%1 for %2 rows shown").arg(laidOut).arg(shown)));
    }
}

QImage TestHtmlListBox::paintRow(HtmlListBox &list)
{
    QImage image(120, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 20);
    option.widget = &list;
    list.itemDelegate()->paint(&painter, option, list.model()->index(0, 0));
    return image;
}

static int countPixels(const QImage &image, const std::function<bool(QColor)> &test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

void TestHtmlListBox::rowIsPaintedAsHtml()
{
    HtmlListBox list;
    list.setItemText(0, "<font color=\"#0000ff\">BLUE TEXT</font>");
    const QImage markup = paintRow(list);
    auto blue = [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
    QVERIFY(countPixels(markup, blue) > 5);

    // Escaped, the same text shows as plain characters: no blue at all.
    list.setItemText(0, QString("<font color=\"#0000ff\">BLUE TEXT</font>").toHtmlEscaped());
    QCOMPARE(countPixels(paintRow(list), blue), 0);
}

void TestHtmlListBox::rowLoadsNoExternalImage_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("img path") << "<img src=\"%1\" width=40 height=16>";
    QTest::newRow("img file url") << "<img src=\"file://%1\" width=40 height=16>";
    QTest::newRow("table background")
        << "<table background=\"%1\" width=100><tr><td>xxxxxxxx</td></tr></table>";
    QTest::newRow("style background")
        << "<p style=\"background-image:url(%1)\">xxxxxxxxxxxxxxxx</p>";
    QTest::newRow("body background") << "<body background=\"%1\">xxxxxxxxxxxxxxxx</body>";
}

void TestHtmlListBox::rowLoadsNoExternalImage()
{
    QFETCH(QString, html);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("red.png");
    QImage red(40, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(path));

    HtmlListBox list;
    list.setItemText(0, html.arg(path));
    auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 50 && c.blue() < 50; };
    QCOMPARE(countPixels(paintRow(list), isRed), 0);
}

QTEST_MAIN(TestHtmlListBox)
#include "tst_htmllistbox.moc"
