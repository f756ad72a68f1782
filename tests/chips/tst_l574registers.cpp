// The register pages of the KXL40574 form in the running program: start-up
// as main() runs it, a simulated board with a KXL40574 board that the board
// page's scan binds, and a real QLocalSocket client on the pipe. The pages'
// buttons are run by their own bindings, so a wrong address list in the form
// shows up as wrong frames at the chip. Pipe sets and gets of the map and of
// the tools' items show what the program takes from outside.
#include <QtTest>

#include <QCheckBox>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>

#include <optional>

#include "app/MainApp.h"
#include "applet/AppletRegistry.h"
#include "chips/common/InternalEepromMap.h"
#include "chips/l574/L574Tables.h"
#include "chips/l574/SpiL574.h"
#include "controls/UniversalControl.h"
#include "model/Register.h"
#include "tests/chips/MapRegisterPages.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimL574Chip.h"
#include "ui_SpiL574.h"

using CustomControls::UniversalControl;

namespace {

// The KXL40574 board sits at this position; its chip answers one channel below.
constexpr int Position = 3;
const QByteArray AppletName = "SpiBuck574_0";

// The writing buttons of the pages and their address lists.
const QMap<QString, QString> &writeButtons()
{
    static const QMap<QString, QString> table = {
        { "pbWrite2", "1" },       { "pbWrite3", "5" },       { "pbWrite2_4", "9" },     { "pbWrite4", "2" },
        { "pbWrite5", "6" },       { "pbWrite4_3", "10" },    { "pbWrite_11", "3" },     { "pbWrite_12", "7" },
        { "pbWrite_13", "11" },    { "pbWrite_9", "4" },      { "pbWrite_10", "8" },     { "pbWrite_14", "12" },
        { "pbWrite_36", "13" },    { "pbWrite6", "26" },      { "pbWrite8", "28" },      { "pbWrite7", "27" },
        { "pbWrite9", "29" },      { "pbWrite_31", "31" },
        { "pbWriteAllConfig1", "1;2;3;4;5;6;7;8;9;10;11;12;13" },
        { "pbWriteAllConfig2", "26;27;28;29;31" },
    };
    return table;
}

// The register groups with their Read buttons: (group, Read button, address).
const QList<MapRegisterPages::GroupRow> &groupRows()
{
    static const QList<MapRegisterPages::GroupRow> rows = {
        { "gbREG01", "pbRead2", 1 },       { "gbREG05", "pbRead3", 5 },       { "gbREG09", "pbRead2_4", 9 },
        { "gbREG02_4", "pbRead4", 2 },     { "gbREG06_4", "pbRead5", 6 },     { "gbREG0A", "pbRead4_3", 10 },
        { "gbREG03", "pbRead_11", 3 },     { "gbREG07", "pbRead_12", 7 },     { "gbREG0B", "pbRead_13", 11 },
        { "gbREG02_3", "pbRead_9", 4 },    { "gbREG06_3", "pbRead_10", 8 },   { "gbREG02_5", "pbRead_14", 12 },
        { "gbREG0D", "pbRead_80", 13 },    { "gbREG1A", "pbRead6", 26 },      { "gbREG1C", "pbRead8", 28 },
        { "gbREG3E", "pbRead_64", 62 },    { "gbREG1B", "pbRead7", 27 },      { "gbREG1D", "pbRead9", 29 },
        { "gbREG1F", "pbRead_31", 31 },    { "gbREG20", "pbRead_32", 32 },    { "gbREG21", "pbRead_33", 33 },
        { "gbREG28", "pbRead_40", 40 },    { "gbREG21_2", "pbRead_47", 47 },  { "gbREG22", "pbRead_34", 34 },
        { "gbREG29", "pbRead_41", 41 },    { "gbREG22_2", "pbRead_48", 48 },  { "gbREG23", "pbRead_35", 35 },
        { "gbREG2A", "pbRead_42", 42 },    { "gbREG23_2", "pbRead_49", 49 },  { "gbREG24", "pbRead_36", 36 },
        { "gbREG2B", "pbRead_43", 43 },    { "gbREG24_2", "pbRead_50", 50 },  { "gbREG25", "pbRead_37", 37 },
        { "gbREG2C", "pbRead_44", 44 },    { "gbREG25_2", "pbRead_51", 51 },  { "gbREG26", "pbRead_38", 38 },
        { "gbREG2D", "pbRead_45", 45 },    { "gbREG26_2", "pbRead_52", 52 },  { "gbREG27", "pbRead_39", 39 },
        { "gbREG2E", "pbRead_46", 46 },    { "gbREG27_2", "pbRead_53", 53 },  { "gbREG3B", "pbRead_59", 59 },
        { "gbREG3C", "pbRead_60", 60 },    { "gbREG3D", "pbRead_61", 61 },    { "gbREG3F", "pbRead_63", 63 },
    };
    return rows;
}

// The "Read all" buttons of the pages and their address lists.
const QList<MapRegisterPages::ReadAllRow> &readAllRows()
{
    static const QList<MapRegisterPages::ReadAllRow> rows = {
        { "Control registers #1", 0, "pbReadAllConfig1", "1;2;3;4;5;6;7;8;9;10;11;12;13" },
        { "Control registers #2", 1, "pbReadAllConfig2", "26;27;28;29;31" },
        { "Status registers #1", 2, "pbReadAllStatus1",
          "32;33;34;35;36;37;38;39;40;41;42;43;44;45;46;47;48;49;50;51;52;53" },
        { "Status registers #2", 3, "pbReadAllStatus2", "59;60;61;62;63" },
    };
    return rows;
}

} // namespace

