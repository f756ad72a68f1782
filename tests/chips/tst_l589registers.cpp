// The register pages of the KXL40589 form in the running program: start-up
// as main() runs it, the simulated board with a KXL40589 board that the board
// page's scan binds, and a real QLocalSocket client on the pipe. The pages'
// buttons run by their own bindings, so a wrong address list in the form
// shows up as wrong frames at the chip. The read-outs beside the measured
// codes, the average current, the mode boxes and the booster's code
// conversions are looked at after real reads.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <optional>

#include "app/MainApp.h"
#include "chips/l589/L589Tables.h"
#include "chips/l589/SpiL589.h"
#include "controls/EditField.h"
#include "controls/LineEdit.h"
#include "controls/UniversalControl.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/BoardInstances.h"
#include "tests/chips/MapRegisterPages.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimL589Chip.h"
#include "ui_SpiL589.h"

using CustomControls::UniversalControl;
using MapRegisterPages::MapField;

namespace {

constexpr int Position = 3;
const QByteArray AppletName = "SpiBuckBoost589_0";
const QString Map = QStringLiteral("SPI_MAPL589");

QByteArray run(const QByteArray &command, const QByteArray &argument)
{
    return pipeRequest("run\t" + AppletName + '.' + command + "\ts" + argument + '\n');
}

// The register groups with their Read buttons: (group, Read button, address).
const QList<MapRegisterPages::GroupRow> &groupRows()
{
    static const QList<MapRegisterPages::GroupRow> rows = {
        { "gbREG01", "pbRead_1", 1 },     { "gbREG05", "pbRead_5", 5 },     { "gbREG02", "pbRead_2", 2 },
        { "gbREG06", "pbRead_6", 6 },     { "gbREG02_2", "pbRead_4", 4 },   { "gbREG06_2", "pbRead_8", 8 },
        { "gbREG03", "pbRead_3", 3 },     { "gbREG07", "pbRead_7", 7 },     { "gbREG0D", "pbRead_13", 13 },
        { "gbREG0E", "pbRead_14", 14 },   { "gbREG0F", "pbRead_15", 15 },   { "gbREG11", "pbRead_17", 17 },
        { "gbREG12", "pbRead_18", 18 },   { "gbREG1A", "pbRead_26", 26 },   { "gbREG1C", "pbRead_28", 28 },
        { "gbREG3E", "pbRead_64", 62 },   { "gbREG1B", "pbRead_27", 27 },   { "gbREG1D", "pbRead_29", 29 },
        { "gbREG1F", "pbRead_31", 31 },   { "gbREG20", "pbRead_32", 32 },   { "gbREG21", "pbRead_33", 33 },
        { "gbREG28", "pbRead_40", 40 },   { "gbREG22", "pbRead_34", 34 },   { "gbREG29", "pbRead_41", 41 },
        { "gbREG23", "pbRead_35", 35 },   { "gbREG24", "pbRead_36", 36 },   { "gbREG2A", "pbRead_42", 42 },
        { "gbREG2B", "pbRead_43", 43 },   { "gbREG25", "pbRead_37", 37 },   { "gbREG2C", "pbRead_44", 44 },
        { "gbREG26", "pbRead_38", 38 },   { "gbREG2D", "pbRead_45", 45 },   { "gbREG27", "pbRead_39", 39 },
        { "gbREG2E", "pbRead_46", 46 },   { "gbREG36", "pbRead_54", 54 },   { "gbREG37", "pbRead_55", 55 },
        { "gbREG3B", "pbRead_59", 59 },   { "gbREG3C", "pbRead_60", 60 },   { "gbREG3D", "pbRead_61", 61 },
        { "gbREG3F", "pbRead_63", 63 },
    };
    return rows;
}

// The writing buttons of the pages and their address lists.
const QMap<QString, QString> &writeButtons()
{
    static const QMap<QString, QString> table = [] {
        QMap<QString, QString> t;
        for (int address : { 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 17, 18, 26, 27, 28, 29, 31 })
            t.insert(QStringLiteral("pbWrite_%1").arg(address), QString::number(address));
        t.insert(QStringLiteral("pbWriteAllConfig1"), QStringLiteral("1;2;3;5;6;7;13;14;15;17;18"));
        t.insert(QStringLiteral("pbWriteAllConfig2"), QStringLiteral("26;27;28;29;31"));
        return t;
    }();
    return table;
}

// The "Read all" buttons of the pages and their address lists.
const QList<MapRegisterPages::ReadAllRow> &readAllRows()
{
    static const QList<MapRegisterPages::ReadAllRow> rows = {
        { "Control registers #1", 0, "pbReadAllConfig1", "1;2;3;5;6;7;13;14;15;17;18" },
        { "Control registers #2", 1, "pbReadAllConfig2", "26;27;28;29;31" },
        { "Status registers #1", 2, "pbReadAllStatus1", "32;33;34;35;36;37;38;39;40;41;42;43;44;45;46" },
        { "Status registers #2", 3, "pbReadAllStatus2", "54;55;59;60;61;62;63" },
    };
    return rows;
}

} // namespace

