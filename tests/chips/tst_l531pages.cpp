// The KXL40531 applet's three register pages and its one-channel KXL40519
// layout, through the real board link and the pipe against the simulated
// board: a KXL40531 board with its descriptor and parameter block in the
// EEPROM on channel 5 and its chip on SPI channel 4, SpiBuck531_0 bound and
// resumed.
#include "app/LocalServer.h"
#include "chips/common/Word16Applet.h"
#include "chips/l531/L531Tables.h"
#include "chips/l531/SpiL531.h"
#include "controls/UniversalControl.h"
#include "link/ChipLink.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ResumedL531.h"
#include "tests/support/FormCheck.h"
#include "tests/support/L531Board.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimL531Chip.h"
#include "tests/support/Watchdog.h"
#include "ui_SpiL531.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace std::chrono_literals;
using CustomControls::UniversalControl;

namespace {

QString hex2(int address)
{
    return QString::number(address, 16).rightJustified(2, u'0').toUpper();
}

QString registerName(int address)
{
    return QStringLiteral("REG%1L531").arg(hex2(address));
}

// A field control's register, upper and lower bit, from its object name
// ("cmREG04L531_4_2": 0x04, 4, 2); address -1 for another name.
struct FieldName
{
    int address = -1;
    int high = 0;
    int low = 0;
};

FieldName fieldName(const QString &objectName)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:le|cb|cm)REG([0-9A-F]{2})L531_(\\d+)(?:_(\\d+))?$"));
    const auto m = pattern.match(objectName);
    if (!m.hasMatch())
        return {};
    const int high = m.captured(2).toInt();
    return { m.captured(1).toInt(nullptr, 16), high, m.captured(3).isEmpty() ? high : m.captured(3).toInt() };
}

// The number a field control shows: an edit's value, a box's tick, a
// combo's item.
double shown(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return ChipApplet::fieldValue(edit);
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->isChecked() ? 1 : 0;
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentIndex();
    return -1;
}

// The one-channel layout: the widgets it hides, the texts it sets and the
// places it moves widgets to.
const QStringList hiddenNames = QStringLiteral(
    "gbREG01L531 leREG03L531_9_5 lbREG03L531_9_5 cbREG04L531_1 cbREG04L531_7 cbREG04L531_8 cbREG04L531_9 "
    "cbREG05L531_9 leREG07L531_6_0 lbREG07L531_2 cmREG09L531_9_8 lbREG09L531_1 "
    "gbREG0AL531 gbREG0CL531 gbREG11L531 gbREG13L531_1 gbREG14L531_1 gbREG15L531_1 "
    "gbREG16L531 gbREG1DL531 leREG18L531_3_0 lbREG18L531 leREG19L531_3_0 lbREG19L531 leREG1AL531_3_0 lbREG1AL531 "
    "gbCH1 lbConduction1 leConduction1 lbPower_2 leVLED1L531 pbSpiL531_adcVLED1 lbUnitVolt_2 lbRange0_7 leL1 "
    "lbUnitHenry lbInductor leInductor1 lbPower_4 lbMOSFET leMOSFET1 lbPower_5 dialPeak1 lbRange0_8 cmRange1 "
    "lbRange0 lbTHR1 leRANGE1 leTHR1 gbDIAGNOSTIC1 lbRange0_6 hsRIPPLE1 leRIPPLE1 leRIPPLE1Curr lbRIPPLEUnit1 "
    "plotCH1 lbIPEAK1 leIPEAK1L531 lbIUnitCurrent lbIRIPPLE1 leIRIPPLE1L531 lbIUnitCurrent_2 lbIAVERAGE1 "
    "lbFREQ1 leIAVERAGE1L531 leIFREQ1L531 lbIUnitCurrent_3 lbUnitHertz_3 lbSwitching leSwitching1 lbPower_3 "
    "lbPEAK1 label_2 label_3 cbBUCKEN1L531").split(u' ');