class TestL574Registers : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    SimulatedBoard &board = bench.board;
    std::shared_ptr<SimL574Chip> chip;
    MainApp *app = nullptr;
    SpiL574 *applet = nullptr;

    QList<QWidget *> pages() const
    {
        return { applet->ui->tab, applet->ui->tab_3, applet->ui->tab_4, applet->ui->tab_5 };
    }
    // The bound controls under a page (all four pages when none is given).
    std::optional<MapRegisterPages::PageChecks> checks;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { chip->clearRequests(); }

    void pagesHoldTheirGroups();
    void bindingsResolve();
    void everyDataFieldHasOneControl();
    void readButtonReadsItsGroup_data();
    void readButtonReadsItsGroup();
    void onlyControlGroupsWrite();
    void writeButtonSendsItsAddresses_data();
    void writeButtonSendsItsAddresses();
    void readAllShowsTheChip_data();
    void readAllShowsTheChip();
    void applicationTwinFollows_data();
    void applicationTwinFollows();
    void editReachesTheChipOnlyWithWrite_data();
    void editReachesTheChipOnlyWithWrite();
    void pipeSetRefusesWhatDoesNotFit_data();
    void pipeSetRefusesWhatDoesNotFit();
    void refusedFieldValueNeverReachesTheChip();
    void pipeGetOfWhatNamesNothing_data();
    void pipeGetOfWhatNamesNothing();
    void failedInternalEepromAccessLeavesTheControlFieldClosed();
};

void TestL574Registers::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    chip = std::make_shared<SimL574Chip>();
    // A KXL40574 buck board (device 14, three phases).
    bench.placeBoard(Position, boardDescriptor(1, 14, 2), chip);
    const QString failure = bench.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    app = bench.app;
    QVERIFY(app->isConnected());
    applet = qobject_cast<SpiL574 *>(MainApp::findApplet(QString::fromLatin1(AppletName), MainApp::ByName));
    QVERIFY(applet);
    QCOMPARE(applet->ui->leSPIChannel->text(), QString::number(Position - 1));
    QVERIFY(applet->isActive());
    checks.emplace(MapRegisterPages::PageTables{ AppletName, QStringLiteral("SPI_MAPL574"), L574Tables::mapDescription(),
                                                 groupRows(), writeButtons(), readAllRows(), true },
                   *applet, *chip, pages());
}