class TestL589Registers : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimL589Chip> chip;
    MainApp *app = nullptr;
    SpiL589 *applet = nullptr;

    QList<QWidget *> pages() const
    {
        return { applet->ui->tab_2, applet->ui->tab_3, applet->ui->tab_4, applet->ui->tab_5 };
    }
    std::optional<MapRegisterPages::PageChecks> checks;
    template <class W = QWidget>
    W *widget(const QString &name) const
    {
        return applet->findChild<W *>(name);
    }
    QString text(const QString &name) const { return widget<QLineEdit>(name)->text(); }
    Register &map() const { return applet->mapRegister(); }
    // The chip's word with a field set, the other fields of the address kept.
    void setChipField(const QString &field, uint value)
    {
        Register word;
        QVERIFY(word.setDescription(L589Tables::mapDescription()));
        const auto fields = MapRegisterPages::mapFields(L589Tables::mapDescription());
        const auto it = std::find_if(fields.cbegin(), fields.cend(), [&](const MapField &f) { return f.name == field; });
        QVERIFY(it != fields.cend());
        const QString address = QString::number(it->address);
        word.selectByAttribute(QStringLiteral("ADD"), address)->setUInt(chip->reg(it->address));
        QVERIFY(word.setValue(QStringLiteral("[%1]").arg(field), value));
        chip->setReg(it->address, word.selectByAttribute(QStringLiteral("ADD"), address)->toUInt());
    }
    // Reads the field's address from the chip through the pipe.
    void readChipField(const QString &field, uint value)
    {
        setChipField(field, value);
        const auto fields = MapRegisterPages::mapFields(L589Tables::mapDescription());
        const auto it = std::find_if(fields.cbegin(), fields.cend(), [&](const MapField &f) { return f.name == field; });
        QCOMPARE(run("Read", QByteArray::number(it->address)), QByteArray("i1"));
    }
    bool focus(QWidget *target)
    {
        for (QWidget *p = target->parentWidget(); p; p = p->parentWidget()) {
            if (p->parentWidget() && p->parentWidget()->parentWidget() == applet->ui->tabWindow)
                applet->ui->tabWindow->setCurrentWidget(p);
        }
        target->window()->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([target] { return target->hasFocus(); }, 1000);
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { bench.stop(); }
    void init() { chip->clearRequests(); }

    void pagesHoldTheirGroups();
    void formCheckPerPage();
    void everyDataFieldHasOneControl();
    void readButtonReadsItsGroup_data();
    void readButtonReadsItsGroup();
    void onlyControlGroupsWrite();
    void writeButtonSendsItsAddresses_data();
    void writeButtonSendsItsAddresses();
    void readAllShowsTheChip_data();
    void readAllShowsTheChip();
    void editReachesTheChipOnlyWithWrite_data();
    void editReachesTheChipOnlyWithWrite();
    void readOutsShowTheReadCode_data();
    void readOutsShowTheReadCode();
    void readOutTakesTheTextInItsBase();
    void averageCurrentOfTheFourRanges();
    void modeBoxesDriveTheirIndicators();
    void codeFiguresBesideTheSpinBoxes();
    void typedFigureConvertsOnLeaving_data();
    void typedFigureConvertsOnLeaving();
};

