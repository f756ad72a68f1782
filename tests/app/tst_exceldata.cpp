/*
 * Drives ExcelData against fake automation objects that write the calls they receive into one
 * shared log, so the tests can compare the order and arguments of those calls without a
 * spreadsheet application. Rig ties the parts together: it owns the ExcelData, shares the log and
 * keeps a pointer to the fake application, from which a test reaches the same child objects that
 * ExcelData works on. Results, properties and missing members set on those children decide what
 * ExcelData gets back. The usual order is a Rig, opened(), often a sheet, a cleared log, and then
 * the calls under test.
 */
#include "app/ExcelData.h"

#include "FakeAutomation.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Children are found by the text of the call, so this has to match the text ExcelData uses to the
// letter; the same goes for the odd spacing in names such as "Item( int )".
const QString Book = QStringLiteral("Open(const QString&)");

// An ExcelData on a recording application object.
struct Rig
{
    // Shared with the fakes, so it can still be read after ExcelData has closed and let go of its
    // application.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    // Not owned: the object belongs to excel, so this pointer must not be used once excel has
    // released it, as after close().
    FakeAutomation* app = nullptr;
    std::unique_ptr<ExcelData> excel;

    explicit Rig(const QString& fileName)
    {
        auto made = std::make_unique<FakeAutomation>(QStringLiteral("app"), log);
        // Taken before the move, which leaves the unique_ptr empty.
        app = made.get();
        excel = std::make_unique<ExcelData>(fileName, std::move(made));
        // The constructor has already logged its DisplayAlerts call, which construction() checks;
        // clearing it lets the tests compare only their own calls.
        log->clear();
    }

    FakeAutomation* workbook(const QString& fileName)
    {
        // Looking up a child adds nothing to the log: opened() does this after clearing it, and
        // sheets() still matches the whole log.
        return app->child("Workbooks")->child(Book, {fileName});
    }

    // Opens `fileName` and clears the log.
    FakeAutomation* opened(const QString& fileName)
    {
        // QVERIFY returns without a value on failure, which a function returning a pointer cannot
        // do, so a failed open ends the program instead.
        if (!excel->open('r'))
            qFatal("fake workbook did not open");
        log->clear();
        return workbook(fileName);
    }
};

} // namespace

class tst_ExcelData : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void open_data();
    void open();
    void openGuards();
    void standInIsNotAvailable();
    void sheets();
    void selectSheetWithoutActiveSheet();
    void cellGuards_data();
    void cellGuards();
    void packColor_data();
    void packColor();
    void colours();
    void sheetNames();
    void close();

private:
    // One folder for the whole test object. The rows of open() share a file name in it, while
    // standInIsNotAvailable() uses a name of its own.
    QTemporaryDir m_dir;
};

void tst_ExcelData::construction()
{
    auto log = std::make_shared<QStringList>();
    // Made without a Rig, because Rig clears the very entry that is compared here.
    ExcelData excel("a.xlsx", std::make_unique<FakeAutomation>("app", log));
    QCOMPARE(*log, QStringList{"app.DisplayAlerts=false"});
    QVERIFY(excel.isAvailable());
    QVERIFY(!excel.isOpen());
}

void tst_ExcelData::open_data()
{
    QTest::addColumn<char>("mode");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("calls");

    const QString f = m_dir.filePath("book.xlsx");
    // A log entry is the parent's name, a dot, the call, and the arguments in square brackets.
    const QStringList openCalls{"app.Workbooks", "Workbooks." + Book + "[" + f + "]"};
    QTest::newRow("w, missing file: created, then opened")
        << 'w' << false << true
        << QStringList{"app.Workbooks", "Workbooks.Add()", "Add().SaveAs(const QString &)[" + f + "]",
                       "Add().Close()", "Workbooks." + Book + "[" + f + "]"};
    QTest::newRow("w, existing file: opened unchanged") << 'w' << true << true << openCalls;
    QTest::newRow("r, missing file: left to the application") << 'r' << false << true << openCalls;
    // The workbook collection is fetched before the mode is judged, so one call is logged even
    // though nothing is opened.
    QTest::newRow("other mode, missing file") << 'x' << false << false << QStringList{"app.Workbooks"};
    QTest::newRow("other mode, existing file") << 'x' << true << true << openCalls;
}