const QList<std::pair<const char *, const char *>> oneChannelTexts = {
    { "lbREG02L531_7_0", "BUCK_VTHR[7:0]" },      { "lbREG02L531_9_8", "BUCK_ISENS_THR[1:0]" },
    { "lbREG03L531_4_0", "BUCK_TOFF[4:0]" },      { "cbREG04L531_0", "BUCK_EN" },
    { "cbREG05L531_8", "BUCK_TSD_AUT_RCVR_EN" },  { "lbREG08L531_2", "BUCK_ISENS_TRIM[6:0]" },
    { "lbREG09L531_2", "ADC_VLED_RNG_SEL [1:0]" }, { "lbREG0BL531", "VLEDON[7:0]" },
    { "lbREG0DL531", "VLED[7:0]" },               { "lbREG12L531", "BUCK_TON_DUR[7:0]" },
    { "gbREG13L531_2", "LED" },                   { "cbREG13L531_2", "OPENLED" },
    { "cbREG13L531_1", "SHORTLED" },              { "cbREG13L531_0", "OCLED" },
    { "gbREG14L531_2", "LED" },                   { "cbREG14L531_3", "LEDVAL" },
    { "gbREG15L531_2", "LED" },                   { "cbREG15L531_0", "BUCK_STATUS" },
    { "cbREG15L531_2", "BUCK_MIN_TON" },          { "lbREG17L531", "BUCK_ISENS_RNG[6:0]" },
    { "lbREG18L531_2", "BUCK_ISENS_D1[3:0]" },    { "lbREG19L531_2", "BUCK_ISENS_D2[3:0]" },
    { "lbREG1AL531_2", "BUCK_ISENS_D3[3:0]" },    { "lbREG1BL531_1", "BUCK_ISENS_TC0[3:0]" },
    { "lbREG1BL531_2", "BUCK_ISENS_TC1[3:0]" },   { "lbREG1CL531_1", "BUCK_ISENS_TC2[3:0]" },
    { "lbREG1CL531_2", "BUCK_ISENS_TC3[3:0]" },   { "cbBUCKEN2L531", "BUCK_EN" },
};

const QList<std::pair<const char *, QPoint>> oneChannelPlaces = {
    { "gbREG02L531", { 10, 70 } },        { "gbREG03L531", { 10, 160 } },       { "gbREG05L531", { 10, 250 } },
    { "lbREG03L531_4_0", { 10, 20 } },    { "leREG03L531_4_0", { 110, 20 } },   { "cbREG04L531_0", { 10, 20 } },
    { "cbREG05L531_8", { 10, 20 } },      { "lbREG05L531", { 10, 40 } },        { "leREG05L531_7_0", { 170, 40 } },
    { "lbREG09L531_4", { 10, 20 } },      { "leREG09L531_3_2", { 100, 20 } },   { "gbREG0BL531", { 10, 10 } },
    { "gbREG0DL531", { 10, 70 } },        { "gbREG0EL531", { 10, 130 } },       { "gbREG0FL531", { 10, 190 } },
    { "gbREG10L531", { 10, 250 } },       { "gbREG12L531", { 10, 310 } },       { "gbREG13L531_2", { 80, 20 } },
    { "gbREG14L531_2", { 80, 20 } },      { "gbREG15L531_2", { 70, 20 } },      { "pbSpiL531_ReadREG12L531", { 180, 20 } },
    { "pbSpiL531_ReadSRALL", { 490, 485 } }, { "gbREG17L531", { 10, 10 } },    { "gbREG18L531", { 10, 70 } },
    { "gbREG19L531", { 10, 130 } },       { "leREG17L531_6_0", { 130, 30 } },   { "lbREG18L531_2", { 10, 30 } },
    { "leREG18L531_7_4", { 120, 30 } },   { "lbREG19L531_2", { 10, 30 } },      { "leREG19L531_7_4", { 120, 30 } },
    { "lbREG1AL531_2", { 10, 30 } },      { "leREG1AL531_7_4", { 120, 30 } },
};

} // namespace

