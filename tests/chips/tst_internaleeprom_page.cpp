// The "Int. EEPROM" page of a chip applet: registers from the map in the
// applet's table, the register box with Read/Write buttons and toolbar, and
// the page's commands over a fake cell transfer.
#include "applet/Applet.h"
#include "chips/common/InternalEepromCells.h"
#include "chips/common/InternalEepromPage.h"
#include "chips/common/internal_eeprom.h"
#include "controls/LineEdit.h"
#include "controls/PushButton.h"
#include "controls/RegisterBox.h"
#include "model/Register.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/EepromCellMap.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Tests place a CSV map in an eeprom folder under a temporary working directory, and setup() of a
// small applet calls init(), which builds the page from that map. Commands then enter through a
// button press or a direct run() call, and the applet hands the page's own to the page, which
// reaches the cells through a recording fake. The folder is looked up relative to the current
// directory, so a map must be in place before the build that is to find it.
const QString fixture = QStringLiteral(MAP_FIXTURE_DIR "/demo_KXL40561_v1.0_e2p.csv");

// Records the cells it is asked for; reads give each cell its address + 0x100.
class FakeCells : public InternalEepromCells
{
public:
    QStringList reads;
    QStringList writes;
    // Result of both transfers. The cells are recorded either way, so a failed transfer still
    // shows what was asked for.
    bool ok = true;

    bool readCells(const QList<Register *> &cells) override
    {
        for (Register *cell : cells) {
            reads << cell->name();
            // The adr attribute is parsed as hex: "01" gives 0x101 and "0A" gives 0x10A, so a
            // value tells which cell it came from.
            cell->setUInt(0x100 + cell->attribute(QStringLiteral("adr")).toUInt(nullptr, 16));
        }
        return ok;
    }
    bool writeCells(const QList<Register *> &cells) override
    {
        for (Register *cell : cells)
            writes << cell->name();
        return ok;
    }
};

// A chip applet in miniature: its form has the register box and the page.
class ChipApplet : public Applet
{
public:
    ChipApplet()
        : box(new CustomControls::RegisterBox(this))
        , page(new QWidget(this))
        , eeprom(this)
    {
        auto *layout = new QVBoxLayout(this);
        // The grid is installed before any build; the toolbar buttons are later checked as items
        // of this layout.
        new QGridLayout(page);
        layout->addWidget(page);
        layout->addWidget(box);
        // The object name is the prefix of the applet's log lines, as commands() checks.
        setObjectName(QStringLiteral("SpiTest_0"));
        eeprom.setCells(&cells);
    }

    // Returns true whatever the build gave, so setup() succeeds and a test can still inspect the
    // page after a missing or refused map. The build's own result is kept in built.
    bool init() override
    {
        built = eeprom.build(15, 0, box, page);
        return true;
    }
    // A command that is not the page's gives a valid QVariant holding false, while the page's own
    // run() gives an invalid QVariant for a name it does not know.
    QVariant run(const QString &command, QVariant &argument) override
    {
        if (InternalEepromPage::isPageCommand(command))
            return eeprom.run(command, argument);
        return false;
    }

    CustomControls::RegisterBox *box;
    QWidget *page;
    FakeCells cells;
    // Declared after cells and so destroyed before it; the box and the page, as children of the
    // applet, go later still, in the base class destructor.
    InternalEepromPage eeprom;
    bool built = false;
};

// The search goes through all levels below the widget. The register box is a sibling of the page,
// so buttonsOf(page) gives the toolbar without the row buttons.
QList<CustomControls::PushButton *> buttonsOf(QWidget *widget)
{
    return widget->findChildren<CustomControls::PushButton *>();
}

// Finds a button by the command it is bound to, argument included, as in "IntEEPROM_Read(01)".
// Gives null when there is none, which the tests also use to prove that a button is absent.
CustomControls::PushButton *buttonNamed(QWidget *widget, const QString &binding)
{
    for (CustomControls::PushButton *b : buttonsOf(widget))
        if (b->accessibleName() == binding)
            return b;
    return nullptr;
}

} // namespace