void tst_ExcelData::open()
{
    QFETCH(char, mode);
    QFETCH(bool, exists);
    QFETCH(bool, result);
    QFETCH(QStringList, calls);
    const QString f = m_dir.filePath("book.xlsx");
    // The row before may have left the file behind, which would turn a "missing file" row into an
    // "existing file" one.
    QFile::remove(f);
    if (exists) {
        // An empty file is enough, as only its existence matters to these rows. The block closes
        // it before ExcelData looks for it.
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Rig rig(f);
    QCOMPARE(rig.excel->open(mode), result);
    QCOMPARE(rig.excel->isOpen(), result);
    QCOMPARE(*rig.log, calls);
}

void tst_ExcelData::openGuards()
{
    {
        // Without a file name open() fails before it makes a single call.
        Rig rig(QString{});
        QVERIFY(!rig.excel->open('w'));
        QVERIFY(rig.log->isEmpty());
    }
    {
        Rig rig("a.xlsx");
        rig.opened("a.xlsx");
        // A second open() on an open workbook is refused without any call, so the first workbook
        // stays as it was.
        QVERIFY(!rig.excel->open('r'));
        QVERIFY(rig.log->isEmpty());
    }
    {
        Rig rig("a.xlsx");
        // A member named in "missing" fails when it is asked for; here the application has no
        // workbook collection.
        rig.app->missing << "Workbooks";
        QVERIFY(!rig.excel->open('r'));
    }
    {
        Rig rig("a.xlsx");
        rig.app->child("Workbooks")->missing << Book;
        QVERIFY(!rig.excel->open('r'));
        // A failed Open leaves the object closed, so a sheet cannot be added either.
        QVERIFY(!rig.excel->isOpen());
        QVERIFY(!rig.excel->addSheet("S"));
    }
}

void tst_ExcelData::standInIsNotAvailable()
{
    const QString f = m_dir.filePath("standin.xlsx");
    // Without an application object passed in, each call has to fail quietly rather than crash,
    // including setVisible() and close().
    ExcelData excel(f);
    QVERIFY(!excel.isAvailable());
    QVERIFY(!excel.open('w'));
    QVERIFY(!excel.addSheet("S"));
    QVERIFY(!excel.setCellValue(1, 1, 5));
    // The count is -1 for failure, while 0 means a workbook that answered and has no sheets, as in
    // sheetNames().
    QCOMPARE(excel.sheetCount(), -1);
    QVERIFY(excel.sheetNames().isEmpty());
    excel.setVisible(true);
    excel.close();
    QVERIFY(!excel.isOpen());
    // Mode 'w' creates a missing file only through the application, so without one nothing appears
    // on disk.
    QVERIFY(!QFile::exists(f));
}

void tst_ExcelData::sheets()
{
    Rig rig("a.xlsx");
    rig.opened("a.xlsx");
    QVERIFY(rig.excel->addSheet("Data"));
    QVERIFY(rig.excel->setCellValue(2, 3, "x"));
    QVariant value;
    QVERIFY(rig.excel->cellValue(2, 3, &value));
    QCOMPARE(value, QVariant("x"));
    // Seven entries for three calls: addSheet() makes four, ending with the name, setCellValue()
    // two and cellValue() one, because reading Value is not logged. The new sheet is taken as item
    // 1, and cells are addressed by row, then column.
    QCOMPARE(*rig.log, (QStringList{"Open(const QString&).Worksheets", "Worksheets.Add()",
                                    "Worksheets.Item( int )[1]", "Item( int ).Name=Data",
                                    "Item( int ).Cells( int, int)[2,3]", "Cells( int, int).Value=x",
                                    "Item( int ).Cells( int, int)[2,3]"}));

    rig.log->clear();
    QVERIFY(rig.excel->selectSheet("Other"));
    QVERIFY(rig.excel->setCellValue(1, 1, 7));
    QVERIFY(rig.excel->deleteSheet("Old"));
    // After Activate the sheet is fetched again as ActiveSheet, and the next cell call goes
    // through that object. deleteSheet() finds its sheet by name and does not touch the current
    // one.
    QCOMPARE(*rig.log, (QStringList{"Open(const QString&).Sheets (const QString&)[Other]",
                                    "Sheets (const QString&).Activate", "Open(const QString&).ActiveSheet",
                                    "ActiveSheet.Cells( int, int)[1,1]", "Cells( int, int).Value=7",
                                    "Open(const QString&).Sheets (const QString&)[Old]",
                                    "Sheets (const QString&).Delete()"}));

    rig.workbook("a.xlsx")->missing << "Sheets (const QString&)";
    QVERIFY(!rig.excel->selectSheet("Nope"));
    QVERIFY(!rig.excel->deleteSheet("Nope"));
}

void tst_ExcelData::selectSheetWithoutActiveSheet()
{
    Rig rig("a.xlsx");
    FakeAutomation* book = rig.opened("a.xlsx");
    QVERIFY(rig.excel->addSheet("Data"));
    // Activate still works, but the sheet cannot be fetched afterwards, so selectSheet() fails
    // halfway.
    book->missing << "ActiveSheet";
    QVERIFY(!rig.excel->selectSheet("Other"));
    rig.log->clear();
    // The sheet that was current stays current.
    QVERIFY(rig.excel->setCellValue(1, 1, 1));
    // The cell is reached through Item( int ), the object addSheet() got, and not through
    // ActiveSheet.
    QCOMPARE(rig.log->first(), QStringLiteral("Item( int ).Cells( int, int)[1,1]"));
}

void tst_ExcelData::cellGuards_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("withSheet");
    // Rows and columns count from 1, so 0 is refused even with a sheet at hand.
    QTest::newRow("row 0") << 0 << 1 << true;
    QTest::newRow("column 0") << 1 << 0 << true;
    QTest::newRow("no sheet yet") << 1 << 1 << false;
}