void TestL574Registers::cleanupTestCase()
{
    bench.stop();
}

// Each page holds exactly the groups of its addresses, titled "REG 0x..".
void TestL574Registers::pagesHoldTheirGroups()
{
    const QList<QList<int>> expected = {
        { 1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12, 13 },
        { 26, 28, 62, 27, 29, 31 },
        { 32, 33, 40, 47, 34, 41, 48, 35, 42, 49, 36, 43, 50, 37, 44, 51, 38, 45, 52, 39, 46, 53 },
        { 59, 60, 61, 63 },
    };
    checks->pagesHoldTheirGroups(expected);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(applet->ui->tabWindow->tabText(applet->ui->tabWindow->indexOf(applet->ui->tab_4)),
             QStringLiteral("Status registers #1"));
}

void TestL574Registers::bindingsResolve()
{
    checks->bindingsResolve();
}

// Every chip field of an address shown on the pages has exactly one control
// there, and no filler has one.
void TestL574Registers::everyDataFieldHasOneControl()
{
    checks->everyDataFieldHasOneControl(45, 196);
}

// Each group's Read button sits in the group titled with its address and
// reads that address alone; the group's word comes from the chip.
void TestL574Registers::readButtonReadsItsGroup_data()
{
    checks->addGroupRows();
}

void TestL574Registers::readButtonReadsItsGroup()
{
    checks->readButtonReadsItsGroup();
}

// The writing buttons are those of the table: status groups have none, and
// address 62 is in no write list.
void TestL574Registers::onlyControlGroupsWrite()
{
    checks->onlyControlGroupsWrite();
}

// A group's Write button, or a page's "Write all", run as its binding says:
// one write frame per address of its list, in order, carrying the map's word.
void TestL574Registers::writeButtonSendsItsAddresses_data()
{
    checks->addWriteButtonRows();
}

void TestL574Registers::writeButtonSendsItsAddresses()
{
    checks->writeButtonSendsItsAddresses();
}

// A page's "Read all" reads its list in order; afterwards every control of
// the page shows the chip's field, except the controls of addresses outside
// the list, which keep what they showed.
void TestL574Registers::readAllShowsTheChip_data()
{
    checks->addReadAllRows();
}

void TestL574Registers::readAllShowsTheChip()
{
    checks->readAllShowsTheChip();
}

// A field shown on a register page and on the Application tab: an edit on
// the page shows on the Application tab at once and sends nothing.
void TestL574Registers::applicationTwinFollows_data()
{
    QTest::addColumn<QString>("pageControl");
    QTest::addColumn<QString>("twin");
    QTest::addColumn<QString>("field");
    QTest::newRow("enable") << "cbBUCK2_EN" << "cbBUCK2EN" << "BUCK2_EN";
    QTest::newRow("current range") << "cmBUCK3_IRNG" << "cmBCK3RANGE" << "BUCK3_IRNG";
    QTest::newRow("frequency") << "cmBUCK1_FREQ" << "cmBCK1FREQ" << "BUCK1_FREQ";
}

void TestL574Registers::applicationTwinFollows()
{
    QFETCH(QString, pageControl);
    QFETCH(QString, twin);
    QFETCH(QString, field);
    auto *control = dynamic_cast<UniversalControl *>(applet->findChild<QWidget *>(pageControl));
    auto *other = dynamic_cast<UniversalControl *>(applet->findChild<QWidget *>(twin));
    QVERIFY(control && other);
    const QString item = QStringLiteral("[%1]").arg(field);
    applet->mapRegister().setValue(item, 0);
    applet->slot_updateAllControls();
    chip->clearRequests();
    QCOMPARE(other->value(), 0.0);

    if (auto *box = qobject_cast<QCheckBox *>(dynamic_cast<QWidget *>(control)))
        box->click();
    else
        QTest::keyClick(dynamic_cast<QWidget *>(control), Qt::Key_Down);
    QCOMPARE(applet->mapRegister().value(item), 1u);
    QCOMPARE(other->value(), 1.0);
    QCOMPARE(chip->requestsText(), QString());
}