void TestL589Registers::initTestCase()
{
    chip = BoardInstances::place<SimL589Chip>(bench, Position, QStringLiteral("KXL40589"));
    QVERIFY(chip);
    BoardInstances::startQuiet(bench);
    if (QTest::currentTestFailed())
        return;
    app = bench.app;
    applet = qobject_cast<SpiL589 *>(MainApp::findApplet(QString::fromLatin1(AppletName), MainApp::ByName));
    QVERIFY(applet);
    QVERIFY(applet->isActive());
    applet->showWindow();
    applet->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(applet->window()));
    checks.emplace(MapRegisterPages::PageTables{ AppletName, Map, L589Tables::mapDescription(), groupRows(), writeButtons(),
                                                 readAllRows(), false },
                   *applet, *chip, pages());
}

// Each page holds exactly the groups of its addresses, titled "REG 0x..",
// with the two mask groups named after their neighbours.
void TestL589Registers::pagesHoldTheirGroups()
{
    const QList<QList<int>> expected = {
        { 1, 5, 2, 6, 4, 8, 3, 7, 13, 14, 15, 17, 18 },
        { 26, 28, 62, 27, 29, 31 },
        { 32, 33, 40, 34, 41, 35, 36, 42, 43, 37, 44, 38, 45, 39, 46 },
        { 54, 55, 59, 60, 61, 63 },
    };
    const QStringList titles = { QStringLiteral("Control registers #1 - BUCK/BOOST"), QStringLiteral("Control registers #2 - EEPROM/FSO"),
                                 QStringLiteral("Status registers #1 - BUCK"), QStringLiteral("Status registers #2 - BOOST") };
    checks->pagesHoldTheirGroups(expected);
    if (QTest::currentTestFailed())
        return;
    for (int i = 0; i < 4; ++i)
        QCOMPARE(applet->ui->tabWindow->tabText(applet->ui->tabWindow->indexOf(pages().at(i))), titles.at(i));
    QCOMPARE(applet->ui->gbREG02_2->title(), QStringLiteral("REG 0x04"));
    QCOMPARE(applet->ui->gbREG06_2->title(), QStringLiteral("REG 0x08"));
}

void TestL589Registers::formCheckPerPage()
{
    checks->bindingsResolve();
}

// Every data field of an address shown on the pages has exactly one control
// there (named however the form names it), and no filler has one.
void TestL589Registers::everyDataFieldHasOneControl()
{
    checks->everyDataFieldHasOneControl(40);
    if (QTest::currentTestFailed())
        return;
    // The odd names keep their fields.
    QCOMPARE(widget<QWidget>(QStringLiteral("cbBUCK1_BD_DIS_2"))->accessibleName(), QStringLiteral("SPI_MAPL589[BUCK2_BD_DIS]"));
    QCOMPARE(CustomControls::UniversalControl::formBinding(*widget<QWidget>(QStringLiteral("leEEPROM_DATA_READ_2"))),
             QStringLiteral("SPI_MAPL589[EEPROM_DATA_READ]"));
}

// Each group's Read button sits in the group titled with its address and
// reads that address alone; the group's word comes from the chip.
void TestL589Registers::readButtonReadsItsGroup_data()
{
    checks->addGroupRows();
}

void TestL589Registers::readButtonReadsItsGroup()
{
    checks->readButtonReadsItsGroup();
}

// The writing buttons are those of the table: status groups have none.
void TestL589Registers::onlyControlGroupsWrite()
{
    checks->onlyControlGroupsWrite();
}

// A group's Write, or a page's "Write all": one write frame per address of
// its list, in order, carrying the map's word.
void TestL589Registers::writeButtonSendsItsAddresses_data()
{
    checks->addWriteButtonRows();
}

void TestL589Registers::writeButtonSendsItsAddresses()
{
    checks->writeButtonSendsItsAddresses();
}

// A page's "Read all" reads its list in order; afterwards every control of
// the page shows the chip's field, and the controls of addresses outside the
// list (the mask groups 4 and 8 on the first page) keep what they showed.
void TestL589Registers::readAllShowsTheChip_data()
{
    checks->addReadAllRows();
}

void TestL589Registers::readAllShowsTheChip()
{
    QFETCH(int, page);
    applet->slot_updateAllControls();
    checks->readAllShowsTheChip(page == 0 ? std::optional<int>(3) : std::nullopt);
}