void tst_ExcelData::cellGuards()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, withSheet);
    Rig rig("a.xlsx");
    rig.opened("a.xlsx");
    if (withSheet)
        QVERIFY(rig.excel->addSheet("S"));
    rig.log->clear();
    QVariant v;
    QColor a, b;
    QVERIFY(!rig.excel->setCellValue(row, column, 1));
    QVERIFY(!rig.excel->cellValue(row, column, &v));
    QVERIFY(!rig.excel->setCellColor(row, column, Qt::red, Qt::blue));
    QVERIFY(!rig.excel->cellColor(row, column, &a, &b));
    // The guards act before any automation call, so a refused cell leaves no entry.
    QVERIFY(rig.log->isEmpty());
}

void tst_ExcelData::packColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<quint32>("packed");
    // Red is the lowest byte, green the next and blue the third: 255 + 128 * 256 + 0 * 65536 =
    // 33023.
    QTest::newRow("orange") << QColor(255, 128, 0) << quint32(33023);
    QTest::newRow("each byte its place") << QColor(1, 2, 3) << quint32(0x030201);
    QTest::newRow("white") << QColor(Qt::white) << quint32(0xFFFFFF);
}

void tst_ExcelData::packColor()
{
    QFETCH(QColor, color);
    QFETCH(quint32, packed);
    QCOMPARE(ExcelData::packColor(color), packed);
    QCOMPARE(ExcelData::unpackColor(packed), color);
}