// Editing a field control changes the applet's map only; the group's Write
// sends it, in the field's bits of the address that its binding names.
void TestL574Registers::editReachesTheChipOnlyWithWrite_data()
{
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("writeButton");
    QTest::addColumn<int>("address");
    QTest::addColumn<uint>("bits");
    QTest::newRow("line edit, bits 16..10") << "leBUCK2_TOFF" << "100" << "pbWrite3" << 5 << (100u << 10);
    QTest::newRow("line edit, 20 bits") << "leEEPROM_DATA_WRITE" << "987654" << "pbWrite7" << 27 << 987654u;
    QTest::newRow("check box, bit 14") << "cbVLED3_RNG" << "" << "pbWrite4_3" << 10 << (1u << 14);
    // Named after channel 1, bound to channel 2.
    QTest::newRow("cbBUCK1_BD_DIS1 is BUCK2_BD_DIS") << "cbBUCK1_BD_DIS1" << "" << "pbWrite_31" << 31 << 0x2u;
    QTest::newRow("check box of address 13") << "cbBUCK3_EN" << "" << "pbWrite_36" << 13 << 0x4u;
}

void TestL574Registers::editReachesTheChipOnlyWithWrite()
{
    QFETCH(QString, controlName);
    QFETCH(QString, input);
    QFETCH(QString, writeButton);
    QFETCH(int, address);
    QFETCH(uint, bits);
    auto *button = dynamic_cast<UniversalControl *>(applet->findChild<QPushButton *>(writeButton));
    QVERIFY(button);
    checks->clearAddress(address);

    MapRegisterPages::PageChecks::enter(applet->findChild<QWidget *>(controlName), input);
    if (QTest::currentTestFailed())
        return;
    checks->heldUntilWrite(address, bits, MapRegisterPages::bindingRequest(AppletName, button));
}

namespace {

// An error row that begins with the text.
bool logged(const QSignalSpy &log, const QString &text)
{
    for (const QList<QVariant> &entry : log) {
        if (entry.at(0).toInt() == -1 && entry.at(1).toString().startsWith(text))
            return true;
    }
    return false;
}

} // namespace

// Pipe sets at both ends of a field, a bit range, a single bit and a
// variable: a value that does not fit is answered "err" with the error line,
// leaves the item as it was and sends nothing to the chip or the board.
void TestL574Registers::pipeSetRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("start");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QByteArray>("after");      // the pipe's get of the item afterwards

    const QString field = QStringLiteral("SPI_MAPL574[BUCK1_IAVG]");    // 8 bits
    QTest::newRow("field, 0") << field << 7 << QByteArray("i0") << true << QByteArray("i0");
    QTest::newRow("field, top") << field << 7 << QByteArray("i255") << true << QByteArray("i255");
    QTest::newRow("field, one above") << field << 7 << QByteArray("i256") << false << QByteArray("i7");
    QTest::newRow("field, 300") << field << 7 << QByteArray("i300") << false << QByteArray("i7");
    QTest::newRow("field, -1") << field << 7 << QByteArray("i-1") << false << QByteArray("i7");
    const QString range = QStringLiteral("SPI_MAPL574[12:4]");          // 9 bits
    QTest::newRow("range, 0") << range << 7 << QByteArray("i0") << true << QByteArray("i0");
    QTest::newRow("range, top") << range << 7 << QByteArray("i511") << true << QByteArray("i511");
    QTest::newRow("range, one above") << range << 7 << QByteArray("i512") << false << QByteArray("i7");
    QTest::newRow("range, -1") << range << 7 << QByteArray("i-1") << false << QByteArray("i7");
    const QString bit = QStringLiteral("SPI_MAPL574[5]");
    QTest::newRow("bit, 0") << bit << 1 << QByteArray("i0") << true << QByteArray("i0");
    QTest::newRow("bit, 1") << bit << 0 << QByteArray("i1") << true << QByteArray("i1");
    QTest::newRow("bit, 2") << bit << 1 << QByteArray("i2") << false << QByteArray("i1");
    QTest::newRow("bit, -1") << bit << 0 << QByteArray("i-1") << false << QByteArray("i0");
    const QString variable = QStringLiteral("PWM1L574");                // 0 to 1
    QTest::newRow("variable, 0") << variable << 1 << QByteArray("i0") << true << QByteArray("f0");
    QTest::newRow("variable, 1") << variable << 0 << QByteArray("i1") << true << QByteArray("f1");
    QTest::newRow("variable, 2") << variable << 1 << QByteArray("i2") << false << QByteArray("f1");
    QTest::newRow("variable, -1") << variable << 0 << QByteArray("i-1") << false << QByteArray("f0");
}