// Editing a field control changes the applet's map only; the group's Write
// sends it in the field's bits of the address its binding names. A spin box
// stops at its maximum: 300 typed into either threshold box stores 255.
void TestL589Registers::editReachesTheChipOnlyWithWrite_data()
{
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("address");
    QTest::addColumn<uint>("bits");
    QTest::newRow("line edit, bits 16..10") << "leBUCK2_TOFF" << "100" << 5 << (100u << 10);
    QTest::newRow("line edit, 20 bits") << "leEEPROM_DATA_WRITE" << "987654" << 27 << 987654u;
    QTest::newRow("check box, bit 14") << "cbVLED2_RNG" << "" << 6 << (1u << 14);
    QTest::newRow("mask group of address 4") << "cbBUCK1_REGFAIL_FMASK" << "" << 4 << 0x4u;
    QTest::newRow("cbBUCK1_BD_DIS_2 is BUCK2_BD_DIS") << "cbBUCK1_BD_DIS_2" << "" << 31 << 0x2u;
    QTest::newRow("threshold 1, 300") << "sbBST1_VLIM_THR" << "300" << 14 << 255u;
    QTest::newRow("threshold 2, 300") << "sbBST2_VLIM_THR" << "300" << 15 << 255u;
    QTest::newRow("set point, 200") << "sbBST_VSETPOINT" << "200" << 18 << (127u << 3);
}

void TestL589Registers::editReachesTheChipOnlyWithWrite()
{
    QFETCH(QString, controlName);
    QFETCH(QString, input);
    QFETCH(int, address);
    QFETCH(uint, bits);
    checks->clearAddress(address);

    QWidget *target = widget(controlName);
    QVERIFY(target);
    if (auto *spin = qobject_cast<QSpinBox *>(target)) {
        // Past the box's maximum, as a wheel or the arrows would try.
        QVERIFY(focus(spin));
        spin->setValue(input.toInt());
        QTest::keyClick(spin, Qt::Key_Return);
    } else {
        MapRegisterPages::PageChecks::enter(target, input);
        if (QTest::currentTestFailed())
            return;
    }
    checks->heldUntilWrite(address, bits, "run\t" + AppletName + ".Write\ts" + QByteArray::number(address) + '\n');
}

// Each measured code read from the chip shows converted beside its edit,
// and on the Application page and in the variable where it has one.
void TestL589Registers::readOutsShowTheReadCode_data()
{
    QTest::addColumn<QString>("range");      // VLEDn_RNG set first, when given
    QTest::addColumn<QString>("field");
    QTest::addColumn<uint>("code");
    QTest::addColumn<QStringList>("shown");  // edit=text
    QTest::addColumn<QByteArray>("get");     // item=answer of the pipe
    const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    row("VLED1 200, range 0") << "VLED1_RNG=0" << "VLED1" << 200u
                              << QStringList { "leVLED1_V=27.3 V", "leBCK1VLED=27.3 V" } << QByteArray("VLED1L589=f27.34375");
    row("VLED1 200, range 1") << "VLED1_RNG=1" << "VLED1" << 200u
                              << QStringList { "leVLED1_V=13.7 V", "leBCK1VLED=13.7 V" } << QByteArray("VLED1L589=f13.671875");
    row("VLED2OFF 100, range 1") << "VLED2_RNG=1" << "VLED2OFF" << 100u << QStringList { "leVLED2OFF_V=6.8 V" } << QByteArray();
    row("VIN1 keeps its factor") << "VLED1_RNG=1" << "VIN1" << 200u << QStringList { "leVIN1_V=27.3 V" } << QByteArray();
    row("VBST 300") << "" << "VBST" << 300u << QStringList { "leVBST_V=41.0 V", "leVBSTV=41.0" } << QByteArray();
    row("VTEMP 0") << "" << "VTEMP" << 0u << QStringList { "leVTEMP_degC=-259.6 deg.C" } << QByteArray();
    row("VTEMP 249") << "" << "VTEMP" << 249u << QStringList { "leVTEMP_degC=0.0 deg.C" } << QByteArray();
    row("VTEMP 273") << "" << "VTEMP" << 273u << QStringList { "leVTEMP_degC=25.0 deg.C" } << QByteArray();
    row("VTEMP 511") << "" << "VTEMP" << 511u << QStringList { "leVTEMP_degC=273.2 deg.C" } << QByteArray();
    row("VINT 16") << "" << "VINT" << 16u << QStringList { "leVINT_V=0.2 V" } << QByteArray();
    row("VCC 415") << "" << "VCC" << 415u << QStringList { "leVCC_V=5.0 V" } << QByteArray();
    row("VDRV 415") << "" << "VDRV" << 415u << QStringList { "leVDRV_V=5.0 V" } << QByteArray();
}