void tst_ExcelData::colours()
{
    Rig rig("a.xlsx");
    rig.opened("a.xlsx");
    QVERIFY(rig.excel->addSheet("S"));
    rig.log->clear();
    QVERIFY(rig.excel->setCellColor(3, 4, QColor(255, 128, 0), QColor(0, 0, 255)));
    // Interior and Font are both fetched before either colour is written. Pure blue becomes 255 *
    // 65536 = 16711680.
    QCOMPARE(*rig.log, (QStringList{"Item( int ).Cells( int, int)[3,4]", "Cells( int, int).Interior",
                                    "Cells( int, int).Font", "Interior.Color=33023",
                                    "Font.Color=16711680"}));
    QColor back, text;
    QVERIFY(rig.excel->cellColor(3, 4, &back, &text));
    QCOMPARE(back, QColor(255, 128, 0));
    QCOMPARE(text, QColor(0, 0, 255));
    // The packed number has no alpha, so a colour read back has to come out opaque.
    QCOMPARE(back.alpha(), 255);

    // A colour that does not read as a number is a failure, not black.
    FakeAutomation* cell = rig.app->child("Workbooks")->child(Book, {"a.xlsx"})
                               ->child("Worksheets")->child("Item( int )", {1})
                               ->child("Cells( int, int)", {3, 4});
    // An invalid QVariant would convert to 0, and 0 unpacks to black, so the conversion itself has
    // to be checked.
    cell->child("Font")->properties["Color"] = QVariant();
    QVERIFY(!rig.excel->cellColor(3, 4, &back, &text));
    cell->missing << "Interior";
    QVERIFY(!rig.excel->setCellColor(3, 4, Qt::red, Qt::red));
}

void tst_ExcelData::sheetNames()
{
    Rig rig("a.xlsx");
    FakeAutomation* book = rig.opened("a.xlsx");
    book->child("Sheets")->results["Count()"] = 0;
    QCOMPARE(rig.excel->sheetCount(), 0);
    QVERIFY(rig.excel->sheetNames().isEmpty());

    book->child("Sheets")->results["Count()"] = 2;
    // Sheets are numbered from 1 and fetched one by one under a key of their own, apart from the
    // "Sheets" collection that gives the count.
    book->child("Sheets(int )", {1})->properties["Name"] = "First";
    book->child("Sheets(int )", {2})->properties["Name"] = "Second";
    QCOMPARE(rig.excel->sheetNames(), (QStringList{"First", "Second"}));

    book->missing << "Sheets";
    QCOMPARE(rig.excel->sheetCount(), -1);
    // The count of -1 must lead to an empty list and not into the loop over sheets.
    QVERIFY(rig.excel->sheetNames().isEmpty());
}

void tst_ExcelData::close()
{
    Rig rig("a.xlsx");
    rig.opened("a.xlsx");
    QVERIFY(rig.excel->addSheet("S"));
    rig.log->clear();
    rig.excel->close();
    // Save comes before Close, so the changes are in the file when the workbook goes away.
    QCOMPARE(*rig.log, (QStringList{"Open(const QString&).Save()", "Open(const QString&).Close()"}));
    QVERIFY(!rig.excel->isOpen());
    // close() gives up the application too, so the object cannot open again; another file needs a
    // new ExcelData. From here on only the log is used, not rig.app.
    QVERIFY(!rig.excel->isAvailable());

    rig.log->clear();
    QVERIFY(!rig.excel->open('r'));
    QVERIFY(!rig.excel->addSheet("T"));
    QVERIFY(!rig.excel->save());
    QVERIFY(!rig.excel->setCellValue(1, 1, 1));
    QCOMPARE(rig.excel->sheetCount(), -1);
    rig.excel->setVisible(true);
    QVERIFY(rig.log->isEmpty());
}

// No widgets are used, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(tst_ExcelData)
#include "tst_exceldata.moc"