void TestL574Registers::pipeSetRefusesWhatDoesNotFit()
{
    QFETCH(QString, item);
    QFETCH(int, start);
    QFETCH(QByteArray, value);
    QFETCH(bool, taken);
    QFETCH(QByteArray, after);
    const bool isVariable = !item.contains(u'[');
    if (isVariable)
        QVERIFY(applet->set(item, start));
    else
        QVERIFY(applet->mapRegister().setValue(item, uint(start)));
    const QByteArray name = AppletName + '.' + item.toLatin1();
    chip->clearRequests();
    board.clearReceived();
    QSignalSpy log(app, &MainApp::signal_log);

    QCOMPARE(pipeRequest("set\t" + name + '\t' + value + '\n'), taken ? QByteArray("ok\n") : QByteArray("err\n"));
    // A refusal names the value and that it does not fit.
    QCOMPARE(logged(log, QStringLiteral("Error SET:%1: \"%2\" is outside ")
                             .arg(QString::fromLatin1(name), QString::fromLatin1(value.mid(1)))),
             !taken);
    if (taken) {
        // The output step of a variable goes to the board at once.
        QCOMPARE(board.receivedLines().isEmpty(), !isVariable);
    } else {
        QCOMPARE(board.receivedLines(), QList<QByteArray>());
    }
    QCOMPARE(chip->requestsText(), QString());
    QCOMPARE(pipeRequest("get\t" + name + '\n'), after);
    const double model = isVariable ? applet->parameter(item)->var->value()
                                    : double(applet->mapRegister().value(item));
    QCOMPARE(QByteArray(1, after.at(0)) + QByteArray::number(model), after);
}

// The value a Write sends is the last one the field took, never a refused
// one wrapped into the field's bits (300 would send 44).
void TestL574Registers::refusedFieldValueNeverReachesTheChip()
{
    const QByteArray name = AppletName + ".SPI_MAPL574[BUCK1_IAVG]";
    QCOMPARE(pipeRequest("set\t" + name + "\ti7\nset\t" + name + "\ti300\n"), QByteArray("ok\nerr\n"));
    chip->clearRequests();
    QCOMPARE(pipeRequest("run\t" + AppletName + ".Write\ts1\n"), QByteArray("i1"));
    QCOMPARE(chip->requestsText(), QStringLiteral("W 1"));
    QCOMPARE(chip->reg(1) & 0xFF, 7u);
}