class TstL531Pages : public QObject
{
    Q_OBJECT

    ResumedL531 resumed;
    std::unique_ptr<ResumedL531::Bench> &bench = resumed.bench;
    std::shared_ptr<SimL531Chip> &chip = resumed.chip;
    SpiL531 *&applet = resumed.applet;
    std::unique_ptr<AppletLogRecorder> &log = resumed.log;

    QList<QWidget *> pages() const { return { applet->ui->tab, applet->ui->tab_2, applet->ui->tab_3 }; }
    // The field controls of the register pages.
    QList<QWidget *> fieldControls() const
    {
        QList<QWidget *> found;
        for (QWidget *page : pages())
            for (QWidget *widget : page->findChildren<QWidget *>())
                if (dynamic_cast<UniversalControl *>(widget) && !qobject_cast<QPushButton *>(widget))
                    found.append(widget);
        return found;
    }
    // A widget of the form, built on first use.
    QWidget *widget(const QString &name) const
    {
        applet->ensureWindow();
        return applet->findChild<QWidget *>(name);
    }
    QPushButton *button(const QString &name) const { return qobject_cast<QPushButton *>(widget(name)); }
    uint reg(int address) const { return applet->register_(registerName(address))->toUInt(true); }
    QByteArray request(const QByteArray &batch) const { return resumed.pipe->request(batch); }
    // The board's descriptor, then its parameter block, as a script reads
    // them.
    QByteArray readBoard() const
    {
        return request("run\tSpiBuck531_0.EEPROMConfig\ts\nrun\tSpiBuck531_0.EEPROMParam\ts\n");
    }
    void clearTraffic() { resumed.clearTraffic(); }
    // The chip's registers 0x00 to 0x1F, each a value of its own.
    void seedChip()
    {
        for (int a = 0; a < 0x20; ++a)
            chip->setRegister(a, quint16((0x135 + 0x53 * a) & 0x3FC));
    }
    // Each field control under the page shows the chip's bits.
    void checkShown(QWidget *page)
    {
        for (QWidget *control : fieldControls()) {
            if (!page->isAncestorOf(control))
                continue;
            const FieldName field = fieldName(control->objectName());
            const uint kept = chip->registerValue(field.address) & L531Tables::readMask(field.address);
            const uint bits = (kept >> field.low) & ((1u << (field.high - field.low + 1)) - 1);
            QVERIFY2(shown(control) == double(bits), qPrintable(control->objectName()));
        }
    }
    // The single-phase descriptor of the KXL40519 in the board EEPROM.
    void makeSinglePhase() { BoardImage::place(*bench->eeprom, l531Descriptor(4, 0), l531Params()); }
    void setChannelOneModel()
    {
        for (const auto &[address, value] : QList<std::pair<int, uint>> { { 1, 0x2A5 }, { 3, 0x3E1 }, { 4, 0x003 }, { 5, 0x3FF } })
            QVERIFY(applet->set(registerName(address) + QStringLiteral("[]"), value));
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void init()
    {
        const QString failure = resumed.start(QStringLiteral("LumatrixL531Pages"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanup() { resumed.stop(); }

    // Every field control binds the bits its name gives. Together they show
    // every bit of the 32 registers but bit 5 of 0x15 (its parity); the OTP
    // data 0x1E and the revision 0x1F are shown twice over.
    void fieldBindings()
    {
        for (QWidget *page : pages())
            QCOMPARE(FormCheck::unresolvedBindings(*applet, page), QStringList());
        QMap<int, QList<int>> shownBits;
        for (QWidget *control : fieldControls()) {
            const FieldName field = fieldName(control->objectName());
            QVERIFY2(field.address >= 0, qPrintable(control->objectName()));
            auto *bound = dynamic_cast<UniversalControl *>(control);
            QCOMPARE(bound->bindingName(UniversalControl::NamePart), registerName(field.address));
            QCOMPARE(bound->bindingName(UniversalControl::RangePart),
                     field.high == field.low ? QString::number(field.high)
                                             : QStringLiteral("%1:%2").arg(field.high).arg(field.low));
            QList<int> &counts = shownBits[field.address];
            counts.resize(16);
            for (int bit = field.low; bit <= field.high; ++bit)
                ++counts[bit];
        }
        for (int a = 0; a < 0x20; ++a) {
            const int width = applet->register_(registerName(a))->size();
            for (int bit = 0; bit < width; ++bit) {
                int expected = a == 0x15 && bit == 5 ? 0 : 1;
                if (a == 0x1E || (a == 0x1F && QList<int>({ 4, 3, 1, 0 }).contains(bit)))
                    expected = 2;
                QVERIFY2(shownBits.value(a).value(bit) == expected, qPrintable(registerName(a) + QString::number(bit)));
            }
        }
    }

    // The status and trimming pages show what was read: their edits are
    // read-only, hold 5 characters at most, and only the OTP's "TC VERSION"
    // is disabled; the control page's edits take any text.
    void fieldLooks()
    {
        for (QWidget *control : fieldControls()) {
            const bool onControlPage = applet->ui->tab->isAncestorOf(control);
            if (auto *edit = qobject_cast<QLineEdit *>(control)) {
                QVERIFY2(edit->isReadOnly() != onControlPage, qPrintable(edit->objectName()));
                QVERIFY2((edit->maxLength() == 5) != onControlPage, qPrintable(edit->objectName()));
            }
            QVERIFY2(control->isEnabled() != (control->objectName() == QLatin1String("cbREG1DL531_0")),
                     qPrintable(control->objectName()));
        }
        QCOMPARE(applet->ui->cmREG04L531_4_2->count(), 8);
        QCOMPARE(applet->ui->cmREG09L531_1_0->itemText(3), QStringLiteral("3. No Operation"));
        QCOMPARE(applet->ui->cbREG13L531_5->focusPolicy(), Qt::NoFocus);
        QCOMPARE(applet->ui->cbREG14L531_3->styleSheet(), QStringLiteral("color: black;\n"));
        QCOMPARE(applet->ui->cbREG04L531_1->text(), QStringLiteral("BUCK1_EN "));
    }

    // Each group's Read sends one read word of its address (0x0E and 0x0F
    // are read as their ADC commands read them); each Write one write word
    // of the model's value.
    void groupButtons()
    {
        // Each is named for assistive tools by what it does to which
        // register, not by its label alone.
        const auto spoken = [this](const QString &verb, int a) {
            QPushButton *b = button(QStringLiteral("pbSpiL531_") + verb + registerName(a));
            return b ? QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name) : QString();
        };
        for (int a = 0; a < 0x20; ++a) {
            QCOMPARE(spoken(QStringLiteral("Read"), a), QStringLiteral("Read REG") + hex2(a));
            if (a < 0x0A)
                QCOMPARE(spoken(QStringLiteral("Write"), a), QStringLiteral("Write REG") + hex2(a));
        }
        for (int a = 0; a < 0x20; ++a) {
            if (a == 0x0E || a == 0x0F)
                continue;
            clearTraffic();
            button(QStringLiteral("pbSpiL531_Read") + registerName(a))->click();
            QCOMPARE(chip->words(), QList<quint16>({ Word16Applet::readRequest(a) }));
        }
        for (int a = 0; a < 0x0A; ++a) {
            // OTP operation 1 (refresh) on 0x09: a zap would ask first.
            const uint value = a == 9 ? 0x2A1 : (0x1C3 + 0x47 * a) & 0x3FF;
            QVERIFY(applet->set(registerName(a) + QStringLiteral("[]"), value));
            clearTraffic();
            button(QStringLiteral("pbSpiL531_Write") + registerName(a))->click();
            QCOMPARE(chip->words(), QList<quint16>({ Word16Applet::writeRequest(a, value) }));
        }
        QVERIFY(!applet->findChild<QPushButton *>(QStringLiteral("pbSpiL531_WriteREG0AL531")));
    }

    // The peak of threshold and range code 0 is one figure of the peak
    // model: the model opens with the figure (28.125 mA) that a Write of
    // those codes sets, not a rounded one.
    void peakAtCodeZero()
    {
        const auto startValue = [](const QString &name) {
            for (const QString &text : L531Tables::table().variables) {
                if (const Variable start(text); start.name() == name)
                    return start.value();
            }
            return -1.0;
        };
        for (int channel : { 1, 2 }) {
            const QString peak = QStringLiteral("IPEAK%1L531").arg(channel);
            QCOMPARE(startValue(peak), 28.125);
            QVERIFY(applet->set(registerName(channel) + QStringLiteral("[]"), 0u));
            button(QStringLiteral("pbSpiL531_Write") + registerName(channel))->click();
            QCOMPARE(applet->get(peak).toDouble(), startValue(peak));
        }
    }

    // "Read All" of each page reads its list in order, and the page shows
    // what the chip holds (what a read keeps of it). The ADC commands that
    // read 0x0E and 0x0F set the measurement time up first (0x06).
    void readAll_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        QTest::newRow("Control registers") << 0 << "pbSpiL531_ReadCRALL" << 0x00 << 0x0A;
        QTest::newRow("Status registers") << 1 << "pbSpiL531_ReadSRALL" << 0x0A << 0x16;
        QTest::newRow("Trimming constants") << 2 << "pbSpiL531_ReadTCALL" << 0x16 << 0x20;
    }
    void readAll()
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(int, first);
        QFETCH(int, end);
        seedChip();
        clearTraffic();
        this->button(button)->click();
        QList<int> read;
        for (quint16 word : chip->words())
            for (int a = 0; a < 0x20; ++a)
                if (word == Word16Applet::readRequest(a) && a >= first && a < end)
                    read.append(a);
        QList<int> expected;
        for (int a = first; a < end; ++a)
            expected.append(a);
        QCOMPARE(read, expected);
        checkShown(pages().at(page));
    }

    // An edit changes the model only; its group's Write sends it.
    void editThenWrite()
    {
        auto *edit = applet->ui->leREG05L531_7_0;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("99"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(reg(5) & 0xFF, 99u);
        applet->ui->cbREG05L531_9->click();
        QVERIFY(chip->words().isEmpty());
        applet->ui->pbSpiL531_WriteREG05L531->click();
        QCOMPARE(chip->words(), QList<quint16>({ Word16Applet::writeRequest(5, reg(5)) }));
        QCOMPARE(chip->registerValue(5), quint16(reg(5)));
    }

    // A bound board whose descriptor now says single phase: "EEPROMConfig"
    // and "EEPROMParam" through the pipe turn the applet into the
    // KXL40519's, and channel 1 is cleared in the chip, in this order.
    void oneChannelSwitch()
    {
        const Watchdog watchdog(30s, "the one-channel switch");
        applet->showWindow();
        setChannelOneModel();
        for (const QString &name : hiddenNames)
            QVERIFY2(!widget(name)->isHidden(), qPrintable(name));
        makeSinglePhase();
        clearTraffic();
        QCOMPARE(readBoard(), QByteArray("i1i1"));

        QCOMPARE(applet->windowTitle(), QStringLiteral("SPI Controller KXL40519 - BUCK"));
        QCOMPARE(chip->words(), QList<quint16>({ 0x8c00, 0x9c01, 0xa001, 0xadff }));
        QCOMPARE(reg(1), 0u);
        QCOMPARE(reg(3), 0x001u);
        QCOMPARE(reg(4), 0x001u);
        QCOMPARE(reg(5), 0x1FFu);

        QCOMPARE(hiddenNames.size(), 75);
        for (const QString &name : hiddenNames)
            QVERIFY2(widget(name)->isHidden(), qPrintable(name));
        QCOMPARE(oneChannelTexts.size(), 28);
        for (const auto &[name, text] : oneChannelTexts) {
            QWidget *shownWidget = widget(QLatin1String(name));
            const QString now = qobject_cast<QGroupBox *>(shownWidget) ? qobject_cast<QGroupBox *>(shownWidget)->title()
                                : qobject_cast<QLabel *>(shownWidget) ? qobject_cast<QLabel *>(shownWidget)->text()
                                                                      : qobject_cast<QAbstractButton *>(shownWidget)->text();
            QCOMPARE(now, QLatin1String(text));
        }
        // The places hold once the window has laid itself out again.
        QCoreApplication::processEvents();
        QCOMPARE(oneChannelPlaces.size(), 32);
        for (const auto &[name, place] : oneChannelPlaces)
            QVERIFY2(widget(QLatin1String(name))->pos() == place, name);
        QVERIFY(applet->ui->background->styleSheet().contains(QLatin1String(":/board/images/buckDOne.png")));
        QCOMPARE(applet->ui->lbPhase->text(), QStringLiteral("Phase: single"));

        // No text left on the register pages names a channel.
        static const QRegularExpression channel(QStringLiteral("BUCK1_|BUCK2_|LED1|LED2|VLED1|VLED2"));
        for (QWidget *page : pages()) {
            for (QWidget *child : page->findChildren<QWidget *>()) {
                if (!child->isVisibleTo(page))
                    continue;
                QString text;
                if (auto *label = qobject_cast<QLabel *>(child))
                    text = label->text();
                else if (auto *group = qobject_cast<QGroupBox *>(child))
                    text = group->title();
                else if (auto *pressable = qobject_cast<QAbstractButton *>(child))
                    text = pressable->text();
                QVERIFY2(!text.contains(channel), qPrintable(child->objectName() + u' ' + text));
            }
        }
    }

    // The layout is one-way and repeats: a second call writes the four
    // registers again. A failed write is logged and the others still go
    // out; a two-phase board or an invalid parameter block leaves the form
    // as it is.
    void oneChannelRepeatsAndWritesOn()
    {
        const QString title = applet->windowTitle();
        QCOMPARE(readBoard(), QByteArray("i1i1"));
        QCOMPARE(applet->windowTitle(), title);
        QVERIFY(!applet->ui->gbREG01L531->isHidden());
        QVERIFY(chip->words().isEmpty());

        makeSinglePhase();
        // A parameter block whose complements do not check.
        bench->eeprom->load(192 + SimEeprom25xx::ComplementDistance, QByteArray(4, '\0'));
        QCOMPARE(readBoard(), QByteArray("i1i0"));
        QVERIFY(!applet->ui->gbREG01L531->isHidden());

        makeSinglePhase();
        QCOMPARE(readBoard(), QByteArray("i1i1"));
        setChannelOneModel();
        // The chip holds another word than the layout sends to REG01.
        chip->setRegister(0x01, 0x3FF);
        clearTraffic();
        chip->setRefusedFirstByte(0x8c);
        applet->setSingleChannelLayout();
        // The refused write of REG01 is read back: the chip kept its own
        // word, so the write was not taken.
        QCOMPARE(chip->words(), QList<quint16>({ Word16Applet::readRequest(0x01), 0x9c01, 0xa001, 0xadff }));
        QCOMPARE(log->count(QStringLiteral("SpiL531:Spi register write error"), -1), 1);
        QVERIFY(applet->ui->gbREG01L531->isHidden());
        QCOMPARE(applet->ui->gbREG03L531->pos(), QPoint(10, 160));
    }
};

QTEST_MAIN(TstL531Pages)
#include "tst_l531pages.moc"