void TestL589Registers::readOutsShowTheReadCode()
{
    QFETCH(QString, range);
    QFETCH(QString, field);
    QFETCH(uint, code);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, get);
    if (!range.isEmpty())
        readChipField(range.section(u'=', 0, 0), range.section(u'=', 1).toUInt());
    // A code of its own before, so that the read changes the edit's text.
    map().setValue(QStringLiteral("[%1]").arg(field), code ^ 1);
    applet->slot_updateAllControls();
    readChipField(field, code);
    QCOMPARE(text(QStringLiteral("le") + field), QString::number(code));
    for (const QString &pair : shown)
        QCOMPARE(text(pair.section(u'=', 0, 0)), pair.section(u'=', 1));
    if (!get.isEmpty()) {
        const QByteArray item = get.left(get.indexOf('='));
        QCOMPARE(pipeRequest("get\t" + AppletName + '.' + item + '\n'), get.mid(get.indexOf('=') + 1));
    }
}

// In HEX the LED-voltage edit shows C8 for 200: the read-out takes it as
// 200, not as a text that is no number. The VLED button reads the monitor
// address and shows its code.
void TestL589Registers::readOutTakesTheTextInItsBase()
{
    readChipField(QStringLiteral("VLED1_RNG"), 0);
    auto *edit = widget<CustomControls::LineEdit>(QStringLiteral("leVLED1"));
    QVERIFY(edit);
    const auto modes = edit->modeMenu()->actions();
    const auto hex = std::find_if(modes.begin(), modes.end(), [](QAction *a) { return a->text() == QLatin1String("HEX"); });
    QVERIFY(hex != modes.end());
    (*hex)->trigger();
    map().setValue(QStringLiteral("[VLED1]"), 0);
    applet->slot_updateAllControls();
    readChipField(QStringLiteral("VLED1"), 200);
    QCOMPARE(edit->text(), QStringLiteral("C8"));
    QCOMPARE(text(QStringLiteral("leVLED1_V")), QStringLiteral("27.3 V"));
    QCOMPARE(text(QStringLiteral("leBCK1VLED")), QStringLiteral("27.3 V"));
    (*std::find_if(modes.begin(), modes.end(), [](QAction *a) { return a->text() == QLatin1String("DEC"); }))->trigger();

    setChipField(QStringLiteral("VLED1"), 256);
    chip->clearRequests();
    widget<QPushButton>(QStringLiteral("pbBCK1VLED"))->click();
    QCOMPARE(chip->requestsText(), QStringLiteral("R 35"));
    QCOMPARE(text(QStringLiteral("leVLED1_V")), QStringLiteral("35.0 V"));
    QCOMPARE(text(QStringLiteral("leBCK1VLED")), QStringLiteral("35.0 V"));
}

// The 2-bit range picks one of four full scales: range 2 at code 255 is
// 800 mA, on both pages and in the variable.
void TestL589Registers::averageCurrentOfTheFourRanges()
{
    readChipField(QStringLiteral("BUCK1_IAVG"), 0);
    readChipField(QStringLiteral("BUCK1_IRNG"), 2);
    readChipField(QStringLiteral("BUCK1_IAVG"), 255);
    QCOMPARE(text(QStringLiteral("leBUCK1_IAVG_I")), QStringLiteral("800.0 mA"));
    QCOMPARE(text(QStringLiteral("le_BUCK1CURRENT")), QStringLiteral("800.0 mA"));
    QCOMPARE(pipeRequest("get\t" + AppletName + ".IAVERAGE1L589\n"), QByteArray("f800"));
}