// A get of a reference that names no field, bit or range answers "err" with
// the error line and reads nothing; the known ones answer their values.
void TestL574Registers::pipeGetOfWhatNamesNothing_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("answer");
    // SpiIn holds 0x1234, BUCK1_IAVG 7, the raw tool's channel 3.
    QTest::newRow("unknown field") << AppletName + ".SPI_MAPL574[NOPE]" << QByteArray("err\n");
    QTest::newRow("bit outside") << QByteArray("SpiRaw.SpiIn[40]") << QByteArray("err\n");
    QTest::newRow("bit one past the top") << QByteArray("SpiRaw.SpiIn[16]") << QByteArray("err\n");
    QTest::newRow("range outside") << QByteArray("SpiRaw.SpiIn[20:3]") << QByteArray("err\n");
    QTest::newRow("range, one number") << QByteArray("SpiRaw.SpiIn[3:]") << QByteArray("err\n");
    QTest::newRow("not a selector") << QByteArray("SpiRaw.SpiIn[x-1]") << QByteArray("err\n");
    QTest::newRow("unclosed bracket") << QByteArray("SpiRaw.SpiIn[4") << QByteArray("err\n");
    QTest::newRow("variable with a selector") << QByteArray("SpiRaw.SPIChannel[0]") << QByteArray("err\n");
    QTest::newRow("known field") << AppletName + ".SPI_MAPL574[BUCK1_IAVG]" << QByteArray("i7");
    QTest::newRow("known range") << QByteArray("SpiRaw.SpiIn[15:8]") << QByteArray("i18");
    QTest::newRow("known bit") << QByteArray("SpiRaw.SpiIn[4]") << QByteArray("i1");
    QTest::newRow("whole register") << QByteArray("SpiRaw.SpiIn[]") << QByteArray("i4660");
    QTest::newRow("known variable") << QByteArray("SpiRaw.SPIChannel") << QByteArray("f3");
}

void TestL574Registers::pipeGetOfWhatNamesNothing()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, answer);
    QCOMPARE(pipeRequest("set\tSpiRaw.SpiIn[]\ti4660\nset\tSpiRaw.SPIChannel\ti3\n"), QByteArray("ok\nok\n"));
    applet->mapRegister().setValue(QStringLiteral("[BUCK1_IAVG]"), 7);
    chip->clearRequests();
    board.clearReceived();
    QSignalSpy log(app, &MainApp::signal_log);

    QCOMPARE(pipeRequest("get\t" + name + '\n'), answer);
    QCOMPARE(logged(log, QStringLiteral("Error GET ") + QString::fromLatin1(name)), answer == "err\n");
    QCOMPARE(chip->requestsText(), QString());
    QCOMPARE(board.receivedLines(), QList<QByteArray>());
}


// After a busy time-out the chip keeps the opening code, but the map's
// control field reads 0 through the pipe, and the next write of its address
// sends 0, not a stale code. Going back to 0 sends no frame of its own.
void TestL574Registers::failedInternalEepromAccessLeavesTheControlFieldClosed()
{
    InternalEepromMap cells;
    cells.bitWidth = 20;
    cells.address << 10;
    cells.msb << 19;
    cells.lsb << 0;
    cells.name << QStringLiteral("buck1_iavg");
    cells.writeAccess << QStringLiteral("Customer RW");
    applet->internalEepromPage().build(cells, applet->ui->sc_regbox, applet->internalEepromToolbar());
    chip->setStuckBusy(true);
    QCOMPARE(pipeRequest("run\t" + AppletName + ".IntEEPROM_Read\ts0A\n"), QByteArray("i0"));
    chip->setStuckBusy(false);
    QCOMPARE(chip->requests().last().address, 63);
    const int sent = int(chip->requests().size());
    QCOMPARE(chip->reg(28) & 0xF, 0x8u);
    QCOMPARE(pipeRequest("get\t" + AppletName + ".SPI_MAPL574[EEPROM_CTRL]\n"), QByteArray("i0"));
    QCOMPARE(int(chip->requests().size()), sent);

    QCOMPARE(pipeRequest("run\t" + AppletName + ".Write\ts28\n"), QByteArray("i1"));
    QCOMPARE(chip->reg(28) & 0xF, 0u);
}

QTEST_MAIN(TestL574Registers)
#include "tst_l574registers.moc"