class TstInternalEepromPage : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // Working directory from before the tests. It is restored before work is destroyed, because
    // the destructor removes the temporary folder and the process should no longer be inside it.
    QString previous;

    // Writes the whole map under a name that holds "KXL40561_v1.0_e2p", the part the page searches
    // for. A QVERIFY that fails here returns from this helper only; the calling test is marked as
    // failed but runs on.
    void writeMap(const QByteArray &content)
    {
        // Needed for each map, since init() removes the folder before every test; mkpath also
        // succeeds when the folder is already there.
        QDir(work.path()).mkpath(QStringLiteral("eeprom"));
        QFile::remove(QStringLiteral("eeprom/map_KXL40561_v1.0_e2p.csv"));
        QFile file(QStringLiteral("eeprom/map_KXL40561_v1.0_e2p.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content reaches the disk when file is destroyed at the end of this helper, before
        // the caller goes on to build from it.
        file.write(content);
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*=false"));
        QVERIFY(work.isValid());
        previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(previous); }
    // Qt Test calls this before each test function. Without it a map left by one test would be
    // found by the next: the fixture's demo_ name holds the searched part as well.
    void init()
    {
        QDir(QStringLiteral("eeprom")).removeRecursively();
    }

    void pageFromTheFixture()
    {
        QDir().mkdir(QStringLiteral("eeprom"));
        QVERIFY(QFile::copy(fixture, QStringLiteral("eeprom/demo_KXL40561_v1.0_e2p.csv")));
        ChipApplet applet;
        QVERIFY(applet.setup());
        QVERIFY(applet.built);
        QCOMPARE(applet.eeprom.fileName(), QStringLiteral("demo_KXL40561_v1.0_e2p.csv"));

        // Registers in map order, in the applet's table.
        const QList<Register *> regs = applet.eeprom.registers();
        QStringList names;
        QStringList access;
        for (Register *reg : regs) {
            names << reg->name();
            access << reg->attribute(QStringLiteral("wr_access"));
            // The applet's table must hold the very same object, not a copy, under the register's
            // name.
            QCOMPARE(applet.parameter(reg->name())->reg, reg);
            QCOMPARE(reg->size(), 20);
        }
        QCOMPARE(names, QStringList({ "SREGX000", "SREGX001", "SREGX002", "SREGX00A" }));
        QCOMPARE(access, QStringList({ "Factory", "Customer RW", "Factory", "customer" }));
        QCOMPARE(applet.eeprom.readList(), QStringLiteral("00;01;02;0A"));
        // "Customer RW" and "customer" both count as writable, "Factory" does not, so two of the
        // four addresses remain.
        QCOMPARE(applet.eeprom.writeList(), QStringLiteral("01;0A"));

        // Box settings of the page, one flat titled group box per register.
        QCOMPARE(applet.box->columns, 3);
        QCOMPARE(applet.box->flags(), 0xD5);
        QCOMPARE(applet.box->groupAttribute, QStringLiteral("adr"));
        const QList<QGroupBox *> boxes = applet.box->groupBoxes();
        QCOMPARE(boxes.size(), 4);
        // The title gives the address in decimal and then in hex, here 10 and 0x0A.
        QCOMPARE(boxes.at(3)->title(), QStringLiteral("::: ADDR 10 [0x0A] - SREGX00A :::"));
        QCOMPARE(boxes.at(1)->title(), QStringLiteral("::: ADDR 1 [0x01] - SREGX001 :::"));
        for (QGroupBox *group : boxes) {
            QVERIFY(group->isFlat());
            auto *grid = qobject_cast<QGridLayout *>(group->layout());
            // 20 a row and 30 more, unless the rows need more (no clipped edits).
            QCOMPARE(group->minimumHeight(),
                     qMax(20 * grid->rowCount() + 30, group->minimumSizeHint().height()));
            QVERIFY(group->minimumHeight() >= grid->minimumSize().height());
            QCOMPARE(grid->contentsMargins(), QMargins(0, 15, 5, 5));
        }

        // Row buttons: Write above Read for the customer cells, in a column of their own.
        QCOMPARE(buttonsOf(boxes.at(0)).size(), 1);
        QCOMPARE(buttonsOf(boxes.at(0)).first()->accessibleName(), QStringLiteral("IntEEPROM_Read(00)"));
        auto *grid = qobject_cast<QGridLayout *>(boxes.at(1)->layout());
        CustomControls::PushButton *write = buttonNamed(boxes.at(1), QStringLiteral("IntEEPROM_Write(01)"));
        CustomControls::PushButton *read = buttonNamed(boxes.at(1), QStringLiteral("IntEEPROM_Read(01)"));
        QVERIFY(write && read);
        QCOMPARE(write->text(), QStringLiteral("Write"));
        QCOMPARE(read->text(), QStringLiteral("Read"));
        QCOMPARE(write->maximumWidth(), 80);
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(write), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, 0);
        // Kept aside because the next getItemPosition() overwrites column.
        const int buttonColumn = column;
        grid->getItemPosition(grid->indexOf(read), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, 1);
        QCOMPARE(column, buttonColumn);
        QCOMPARE(column, grid->columnCount() - 1);
        QVERIFY(buttonNamed(boxes.at(3), QStringLiteral("IntEEPROM_Write(0A)")));
        QVERIFY(!buttonNamed(boxes.at(2), QStringLiteral("IntEEPROM_Write(02)")));

        // Toolbar in row 0 of the page.
        auto *pageGrid = qobject_cast<QGridLayout *>(applet.page->layout());
        QStringList toolbar;
        int firstColumn = -1;
        // The first item sets the starting column, so the toolbar may begin anywhere in row 0, but
        // its buttons must follow one another without a gap or any other item between them.
        for (int i = 0; i < pageGrid->count(); ++i) {
            auto *b = qobject_cast<CustomControls::PushButton *>(pageGrid->itemAt(i)->widget());
            pageGrid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            if (i == 0)
                firstColumn = column;
            QCOMPARE(row, 0);
            QCOMPARE(column, firstColumn + i);
            // Text, bound command and maximum width are joined into one string, so a single
            // comparison covers them and the order of the buttons.
            toolbar << QStringLiteral("%1|%2|%3").arg(b->text(), b->accessibleName()).arg(b->maximumWidth());
        }
        QCOMPARE(toolbar, QStringList({ "Read All|IntEEPROM_Read(00;01;02;0A)|80",
                                        "Write All|IntEEPROM_Write(01;0A)|80",
                                        "Calculate Customer area CRC|CalcCustomerCRC|200",
                                        "Get data from SPI map|LoadFromSPI|200" }));

        // A press runs the command through the applet; the field rows follow.
        QTest::mouseClick(read, Qt::LeftButton);
        QCOMPARE(applet.cells.reads, QStringList({ "SREGX001" }));
        QCOMPARE(regs.at(1)->toUInt(), 0x101u);
        // Stays false when no edit carries the name, so a missing field row fails the test just as
        // a stale value does.
        bool shown = false;
        for (CustomControls::LineEdit *e : applet.box->findChildren<CustomControls::LineEdit *>()) {
            if (e->accessibleName() == QLatin1String("SREGX001[vset_lo]"))
                shown = e->value() == 1.0;
        }
        QVERIFY(shown);
        // A write from a button asks once: Return takes No, the default,
        // Escape answers No, and only Yes writes the cells.
        CustomControls::PushButton *writeAll = buttonNamed(applet.page, QStringLiteral("IntEEPROM_Write(01;0A)"));
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Escape }) {
            // Has to exist before the click, because the box opens and is answered while
            // mouseClick() is still running.
            const KeyAnswer answer(key);
            QTest::mouseClick(writeAll, Qt::LeftButton);
            QCOMPARE(answer.boxes.size(), 1);
            QCOMPARE(answer.boxes.first().title, QStringLiteral("Internal EEPROM"));
            QCOMPARE(answer.boxes.first().text, QStringLiteral("Write the chip's internal EEPROM at addresses 01, 0A?"));
            QCOMPARE(answer.boxes.first().defaultButton, QMessageBox::No);
            QCOMPARE(answer.boxes.first().escapeButton, QMessageBox::No);
            // Checked in both rounds, so neither key may let a write through.
            QVERIFY(applet.cells.writes.isEmpty());
        }
        {
            const ButtonAnswer yes(QMessageBox::Yes);
            QTest::mouseClick(writeAll, Qt::LeftButton);
            QCOMPARE(yes.boxes.size(), 1);
        }
        QCOMPARE(applet.cells.writes, QStringList({ "SREGX001", "SREGX00A" }));
    }

    void commands()
    {
        // Three 8-bit cells: 01 and 03 belong to the customer area, 02 does not. In registers()
        // they stand at index 0, 2 and 1 respectively. The CRC field takes bits 7 to 4 of cell 03.
        writeMap("bit width,8\naddress,msb,lsb,name,write access\n"
                 "1,3,0,vset_lo,Customer\n1,7,4,vset_hi,Customer\n"
                 "2,5,0,trim,Factory\n"
                 "3,3,0,mode,customer\n3,7,4,crc_eeprom_cust,customer\n");
        ChipApplet applet;
        QVERIFY(applet.setup());
        // Attached after setup(), so only messages from the commands are counted.
        QSignalSpy log(&applet.eeprom, &InternalEepromPage::signal_log);
        QVariant argument;

        // Reads and writes in the order asked, any letter case.
        argument = QByteArray("03;01");
        QCOMPARE(applet.run(QStringLiteral("IntEEPROM_Read"), argument), QVariant(true));
        QCOMPARE(applet.cells.reads, QStringList({ "SREGX003", "SREGX001" }));
        // A request of automation opens no box: it is logged as taken as
        // confirmed.
        QSignalSpy appletLog(&applet, &Applet::signal_log);
        // The address list may come as a QString as well as a QByteArray.
        argument = QStringLiteral("03");
        {
            const WindowRecorder windows;
            QCOMPARE(applet.run(QStringLiteral("IntEEPROM_Write"), argument), QVariant(true));
            QVERIFY(windows.shown.isEmpty());
        }
        // The confirmation goes out through the applet's signal; the page's own log is still empty
        // further down.
        QCOMPARE(appletLog.count(), 1);
        QCOMPARE(appletLog.first().at(0).toInt(), 0);
        QCOMPARE(appletLog.first().at(1).toString(),
                 QStringLiteral("SpiTest_0: Write the chip's internal EEPROM at address 03: requested by automation, "
                                "taken as confirmed"));
        // A failed transfer comes back as false from the command, without a message from the page.
        applet.cells.ok = false;
        argument = QByteArray("02");
        QCOMPARE(applet.run(QStringLiteral("IntEEPROM_Read"), argument), QVariant(false));
        applet.cells.ok = true;
        QCOMPARE(applet.cells.writes, QStringList({ "SREGX003" }));
        QCOMPARE(log.count(), 0);

        // Refused before anything is sent: unknown cells, a cell outside the
        // customer area, an empty list.
        applet.cells.reads.clear();
        // Cell 01 exists, but one unknown address refuses the whole list, so 01 is not read
        // either.
        argument = QByteArray("01;7F");
        QCOMPARE(applet.run(QStringLiteral("IntEEPROM_Read"), argument), QVariant(false));
        argument = QByteArray("02");
        QCOMPARE(applet.run(QStringLiteral("IntEEPROM_Write"), argument), QVariant(false));
        argument = QByteArray();
        QCOMPARE(applet.run(QStringLiteral("IntEEPROM_Read"), argument), QVariant(false));
        QVERIFY(applet.cells.reads.isEmpty());
        QCOMPARE(applet.cells.writes, QStringList({ "SREGX003" }));
        // One message for each of the three refusals; index 1 is the write to 02.
        QCOMPARE(log.count(), 3);
        QCOMPARE(log.at(0).at(0).toInt(), -1);
        QVERIFY(log.at(1).at(1).toString().contains(QStringLiteral("not in the customer area")));

        // The CRC over 01 and 03 without the CRC field: 12 bits.
        const QList<Register *> regs = applet.eeprom.registers();
        // Cell 01 gives 0xA5 and cell 03 gives its mode bits, 0xC. Joined in address order with
        // the CRC bits left out, that is 0xA5C, 8 + 4 = 12 bits. Cell 02 takes no part.
        regs.at(0)->setUInt(0xA5);
        regs.at(2)->setUInt(0x0C);
        QCOMPARE(applet.run(QStringLiteral("CalcCustomerCRC"), argument), QVariant(true));
        Register joined(12, QStringLiteral("joined"), 0);
        joined.setUInt(0xA5C);
        // The field is four bits wide, so it holds only the low four bits of the 16-bit CRC.
        QCOMPARE(regs.at(2)->value(QStringLiteral("crc_eeprom_cust")),
                 uint(internal_eeprom::calcCrc16(joined)) & 0xFu);

        // The SPI map copies into the customer fields.
        QCOMPARE(applet.run(QStringLiteral("LoadFromSPI"), argument), QVariant(false)); // no map yet
        Register spi;
        // The names are in upper case and the map's in lower case, so they must match regardless
        // of case. TRIM is offered too, although its cell is outside the customer area.
        spi.setDescription(QStringLiteral("VSET_LO[3:0]=3;VSET_HI[3:0]=4;TRIM[5:0]=9;MODE[3:0]=2"));
        applet.eeprom.setSpiMap(&spi);
        const uint factory = regs.at(1)->toUInt();
        QCOMPARE(applet.run(QStringLiteral("LoadFromSPI"), argument), QVariant(true));
        // vset_hi = 4 in bits 7 to 4 and vset_lo = 3 in bits 3 to 0 give 0x43.
        QCOMPARE(regs.at(0)->toUInt(), 0x43u);
        // TRIM=9 must not reach cell 02, which keeps the value it had before the command.
        QCOMPARE(regs.at(1)->toUInt(), factory);
        QCOMPARE(regs.at(2)->value(QStringLiteral("mode")), 2u);

        QVERIFY(!applet.eeprom.run(QStringLiteral("Other"), argument).isValid());
    }

    void oddCustomerAreaKeepsTheCrc()
    {
        // The two customer cells have 2 x 8 = 16 bits, and 14 without the 2-bit CRC field, which 4
        // does not divide. The unnamed bits 7 and 6 of cell 2 count as well: the named fields
        // alone would make 12 bits and pass.
        writeMap("bit width,8\naddress,msb,lsb,name,write access\n"
                 "1,5,0,a,Customer\n1,7,6,crc_eeprom_cust,Customer\n2,5,0,b,Customer\n");
        ChipApplet applet;
        QVERIFY(applet.setup());
        QSignalSpy log(&applet.eeprom, &InternalEepromPage::signal_log);
        Register *first = applet.eeprom.registers().at(0);
        // A value other than zero, so that a refused calculation that still cleared the field
        // would be noticed.
        first->setValue(QStringLiteral("crc_eeprom_cust"), 2);
        QVariant argument;
        QCOMPARE(applet.run(QStringLiteral("CalcCustomerCRC"), argument), QVariant(false));
        QCOMPARE(first->value(QStringLiteral("crc_eeprom_cust")), 2u);
        QCOMPARE(log.count(), 1);
        QVERIFY(log.at(0).at(1).toString().contains(QStringLiteral("not a multiple of 4")));
    }

    // Neither Factory nor OTP is writable, so the toolbar loses Write All and also the CRC and SPI
    // map buttons, and each register box keeps just its Read button.
    void readOnlyMapHasOnlyReadAll()
    {
        writeMap("bit width,8\naddress,msb,lsb,name,write access\n1,7,0,a,Factory\n2,7,0,b,OTP\n");
        ChipApplet applet;
        QVERIFY(applet.setup());
        QCOMPARE(buttonsOf(applet.page).size(), 1);
        QCOMPARE(buttonsOf(applet.page).first()->accessibleName(), QStringLiteral("IntEEPROM_Read(01;02)"));
        for (QGroupBox *group : applet.box->groupBoxes())
            QCOMPARE(buttonsOf(group).size(), 1);
    }

    void mapWithoutRowsBuildsNothing()
    {
        writeMap("bit width,8\naddress,msb,lsb,name,write access\n");
        ChipApplet applet;
        QVERIFY(applet.setup());
        // A map with a header and no rows is valid: the build succeeds with nothing to show,
        // unlike a missing or refused map.
        QVERIFY(applet.built);
        QVERIFY(applet.eeprom.registers().isEmpty());
        QVERIFY(applet.box->groupBoxes().isEmpty());
        QVERIFY(buttonsOf(applet.page).isEmpty());
    }

    // Without a map the page says so in one line, naming the chip, its
    // release and where it looked; a map that is found takes the line away.
    void noMapSaysWhereItLooked()
    {
        // absolutePath() does not need the folder to exist, so the expected text can be made up
        // before it is created.
        const QString folder = QDir(QStringLiteral("eeprom")).absolutePath();
        // Gives the text of the single label, or the number of labels when there is not exactly
        // one. A failed comparison then shows the count, and "0 labels" proves that the line is
        // gone.
        const auto lineOf = [](const ChipApplet &applet) {
            const QList<QLabel *> labels = applet.page->findChildren<QLabel *>();
            return labels.size() == 1 ? labels.first()->text() : QStringLiteral("%1 labels").arg(labels.size());
        };
        {
            ChipApplet applet; // no folder
            QVERIFY(applet.setup());
            QVERIFY(!applet.built);
            // A missing map is no error; errorText() is filled when a map is found but refused.
            QVERIFY(applet.eeprom.errorText().isEmpty());
            QCOMPARE(lineOf(applet), QStringLiteral("No internal-EEPROM map found for KXL40561 v1.0: "
                                                    "the folder %1 does not exist.").arg(folder));
        }
        QVERIFY(QDir().mkdir(QStringLiteral("eeprom")));
        // The folder now exists but holds a map of release v1.1 only, which must not be taken for
        // v1.0.
        QFile other(QStringLiteral("eeprom/map_KXL40561_v1.1_e2p.csv"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        ChipApplet applet;
        QVERIFY(applet.setup());
        QVERIFY(!applet.built);
        QCOMPARE(lineOf(applet), QStringLiteral("No internal-EEPROM map found for KXL40561 v1.0: no .csv file "
                                                "in %1 has \"KXL40561_v1.0_e2p\" in its name.").arg(folder));
        // The applet is never shown here, so isVisible() would be false; isVisibleTo() asks
        // whether the label would appear along with the page.
        QVERIFY(applet.page->findChildren<QLabel *>().first()->isVisibleTo(applet.page));

        writeMap("bit width,8\naddress,msb,lsb,name,write access\n1,7,0,a,Customer\n");
        QVERIFY(applet.eeprom.build(15, 0, applet.box, applet.page));
        // Runs straight after the build with no event loop in between, so a label merely queued
        // for deletion would still be counted.
        QCOMPARE(lineOf(applet), QStringLiteral("0 labels"));
    }

    void noMapOrBadMapBuildsNothing()
    {
        writeMap("bit width,8\naddress,msb,lsb,name,write access\n1,8,0,a,Customer\n");
        ChipApplet applet;
        // Attached before setup(), because the refusal is logged during the build inside it.
        QSignalSpy log(&applet.eeprom, &InternalEepromPage::signal_log);
        QVERIFY(applet.setup());
        QVERIFY(!applet.built);
        QVERIFY(applet.eeprom.registers().isEmpty());
        QVERIFY(applet.box->groupBoxes().isEmpty());
        QVERIFY(buttonsOf(applet.page).isEmpty());
        // The name of the refused file is kept, so the user can tell which map was meant.
        QCOMPARE(applet.eeprom.fileName(), QStringLiteral("map_KXL40561_v1.0_e2p.csv"));
        QVERIFY(applet.eeprom.errorText().startsWith(
            QStringLiteral("eeprom/map_KXL40561_v1.0_e2p.csv, line 3: ")));
        QCOMPARE(log.count(), 1);
        QCOMPARE(log.at(0).at(0).toInt(), -1);
        // The page shows why it stays empty.
        const QList<QLabel *> labels = applet.page->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(),
                 QStringLiteral("The internal-EEPROM map was refused: ") + applet.eeprom.errorText());
    }

    // A second build replaces the first; the page takes its registers along.
    void rebuildAndTeardown()
    {
        // Held by pointer so that the applet can be destroyed within the test, where a crash in
        // its teardown counts against this test.
        auto applet = std::make_unique<ChipApplet>();
        writeMap("bit width,8\naddress,msb,lsb,name,write access\n1,7,0,a,Customer\n");
        QVERIFY(applet->setup());
        // This overload takes a cell map made in memory, so no file is searched. The new map has
        // only a Factory cell at address 2: SREGX001 must leave the applet's table, and Read All
        // is the only toolbar button left.
        applet->eeprom.build(eepromCellMap(8, { { 2, 7, 0, "b", "Factory" } }), applet->box, applet->page);
        QVERIFY(!applet->parameter(QStringLiteral("SREGX001")));
        QVERIFY(applet->parameter(QStringLiteral("SREGX002")));
        QCOMPARE(buttonsOf(applet->page).size(), 1);
        QCOMPARE(applet->box->groupBoxes().size(), 1);
        // The name is "SREGX0" followed by the address in hex with at least two digits: 5 becomes
        // 005, and 0x123 becomes 0123 without being cut.
        QCOMPARE(InternalEepromPage::registerName(0x123), QStringLiteral("SREGX0123"));
        QCOMPARE(InternalEepromPage::registerName(5), QStringLiteral("SREGX005"));
        applet.reset();
    }
};

QTEST_MAIN(TstInternalEepromPage)
#include "tst_internaleeprom_page.moc"