// The mode boxes, as a read shows a new mode: the LED control's "Voltage
// mode" checks its box and disables the switch's frame, leaving the switch
// where it was; the booster source's "Off" does the same with its box
// unchecked.
void TestL589Registers::modeBoxesDriveTheirIndicators()
{
    struct Step
    {
        const char *field;
        uint mode;
        const char *flag;
        double flagValue;
        const char *position;
        double positionValue;
        const char *frame;
        bool enabled;
    };
    const Step steps[] = {
        { "LEDCTRL1_MD", 1, "Var_BCK1MD_1L589", 0, "Var_BCK1MD_2L589", 1, "frameLEDCTRL1", true },   // Inverted
        { "LEDCTRL1_MD", 2, "Var_BCK1MD_1L589", 1, "Var_BCK1MD_2L589", 1, "frameLEDCTRL1", false },  // Voltage mode
        { "LEDCTRL1_MD", 3, "Var_BCK1MD_1L589", 0, "Var_BCK1MD_2L589", 2, "frameLEDCTRL1", true },   // Ignored
        { "BST_SRC", 3, "Var_BSTSRC_1L589", 1, "Var_BSTSRC_2L589", 2, "frameBSTSRC", true },         // Auto
        { "BST_SRC", 0, "Var_BSTSRC_1L589", 0, "Var_BSTSRC_2L589", 2, "frameBSTSRC", false },        // Off
        { "BST_SRC", 2, "Var_BSTSRC_1L589", 1, "Var_BSTSRC_2L589", 1, "frameBSTSRC", true },         // External
    };
    for (const Step &step : steps) {
        const QString what = QStringLiteral("%1 %2").arg(QLatin1String(step.field)).arg(step.mode);
        readChipField(QLatin1String(step.field), step.mode);
        QCOMPARE(widget<QComboBox>(QStringLiteral("cm") + QLatin1String(step.field))->currentIndex(), int(step.mode));
        QVERIFY2(applet->variable(QLatin1String(step.flag))->value() == step.flagValue, qPrintable(what));
        QVERIFY2(applet->variable(QLatin1String(step.position))->value() == step.positionValue, qPrintable(what));
        QVERIFY2(widget(QLatin1String(step.frame))->isEnabled() == step.enabled, qPrintable(what));
    }
    QVERIFY(widget<QCheckBox>(QStringLiteral("cb_BSTSRC_1"))->isChecked());
}

// Each booster code shows its figure beside its spin box.
void TestL589Registers::codeFiguresBesideTheSpinBoxes()
{
    const struct
    {
        const char *field;
        uint code;
        const char *edit;
        const char *shown;
    } rows[] = {
        { "BST1_VLIM_THR", 50, "leBST1_VLIM_THR_V", "119.5 mV" },
        { "BST2_VLIM_THR", 50, "leBST2_VLIM_THR_V", "119.5 mV" },
        { "BST_VSETPOINT", 0, "leBST_VSETPOINT_V", "9.7 V" },
        { "BST_VSETPOINT", 127, "leBST_VSETPOINT_V", "62.0 V" },
    };
    for (const auto &row : rows) {
        map().setValue(QStringLiteral("[%1]").arg(QLatin1String(row.field)), row.code ^ 1);
        applet->slot_updateAllControls();
        readChipField(QLatin1String(row.field), row.code);
        QCOMPARE(text(QLatin1String(row.edit)), QLatin1String(row.shown));
    }
}

// A figure typed beside a booster code and left: the code it stands for
// (truncated, within the box's range) in the box, its figure in the edit; a
// threshold's field takes the box's value, the set point's field stays until
// the box itself is confirmed. Nothing reaches the chip. The program's own
// figure, left untouched, converts nothing (code 1's "10.1 V" would give 0),
// and text that is no number changes nothing and shows the error style.
// Return converts as leaving does.
void TestL589Registers::typedFigureConvertsOnLeaving_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");      // null: only the focus goes in and out
    QTest::addColumn<int>("boxAfter");
    QTest::addColumn<QString>("shown");      // null: the typed text stays
    QTest::addColumn<uint>("fieldAfter");
    QTest::addColumn<bool>("returnKey");     // Return in the edit, else the focus leaves it
    // Each case with either key; a null text is none.
    const auto row = [](const char *name, const char *box, const char *edit, const char *field, const char *typed,
                        int boxAfter, const char *shown, uint fieldAfter) {
        for (const bool returnKey : { false, true }) {
            QTest::addRow("%s, %s", name, returnKey ? "Return" : "leaving")
                << QString::fromLatin1(box) << QString::fromLatin1(edit) << QString::fromLatin1(field)
                << (typed ? QString::fromLatin1(typed) : QString()) << boxAfter
                << (shown ? QString::fromLatin1(shown) : QString()) << fieldAfter << returnKey;
        }
    };
    // Threshold 1 starts at code 1, the set point at code 1.
    row("130 mV", "sbBST1_VLIM_THR", "leBST1_VLIM_THR_V", "BST1_VLIM_THR", "130", 54, "128.9 mV", 54u);
    row("with its unit", "sbBST1_VLIM_THR", "leBST1_VLIM_THR_V", "BST1_VLIM_THR", "130 mV", 54, "128.9 mV", 54u);
    row("above the range", "sbBST1_VLIM_THR", "leBST1_VLIM_THR_V", "BST1_VLIM_THR", "700", 255, "601.3 mV", 255u);
    row("phase 2, above the range", "sbBST2_VLIM_THR", "leBST2_VLIM_THR_V", "BST2_VLIM_THR", "700", 255, "601.3 mV", 255u);
    row("negative", "sbBST1_VLIM_THR", "leBST1_VLIM_THR_V", "BST1_VLIM_THR", "-5", 0, "2.0 mV", 0u);
    row("no number", "sbBST1_VLIM_THR", "leBST1_VLIM_THR_V", "BST1_VLIM_THR", "1x3", 1, nullptr, 1u);
    row("threshold untouched", "sbBST1_VLIM_THR", "leBST1_VLIM_THR_V", "BST1_VLIM_THR", nullptr, 1, "4.3 mV", 1u);
    row("set point 30 V", "sbBST_VSETPOINT", "leBST_VSETPOINT_V", "BST_VSETPOINT", "30", 49, "29.9 V", 1u);
    row("set point untouched", "sbBST_VSETPOINT", "leBST_VSETPOINT_V", "BST_VSETPOINT", nullptr, 1, "10.1 V", 1u);
    row("set point, no number", "sbBST_VSETPOINT", "leBST_VSETPOINT_V", "BST_VSETPOINT", "", 1, nullptr, 1u);
}

void TestL589Registers::typedFigureConvertsOnLeaving()
{
    QFETCH(QString, box);
    QFETCH(QString, edit);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, boxAfter);
    QFETCH(QString, shown);
    QFETCH(uint, fieldAfter);
    QFETCH(bool, returnKey);
    auto *spin = widget<QSpinBox>(box);
    auto *figure = widget<QLineEdit>(edit);
    QVERIFY(spin && figure);
    QCOMPARE(spin->maximum(), field == QLatin1String("BST_VSETPOINT") ? 127 : 255);
    map().setValue(QStringLiteral("[%1]").arg(field), 0);
    applet->slot_updateAllControls();
    map().setValue(QStringLiteral("[%1]").arg(field), 1);
    applet->slot_updateAllControls();
    QCOMPARE(spin->value(), 1);
    const QString before = figure->text();
    chip->clearRequests();

    QVERIFY(focus(figure));
    if (!typed.isNull()) {
        figure->selectAll();
        QTest::keyClick(figure, Qt::Key_Delete);
        QTest::keyClicks(figure, typed);
    }
    if (returnKey) {
        // Return converts while the edit keeps the focus.
        QTest::keyClick(figure, Qt::Key_Return);
        QVERIFY(figure->hasFocus());
        QCOMPARE(spin->value(), boxAfter);
    }
    QVERIFY(focus(widget(QStringLiteral("leBUCK1_IAVG_I"))));

    QCOMPARE(spin->value(), boxAfter);
    QCOMPARE(figure->text(), shown.isNull() ? typed : shown);
    // Text that is no number stays in the error style, whichever key ended it.
    const bool refused = !typed.isNull() && shown.isNull();
    QCOMPARE(figure->styleSheet(), refused ? QString::fromLatin1(CustomControls::EditField::ErrorStyle) : QString());
    if (typed.isNull())
        QCOMPARE(figure->text(), before);
    QCOMPARE(map().value(QStringLiteral("[%1]").arg(field)), fieldAfter);
    QCOMPARE(chip->requestsText(), QString());
}

QTEST_MAIN(TestL589Registers)
#include "tst_l589registers.moc"
