// Every chip family the program registers, checked alike: its applet, made by
// the family's factory, sets up on a chip link of its own beside its
// simulated board (the family's row of the board table); its model is built
// from its tables for each instance; its command names are its own; unbound,
// it sends nothing and answers false to every request; a full sync talks to
// its own chip and board EEPROM only; its form passes the form checks; its
// window changes nothing it does: the same pipe script gives the same answers
// and board lines with the window built or never built, and the window opens
// with only the frequency and duty widgets of the outputs not running
// disabled; its read-outs follow their inputs and its read buttons give the
// figures a working bench allows, no loss below zero, totals never below
// their parts, no booster figures with every phase off, none of a phase
// switched off alone or at a light load, average currents that fit their
// peaks and drawn waves; and at each of these steps the state it saves,
// restored into a fresh applet of its family, shows and answers what its
// window shows, withheld read-outs included; every variable set from outside
// stands through the window's build and through its state restored in
// either line order, active or suspended. Its whole-number variables refuse
// a fraction from the pipe and send nothing, and an item it shows only in
// plain read-outs answers as they show it. A new family is checked here
// once it is registered and has its board row.
#include "applet/AppletHelper.h"
#include "applet/ApplicationFont.h"
#include "applet/ChipApplets.h"
#include "applet/RegisterConfigFile.h"
#include "chips/ChipFamilies.h"
#include "chips/common/ChipApplet.h"
#include "applet/FieldVariables.h"
#include "chips/common/FigureInputs.h"
#include "chips/common/Frame32Applet.h"
#include "chips/common/Map32Applet.h"
#include "chips/common/PeakBuckPage.h"
#include "chips/common/PowerSlider.h"
#include "chips/common/RegisterAccess.h"
#include "chips/common/Word16Applet.h"
#include "chips/l531/L531Page.h"
#include "chips/l531/SpiL531.h"
#include "chips/l537/L537Tables.h"
#include "chips/l552/L552Controls.h"
#include "chips/l552/L552Tables.h"
#include "chips/l552/SpiL552.h"
#include "controls/EditField.h"
#include "link/ChipLink.h"
#include "controls/LineEdit.h"
#include "controls/UniversalControl.h"
#include "model/Register.h"
#include "model/RegisterBit.h"
#include "model/Variable.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/BenchReadings.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimWordChip.h"
#include "tests/support/TestShard.h"
#include "tests/support/Watchdog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QStackedWidget>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

#include <qcustomplot.h>

using namespace std::chrono_literals;

namespace {

using FamilyBench = ChipBench<ChipApplet, SimSpiDevice>;

// The board's position; its EEPROM answers there, its chip beside it.
constexpr int Position = 6;

QString appletName(const QString &key, int instance)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key == QLatin1String(variant.key))
            return ChipApplets::objectName(variant, instance);
    }
    return {};
}

ChipApplet *make(const QString &key, ChipLink *link)
{
    const ChipApplets::Factory factory = ChipApplets::factory(key);
    return factory ? qobject_cast<ChipApplet *>(factory(link)) : nullptr;
}

// The channels of every frame the board saw ("SPILEDCS<n>DATA").
QSet<int> channelsOf(const QList<QByteArray> &lines)
{
    static const QRegularExpression frame(QStringLiteral("SPILEDCS(\\d+)DATA"));
    QSet<int> channels;
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch match = frame.match(QString::fromLatin1(line));
        if (match.hasMatch())
            channels.insert(match.captured(1).toInt());
    }
    return channels;
}

// A pipe script that reaches what a window could change of the applet's
// work, from its own tables: every register with a Write command given a
// new value, written and read back; on a register map every field given a
// new value, the map written and read back; then every variable read.
QList<QByteArray> windowScript(ChipApplet &applet)
{
    const QByteArray name = applet.objectName().toLatin1();
    const auto set = [&name](const QString &item, uint value) {
        return "set\t" + name + '.' + item.toLatin1() + "\ti" + QByteArray::number(value) + '\n';
    };
    const auto run = [&name](const QString &command, const QByteArray &argument = {}) {
        return "run\t" + name + '.' + command.toLatin1() + "\ts" + argument + '\n';
    };
    const QStringList commands = applet.functions();
    QList<QByteArray> script;
    QStringList variables;
    for (const QString &item : applet.parameterNames()) {
        const ParameterEntry *entry = applet.parameter(item);
        if (entry->var) {
            variables << item;
            continue;
        }
        if (!entry->reg || !commands.contains(QStringLiteral("Write") + item))
            continue;
        // Alternate bits from bit 0: every field of two bits or more moves.
        const int width = qMin(entry->reg->size(), 31);
        script << set(item + QStringLiteral("[]"), 0x55555555u & ((1u << width) - 1));
        script << run(QStringLiteral("Write") + item);
        if (commands.contains(QStringLiteral("Read") + item))
            script << run(QStringLiteral("Read") + item);
    }
    if (auto *map = qobject_cast<Map32Applet *>(&applet)) {
        const Register &cells = map->mapRegister();
        QStringList fields;
        for (int i = 0; i < cells.size(); ++i) {
            const QString field = cells.bitAt(i)->fieldName();
            if (!field.isEmpty() && !fields.contains(field))
                fields << field;
        }
        for (const QString &field : std::as_const(fields))
            script << set(cells.name() + u'[' + field + u']', 1);
        QByteArrayList addresses;
        for (quint32 address = 0; address < 64; ++address) {
            if (map->isMapAddress(address))
                addresses << QByteArray::number(address);
        }
        script << run(QStringLiteral("Write"), addresses.join(';'));
        script << run(QStringLiteral("Read"), addresses.join(';'));
    }
    for (const QString &variable : std::as_const(variables))
        script << "get\t" + name + '.' + variable.toLatin1() + '\n';
    return script;
}

// How an output row's frequency and duty widgets show when the window opens.
enum class Opens { Enabled, Disabled, AsTheFormHasThem };
// What the test does to the row's PWM variable in the model before the
// window opens (no step runs: the bench's applet is not resumed).
enum class Pwm { Untouched, TurnedOn, TurnedOff };

struct RowAtOpen
{
    const char *widget; // the row's first frequency or duty widget
    Pwm pwm;
    Opens opens;
};

// Every output row with widgets, per family: a row with a PWM variable
// opens enabled exactly while that variable is on (untouched, the booster
// clocks' BSTSYNC starts on and every LED PWM off); the LEDCTRL rows and the
// rows of settings only open disabled; a clock that its family's own step
// drives opens as the form has it.
const QHash<QString, QList<RowAtOpen>> &rowsAtOpen()
{
    using enum Opens;
    using enum Pwm;
    static const QList<RowAtOpen> l531 = {
        // The LEDCTRL/PWM box pairs have no PWM variable.
        { "leCLKFreq1L531", Untouched, Disabled },
        { "leCLKFreq2L531", Untouched, Disabled },
    };
    static const QList<RowAtOpen> l573 = {
        { "leCLKFreq1L573", Untouched, Disabled },
        { "leCLKFreq2L573", TurnedOn, Enabled },
        { "leCLKFreq3L573", Untouched, Disabled },
    };
    static const QList<RowAtOpen> l517 = {
        { "leCLKFreqL517", Untouched, AsTheFormHasThem },
    };
    static const QHash<QString, QList<RowAtOpen>> table = {
        // Boxes drive the outputs; PWM1L552 and PWM2L552 are no items.
        { QStringLiteral("KXL40552"),
          { { "leCLKFreq1L552", Untouched, Disabled }, { "leCLKFreq2L552", Untouched, Disabled } } },
        { QStringLiteral("KXL40531"), l531 },
        { QStringLiteral("KXL40531LC"), l531 },
        { QStringLiteral("KXL40537"),
          { { "leBOOSTCLKFreqL537", Untouched, AsTheFormHasThem },
            { "leCLKFreq2L537", Untouched, Disabled },
            { "leCLKFreq1L537", TurnedOn, Enabled } } },
        { QStringLiteral("KXL40561"), { { "leBSTFREQL561", Untouched, Enabled } } },
        { QStringLiteral("KXL40561 SEPIC"), { { "leBSTFREQL561", TurnedOff, Disabled } } },
        { QStringLiteral("KXL40573"), l573 },
        { QStringLiteral("KXL40573LC"), l573 },
        { QStringLiteral("KXL40574"),
          { { "leFREQ1L574", Untouched, Disabled },
            { "leFREQ2L574", Untouched, Disabled },
            { "leFREQ3L574", TurnedOn, Enabled } } },
        { QStringLiteral("KXL40568"),
          { { "leFREQ1L568", TurnedOn, Enabled }, { "leFREQ2L568", Untouched, Disabled } } },
        { QStringLiteral("KXL40589"),
          { { "leBSTFREQL589", Untouched, Enabled },
            { "leDUTY1L589", Untouched, Disabled },
            { "leDUTY2L589", TurnedOn, Enabled },
            // Each line's own frequency: settings only.
            { "leFREQ1L589", Untouched, Disabled },
            { "leFREQ2L589", Untouched, Disabled } } },
        { QStringLiteral("KXL40516"), l517 },
        { QStringLiteral("KXL40516CSTSSOP"), l517 },
        { QStringLiteral("KXL40516TSSOP"), l517 },
        { QStringLiteral("KXL40517"), l517 },
    };
    return table;
}


// What a read-out of a family's window shows.
enum class Shows {
    // An input the chip's ADC gives or the user types: "-" until then; a
    // reading, 0 V included, shows as a number.
    Input,
    // An input only typed (no reading gives it): "-" until typed.
    Typed,
    // A figure worked out from inputs: "-" without a working point.
    Figure,
    // A figure no calculator of the family fills: always "-".
    Placeholder,
    // A figure worked out from the chip's settings and the board's parts
    // alone: a number from the start.
    Setting,
    // A figure of the chip's settings shown while its channel runs: "-"
    // while the channel is off (as it is until switched on).
    WhileRunning,
};

// A figure that no channel switch governs (a booster's, beside its buck
// channels).
constexpr int Unswitched = -1;

// The loads of a totals check: every figure shows; some parts no longer fit
// their fields; no loss fits its field.
enum Load { Ordinary, Large, Absurd };

struct Readout
{
    const char *widget; // a line edit, or a plot (a Figure: empty while "-")
    Shows shows;
    // The channel whose switch governs it (from 1); 0: chip-wide, shown
    // while any channel runs; Unswitched: shown whatever the switches.
    int channel = 0;
    // It shows the chip's code itself (a map monitor's own edit), not a
    // conversion of it into the bench's volts or degrees.
    bool code = false;
};

// A family's window: its read-outs, the buttons that read its inputs from
// the chip, the inputs typed (a choice box: the index picked) for a working
// point and the switch of each channel (a check box, off unticked, or a mode
// box, off at index 0).
struct WindowReadouts
{
    QList<Readout> readouts;
    QStringList readButtons;
    QList<std::pair<const char *, const char *>> workingPoint;
    QStringList switches;
    // Peak and ripple fields shown side by side (per channel): never a
    // ripple above its peak.
    QList<std::pair<const char *, const char *>> peakRipple;
    // The KXL40519 look of the KXL40531 applet.
    bool oneChannel = false;
    // Map addresses read as the pipe's "Read" reads them, beside the
    // buttons: monitors that no button of the form reads.
    QList<quint32> mapReads;
    // The chip's ADC count 0 is no measurement: after a reading of 0 the
    // inputs still show "-".
    bool zeroCountIsNoReading = false;
    // Switches turned on with the channels and left on (a booster's enable
    // that the channels' figures need).
    QStringList enables;
    // The applet's own resume steps that its figures need, run once the
    // window is built (the board's data and the chip's start-up set-up).
    QStringList syncSteps;
    // Read-outs the family's page keeps outside its model (plain input
    // fields, the frequency a box last chose for the status panel): no state
    // holds them.
    QStringList unstored;
    // The figures come from such inputs: worked out again after a restore,
    // a figure may show "-" where the window showed one, never another.
    bool figuresFromUnstored = false;

    // What the form's own read buttons give against a chip that reads a
    // working bench: the buttons pressed together, the values typed beside
    // them where a figure needs one that no reading gives, and the figures
    // and inputs that then show numbers with the enables and every channel
    // on.
    struct BenchRead
    {
        QStringList buttons;
        QList<std::pair<const char *, const char *>> typed;
        QStringList shows;
        // Map addresses written after the typing, as a register page's
        // Write sends them, so that the chip holds the typed settings the
        // buttons read back.
        QList<quint32> written = {};
        // Figures that show "-" at this point: a light load, where a coil's
        // current would stop within a period and the estimate written for
        // one that never stops does not hold, or a booster voltage below the
        // battery, where the stage does not boost.
        QStringList withheld = {};
    };
    QList<BenchRead> benchReads;
    // A total shown beside its own parts: never below their sum. The parts
    // are shown in the total's unit times partScale (mW beside W: 0.001).
    // A total, and the efficiency worked out from it, shows only where each
    // of its parts shows (all of them with every phase on).
    struct TotalOf
    {
        const char *total;
        QStringList parts;
        double partScale = 1;
        const char *efficiency = nullptr;
    };
    QList<TotalOf> totals;
    // A stage of phases (a booster): with every phase switched off, none
    // of its figures (losses, totals, efficiency) shows a number. With one
    // phase switched off alone, its own figures show none, and neither do
    // the stage's figures that need it running (another phase's loss worked
    // out at its currents, totals that cannot be taken without it); the
    // stage's other figures show as with every phase on.
    struct Phase
    {
        QString enable;
        QStringList figures;
        QStringList needIt = {};
    };
    struct PhasedStage
    {
        QList<Phase> phases;
        QStringList figures;
    };
    QList<PhasedStage> stages;
    // An average current shown beside its channel's peak and current plot:
    // between 0 and the peak, and the mean of the drawn wave; none while
    // the channel (from 1) is switched off. An average that a code gives
    // (Unswitched) is a setting, shown whatever the switch.
    struct AverageOf
    {
        QString average, peak, plot;
        int channel;
    };
    QList<AverageOf> averages;
};

// The names the readouts of a window list that show numbers once every
// input is read (or typed) and every channel runs: the inputs, the figures
// and what the settings give.
QStringList runningReadouts(const WindowReadouts &w)
{
    QStringList names;
    for (const Readout &r : w.readouts) {
        if (r.shows != Shows::Placeholder && r.shows != Shows::Typed)
            names << QLatin1String(r.widget);
    }
    return names;
}

// The channel names of a pattern ("leIPEAK%1L552") for the channels given.
QStringList perChannel(const char *pattern, const QList<int> &channels)
{
    QStringList names;
    for (int n : channels)
        names << QString::fromLatin1(pattern).arg(n);
    return names;
}

// The same for several patterns, channel by channel.
QStringList perChannel(std::initializer_list<const char *> patterns, const QList<int> &channels)
{
    QStringList names;
    for (int n : channels) {
        for (const char *pattern : patterns)
            names << QString::fromLatin1(pattern).arg(n);
    }
    return names;
}

// A read-out's object name composed at run time, kept alive for the tables
// below, which hold plain C strings.
const char *keptName(const QString &name)
{
    static QList<QByteArray> names;
    names << name.toLatin1();
    return names.constLast().constData();
}

// The monitors of a 32-bit map chip's register pages, each its code's own
// edit and its conversions: the chip-wide ones, and each channel's input
// and LED voltages.
QList<Readout> mapMonitors(bool booster, int channels)
{
    using enum Shows;
    const auto code = [](const char *widget) { return Readout { widget, Input, 0, true }; };
    QList<Readout> readouts = { code("leVINT"), { "leVINT_V", Input }, code("leVCC"), { "leVCC_V", Input },
                                code("leVDRV"), { "leVDRV_V", Input }, code("leVTEMP"), { "leVTEMP_degC", Input } };
    if (booster)
        readouts << code("leVBST") << Readout { "leVBST_V", Input } << Readout { "leVBSTV", Input };
    for (int n = 1; n <= channels; ++n) {
        for (const char *name : { "leVIN%1", "leVLED%1", "leVLED%1ON", "leVLED%1OFF" })
            readouts << code(keptName(QString::fromLatin1(name).arg(n)));
        for (const char *name : { "leVIN%1_V", "leVLED%1ON_V", "leVLED%1OFF_V" })
            readouts << Readout { keptName(QString::fromLatin1(name).arg(n)), Input };
    }
    return readouts;
}

// The monitor addresses of a 32-bit map chip: each channel's LED and input
// voltages, its LED on/off voltages, the supplies and the temperature.
QList<quint32> monitorAddresses(int channels)
{
    QList<quint32> addresses;
    for (int n = 0; n < channels; ++n)
        addresses << quint32(35 + 7 * n) << quint32(36 + 7 * n);
    return addresses << 59 << 60;
}

// A peak-regulated 16-bit buck page (KXL40552, KXL40531) of channels
// `channels`, with its family's names.
WindowReadouts peakBuck(const QString &vled, const QString &vboost, const QString &junction,
                        const QString &frequency, const QList<int> &channels)
{
    using enum Shows;
    WindowReadouts w;
    w.readouts = { { keptName(vboost), Input }, { keptName(junction), Input } };
    for (int n : channels) {
        const QString c = QString::number(n);
        w.readouts << Readout { keptName(vled.arg(c)), Input, n } << Readout { keptName(frequency.arg(c)), Figure, n };
        for (const char *loss : { "leConduction%1", "leSwitching%1", "leInductor%1", "leMOSFET%1", "plotCH%1" })
            w.readouts << Readout { keptName(QString::fromLatin1(loss).arg(c)), Figure, n };
    }
    w.readouts << Readout { "leDevice", Figure } << Readout { "leApplication", Figure }
               << Readout { "leEfficiency", Figure };
    w.workingPoint = { { keptName(vboost), "45" }, { keptName(junction), "38" } };
    for (int n : channels)
        w.workingPoint.append(std::make_pair(keptName(vled.arg(n)), "12"));
    for (const auto &[field, text] : std::as_const(w.workingPoint))
        w.unstored << QLatin1String(field);
    w.figuresFromUnstored = true;
    // The channels' losses in mW, the chip's and the application's in W.
    w.totals = { { "leApplication",
                   perChannel({ "leConduction%1", "leSwitching%1", "leInductor%1", "leMOSFET%1" }, channels), 0.001,
                   "leEfficiency" },
                 { "leDevice", perChannel({ "leConduction%1", "leSwitching%1" }, channels), 0.001 } };
    return w;
}

// Each channel's average current beside its peak and its plot, by the
// family's suffix.
QList<WindowReadouts::AverageOf> averagesBesidePeaks(const QString &suffix, const QList<int> &channels)
{
    QList<WindowReadouts::AverageOf> averages;
    for (int n : channels) {
        averages << WindowReadouts::AverageOf { QStringLiteral("leIAVERAGE%1").arg(n) + suffix,
                                                QStringLiteral("leIPEAK%1").arg(n) + suffix,
                                                QStringLiteral("plotCH%1").arg(n), n };
    }
    return averages;
}

// A 32-bit map buck page (KXL40574, KXL40568, the KXL40589's buck half): the
// LED voltage read from the channel's monitor; no calculator fills the
// peak, ripple or losses; the average current comes from the chip's
// settings, and the status panel shows it and the frequency the model holds
// while the channel runs.
WindowReadouts mapBuck(const QString &suffix, int channels)
{
    using enum Shows;
    WindowReadouts w;
    for (int n = 1; n <= channels; ++n) {
        const QString c = QString::number(n);
        w.readouts << Readout { keptName(QStringLiteral("leBCK%1VLED").arg(c)), Input, n }
                   << Readout { keptName(QStringLiteral("leVLED%1_V").arg(c)), Input, n }
                   << Readout { keptName(QStringLiteral("leIPEAK%1").arg(c) + suffix), Placeholder, n }
                   << Readout { keptName(QStringLiteral("leIRIPPLE%1").arg(c) + suffix), Placeholder, n }
                   << Readout { keptName(QStringLiteral("le_BUCK%1CURRENT").arg(c)), Setting, n }
                   << Readout { keptName(QStringLiteral("leIAVERAGE%1").arg(c) + suffix), WhileRunning, n }
                   << Readout { keptName(QStringLiteral("plotCH%1").arg(c)), Placeholder, n };
        if (suffix != QLatin1String("L589")) {
            // The status panel's frequency: the chosen one, while the channel runs.
            w.readouts << Readout { keptName(QStringLiteral("leFREQ%1%2_2").arg(c, suffix)), WhileRunning, n };
            for (const char *loss : { "leConduction%1", "leSwitching%1", "leTopLosses%1", "leBottomLosses%1" })
                w.readouts << Readout { keptName(QString::fromLatin1(loss).arg(c)), Placeholder, n };
        } else {
            // The KXL40589's status panel shows the frequency the model holds.
            w.readouts << Readout { keptName(QStringLiteral("leFREQ%1L589_2").arg(c)), WhileRunning, n };
        }
        w.readButtons << QStringLiteral("pbBCK%1VLED").arg(c);
        w.switches << QStringLiteral("cbBUCK%1EN").arg(c);
        // The frequency chosen on the Application page: 410 kHz.
        if (suffix != QLatin1String("L589")) {
            w.workingPoint.append(std::make_pair(keptName(QStringLiteral("cmBCK%1FREQ").arg(c)), "20"));
            w.unstored << QStringLiteral("leFREQ%1%2_2").arg(c, suffix);
        }
    }
    w.readouts << mapMonitors(suffix == QLatin1String("L589"), channels);
    w.mapReads = monitorAddresses(channels);
    // The status registers hold every monitor; a channel's button reads its
    // LED voltage.
    const QList<int> all = [channels] {
        QList<int> numbers;
        for (int n = 1; n <= channels; ++n)
            numbers << n;
        return numbers;
    }();
    WindowReadouts::BenchRead status { { QStringLiteral("pbReadAllStatus1"), QStringLiteral("pbReadAllStatus2") }, {}, {} };
    status.typed = w.workingPoint;
    status.shows = runningReadouts(w);
    WindowReadouts::BenchRead leds { perChannel("pbBCK%1VLED", all), {}, {} };
    leds.shows = perChannel({ "leBCK%1VLED", "leVLED%1_V" }, all);
    w.benchReads = { status, leds };
    return w;
}

// Every family's window, by the key of its row (and the KXL40519 look).
const QHash<QString, WindowReadouts> &windowReadouts()
{
    using enum Shows;
    static const QHash<QString, WindowReadouts> table = [] {
        QHash<QString, WindowReadouts> t;
        WindowReadouts l552 = peakBuck(QStringLiteral("leVLED%1"), QStringLiteral("leVBOOST"),
                                       QStringLiteral("leJunction"), QStringLiteral("leIFREQ%1"), { 1, 2 });
        l552.readouts << Readout { "leIPEAK1L552", Setting, 1 } << Readout { "leIPEAK2L552", Setting, 2 };
        l552.readButtons = { QStringLiteral("pbSpiL552_adcALL") };
        l552.switches = { QStringLiteral("cmMODE1"), QStringLiteral("cmMODE2") };
        l552.benchReads = { { l552.readButtons, {}, runningReadouts(l552) } };
        l552.averages = averagesBesidePeaks(QStringLiteral("L552"), { 1, 2 });
        t.insert(QStringLiteral("KXL40552"), l552);

        WindowReadouts l531 = peakBuck(QStringLiteral("leVLED%1L531"), QStringLiteral("leVBOOSTL531"),
                                       QStringLiteral("leJunctionL531"), QStringLiteral("leIFREQ%1L531"), { 1, 2 });
        l531.readouts << Readout { "leIPEAK1L531", Setting, 1 } << Readout { "leIPEAK2L531", Setting, 2 };
        l531.readButtons = { QStringLiteral("pbSpiL531_adcALL") };
        l531.switches = { QStringLiteral("cbBUCKEN1L531"), QStringLiteral("cbBUCKEN2L531") };
        l531.benchReads = { { l531.readButtons, {}, runningReadouts(l531) } };
        l531.averages = averagesBesidePeaks(QStringLiteral("L531"), { 1, 2 });
        t.insert(QStringLiteral("KXL40531"), l531);
        t.insert(QStringLiteral("KXL40531LC"), l531);
        // Channel 2 alone.
        WindowReadouts l519 = peakBuck(QStringLiteral("leVLED%1L531"), QStringLiteral("leVBOOSTL531"),
                                       QStringLiteral("leJunctionL531"), QStringLiteral("leIFREQ%1L531"), { 2 });
        // Channel 1, switched off on this board, has no average: its item
        // answers no value.
        l519.readouts << Readout { "leIPEAK2L531", Setting, 2 } << Readout { "leIAVERAGE1L531", Placeholder };
        l519.readButtons = l531.readButtons;
        l519.switches = { QString(), QStringLiteral("cbBUCKEN2L531") };
        l519.oneChannel = true;
        l519.benchReads = { { l519.readButtons, {}, runningReadouts(l519) } };
        l519.averages = averagesBesidePeaks(QStringLiteral("L531"), { 2 });
        t.insert(QStringLiteral("KXL40519"), l519);

        // Its figures need an average current a code gave as well: the
        // working point turns each channel's dial to code 183 beside 40 V
        // in and 12 V on the LEDs. The average is what the code gives, a
        // setting that no switch governs; the peak, ripple, frequency and
        // plot are the running channel's.
        WindowReadouts l573;
        l573.readouts = { { "leJunctionL573", Input }, { "leDevice", Placeholder }, { "leApplication", Placeholder },
                          { "leEfficiency", Placeholder } };
        for (int n = 1; n <= 3; ++n) {
            for (const char *name : { "leVIN%1L573", "leVLED%1L573" })
                l573.readouts << Readout { keptName(QString::fromLatin1(name).arg(n)), Input, n };
            for (const char *name : { "leIPEAK%1L573", "leIRIPPLE%1L573", "leFREQ%1L573", "plotCH%1" })
                l573.readouts << Readout { keptName(QString::fromLatin1(name).arg(n)), Figure, n };
            l573.readouts << Readout { keptName(QStringLiteral("leIAVERAGE%1L573").arg(n)), Figure, Unswitched };
            for (const char *name : { "leConduction%1", "leSwitching%1", "leInductor%1", "leMOSFET%1" })
                l573.readouts << Readout { keptName(QString::fromLatin1(name).arg(n)), Placeholder, n };
            l573.workingPoint << std::make_pair(keptName(QStringLiteral("leVIN%1L573").arg(n)), "40")
                              << std::make_pair(keptName(QStringLiteral("leVLED%1L573").arg(n)), "12")
                              << std::make_pair(keptName(QStringLiteral("dialPeak%1").arg(n)), "183");
            l573.switches << QStringLiteral("cbBUCKEN%1L573").arg(n);
        }
        l573.readButtons = { QStringLiteral("pbSpiL573_adcALL") };
        l573.unstored = { QStringLiteral("leJunctionL573") };
        // The ADCs give the inputs; the figures wait for the channels'
        // current settings as well.
        {
            QStringList inputs;
            for (const Readout &r : std::as_const(l573.readouts)) {
                if (r.shows == Input)
                    inputs << QLatin1String(r.widget);
            }
            l573.benchReads = { { l573.readButtons, {}, inputs } };
        }
        l573.averages = averagesBesidePeaks(QStringLiteral("L573"), { 1, 2, 3 });
        for (WindowReadouts::AverageOf &a : l573.averages)
            a.channel = Unswitched;
        t.insert(QStringLiteral("KXL40573"), l573);
        t.insert(QStringLiteral("KXL40573LC"), l573);

        t.insert(QStringLiteral("KXL40574"), mapBuck(QStringLiteral("L574"), 3));
        t.insert(QStringLiteral("KXL40568"), mapBuck(QStringLiteral("L568"), 2));
        // The bucks' losses come from the LED voltages and the booster
        // voltage, the boost's from the booster and battery voltages and the
        // drive voltage; the battery voltage is the form's 12 V until typed.
        WindowReadouts l589 = mapBuck(QStringLiteral("L589"), 2);
        l589.mapReads << 55;
        l589.readouts << Readout { "leVBATV", Setting };
        for (int n = 1; n <= 2; ++n) {
            for (const char *name : { "leTopLoss%1", "leBotLoss%1", "leSwitchLoss%1", "leInductLoss%1",
                                      "leBuck%1TotalLossL589" })
                l589.readouts << Readout { keptName(QString::fromLatin1(name).arg(n)), Figure, n };
            for (const char *name : { "leRSensLoss%1L589", "leIndLoss%1L589", "leDiodeLoss%1L589",
                                      "leMOSFETLoss%1L589", "leBoost%1TotalLossL589" })
                l589.readouts << Readout { keptName(QString::fromLatin1(name).arg(n)), Figure, Unswitched };
        }
        l589.readouts << Readout { "leBuckTotalLossL589", Figure } << Readout { "leBuckTotalEfficiencyL589", Figure }
                      << Readout { "leBoostTotalLossL589", Figure, Unswitched }
                      << Readout { "leBoostTotalEfficiencyL589", Figure, Unswitched };
        // The buck channels' settings: 2648 kHz and 321 mA, at which each
        // coil's current stays above zero (the loss model's working range).
        const QList<std::pair<const char *, const char *>> l589Settings = {
            { "cmBUCK1_FREQ", "63" }, { "cmBUCK2_FREQ", "63" }, { "leBUCK1_IAVG", "128" }, { "leBUCK2_IAVG", "128" }
        };
        l589.workingPoint = { { "leVBST", "300" }, { "leVDRV", "415" }, { "leVLED1", "200" }, { "leVLED2", "150" } };
        l589.workingPoint << l589Settings;
        // The booster's figures need a phase running.
        l589.enables = { QStringLiteral("cbBST1EN"), QStringLiteral("cbBST2EN") };
        // The losses button reads what the losses need: the LED and
        // booster voltages and the drive voltage. The status registers hold
        // every monitor; beside them 410 kHz and 158 mA, at which each
        // coil's current would fall below zero: the bucks show no losses
        // (no model holds there), the booster its own.
        {
            WindowReadouts::BenchRead &status = l589.benchReads.first();
            status.typed = { { "cmBUCK1_FREQ", "20" }, { "cmBUCK2_FREQ", "20" }, { "leBUCK1_IAVG", "63" },
                             { "leBUCK2_IAVG", "63" } };
            status.shows.clear();
            static const QRegularExpression buckFigure(QStringLiteral("^le(Top|Bot|Switch|Induct)Loss\\d$|^leBuck"));
            for (const QString &name : runningReadouts(l589)) {
                if (!name.contains(buckFigure))
                    status.shows << name;
            }
        }
        {
            // The inputs first: the figures follow from them.
            // The chip holds the settings: the button reads them too.
            WindowReadouts::BenchRead losses { { QStringLiteral("pbREGFORCALCLOSS") }, l589Settings, {}, { 1, 2, 5, 6 } };
            losses.shows << QStringList { "leVBST_V", "leVBSTV", "leVDRV_V" }
                         << perChannel({ "leVLED%1_V", "leBCK%1VLED" }, { 1, 2 });
            for (const Readout &r : std::as_const(l589.readouts)) {
                if (r.shows == Figure)
                    losses.shows << QLatin1String(r.widget);
            }
            l589.benchReads << losses;
        }
        for (int n = 1; n <= 2; ++n) {
            l589.totals << WindowReadouts::TotalOf { keptName(QStringLiteral("leBuck%1TotalLossL589").arg(n)),
                                                     perChannel({ "leTopLoss%1", "leBotLoss%1", "leSwitchLoss%1",
                                                                  "leInductLoss%1" },
                                                                { n }) }
                        << WindowReadouts::TotalOf { keptName(QStringLiteral("leBoost%1TotalLossL589").arg(n)),
                                                     perChannel({ "leRSensLoss%1L589", "leIndLoss%1L589",
                                                                  "leDiodeLoss%1L589", "leMOSFETLoss%1L589" },
                                                                { n }) };
        }
        l589.totals << WindowReadouts::TotalOf { "leBuckTotalLossL589", perChannel("leBuck%1TotalLossL589", { 1, 2 }), 1,
                                                 "leBuckTotalEfficiencyL589" }
                    << WindowReadouts::TotalOf { "leBoostTotalLossL589", perChannel("leBoost%1TotalLossL589", { 1, 2 }), 1,
                                                 "leBoostTotalEfficiencyL589" };
        {
            const auto phase = [](int n) {
                return perChannel({ "leRSensLoss%1L589", "leIndLoss%1L589", "leDiodeLoss%1L589", "leMOSFETLoss%1L589",
                                    "leBoost%1TotalLossL589" },
                                  { n });
            };
            const QStringList totals { QStringLiteral("leBoostTotalLossL589"), QStringLiteral("leBoostTotalEfficiencyL589") };
            l589.stages = { { { { QStringLiteral("cbBST1EN"), phase(1) }, { QStringLiteral("cbBST2EN"), phase(2) } },
                              phase(1) + phase(2) + totals } };
            // 1 W through the board's booster parts (coils of 4 and 6 uH,
            // sense resistors of 10 and 11 mOhm): phase 1's average current
            // would be below zero, and each phase's valley is. The booster
            // shows none of its figures, the bucks theirs.
            WindowReadouts::BenchRead light = l589.benchReads.last();
            light.typed << std::make_pair("leTotalOutPowerL589", "1") << std::make_pair("leBSTL1", "4")
                        << std::make_pair("leBSTL2", "6") << std::make_pair("leR1", "10") << std::make_pair("leR2", "11");
            light.withheld = l589.stages.first().figures;
            light.shows.removeIf([&light](const QString &name) { return light.withheld.contains(name); });
            l589.benchReads << light;
        }
        t.insert(QStringLiteral("KXL40589"), l589);

        // The booster's figures come from the booster voltage read and the
        // power, coils and resistors the user sets.
        WindowReadouts l561;
        l561.readouts = { { "leVBSTV", Input } };
        for (const char *name : { "leIndLoss1L561", "leRSensLoss1L561", "leDiodeLoss1L561", "leMOSFETLoss1L561",
                                  "leIndLoss2L561", "leRSensLoss2L561", "leDiodeLoss2L561", "leMOSFETLoss2L561",
                                  "leExtTotalLossL561", "leDevTotalLossL561", "leTotalLossL561", "leEfficiencyL561" })
            l561.readouts << Readout { name, Figure };
        l561.readouts << mapMonitors(true, 0);
        l561.readButtons = { QStringLiteral("pbReadVBOOST") };
        l561.mapReads = monitorAddresses(0);
        // The figures need a phase running.
        l561.enables = { QStringLiteral("cbBST1EN"), QStringLiteral("cbBST2EN") };
        {
            QStringList figures;
            for (const Readout &r : std::as_const(l561.readouts)) {
                if (r.shows == Figure)
                    figures << QLatin1String(r.widget);
            }
            // 1 W: each phase's current would fall below zero within a
            // period. The phases show no figures, nor the totals they enter;
            // the device its own loss.
            const QStringList phases = perChannel({ "leIndLoss%1L561", "leRSensLoss%1L561", "leDiodeLoss%1L561",
                                                    "leMOSFETLoss%1L561" },
                                                  { 1, 2 });
            const QStringList totals { QStringLiteral("leExtTotalLossL561"), QStringLiteral("leTotalLossL561"),
                                       QStringLiteral("leEfficiencyL561") };
            l561.benchReads = { { l561.readButtons, {}, figures + QStringList { "leVBSTV", "leVBST_V" } },
                                { { QStringLiteral("pbReadAllStatus2") }, {}, runningReadouts(l561) },
                                { l561.readButtons, { { "leTotalOutPowerL561", "1" } },
                                  { QStringLiteral("leDevTotalLossL561"), QStringLiteral("leVBSTV"), QStringLiteral("leVBST_V") },
                                  {}, phases + totals } };
            l561.stages = { { { { QStringLiteral("cbBST1EN"), phases.mid(0, 4) }, { QStringLiteral("cbBST2EN"), phases.mid(4) } },
                              figures } };
        }
        // The phases' losses in mW, the totals in W.
        l561.totals = { { "leTotalLossL561", { QStringLiteral("leDevTotalLossL561"), QStringLiteral("leExtTotalLossL561") }, 1,
                          "leEfficiencyL561" },
                        { "leExtTotalLossL561",
                          perChannel({ "leIndLoss%1L561", "leRSensLoss%1L561", "leDiodeLoss%1L561", "leMOSFETLoss%1L561" },
                                     { 1, 2 }),
                          0.001 } };
        t.insert(QStringLiteral("KXL40561"), l561);
        // The SEPIC stage's second MOSFET switches the first phase's
        // currents: no figure for it, nor the totals, while phase 1 is off.
        WindowReadouts sepic = l561;
        sepic.stages.first().phases.first().needIt = { QStringLiteral("leMOSFETLoss2L561"), QStringLiteral("leExtTotalLossL561"),
                                                       QStringLiteral("leTotalLossL561"), QStringLiteral("leEfficiencyL561") };
        t.insert(QStringLiteral("KXL40561 SEPIC"), sepic);

        // The boost losses need the booster enabled and a channel running;
        // the peaks, ripples, booster voltage and clock come from the
        // settings (the average currents are figures only while the current
        // stops at zero: left to the family's own tests).
        WindowReadouts l537;
        l537.readouts = { { "leVBATL537", Input }, { "leVBOOSTL537", Input }, { "leJunction", Input },
                          { "leVLED1L537", Input, 1 }, { "leVLED2L537", Input, 2 } };
        for (const char *name : { "leIndLoss", "leDiodeLoss", "leMOSFETLoss", "leRSensLoss" })
            l537.readouts << Readout { name, Figure };
        for (const char *name : { "leIndBuck1Loss", "leRSenseBuck1Loss", "leDiodeBuck1Loss", "plotCH1" })
            l537.readouts << Readout { name, Figure, 1 };
        for (const char *name : { "leIndBuck2Loss", "leRSenseBuck2Loss", "leDiodeBuck2Loss", "plotCH2" })
            l537.readouts << Readout { name, Figure, 2 };
        for (const char *name : { "leIPEAK1L537", "leIPEAK2L537", "leIRIPPLE1L537", "leIRIPPLE2L537",
                                  "leBoostVoltageL537", "leBOOSTCLKFreqL537" })
            l537.readouts << Readout { name, Setting };
        l537.readButtons = { QStringLiteral("pbSpiL537_adcALL") };
        l537.zeroCountIsNoReading = true;
        // A 100 uH boost coil keeps the boost current flowing at the light
        // load of the channels (the form's 10 uH lets it stop: no boost
        // losses there).
        l537.workingPoint = { { "leVBATL537", "12" }, { "leVBOOSTL537", "45" }, { "leVLED1L537", "20" },
                              { "leVLED2L537", "20" }, { "leJunction", "38" }, { "leBoostInd", "100" } };
        l537.unstored = { QStringLiteral("leVBATL537"), QStringLiteral("leVBOOSTL537"), QStringLiteral("leVLED1L537"),
                          QStringLiteral("leVLED2L537"), QStringLiteral("leJunction") };
        l537.figuresFromUnstored = true;
        l537.switches = { QStringLiteral("cbBUCKEN1"), QStringLiteral("cbBUCKEN2") };
        l537.enables = { QStringLiteral("cbBOOSTEN") };
        l537.peakRipple = { { "leIPEAK1L537", "leIRIPPLE1L537" }, { "leIPEAK2L537", "leIRIPPLE2L537" } };
        {
            const QStringList boost { QStringLiteral("leIndLoss"), QStringLiteral("leDiodeLoss"),
                                      QStringLiteral("leMOSFETLoss"), QStringLiteral("leRSensLoss") };
            // The bench's load through the form's 10 uH boost coil: its
            // current would stop within a period, so the boost stage shows
            // the diode's loss alone (it needs no current that never
            // stops); through 100 uH it shows all four.
            const QStringList coilBound { QStringLiteral("leIndLoss"), QStringLiteral("leMOSFETLoss"),
                                          QStringLiteral("leRSensLoss") };
            WindowReadouts::BenchRead light { l537.readButtons, {}, runningReadouts(l537) };
            light.shows.removeIf([&coilBound](const QString &name) { return coilBound.contains(name); });
            light.withheld = coilBound;
            // VBOOST typed below the battery less the drops, with no reading:
            // the stage does not boost, and shows none of its losses; the
            // channels, whose LEDs lie below VBOOST, show theirs.
            WindowReadouts::BenchRead below { {}, { { "leVBOOSTL537", "10" }, { "leVLED1L537", "3" },
                                                    { "leVLED2L537", "3" }, { "leBoostInd", "100" } },
                                              {}, {}, boost };
            for (const Readout &r : std::as_const(l537.readouts)) {
                if (r.shows == Figure && !boost.contains(QLatin1String(r.widget)))
                    below.shows << QLatin1String(r.widget);
            }
            l537.benchReads = { { l537.readButtons, { { "leBoostInd", "100" } }, runningReadouts(l537) }, light, below };
            l537.stages = { { { { QStringLiteral("cbBOOSTEN"), boost } }, boost } };
        }
        l537.averages = averagesBesidePeaks(QStringLiteral("L537"), { 1, 2 });
        t.insert(QStringLiteral("KXL40537"), l537);

        // The boost voltage, losses and efficiency come from the chip's
        // settings and the parts and power the form sets.
        WindowReadouts l517;
        l517.readouts = { { "leBoostVoltageL517", Setting }, { "leIndLoss1", Setting }, { "leMOSFETLoss1", Setting },
                          { "leTotalLoss", Setting }, { "leEfficiency", Setting } };
        // Its figures need the board's data and the booster's phases on, as
        // a resume leaves them.
        l517.syncSteps = { QStringLiteral("ReadConfig"), QStringLiteral("DevParam"), QStringLiteral("RunBoost"),
                           QStringLiteral("TwoPhaseVariant") };
        // No ADC: its figures need no reading.
        l517.benchReads = { { {}, {}, runningReadouts(l517) } };
        // The phases' losses in mW (the first two phases: every board has
        // them), the totals in W.
        const auto l517Phase = [](int n) {
            return perChannel({ "leRSensLoss%1", "leIndLoss%1", "leDiodeLoss%1", "leMOSFETLoss%1" }, { n });
        };
        const QStringList l517Phases = l517Phase(1) + l517Phase(2);
        const QStringList l517Totals { QStringLiteral("leExtTotalLoss"), QStringLiteral("leTotalLoss"),
                                       QStringLiteral("leEfficiency") };
        l517.totals = { { "leTotalLoss", { QStringLiteral("leDevTotalLoss"), QStringLiteral("leExtTotalLoss") }, 1,
                          "leEfficiency" },
                        { "leExtTotalLoss", l517Phases, 0.001 } };
        // Phase 2's MOSFET switches at phase 1's currents, phase 3's at phase
        // 2's. Two phases: phase 1 alone carries the stage; the third
        // enable switches nothing.
        l517.stages = { { { { QStringLiteral("cbBOOSTEN1"), l517Phase(1), QStringList { "leMOSFETLoss2" } + l517Totals },
                            { QStringLiteral("cbBOOSTEN2"), l517Phase(2) },
                            { QStringLiteral("cbBOOSTEN3"), {} } },
                          l517Phases + QStringList { "leDevTotalLoss" } + l517Totals } };
        // 1 W: each phase's current would fall below zero within a period.
        // The phases show no figures, nor the totals they enter; the device
        // its own loss.
        l517.benchReads << WindowReadouts::BenchRead { {}, { { "leTotalOutPower", "1" } },
                                                       { QStringLiteral("leBoostVoltageL517"), QStringLiteral("leDevTotalLoss") },
                                                       {}, l517Phases + l517Totals };
        for (const char *key : { "KXL40516", "KXL40516CSTSSOP", "KXL40516TSSOP" })
            t.insert(QLatin1String(key), l517);
        // Three phases: phase 3 runs on phase 2's currents, phases 1 and 2
        // alone carry the stage.
        WindowReadouts l517three = l517;
        const QStringList l517ThreePhases = l517Phases + l517Phase(3);
        l517three.totals.last().parts = l517ThreePhases;
        l517three.stages = { { { { QStringLiteral("cbBOOSTEN1"), l517Phase(1), QStringList { "leMOSFETLoss2" } + l517Totals },
                                 { QStringLiteral("cbBOOSTEN2"), l517Phase(2), QStringList { "leMOSFETLoss3" } + l517Totals },
                                 { QStringLiteral("cbBOOSTEN3"), l517Phase(3) } },
                               l517ThreePhases + QStringList { "leDevTotalLoss" } + l517Totals } };
        l517three.benchReads.last().withheld = l517ThreePhases + l517Totals;
        t.insert(QStringLiteral("KXL40517"), l517three);
        return t;
    }();
    return table;
}

// The booster's "Total Booster Power" of each family whose form has one:
// the edit and the slider beside it, and whether a typed figure beyond the
// slider's ends is limited to them (else any figure from 0 up is the power).
struct PowerControls
{
    const char *edit;
    const char *slider;
    bool clamped;
};

const QHash<QString, PowerControls> &typedPowers()
{
    static const PowerControls l561 { "leTotalOutPowerL561", "hsTotalOutPowerL561", false };
    static const PowerControls l517 { "leTotalOutPower", "hsTotalOutPower", true };
    static const QHash<QString, PowerControls> table = {
        { QStringLiteral("KXL40561"), l561 },         { QStringLiteral("KXL40561 SEPIC"), l561 },
        { QStringLiteral("KXL40589"), { "leTotalOutPowerL589", "hsTotalOutPowerL589", false } },
        { QStringLiteral("KXL40516"), l517 },         { QStringLiteral("KXL40516CSTSSOP"), l517 },
        { QStringLiteral("KXL40516TSSOP"), l517 },    { QStringLiteral("KXL40517"), l517 },
    };
    return table;
}

// The power an applet's booster holds, which its figures take.
double heldPower(const ChipApplet &applet)
{
    for (QObject *child : applet.children()) {
        if (const auto *power = dynamic_cast<const PowerSlider *>(child))
            return power->watts();
    }
    return qQNaN();
}

// A widget's page made current up the window's stacks, the window shown and
// active and the widget given the keyboard focus; false when it takes none.
bool focusOn(ChipApplet &applet, QWidget *widget)
{
    applet.window()->show();
    applet.window()->activateWindow();
    if (!QTest::qWaitForWindowActive(applet.window()))
        return false;
    for (QWidget *w = widget; w && w != &applet; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
    }
    widget->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([widget] { return widget->hasFocus(); }, 1000);
}

// A switch as the user sets it: a check box clicked, a mode box set (off at
// index 0); a name of no switch of the form: false.
bool setSwitch(ChipApplet &applet, const QString &name, bool on)
{
    if (auto *box = applet.findChild<QCheckBox *>(name)) {
        if (box->isChecked() != on)
            box->click();
        return true;
    }
    if (auto *mode = applet.findChild<QComboBox *>(name)) {
        mode->setCurrentIndex(on ? 1 : 0);
        return true;
    }
    return false;
}

// A value typed as the user types it (editing finished), a choice picked
// by its index as the user picks it, the box on its page with the focus, or
// a dial turned to the value and let go; false for a name of no such field
// (or a box that takes no focus).
bool typeInto(ChipApplet &applet, const char *field, const char *text)
{
    if (auto *dial = applet.findChild<QDial *>(QLatin1String(field))) {
        dial->setSliderDown(true);
        dial->setValue(QByteArray(text).toInt());
        dial->setSliderDown(false);
        return true;
    }
    if (auto *box = applet.findChild<QComboBox *>(QLatin1String(field))) {
        if (!focusOn(applet, box))
            return false;
        box->setCurrentIndex(QByteArray(text).toInt());
        emit box->activated(box->currentIndex());
        return true;
    }
    auto *edit = applet.findChild<QLineEdit *>(QLatin1String(field));
    if (!edit)
        return false;
    edit->setText(QLatin1String(text));
    emit edit->editingFinished();
    return true;
}

// What a line edit shows as a number (its unit after it allowed), with the
// decimals it shows; none for "-", no number or no such edit.
struct Shown
{
    double value = 0;
    int decimals = 0;
};
std::optional<Shown> shownNumber(const ChipApplet &applet, const QString &name)
{
    const auto *edit = applet.findChild<QLineEdit *>(name);
    if (!edit)
        return std::nullopt;
    const QString number = edit->text().section(u' ', 0, 0);
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const qsizetype point = number.indexOf(u'.');
    return Shown { value, point < 0 ? 0 : int(number.size() - point - 1) };
}

// Half the last digit a figure shows: how far its rounding may take it.
double rounding(const Shown &shown)
{
    return 0.5 * std::pow(10.0, -shown.decimals);
}

// The points a plot's graph draws, in time order.
QList<QPointF> plotted(const ChipApplet &applet, const QString &name)
{
    QList<QPointF> points;
    const auto *plot = applet.findChild<QCustomPlot *>(name);
    if (!plot || plot->graphCount() == 0)
        return points;
    for (auto it = plot->graph(0)->data()->constBegin(); it != plot->graph(0)->data()->constEnd(); ++it)
        points << QPointF(it->key, it->value);
    return points;
}

// The mean of a drawn wave, by its straight segments; the wave spans whole
// periods (it ends at the current it starts with).
std::optional<double> waveMean(const QList<QPointF> &wave)
{
    if (wave.size() < 2 || wave.constLast().x() <= wave.constFirst().x())
        return std::nullopt;
    double area = 0;
    for (qsizetype i = 1; i < wave.size(); ++i)
        area += (wave.at(i).x() - wave.at(i - 1).x()) * (wave.at(i).y() + wave.at(i - 1).y()) / 2;
    return area / (wave.constLast().x() - wave.constFirst().x());
}

// The checks that hold whatever the window shows: no loss shows below zero
// (a total or its part, or a read-out whose name says it is a loss); a
// total shown beside all of its parts is never below their sum (within the
// rounding of what is shown); an average current shown beside its peak lies
// between 0 and the peak, and where its channel's wave is drawn it is that
// wave's mean (to a whole mA, as the chip counts, and a hundredth of the
// peak). Answers what fails.
QStringList figuresHold(const ChipApplet &applet, const WindowReadouts &w)
{
    QStringList wrong;
    QStringList losses;
    for (const Readout &r : w.readouts)
        losses << QLatin1String(r.widget);
    for (const WindowReadouts::PhasedStage &stage : w.stages)
        losses << stage.figures;
    losses.removeIf([](const QString &name) { return !name.contains(QLatin1String("loss"), Qt::CaseInsensitive); });
    for (const WindowReadouts::TotalOf &t : w.totals)
        losses << QLatin1String(t.total) << t.parts;
    losses.removeDuplicates();
    for (const QString &loss : std::as_const(losses)) {
        const std::optional<Shown> shown = shownNumber(applet, loss);
        if (shown && shown->value < 0)
            wrong << QStringLiteral("%1 %2 below zero").arg(loss).arg(shown->value);
    }
    for (const WindowReadouts::TotalOf &t : w.totals) {
        const std::optional<Shown> total = shownNumber(applet, QLatin1String(t.total));
        if (!total)
            continue;
        double sum = 0, slack = rounding(*total);
        bool allShown = true;
        for (const QString &part : t.parts) {
            const std::optional<Shown> shown = shownNumber(applet, part);
            allShown = allShown && shown;
            if (shown) {
                sum += shown->value * t.partScale;
                slack += rounding(*shown) * t.partScale;
            }
        }
        if (allShown && total->value + slack < sum) {
            wrong << QStringLiteral("%1 %2 below the sum %3 of %4")
                         .arg(QLatin1String(t.total))
                         .arg(total->value)
                         .arg(sum)
                         .arg(t.parts.join(u'+'));
        }
    }
    for (const WindowReadouts::AverageOf &a : w.averages) {
        const std::optional<Shown> average = shownNumber(applet, a.average);
        const std::optional<Shown> peak = shownNumber(applet, a.peak);
        if (!average || !peak)
            continue;
        const double slack = rounding(*average) + rounding(*peak);
        if (average->value < -slack || average->value > peak->value + slack) {
            wrong << QStringLiteral("%1 %2 outside 0 to %3 %4").arg(a.average).arg(average->value).arg(a.peak).arg(peak->value);
        }
        const std::optional<double> mean = waveMean(plotted(applet, a.plot));
        if (mean && std::abs(*mean - average->value) > 1 + 0.01 * peak->value) {
            wrong << QStringLiteral("%1 %2 beside a wave of mean %3 in %4").arg(a.average).arg(average->value).arg(*mean).arg(a.plot);
        }
    }
    return wrong;
}


// Every field of the window that shows "-" (a read-out with no figure, an
// input not yet known) keeps a read-out's look: no frame, which marks an
// entry the field refused. Answers the fields that draw one.
QStringList dashesDrawNoFrame(const ChipApplet &applet)
{
    QStringList wrong;
    for (const QLineEdit *edit : applet.findChildren<QLineEdit *>()) {
        if (edit->text() == QLatin1String("-") && edit->styleSheet().contains(QLatin1String("border")))
            wrong << QStringLiteral("%1 shows \"-\" in a frame (\"%2\")").arg(edit->objectName(), edit->styleSheet());
    }
    return wrong;
}

// Every read-out the family's line names: its read-outs, its averages and
// their peaks, its peaks and ripples.
QStringList readoutNames(const WindowReadouts &w)
{
    QStringList names;
    for (const Readout &r : w.readouts)
        names << QLatin1String(r.widget);
    for (const WindowReadouts::AverageOf &a : w.averages)
        names << a.average << a.peak;
    for (const auto &[peak, ripple] : w.peakRipple)
        names << QLatin1String(peak) << QLatin1String(ripple);
    names.removeDuplicates();
    return names;
}

// What each read-out shows, by name: a line edit its text, a plot the
// points it draws.
QHash<QString, QString> shownTexts(const ChipApplet &applet, const QStringList &names)
{
    QHash<QString, QString> shown;
    for (const QString &name : names) {
        if (applet.findChild<QCustomPlot *>(name)) {
            QStringList points;
            for (const QPointF &point : plotted(applet, name))
                points << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
            shown.insert(name, points.join(u' '));
        } else if (const auto *edit = applet.findChild<QLineEdit *>(name)) {
            shown.insert(name, edit->text());
        }
    }
    return shown;
}

// The read-outs that show otherwise than before, each with both texts; the
// figures named in mayLose may show none (a plot: no points) where they
// showed one.
QStringList shownOtherwise(const QHash<QString, QString> &before, const QHash<QString, QString> &now,
                           const QStringList &mayLose = {})
{
    QStringList wrong;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        const QString shown = now.value(it.key());
        const bool lost = shown == QLatin1String("-") || shown.isEmpty();
        if (shown != it.value() && !(lost && mayLose.contains(it.key())))
            wrong << QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(it.key(), shown.left(60), it.value().left(60));
    }
    return wrong;
}

// The item (or the reference of one) that a bound line edit of the form
// stands for: its form's binding, else its object name as a binding; empty
// for a plain field and a control bound to nothing.
QString boundItem(ChipApplet &applet, const QString &name)
{
    const auto *edit = applet.findChild<QLineEdit *>(name);
    if (!dynamic_cast<const CustomControls::UniversalControl *>(edit))
        return {};
    const QString given = CustomControls::UniversalControl::formBinding(*edit);
    const QString binding = given.isEmpty() ? CustomControls::UniversalControl::objectNameToField(name) : given;
    QString item;
    CustomControls::UniversalControl::parseName(binding, nullptr, &item, nullptr);
    return item.isEmpty() || !applet.parameter(item) ? QString() : binding;
}

// Every read-out of the family's line that is bound to a pipe item (a bound
// control of the form, whose item the applet finds by its accessible name,
// else by its object name as a binding; a plain field and a control bound to
// nothing are skipped), asked for through the pipe: a read-out that shows
// "-" answers err, one that shows a figure answers that figure (within the
// rounding of the digits shown; a whole-number edit may show it cut toward
// zero there, as its control does). The field is read after the request,
// which may read the item from the chip first. Answers what differs.
QStringList pipeAnswersWhatIsShown(ChipApplet &applet, const WindowReadouts &w, const AppletPipe &pipe)
{
    QStringList wrong;
    for (const QString &name : readoutNames(w)) {
        const QString binding = boundItem(applet, name);
        if (binding.isEmpty())
            continue;
        const auto *edit = applet.findChild<QLineEdit *>(name);
        const QByteArray answer = pipe.request("get\t" + applet.objectName().toLatin1() + '.' + binding.toLatin1() + '\n');
        const QString shown = edit->text();
        const QString said = QStringLiteral("%1 shows \"%2\", the pipe's get of %3 answers \"%4\"")
                                 .arg(name, shown, binding, QString::fromLatin1(answer.trimmed()));
        if (shown == QLatin1String("-")) {
            if (answer != "err\n")
                wrong << said;
            continue;
        }
        const std::optional<Shown> figure = shownNumber(applet, name);
        bool ok = false;
        const double value = answer.mid(1).toDouble(&ok);
        if (!figure || !ok || !QByteArray("fi").contains(answer.left(1))) {
            wrong << said;
            continue;
        }
        const double off = value - figure->value;
        const bool cut = qobject_cast<const CustomControls::LineEdit *>(edit) && off * value >= 0
                         && std::abs(off) < 2 * rounding(*figure);
        if (!cut && std::abs(off) > rounding(*figure) * (1 + 1e-9))
            wrong << said;
    }
    return wrong;
}

// The variables of a family that no control of its window edits, yet stand
// for whole numbers: the modes and clock sources behind the switches, the
// LEDCTRL choices its boxes make.
const QHash<QString, QStringList> &unboundWholeNumbers()
{
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> t;
        const QStringList l531 = { QStringLiteral("LEDCTRL1L531"), QStringLiteral("LEDCTRL2L531") };
        t.insert(QStringLiteral("KXL40531"), l531);
        t.insert(QStringLiteral("KXL40531LC"), l531);
        const QStringList l561 = { QStringLiteral("BSTSRCL561") };
        t.insert(QStringLiteral("KXL40561"), l561);
        t.insert(QStringLiteral("KXL40561 SEPIC"), l561);
        t.insert(QStringLiteral("KXL40574"), perChannel("BCK%1MDL574", { 1, 2, 3 }));
        t.insert(QStringLiteral("KXL40568"), perChannel("BCK%1MDL568", { 1, 2 }));
        t.insert(QStringLiteral("KXL40589"), perChannel("BCK%1MDL589", { 1, 2 }) << QStringLiteral("BSTSRCL589"));
        return t;
    }();
    return table;
}

// The items a family's window shows only in plain read-outs, which no
// binding keeps in line (each read-out with its item): a map buck
// channel's LED voltage on the Application page. The Status page's
// conversion beside the monitor shows the monitor's code, whatever the
// item holds.
const QHash<QString, QList<std::pair<QString, QString>>> &plainReadouts()
{
    static const QHash<QString, QList<std::pair<QString, QString>>> table = [] {
        QHash<QString, QList<std::pair<QString, QString>>> t;
        const auto ledVoltages = [](const QString &suffix, int channels) {
            QList<std::pair<QString, QString>> readouts;
            for (int n = 1; n <= channels; ++n) {
                const QString item = QStringLiteral("VLED%1").arg(n) + suffix;
                readouts << std::make_pair(QStringLiteral("leBCK%1VLED").arg(n), item);
            }
            return readouts;
        };
        t.insert(QStringLiteral("KXL40574"), ledVoltages(QStringLiteral("L574"), 3));
        t.insert(QStringLiteral("KXL40568"), ledVoltages(QStringLiteral("L568"), 2));
        t.insert(QStringLiteral("KXL40589"), ledVoltages(QStringLiteral("L589"), 2));
        return t;
    }();
    return table;
}

// Each plain read-out of the family's line in plainReadouts() against a
// pipe get of its item: "-" answers err, a figure that figure (within the
// rounding of its digits). Answers what differs.
QStringList plainReadoutsAnswerAsShown(ChipApplet &applet, const QString &key, const AppletPipe &pipe)
{
    QStringList wrong;
    for (const auto &[readout, item] : plainReadouts().value(key)) {
        const auto *edit = applet.findChild<QLineEdit *>(readout);
        if (!edit) {
            wrong << readout + QStringLiteral(": no such read-out");
            continue;
        }
        const QByteArray answer = pipe.request("get\t" + applet.objectName().toLatin1() + '.' + item.toLatin1() + '\n');
        const QString said = QStringLiteral("%1 shows \"%2\", the pipe's get of %3 answers \"%4\"")
                                 .arg(readout, edit->text(), item, QString::fromLatin1(answer.trimmed()));
        const std::optional<Shown> figure = shownNumber(applet, readout);
        if (!figure) {
            if (edit->text() != QLatin1String("-") || answer != "err\n")
                wrong << said;
            continue;
        }
        bool ok = false;
        const double value = answer.mid(1).toDouble(&ok);
        if (!answer.startsWith('f') || !ok || std::abs(value - figure->value) > rounding(*figure) * (1 + 1e-9))
            wrong << said;
    }
    return wrong;
}

// The read-outs of a map chip's window that show what the chip reports (its
// monitors' own edits and their conversions), which no restored state
// changes; the LED voltages' read-outs show their items (plainReadouts()).
// None on the other families, whose readings are items of their own.
QStringList reportReadouts(ChipApplet &applet, const WindowReadouts &w, const QString &key)
{
    if (!qobject_cast<Map32Applet *>(&applet))
        return {};
    QStringList items;
    for (const auto &[readout, item] : plainReadouts().value(key))
        items << readout;
    QStringList names;
    for (const Readout &r : w.readouts) {
        if (r.shows == Shows::Input && !items.contains(QLatin1String(r.widget)))
            names << QLatin1String(r.widget);
    }
    return names;
}

// A peak buck channel whose threshold and range reach the model: the chip's
// words that hold threshold 200 in range 3, and the words it holds once
// range 2 is picked on the page.
struct PeakSettings
{
    QString suffix;
    int channel;
    QList<std::pair<int, quint16>> held;
    QList<std::pair<int, quint16>> picked;
};

const QHash<QString, PeakSettings> &peakSettings()
{
    static const QHash<QString, PeakSettings> table = {
        // The threshold at 0x01, both ranges at 0x03.
        { QStringLiteral("KXL40552"), { QStringLiteral("L552"), 1, { { 1, 200 }, { 3, 3 << 3 } },
                                        { { 1, 200 }, { 3, 2 << 3 } } } },
        // Range and threshold in one word; the KXL40519 is channel 2 alone.
        { QStringLiteral("KXL40531"), { QStringLiteral("L531"), 1, { { 1, 3 << 8 | 200 } }, { { 1, 2 << 8 | 200 } } } },
        { QStringLiteral("KXL40519"), { QStringLiteral("L531"), 2, { { 2, 3 << 8 | 200 } }, { { 2, 2 << 8 | 200 } } } },
    };
    return table;
}

QString registerName(const PeakSettings &p, int address)
{
    return QStringLiteral("REG%1").arg(address, 2, 16, QLatin1Char('0')).toUpper() + p.suffix;
}

// What the channel's peak settings give: its currents through the pipe and,
// with `readouts`, every read-out of the family's line as shown.
QStringList peakFigures(const ChipApplet &applet, const WindowReadouts &w, const PeakSettings &p,
                        const AppletPipe &pipe, bool readouts)
{
    QStringList figures;
    for (const char *current : { "IPEAK", "IRIPPLE", "IAVERAGE" }) {
        const QByteArray item = current + QByteArray::number(p.channel) + p.suffix.toLatin1();
        figures << item + " -> " + pipe.request("get\t" + applet.objectName().toLatin1() + '.' + item + '\n').trimmed();
    }
    if (!readouts)
        return figures;
    for (const Readout &r : w.readouts) {
        const QString name = QLatin1String(r.widget);
        if (const auto *edit = applet.findChild<QLineEdit *>(name)) {
            figures << name + QStringLiteral(": ") + edit->text();
            continue;
        }
        QStringList points;
        for (const QPointF &point : plotted(applet, name))
            points << QStringLiteral("%1/%2").arg(point.x()).arg(point.y());
        figures << name + QStringLiteral(": ") + points.join(u' ');
    }
    return figures;
}

// A word the chip or the model holds for one of the family's registers.
struct RegisterWord
{
    int address;
    QString reg;
    quint32 word;
};

// A register word with the named fields set (the rest 0).
RegisterWord fieldsWord(const ChipApplet &applet, int address, const QString &reg,
                        const QList<std::pair<const char *, uint>> &fields)
{
    Register bits(*applet.register_(reg));
    bits.setValue(reg + QStringLiteral("[]"), 0u);
    for (const auto &[field, value] : fields)
        bits.setValue(reg + u'[' + QLatin1String(field) + u']', value);
    return { address, reg, bits.toUInt(true) };
}

// The controls of a family's window that show its registers (those no
// binding keeps in line): the words brought into the model, and what each
// control then shows (a box's index, a slider's or dial's position, a
// check box's tick, an edit's text) and each item answers the pipe.
struct FollowedPage
{
    QList<RegisterWord> words;
    QList<std::pair<QString, QVariant>> shown;
    QList<std::pair<QByteArray, QByteArray>> answers;
    // Enable boxes bound to a variable that stands for the field (the box,
    // the field): they show the field the model holds. A restored state
    // ends by showing every bound control's item, the variable, where the
    // window is built: those are not asked there.
    QList<std::pair<QString, QString>> boundBoxes;
};

FollowedPage followedPage(const QString &look, const ChipApplet &applet)
{
    const auto word = [](int address, const char *suffix, quint32 value) {
        return RegisterWord { address, QStringLiteral("REG%1").arg(address, 2, 16, QLatin1Char('0')).toUpper()
                                           + QLatin1String(suffix), value };
    };
    const auto number = [](double value) { return QString::number(value, 'f', 1); };
    FollowedPage page;
    if (look == QLatin1String("KXL40531")) {
        // Off-time codes 9 and 21; channel 1 enabled, channel 2 not.
        page.words = { word(3, "L531", 9 << 5 | 21), word(4, "L531", 0b10) };
        page.shown = { { "leRIPPLE1", "9" },  { "hsRIPPLE1", 9 },  { "leRIPPLE1Curr", L531Page::offConstantText(9) },
                       { "leRIPPLE2", "21" }, { "hsRIPPLE2", 21 }, { "leRIPPLE2Curr", L531Page::offConstantText(21) },
                     };
        page.boundBoxes = { { "cbBUCKEN1L531", "REG04L531[1]" }, { "cbBUCKEN2L531", "REG04L531[0]" } };
    } else if (look == QLatin1String("KXL40552")) {
        // Off-time codes 9 and 21; channel 1 enabled with its low side and
        // no zero-current stop (mode 3), channel 2 with its low side (2).
        page.words = { word(4, "L552", 9 << 5 | 21), word(5, "L552", 0b11), word(6, "L552", 1 << 4 | 1 << 3 | 1 << 2) };
        page.shown = { { "leRIPPLE1", "9" },  { "hsRIPPLE1", 9 },  { "leRIPPLE1Curr", L552Controls::offConstantText(9) },
                       { "leRIPPLE2", "21" }, { "hsRIPPLE2", 21 }, { "leRIPPLE2Curr", L552Controls::offConstantText(21) },
                       { "cmMODE1", 3 },      { "cmMODE2", 2 } };
    } else if (look == QLatin1String("KXL40537")) {
        page.words = { word(1, "L537", 2 << 8 | 1), word(2, "L537", 1 << 5 | 2 << 3 | 5), word(3, "L537", 1 << 7 | 40),
                       word(4, "L537", 100), word(5, "L537", 120), word(6, "L537", 9 << 6 | 5 << 2 | 0b10) };
        page.shown = { { "cbBOOSTSRC", true },     { "cmBoostOtaGain", 2 },  { "cbBOOSTEN", true },
                       { "cmBoostOvSd", 5 },       { "cmBoostOvReact", 2 },  { "dialBoostVoltage", 40 },
                       { "cmBoostVLIMIT", 1 },     { "dialBUCK1", 100 },     { "leBUCK1L537", number(L537Tables::expCodeValue(100)) },
                       { "dialBUCK2", 120 },       { "leBUCK2L537", number(L537Tables::expCodeValue(120)) },
                       { "cbBUCKEN1", true },      { "cbBUCKEN2", false },   { "leRIPPLE1L537", "9" },
                       { "hsRIPPLE1L537", 9 },     { "leRIPPLE2L537", "5" }, { "hsRIPPLE2L537", 5 } };
        page.answers = { { "BoostVoltageL537", 'f' + QByteArray::number(L537Tables::boostVoltageFromCode(40)) } };
    } else if (look == QLatin1String("KXL40573")) {
        // Channels 1 and 3 enabled; channel 1 at code 300 in range 2, its
        // ripple code 40.
        page.words = { fieldsWord(applet, 1, QStringLiteral("REG01L573"), { { "BUCK1_EN", 1 }, { "BUCK3_EN", 1 } }),
                       fieldsWord(applet, 2, QStringLiteral("REG02L573"), { { "BUCK1_ISENS_THR", 2 }, { "BUCK1_IAVG", 300 } }),
                       fieldsWord(applet, 3, QStringLiteral("REG03L573"), { { "BUCK1_TOFF", 40 } }) };
        page.shown = { { "cmRange1", 2 },   { "dialPeak1", 300 },  { "leRANGE1", "2" },
                       { "leTHR1", "300" }, { "leRIPPLE1", "40" }, { "hsRIPPLE1", 40 } };
        for (int c = 1; c <= 3; ++c)
            page.boundBoxes.append({ QStringLiteral("cbBUCKEN%1L573").arg(c), QStringLiteral("REG01L573[BUCK%1_EN]").arg(c) });
    }
    return page;
}

// What differs between the controls and the page's words (the bound boxes:
// the model's fields, unless `restored`).
QStringList shownOtherwise(ChipApplet &applet, const FollowedPage &page, const AppletPipe &pipe, bool restored)
{
    QStringList wrong;
    for (const auto &[name, field] : page.boundBoxes) {
        const auto *box = applet.findChild<QAbstractButton *>(name);
        if (!restored && (!box || box->isChecked() != (applet.get(field).toUInt() != 0)))
            wrong << QStringLiteral("%1 does not show %2").arg(name, field);
    }
    for (const auto &[name, expected] : page.shown) {
        QVariant shown;
        if (const auto *box = applet.findChild<QComboBox *>(name))
            shown = box->currentIndex();
        else if (const auto *slider = applet.findChild<QAbstractSlider *>(name))
            shown = slider->value();
        else if (const auto *check = applet.findChild<QAbstractButton *>(name))
            shown = check->isChecked();
        else if (const auto *edit = applet.findChild<QLineEdit *>(name))
            shown = edit->text();
        if (shown != expected)
            wrong << QStringLiteral("%1 shows %2, not %3").arg(name, shown.toString(), expected.toString());
    }
    for (const auto &[item, answer] : page.answers) {
        const QByteArray said = pipe.request("get\t" + applet.objectName().toLatin1() + '.' + item + '\n').trimmed();
        if (said != answer)
            wrong << QString::fromLatin1(item + " answers " + said + ", not " + answer);
    }
    return wrong;
}

// A value the variable takes that no code of the chip gives it: a switch
// (two values) its other value; any other variable a point within its
// limits that depends on its name, a fraction where it takes one, a whole
// number where it keeps whole numbers.
double givenValue(const Variable &variable, const QString &name)
{
    const double low = variable.minimum();
    const double high = variable.maximum();
    if (high - low <= 1)
        return variable.value() == high ? low : high;
    const double share = 0.21 + 0.0023 * double(qHash(name) % 100);
    double value = low + (high - low) * share;
    if (variable.type() == Variable::Integer || high - low < 20)
        value = std::round(value);
    else
        value = std::round(value) + 0.37;
    return value == variable.value() ? value + 1 : value;
}

// What the pipe answers for each item a saved state holds: a register's
// word, a variable's value (to the 6 decimals a state keeps) or text, "err"
// where it is withheld.
QMap<QString, QString> answersOf(ChipApplet &applet)
{
    QMap<QString, QString> answers;
    const Applet::AutomationScope automation(&applet);
    for (const QString &name : applet.parameterNames()) {
        const ParameterEntry *entry = applet.parameter(name);
        if (entry->kind == ParameterEntry::RegisterItem && entry->reg->isReadOnly())
            continue;
        const QVariant answer = applet.get(name);
        if (!answer.isValid())
            answers.insert(name, QStringLiteral("err"));
        else if (answer.typeId() == QMetaType::Double)
            answers.insert(name, QString::number(answer.toDouble(), 'f', 6));
        else
            answers.insert(name, answer.toString());
    }
    return answers;
}

// The items whose answers differ, with both answers.
QStringList answeredOtherwise(const QMap<QString, QString> &expected, const QMap<QString, QString> &now)
{
    QStringList wrong;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (now.value(it.key()) != it.value())
            wrong << QStringLiteral("%1 %2, not %3").arg(it.key(), now.value(it.key()), it.value());
    }
    return wrong;
}

// The state with its register lines (and the lines of their withheld
// fields) first, then its variables, each part in its saved order.
QByteArray registerLinesFirst(ChipApplet &applet, const QByteArray &state)
{
    QByteArray registers;
    QByteArray others;
    for (const QByteArray &line : state.split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray name = line.left(line.indexOf(':')).split('[').first();
        const ParameterEntry *entry = applet.parameter(QString::fromLatin1(name));
        (entry && entry->kind == ParameterEntry::RegisterItem ? registers : others) += line + '\n';
    }
    return registers + others;
}

} // namespace

class TestAllFamilies : public QObject
{
    Q_OBJECT

    std::unique_ptr<FamilyBench> bench;
    const SimBoardFamily *board = nullptr;
    // The applet of the bench's family that its saved states are restored
    // into (restoredAsShown); it goes before the bench.
    std::unique_ptr<ChipApplet> second;

    // The family's window as its line describes it: its look, built and
    // showing the model, after the resume steps its figures need.
    void openWindow(const WindowReadouts &w) { openWindow(*bench->applet, w); }
    void openWindow(ChipApplet &applet, const WindowReadouts &w)
    {
        if (w.oneChannel) {
            auto *l531 = qobject_cast<SpiL531 *>(&applet);
            QVERIFY(l531);
            l531->setSingleChannelLayout();
        }
        applet.ensureWindow();
        applet.slot_updateAllControls();
        for (const QString &step : w.syncSteps)
            QVERIFY2(applet.sync(0, step), qPrintable(step));
    }

    // The bench of the row's family: its board image in the EEPROM at the
    // position, its chip on the family's channel, its applet set up and bound.
    void startBench()
    {
        QFETCH(QString, key);
        board = SimBoardFamilies::find(key);
        QVERIFY2(board, qPrintable(key + QStringLiteral(" has no row in the board table")));
        bench = std::make_unique<FamilyBench>(FamilyBench::Options{ board->chipChannel(Position), Position },
                                              board->makeChip());
        board->fill(*bench->eeprom);
        QVERIFY(bench->start(appletName(key, 0), [key](ChipLink *link) { return make(key, link); }));
        bench->link.sim->clearReceived();
    }

    // How a window gets its readings from the chip: its read buttons
    // pressed, then the map addresses read that no button reads.
    struct Reads
    {
        QStringList buttons;
        QList<quint32> mapAddresses = {};
    };
    static void readTheChip(ChipApplet &applet, const Reads &reads)
    {
        for (const QString &button : reads.buttons) {
            auto *read = applet.findChild<QAbstractButton *>(button);
            QVERIFY2(read, qPrintable(button));
            read->click();
        }
        if (!reads.mapAddresses.isEmpty()) {
            auto *map = qobject_cast<Map32Applet *>(&applet);
            QVERIFY(map);
            QVERIFY(map->readMap(reads.mapAddresses));
        }
    }

    // A group of the family's line on its window: the enables and every
    // channel on, the values typed that no reading gives, the settings
    // written and the read buttons pressed.
    void readBench(const WindowReadouts &w, const WindowReadouts::BenchRead &reads)
    {
        ChipApplet &applet = *bench->applet;
        for (const QString &name : w.enables + w.switches) {
            if (!name.isEmpty())
                QVERIFY2(setSwitch(applet, name, true), qPrintable(name));
        }
        for (const auto &[field, text] : reads.typed)
            QVERIFY2(typeInto(applet, field, text), field);
        if (!reads.written.isEmpty()) {
            auto *map = qobject_cast<Map32Applet *>(&applet);
            QVERIFY(map);
            QVERIFY(map->writeMap(reads.written));
        }
        readTheChip(applet, { reads.buttons });
    }

    // What a window showed when its state was saved: the state, and each
    // stored read-out's text (a plot's points).
    struct SavedView
    {
        QByteArray state;
        QHash<QString, QString> shown;
    };
    static QStringList storedReadouts(const WindowReadouts &w)
    {
        QStringList names = readoutNames(w);
        names.removeIf([&w](const QString &name) { return w.unstored.contains(name); });
        return names;
    }
    SavedView savedView(const WindowReadouts &w) const
    {
        return { bench->applet->saveState(), shownTexts(*bench->applet, storedReadouts(w)) };
    }

    // Brings a map chip's monitors in the applet to the codes their edits
    // show in the view, as a user brings them, for no state gives them:
    // where any differs, what it knows is forgotten by a change of channels
    // and back (another chip may sit there), the chip is read as the bench
    // read it (`reads`) where the view knows any monitor, and a code the
    // view holds over the chip's (typed there) is typed. Answers the
    // monitors still unlike the view's.
    static QStringList monitorsAsShown(ChipApplet &applet, const WindowReadouts &w, const QHash<QString, QString> &view,
                                       const Reads &reads)
    {
        if (!qobject_cast<Map32Applet *>(&applet))
            return {};
        QStringList codes;
        for (const Readout &r : w.readouts) {
            if (r.code && view.contains(QLatin1String(r.widget)))
                codes << QLatin1String(r.widget);
        }
        const auto shows = [&applet](const QString &name) {
            const auto *edit = applet.findChild<QLineEdit *>(name);
            return edit ? edit->text() : QString();
        };
        const auto differs = [&](const QString &code) { return shows(code) != view.value(code); };
        if (std::ranges::none_of(codes, differs))
            return {};
        const uint spi = ChipApplets::channel(&applet, "leSPIChannel");
        if (!ChipApplets::setChannels(&applet, Position, spi + 1) || !ChipApplets::setChannels(&applet, Position, spi))
            return { QStringLiteral("the channels do not change") };
        const auto known = [&view](const QString &code) { return view.value(code) != QLatin1String("-"); };
        if (std::ranges::any_of(codes, known))
            readTheChip(applet, reads);
        QStringList wrong;
        for (const QString &code : std::as_const(codes)) {
            if (known(code) && differs(code))
                typeInto(applet, code.toLatin1().constData(), view.value(code).toLatin1().constData());
            if (differs(code))
                wrong << QStringLiteral("%1 shows \"%2\", not \"%3\", after a Read and typing")
                             .arg(code, shows(code), view.value(code));
        }
        return wrong;
    }

    // The state the bench's applet saves, restored into a second applet of
    // its family beside it: made fresh at a test's first restore (its window
    // built as the line says, on the same channels, with the values typed
    // into the bench's plain fields, which no state holds, typed into it
    // first), and restored into again at each later one, whatever the
    // earlier ones left it showing. No state gives a map chip's monitors:
    // before each restore the second applet's are brought to what the
    // bench's show, by a Read of the chip as the bench read it (`reads`)
    // and the codes its user typed (monitorsAsShown). Each read-out then
    // shows what the bench's window shows (what the page keeps outside its
    // model aside), and the pipe answers what the second window shows. Then
    // each input the second window withholds is typed (its own field, or the
    // code field beside a monitor's conversion), and the same state restored
    // again shows the same once more, but for what the chip reports
    // (reportReadouts()): the restore leaves that as typed. Answers what
    // differs.
    //
    // `earlier`: a view saved before, restored in place of the bench's
    // window as it is now. Every restore goes into the second applet while
    // it is suspended, as an applet whose board is not at its position is:
    // what it shows follows the state all the same, and it sends the board
    // nothing.
    QStringList restoredAsShown(const WindowReadouts &w, const AppletPipe &pipe, const Reads &reads,
                                const QList<std::pair<const char *, const char *>> &typedBefore = {},
                                const std::optional<SavedView> &earlier = std::nullopt)
    {
        QFETCH(QString, key);
        const QStringList names = storedReadouts(w);
        QStringList mayLose;
        if (w.figuresFromUnstored) {
            for (const Readout &r : w.readouts) {
                if (r.shows == Shows::Figure)
                    mayLose << QLatin1String(r.widget);
            }
            for (const WindowReadouts::AverageOf &a : w.averages)
                mayLose << a.average;
        }
        const SavedView view = earlier.value_or(savedView(w));
        const QHash<QString, QString> &shown = view.shown;
        const QByteArray &state = view.state;

        const bool made = !second;
        if (made) {
            second.reset(make(key, bench->link.chipLink.get()));
            if (!second)
                return { QStringLiteral("no second applet") };
            second->setName(appletName(key, 1));
            appletRegistry.append(second.get());
            if (!second->setup() || !ChipApplets::setChannels(second.get(), Position, board->chipChannel(Position)))
                return { QStringLiteral("the second applet does not set up") };
            openWindow(*second, w);
            for (const auto &[field, text] : typedBefore) {
                if (second->findChild<QLineEdit *>(QLatin1String(field)) && boundItem(*second, QLatin1String(field)).isEmpty())
                    typeInto(*second, field, text);
            }
        }
        ChipApplet &other = *second;
        if (other.isActive())
            return { QStringLiteral("the second applet is active") };
        // `kept`: the read-outs that show after the restore what they showed
        // before it, in place of the bench's.
        const auto restore = [&](const QString &when, const QStringList &kept) {
            QHash<QString, QString> expected = shown;
            const QHash<QString, QString> before = shownTexts(other, kept);
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                if (expected.contains(it.key()))
                    expected.insert(it.key(), it.value());
            }
            const qsizetype sent = bench->link.lines().size();
            other.restoreState(state);
            QStringList wrong = shownOtherwise(expected, shownTexts(other, names), mayLose);
            for (const QByteArray &line : bench->link.lines().mid(sent))
                wrong << QStringLiteral("the restore sent \"%1\"").arg(QString::fromLatin1(line.trimmed()));
            wrong << pipeAnswersWhatIsShown(other, w, pipe);
            if (!wrong.isEmpty())
                wrong.prepend(when + u':');
            return wrong;
        };
        QStringList wrong = monitorsAsShown(other, w, shown, reads);
        if (!wrong.isEmpty())
            return QStringList { QStringLiteral("the second applet's monitors:") } + wrong;
        wrong = restore(made ? QStringLiteral("restored into a fresh applet")
                             : QStringLiteral("restored into the applet restored before"),
                        {});
        if (!wrong.isEmpty())
            return wrong;

        static const QRegularExpression unit(QStringLiteral("(_V|_degC|V)$"));
        QStringList typed;
        for (const Readout &r : w.readouts) {
            const auto *readout = other.findChild<QLineEdit *>(QLatin1String(r.widget));
            if (r.shows != Shows::Input || !readout || readout->text() != QLatin1String("-"))
                continue;
            QString field = QLatin1String(r.widget);
            if (boundItem(other, field).isEmpty())
                field.remove(unit);
            const auto *edit = other.findChild<QLineEdit *>(field);
            if (edit && !edit->isReadOnly() && !boundItem(other, field).isEmpty() && !typed.contains(field)
                && typeInto(other, field.toLatin1().constData(), "10"))
                typed << field;
        }
        if (typed.isEmpty())
            return {};
        return restore(QStringLiteral("restored again after typing ") + typed.join(u' '), reportReadouts(other, w, key));
    }

    static void families()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : ChipApplets::registeredKeys())
            QTest::newRow(qPrintable(key)) << key;
    }

    QVariant run(const QString &command)
    {
        QVariant none = QString();
        return bench->applet->run(command, none);
    }

    // A fresh bench of the row's family, its window built first or never,
    // resumed as the board page resumes it; then the script through the
    // pipe: each request with its answer, then every line the board saw.
    QList<QByteArray> traffic(bool window, const QList<QByteArray> &script)
    {
        bench.reset();
        startBench();
        if (!bench)
            return { "no bench" };
        if (window)
            bench->applet->ensureWindow();
        AppletPipe pipe(QStringLiteral("LumatrixAllFamilies"));
        if (!pipe.start())
            return { "no pipe" };
        bench->applet->resume();
        QList<QByteArray> report;
        for (const QByteArray &request : script)
            report << request.trimmed() + " -> " + pipe.request(request);
        report << "--- board";
        report += bench->link.lines();
        return report;
    }

    // The same script without a window and with one; the first line that
    // differs is named.
    // Opens the window and reads the bench group that leaves no input
    // withheld: every figure of the window has what it is worked out from.
    void openOnAWorkingBench(const WindowReadouts &w)
    {
        openWindow(w);
        if (QTest::currentTestFailed())
            return;
        const auto group = std::ranges::find_if(w.benchReads, [](const WindowReadouts::BenchRead &reads) {
            return reads.withheld.isEmpty();
        });
        QVERIFY(group != w.benchReads.end());
        readBench(w, *group);
    }

    // The applets whose peak buck page builds the window on any change of a
    // peak or ripple current (a Read or Write of a threshold or range
    // register, a set of one through the pipe): the page works the ripple
    // and the average out from its coil and off-time fields, which only the
    // window holds.
    static bool peakPageBuildsWindow(const ChipApplet &applet)
    {
        return qobject_cast<const SpiL531 *>(&applet) || qobject_cast<const SpiL552 *>(&applet);
    }

    void compareTraffic(const QList<QByteArray> &script)
    {
        const QList<QByteArray> hidden = traffic(false, script);
        // The windowless run stays windowless, so the two runs compare a
        // window never built with one built first.
        if (bench && !peakPageBuildsWindow(*bench->applet))
            QVERIFY2(!bench->applet->windowBuilt(), "the script built the window");
        const QList<QByteArray> shown = traffic(true, script);
        for (qsizetype i = 0; i < qMin(hidden.size(), shown.size()); ++i)
            QCOMPARE(shown.at(i), hidden.at(i));
        QCOMPARE(shown.size(), hidden.size());
    }

    // Brings the words into the bench applet's model by the road: "read"
    // (the chip holds them, each register's Read command), "pipe" (a set of
    // each register), "state" (a restored state of them alone), "write" (a
    // set, `beforeWrite`, then the register's Write command), "file" (a
    // register file of them loaded on the help panel) or "copy" (written to
    // the board EEPROM's copy, the model's registers set to 0, the copy
    // loaded).
    void byRoad(const QString &road, const QList<RegisterWord> &words, const AppletPipe &pipe,
                const std::function<void(const RegisterWord &)> &beforeWrite = {})
    {
        ChipApplet &applet = *bench->applet;
        const QByteArray name = applet.objectName().toLatin1();
        const auto setWord = [&](const QString &reg, quint32 word) {
            QCOMPARE(pipe.request("set\t" + name + '.' + reg.toLatin1() + "[]\ti" + QByteArray::number(word) + '\n'),
                     QByteArray("ok\n"));
        };
        const auto runCommand = [&](const QByteArray &command) {
            QCOMPARE(pipe.request("run\t" + name + '.' + command + "\ts\n"), QByteArray("i1"));
        };
        QByteArray state;
        QByteArray file;
        if (road == QLatin1String("copy")) {
            runCommand("EEPROMConfig");
            for (const RegisterWord &w : words)
                setWord(w.reg, w.word);
            runCommand("Write2EEPROM");
            for (const RegisterWord &w : words)
                setWord(w.reg, 0);
            runCommand("Read4EEPROM");
        }
        for (const RegisterWord &w : words) {
            const QByteArray reg = w.reg.toLatin1();
            if (road == QLatin1String("read")) {
                if (auto *chip = dynamic_cast<SimWordChip *>(bench->chip.get()))
                    chip->setRegister(w.address, quint16(w.word));
                else if (auto *frames = dynamic_cast<SimFrameChip *>(bench->chip.get()))
                    frames->setReg(w.address, w.word);
                else
                    QFAIL("the chip holds no registers");
                runCommand("Read" + reg);
            } else if (road == QLatin1String("pipe")) {
                setWord(w.reg, w.word);
            } else if (road == QLatin1String("write")) {
                setWord(w.reg, w.word);
                if (beforeWrite)
                    beforeWrite(w);
                runCommand("Write" + reg);
            } else if (road == QLatin1String("file")) {
                Register bits(*applet.register_(w.reg));
                bits.setValue(w.reg + QStringLiteral("[]"), w.word);
                file += reg + "::" + bits.toBinary(true) + '\n';
            } else if (road == QLatin1String("state")) {
                state += reg + ':' + QByteArray::number(w.word) + '\n';
            }
        }
        if (!state.isEmpty())
            QVERIFY(applet.restoreState(state));
        if (!file.isEmpty()) {
            // "Load" of a register file on the applet's help panel.
            QTemporaryDir folder;
            QFile saved(folder.filePath(QStringLiteral("road.101")));
            QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(file) == file.size());
            saved.close();
            AppletHelper helper(&applet, QStringLiteral("help"));
            QVERIFY(helper.importFile(saved.fileName()));
        }
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        ApplicationFont::install();
        // With the start-up switches on: the KXL40561 SEPIC boards get their
        // own class.
        registerChipFamilies({ .sepicApplet = true });
        const QStringList keys = ChipApplets::registeredKeys();
        QVERIFY2(keys.contains(QStringLiteral("KXL40552")) && keys.contains(QStringLiteral("KXL40574")),
                 qPrintable(keys.join(u' ')));
    }

    void cleanupTestCase() { ChipApplets::clearFactories(); }

    void init()
    {
        if (!TestShard::ownsNextRow())
            QSKIP("another shard's row");
        startBench();
    }
    void cleanup()
    {
        second.reset();
        bench.reset();
    }

    // What an Import tells of the chip is held over every family against
    // the chip itself by tst_chiprecord.

    // Set up on the bench's link, bound to the board's channels.
    void setsUpOnItsOwnLink_data() { families(); }
    void setsUpOnItsOwnLink()
    {
        QCOMPARE(bench->applet->link(), bench->link.chipLink.get());
        QCOMPARE(ChipApplets::channel(bench->applet, "leEEPROMChannel"), uint(Position));
        QCOMPARE(ChipApplets::channel(bench->applet, "leSPIChannel"), uint(board->chipChannel(Position)));
        QVERIFY(!bench->applet->parameterNames().isEmpty());
        QVERIFY(!bench->applet->functions().isEmpty());
    }

    // Every item of the parameter table names a register with bits or a
    // variable, and a second instance builds a model of its own.
    void modelBuildsFromItsTables_data() { families(); }
    void modelBuildsFromItsTables()
    {
        QFETCH(QString, key);
        ChipApplet *other = make(key, bench->link.chipLink.get());
        QVERIFY(other);
        other->setName(appletName(key, 1));
        appletRegistry.append(other);
        QVERIFY(other->setup());
        QCOMPARE(other->parameterNames(), bench->applet->parameterNames());
        for (const QString &name : bench->applet->parameterNames()) {
            const ParameterEntry *entry = bench->applet->parameter(name);
            const ParameterEntry *twin = other->parameter(name);
            QVERIFY2(entry && twin, qPrintable(name));
            QVERIFY2(entry->reg ? entry->reg->size() > 0 : entry->var != nullptr, qPrintable(name));
            QVERIFY2(entry->reg != twin->reg || entry->var != twin->var, qPrintable(name + " is shared"));
        }
    }

    // No two parts of the applet claim one command name.
    void commandNamesAreUnique_data() { families(); }
    void commandNamesAreUnique()
    {
        QCOMPARE(bench->applet->repeatedCommands(), QStringList());
        const QStringList names = bench->applet->functions();
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    }

    // Unbound as the board page leaves it (both channels 0), no command
    // reaches the board, and each that would talk to it answers false: a
    // command may answer true only when it does not talk to the board even
    // when bound.
    void unboundRequestsSendNothing_data() { families(); }
    void unboundRequestsSendNothing()
    {
        Watchdog watchdog(60s, "the commands of an unbound applet");
        QVERIFY(ChipApplets::setChannels(bench->applet, 0, 0));
        QVERIFY(!ChipApplets::isBound(bench->applet));
        QStringList answeredTrue;
        for (const QString &command : bench->applet->functions()) {
            bench->link.sim->clearReceived();
            if (run(command).toBool())
                answeredTrue << command;
            QVERIFY2(bench->link.lines().isEmpty(),
                     qPrintable(command + QStringLiteral(": ") + QString::fromLatin1(bench->link.lines().join(' '))));
        }
        QVERIFY(ChipApplets::setChannels(bench->applet, Position, board->chipChannel(Position)));
        for (const QString &command : std::as_const(answeredTrue)) {
            bench->link.sim->clearReceived();
            run(command);
            QVERIFY2(bench->link.lines().isEmpty(), qPrintable(command + QStringLiteral(" answered true unbound")));
        }
    }

    // A full sync exchanges SPI frames with its chip and its board's EEPROM
    // only (board outputs are driven by the board's own lines).
    void fullSyncStaysOnItsChannels_data() { families(); }
    void fullSyncStaysOnItsChannels()
    {
        Watchdog watchdog(60s, "a full sync");
        bench->applet->sync(0, QStringLiteral("*"));
        const QSet<int> channels = channelsOf(bench->link.lines());
        QVERIFY(!channels.isEmpty());
        const QSet<int> own = { board->chipChannel(Position), Position };
        QCOMPARE(channels - own, QSet<int>());
    }

    // A window never changes what the applet does: the script of its own
    // tables gives the same answers and board lines whether the window was
    // built before it or never (its follow-ups of a write or a read send
    // nothing more, and variables follow the model).
    void windowChangesNoTraffic_data() { families(); }
    void windowChangesNoTraffic()
    {
        Watchdog watchdog(120s, "the script without and with a window");
        const QList<QByteArray> script = windowScript(*bench->applet);
        QVERIFY(script.size() > 3);
        compareTraffic(script);
    }

    // The booster's source: the switch variables follow BST_SRC in the
    // model, window or not. 3 (automatic) gives "on" and the third
    // position, 0 gives "off" and keeps the position.
    void boosterSourceFollowers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("suffix");
        for (const QString &key : ChipApplets::registeredKeys()) {
            for (const char *suffix : { "L561", "L589" }) {
                if (key.contains(QLatin1String(suffix).mid(1)))
                    QTest::newRow(qPrintable(key)) << key << QString::fromLatin1(suffix);
            }
        }
    }
    void boosterSourceFollowers()
    {
        QFETCH(QString, suffix);
        const QByteArray name = bench->applet->objectName().toLatin1();
        const QByteArray field = "set\t" + name + ".SPI_MAP" + suffix.toLatin1() + "[BST_SRC]\ti";
        const QByteArray flag = "get\t" + name + ".Var_BSTSRC_1" + suffix.toLatin1() + '\n';
        const QByteArray position = "get\t" + name + ".Var_BSTSRC_2" + suffix.toLatin1() + '\n';
        const QList<QByteArray> script = { field + "3\n", flag, position, field + "0\n", flag, position };
        const QList<QByteArray> hidden = traffic(false, script);
        QCOMPARE(hidden.mid(0, 6), (QList<QByteArray>{ script.at(0).trimmed() + " -> ok\n",
                                                       flag.trimmed() + " -> f1", position.trimmed() + " -> f2",
                                                       script.at(3).trimmed() + " -> ok\n",
                                                       flag.trimmed() + " -> f0", position.trimmed() + " -> f2" }));
        compareTraffic(script);
    }

    // An item whose read-out the program withholds answers the pipe alike
    // whether the window was never built, built or shown: no value (err) at
    // open, the figure once it is worked out or given ("f?": any figure),
    // no value again once it is withheld, and the applet tells that answer
    // from a name that names nothing. Each way on a fresh bench.
    void withheldItemsAnswerAlikeWindowOrNot_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<QByteArray>>("script");
        QTest::addColumn<QList<QByteArray>>("answers");
        const auto peakBuck = [](const char *key, const QByteArray &suffix, const QByteArray &enable) {
            const QByteArray peak = "set\tIPEAK1" + suffix + "\t";
            const QByteArray average = "get\tIAVERAGE1" + suffix;
            // Channel 1 switched on: 2000 mA stays above zero; at 100 mA the
            // current stops at zero, where no working point is known yet.
            // Switched off, it has none.
            QTest::newRow(key) << QString::fromLatin1(key)
                               << QList<QByteArray> { average, "set\t" + enable + "\ti1", peak + "f2000", average,
                                                      peak + "f100", average, peak + "f2000",
                                                      "set\t" + enable + "\ti0", average }
                               << QList<QByteArray> { "err\n", "ok\n", "ok\n", "f?", "ok\n", "err\n", "ok\n",
                                                      "ok\n", "err\n" };
        };
        peakBuck("KXL40531", "L531", "REG04L531[1]");
        peakBuck("KXL40552", "L552", "REG05L552[1]");
        // Channel 1 switched on, its threshold (136 mV: 680 mA) written: its
        // average is worked out; switched off, it has none.
        QTest::newRow("KXL40537") << QStringLiteral("KXL40537")
                                  << QList<QByteArray> { "get\tIAVERAGE1L537", "set\tREG06L537[1]\ti1",
                                                         "set\tREG04L537[]\ti145", "run\tWriteREG04L537\ts",
                                                         "get\tIAVERAGE1L537", "set\tREG06L537[1]\ti0",
                                                         "get\tIAVERAGE1L537" }
                                  << QList<QByteArray> { "err\n", "ok\n", "ok\n", "i1", "f?", "ok\n", "err\n" };
        // An input not yet read or typed, then given; an average given, then
        // one no channel can carry.
        QTest::newRow("KXL40573") << QStringLiteral("KXL40573")
                                  << QList<QByteArray> { "get\tVIN1L573", "set\tVIN1L573\tf24", "get\tVIN1L573",
                                                         "get\tIAVERAGE1L573", "set\tIAVERAGE1L573\tf100",
                                                         "get\tIAVERAGE1L573", "set\tIAVERAGE1L573\tf-50",
                                                         "get\tIAVERAGE1L573" }
                                  << QList<QByteArray> { "err\n", "ok\n", "f24", "err\n", "ok\n", "f100", "ok\n", "err\n" };
    }
    void withheldItemsAnswerAlikeWindowOrNot()
    {
        QFETCH(QList<QByteArray>, script);
        QFETCH(QList<QByteArray>, answers);
        Watchdog watchdog(60s, "withheld items through the pipe");
        static const QRegularExpression anyFigure(QStringLiteral("^f-?[0-9.]+(e[-+]?[0-9]+)?$"));
        enum class Window { NeverBuilt, Built, Shown };
        for (const Window window : { Window::NeverBuilt, Window::Built, Window::Shown }) {
            bench.reset();
            startBench();
            QVERIFY(bench);
            ChipApplet &applet = *bench->applet;
            if (window == Window::Built)
                applet.ensureWindow();
            else if (window == Window::Shown)
                applet.showWindow();
            AppletPipe pipe(QStringLiteral("LumatrixAllFamiliesWithheld"));
            QVERIFY(pipe.start());
            for (qsizetype i = 0; i < script.size(); ++i) {
                QList<QByteArray> fields = script.at(i).split('\t');
                const QString item = QString::fromLatin1(fields.at(1));
                fields[1] = applet.objectName().toLatin1() + '.' + fields.at(1);
                const QByteArray answer = pipe.request(fields.join('\t') + '\n');
                // A withheld answer is told from a failed request (the
                // program logs only the latter).
                if (fields.first() == "get")
                    QCOMPARE(applet.withholdsItem(item), answer == "err\n");
                const bool expected = answers.at(i) == "f?" ? anyFigure.match(QString::fromLatin1(answer)).hasMatch()
                                                             : answer == answers.at(i);
                QVERIFY2(expected, qPrintable(QStringLiteral("window %1, %2: \"%3\", not \"%4\"")
                                                   .arg(int(window))
                                                   .arg(QString::fromLatin1(script.at(i)),
                                                        QString::fromLatin1(answer.trimmed()),
                                                        QString::fromLatin1(answers.at(i).trimmed()))));
            }
        }
    }

    // The window opens with the frequency and duty widgets of each output
    // row as its family's line in rowsAtOpen() says, with the row's PWM
    // variable untouched or as the line turns it.
    void windowShowsWhichOutputsRun_data() { families(); }
    void windowShowsWhichOutputsRun()
    {
        QFETCH(QString, key);
        QVERIFY2(rowsAtOpen().contains(key), qPrintable(key + QStringLiteral(" has no line in rowsAtOpen()")));
        const QList<RowAtOpen> &expected = rowsAtOpen().value(key);
        QList<const ChipApplet::OutputChannel *> rows;
        for (const ChipApplet::OutputChannel &row : bench->applet->outputChannels()) {
            if (!row.pwmWidgets.isEmpty())
                rows << &row;
        }
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i)->pwmWidgets.constFirst(), QLatin1String(expected.at(i).widget));
            if (expected.at(i).pwm == Pwm::Untouched)
                continue;
            Variable *pwm = bench->applet->itemVariable(rows.at(i)->pwmVariable);
            QVERIFY2(pwm, expected.at(i).widget);
            QVERIFY(pwm->setValue(expected.at(i).pwm == Pwm::TurnedOn ? 1 : 0));
        }

        bench->applet->ensureWindow();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (expected.at(i).opens == Opens::AsTheFormHasThem)
                continue;
            const bool enabled = expected.at(i).opens == Opens::Enabled;
            for (const QString &name : rows.at(i)->pwmWidgets) {
                const auto *widget = bench->applet->findChild<QWidget *>(name);
                QVERIFY2(widget, qPrintable(name));
                QVERIFY2(widget->isEnabled() == enabled, qPrintable(name + (enabled ? " disabled" : " enabled")));
            }
        }
    }

    // The read-outs of every family's window, as its line in
    // windowReadouts() describes them: at open, inputs not yet read and the
    // figures worked out from them show "-" with empty plots, placeholders
    // show "-", figures of the chip's settings show numbers; after a reading
    // of 0 V (by the form's buttons and the map addresses no button reads)
    // the inputs show it, unless the chip's count 0 is no measurement, and
    // the figures that need a working point still show "-"; with the
    // working point typed, the enables and every channel switched on the
    // figures show; each phase of a booster switched off alone shows none
    // of its own figures or of those that need it, the rest as before; and
    // a channel switched off shows no frequency, losses or plot (the
    // chip-wide totals and efficiency none once no channel runs; a
    // booster's figures whatever the channels). Peak and ripple shown side
    // by side never show a ripple above its peak; at every step the losses,
    // totals and average currents hold (figuresHold), a channel switched
    // off shows no average current, and the state saved then shows the same
    // once restored (restoredAsShown).
    void readOutsFollowTheirInputs_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("look");
        for (const QString &key : ChipApplets::registeredKeys())
            QTest::newRow(qPrintable(key)) << key << key;
        QTest::newRow("KXL40519") << QStringLiteral("KXL40531") << QStringLiteral("KXL40519");
    }
    void readOutsFollowTheirInputs()
    {
        QFETCH(QString, look);
        Watchdog watchdog(60s, "the read-outs of a window");
        QVERIFY2(windowReadouts().contains(look), qPrintable(look + QStringLiteral(" has no line in windowReadouts()")));
        const WindowReadouts &w = windowReadouts()[look];
        ChipApplet &applet = *bench->applet;
        // A chip that has measured nothing: its ADCs and monitors read 0 V
        // (and their lowest code) everywhere.
        if (auto *readings = dynamic_cast<SimReadings *>(bench->chip.get()))
            readings->clearReadings();
        openWindow(w);
        if (QTest::currentTestFailed())
            return;
        AppletPipe pipe(QStringLiteral("LumatrixAllFamiliesReadouts"));
        QVERIFY(pipe.start());

        enum class Stage { Open, ReadZero, Running };
        // `withheld`: figures a phase switched off alone takes with it.
        const auto check = [&](Stage stage, const QSet<int> &off, const char *when, const QStringList &withheld = {}) {
            const bool allOff = !off.isEmpty() && off.size() == w.switches.size() - w.switches.count(QString());
            QStringList wrong;
            const bool reads = !w.readButtons.isEmpty() || !w.mapReads.isEmpty();
            for (const Readout &r : w.readouts) {
                bool number = false;
                switch (r.shows) {
                case Shows::Input:
                    number = stage == Stage::Running ? !w.zeroCountIsNoReading || !w.workingPoint.isEmpty()
                                                     : stage == Stage::ReadZero && reads && !w.zeroCountIsNoReading;
                    break;
                case Shows::Typed:
                    number = stage == Stage::Running && !w.workingPoint.isEmpty();
                    break;
                case Shows::Figure:
                    number = stage == Stage::Running && !w.workingPoint.isEmpty()
                             && (r.channel == Unswitched || (r.channel == 0 ? !allOff : !off.contains(r.channel)));
                    break;
                case Shows::Placeholder:
                    break;
                case Shows::Setting:
                    number = true;
                    break;
                case Shows::WhileRunning:
                    number = stage == Stage::Running && !off.contains(r.channel);
                    break;
                }
                number = number && !withheld.contains(QLatin1String(r.widget));
                QString shown;
                bool isNumber = false;
                if (const auto *plot = applet.findChild<QCustomPlot *>(QLatin1String(r.widget))) {
                    const int points = plot->graphCount() ? plot->graph(0)->dataCount() : 0;
                    shown = QString::number(points) + QStringLiteral(" points");
                    isNumber = points > 0;
                } else if (const auto *edit = applet.findChild<QLineEdit *>(QLatin1String(r.widget))) {
                    shown = edit->text();
                    isNumber = shownNumber(applet, QLatin1String(r.widget)).has_value();
                    if (!number && shown != QLatin1String("-"))
                        isNumber = true;
                } else {
                    wrong << QLatin1String(r.widget) + QStringLiteral(": no such read-out");
                    continue;
                }
                if (isNumber != number) {
                    wrong << QLatin1String(r.widget) + QStringLiteral(" shows \"") + shown
                               + (number ? QStringLiteral("\", not a number") : QStringLiteral("\", not \"-\""));
                }
            }
            for (const QString &name : withheld) {
                if (shownNumber(applet, name))
                    wrong << name + QStringLiteral(" shows a figure with its phase off");
            }
            for (const auto &[peak, ripple] : w.peakRipple) {
                const std::optional<Shown> p = shownNumber(applet, QLatin1String(peak));
                const std::optional<Shown> r = shownNumber(applet, QLatin1String(ripple));
                if (p && r && r->value > p->value) {
                    wrong << QStringLiteral("%1 %2 above %3 %4")
                                 .arg(QLatin1String(ripple)).arg(r->value).arg(QLatin1String(peak)).arg(p->value);
                }
            }
            wrong << figuresHold(applet, w);
            wrong << dashesDrawNoFrame(applet);
            wrong << pipeAnswersWhatIsShown(applet, w, pipe);
            for (const WindowReadouts::AverageOf &a : w.averages) {
                if (off.contains(a.channel) && shownNumber(applet, a.average))
                    wrong << a.average + QStringLiteral(" shows a current on a channel switched off");
            }
            wrong << restoredAsShown(w, pipe, { w.readButtons, w.mapReads });
            QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1String(when) + QStringLiteral(": ") + wrong.join(QStringLiteral("; "))));
        };
        const auto switchOn = [&](const QString &name, bool on) {
            if (!name.isEmpty())
                QVERIFY2(setSwitch(applet, name, on), qPrintable(name + QStringLiteral(": no such switch")));
        };
        const auto switchChannel = [&](int channel, bool on) { switchOn(w.switches.value(channel - 1), on); };

        check(Stage::Open, {}, "at open");
        if (QTest::currentTestFailed())
            return;
        const SavedView atOpen = savedView(w);

        const auto readInputs = [&] { readTheChip(applet, { w.readButtons, w.mapReads }); };
        readInputs();
        check(Stage::ReadZero, {}, "after a reading of 0 V");
        if (QTest::currentTestFailed())
            return;

        // Another chip may sit on another channel: what a map chip's monitors
        // measured is forgotten when the channels change.
        if (qobject_cast<Map32Applet *>(&applet)) {
            const uint spi = ChipApplets::channel(&applet, "leSPIChannel");
            QVERIFY(ChipApplets::setChannels(&applet, Position, spi + 1));
            QVERIFY(ChipApplets::setChannels(&applet, Position, spi));
            check(Stage::Open, {}, "after a change of channels");
            readInputs();
            if (QTest::currentTestFailed())
                return;
        }

        for (const auto &[field, text] : w.workingPoint)
            QVERIFY2(typeInto(applet, field, text), field);
        for (const QString &enable : w.enables)
            switchOn(enable, true);
        for (int channel = 1; channel <= w.switches.size(); ++channel)
            switchChannel(channel, true);
        check(Stage::Running, {}, "every channel on");
        if (QTest::currentTestFailed())
            return;
        // The state saved at open, restored into the applet that took the
        // running state: every input it withholds takes the figures worked
        // out from it along, and their plots are cleared (a map chip's
        // monitors, which no state gives or withholds, are forgotten first
        // as a user forgets them: monitorsAsShown).
        const QStringList fromOpen = restoredAsShown(w, pipe, { w.readButtons, w.mapReads }, {}, atOpen);
        QVERIFY2(fromOpen.isEmpty(), qPrintable(QStringLiteral("the state at open: ") + fromOpen.join(QStringLiteral("; "))));
        // Each phase of a stage switched off alone: its own figures and those
        // that need it show none, every other read-out as before.
        for (const WindowReadouts::PhasedStage &stage : w.stages) {
            for (const WindowReadouts::Phase &phase : stage.phases) {
                if (QTest::currentTestFailed())
                    return;
                switchOn(phase.enable, false);
                check(Stage::Running, {}, qPrintable(phase.enable + QStringLiteral(" off")), phase.figures + phase.needIt);
                switchOn(phase.enable, true);
            }
        }
        QSet<int> off;
        for (int channel = 1; channel <= w.switches.size() && !QTest::currentTestFailed(); ++channel) {
            if (w.switches.at(channel - 1).isEmpty())
                continue;
            switchChannel(channel, false);
            off.insert(channel);
            check(Stage::Running, off, qPrintable(QStringLiteral("channel %1 off").arg(channel)));
        }
    }

    // The form's own read buttons against a chip that reads a working
    // bench, each group of the family's line in windowReadouts() on a fresh
    // window: with the enables and every channel on and the values typed
    // that no reading gives, the buttons pressed, each input read shows the
    // bench's figure, every figure the group lists and every input those
    // figures need shows a number, the figures it withholds (a light load)
    // show "-", the totals, losses and average currents hold, and the state
    // saved then shows the same once restored (restoredAsShown). Then each
    // stage of phases switched off shows none of its figures (and switched
    // on again, shows them), and each phase switched off alone shows none of
    // its own or of those that need it while the rest still show.
    void benchReadingsShowTheirFigures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("group");
        QStringList looks = ChipApplets::registeredKeys();
        looks << QStringLiteral("KXL40519");
        for (const QString &look : std::as_const(looks)) {
            const QString key = look == QLatin1String("KXL40519") ? QStringLiteral("KXL40531") : look;
            const QList<WindowReadouts::BenchRead> groups = windowReadouts().value(look).benchReads;
            if (groups.isEmpty())
                QTest::newRow(qPrintable(look)) << key << look << -1;
            for (int i = 0; i < groups.size(); ++i) {
                const QString buttons = groups.at(i).buttons.isEmpty() ? QStringLiteral("no button")
                                                                       : groups.at(i).buttons.join(u'+');
                const QString load = groups.at(i).withheld.isEmpty() ? QString() : QStringLiteral(" withholding figures");
                QTest::newRow(qPrintable(look + QStringLiteral(": ") + buttons + load)) << key << look << i;
            }
        }
    }
    void benchReadingsShowTheirFigures()
    {
        QFETCH(QString, look);
        QFETCH(int, group);
        Watchdog watchdog(60s, "the read buttons of a window");
        QVERIFY2(group >= 0, qPrintable(look + QStringLiteral(" has no read group in windowReadouts()")));
        const WindowReadouts &w = windowReadouts()[look];
        const WindowReadouts::BenchRead &reads = w.benchReads.at(group);
        ChipApplet &applet = *bench->applet;
        openWindow(w);
        if (QTest::currentTestFailed())
            return;
        AppletPipe pipe(QStringLiteral("LumatrixAllFamiliesBench"));
        QVERIFY(pipe.start());
        readBench(w, reads);
        if (QTest::currentTestFailed())
            return;

        const auto numbers = [&](const QStringList &names, bool shown) {
            QStringList wrong;
            for (const QString &name : names) {
                const bool isNumber = applet.findChild<QCustomPlot *>(name) ? !plotted(applet, name).isEmpty()
                                                                            : shownNumber(applet, name).has_value();
                if (isNumber != shown) {
                    const auto *edit = applet.findChild<QLineEdit *>(name);
                    wrong << name + QStringLiteral(" shows \"")
                                 + (edit ? edit->text() : QStringLiteral("%1 points").arg(plotted(applet, name).size()))
                                 + (shown ? QStringLiteral("\", not a number") : QStringLiteral("\", not \"-\""));
                }
            }
            return wrong;
        };
        // Each input read shows one of the bench's figures: the chip's code
        // is its family's conversion of it.
        using namespace BenchReadings;
        QStringList wrong;
        for (const Readout &r : w.readouts) {
            const std::optional<Shown> shown = shownNumber(applet, QLatin1String(r.widget));
            if (r.shows != Shows::Input || r.code || !shown || !reads.shows.contains(QLatin1String(r.widget)))
                continue;
            const bool fromBench = std::ranges::any_of(
                std::initializer_list<double> { SupplyVolts, BoosterVolts, LedVolts, LedOffVolts, Degrees, InternalVolts,
                                                VccVolts, DriveVolts },
                [&shown](double value) { return std::abs(shown->value - value) <= 0.03 * value + 0.2; });
            if (!fromBench)
                wrong << QStringLiteral("%1 %2").arg(QLatin1String(r.widget)).arg(shown->value);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("no bench reading: ") + wrong.join(QStringLiteral("; "))));
        wrong = numbers(reads.shows, true) + numbers(reads.withheld, false) + figuresHold(applet, w);
        wrong << pipeAnswersWhatIsShown(applet, w, pipe);
        wrong << restoredAsShown(w, pipe, { reads.buttons }, reads.typed);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("every channel on: ") + wrong.join(QStringLiteral("; "))));

        for (const WindowReadouts::PhasedStage &stage : w.stages) {
            QStringList enables;
            for (const WindowReadouts::Phase &phase : stage.phases)
                enables << phase.enable;
            const QString all = enables.join(u'+');
            for (const QString &phase : std::as_const(enables))
                QVERIFY2(setSwitch(applet, phase, false), qPrintable(phase));
            wrong = numbers(stage.figures, false) + figuresHold(applet, w);
            wrong << pipeAnswersWhatIsShown(applet, w, pipe);
            QVERIFY2(wrong.isEmpty(), qPrintable(all + QStringLiteral(" off: ") + wrong.join(QStringLiteral("; "))));
            for (const QString &phase : std::as_const(enables))
                QVERIFY(setSwitch(applet, phase, true));
            wrong = numbers(reads.shows, true);
            wrong << pipeAnswersWhatIsShown(applet, w, pipe);
            QVERIFY2(wrong.isEmpty(), qPrintable(all + QStringLiteral(" on again: ") + wrong.join(QStringLiteral("; "))));
            // Each phase off alone, while the others run.
            if (stage.phases.size() < 2)
                continue;
            for (const WindowReadouts::Phase &phase : stage.phases) {
                QVERIFY(setSwitch(applet, phase.enable, false));
                const QStringList gone = phase.figures + phase.needIt;
                QStringList stay = reads.shows;
                stay.removeIf([&gone](const QString &name) { return gone.contains(name); });
                wrong = numbers(gone, false) + numbers(stay, true) + figuresHold(applet, w);
                wrong << pipeAnswersWhatIsShown(applet, w, pipe);
                QVERIFY2(wrong.isEmpty(), qPrintable(phase.enable + QStringLiteral(" off alone: ") + wrong.join(QStringLiteral("; "))));
                QVERIFY(setSwitch(applet, phase.enable, true));
            }
        }
    }

    // The booster's power typed into its edit, through the keyboard, and
    // finished with Return or Tab, on a working bench at the form's 84 W.
    // The KXL40561, its SEPIC and the KXL40589 take any figure from 0 up: one
    // above the slider's end is the power, the slider standing at its end.
    // The KXL40517/516 limit a figure to the slider's 0 to 200, and the edit
    // shows the figure taken. A figure taken moves the slider and the
    // figures to what the power held gives (at 1 W a light load, where the
    // phases show none); a text that is no number, or a figure below 0 where
    // the family does not limit it, takes the error style and changes
    // nothing, and the figures worked out again keep the power held. The
    // chip is not asked.
    void typedPowerKeepsTheFamilysRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("finish");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("watts"); // NaN: refused
        const double Refused = qQNaN();
        // The power each kind of family takes for the text typed.
        struct Row
        {
            const char *typed;
            double fromZeroUp;
            double clamped;
        };
        const Row rows[] = {
            { "1", 1, 1 },         { "150", 150, 150 }, { "250", 250, 200 }, { "-5", Refused, 0 },
            { "abc", Refused, Refused }, { "0", 0, 0 }, { "200", 200, 200 },
        };
        for (const QString &key : ChipApplets::registeredKeys()) {
            if (!typedPowers().contains(key))
                continue;
            for (const auto &[finish, keyName] : { std::pair { Qt::Key_Return, "Return" }, { Qt::Key_Tab, "Tab" } }) {
                for (const Row &row : rows) {
                    QTest::newRow(qPrintable(key + QStringLiteral(": %1 and %2").arg(QLatin1String(row.typed), QLatin1String(keyName))))
                        << key << int(finish) << QString::fromLatin1(row.typed)
                        << (typedPowers()[key].clamped ? row.clamped : row.fromZeroUp);
                }
            }
        }
    }
    void typedPowerKeepsTheFamilysRange()
    {
        QFETCH(QString, key);
        QFETCH(int, finish);
        QFETCH(QString, typed);
        QFETCH(double, watts);
        const WindowReadouts &w = windowReadouts()[key];
        ChipApplet &applet = *bench->applet;
        openOnAWorkingBench(w);
        if (QTest::currentTestFailed())
            return;
        auto *edit = applet.findChild<QLineEdit *>(QLatin1String(typedPowers()[key].edit));
        auto *slider = applet.findChild<QSlider *>(QLatin1String(typedPowers()[key].slider));
        QVERIFY(edit && slider);
        QVERIFY(!w.stages.isEmpty() && !w.stages.first().phases.isEmpty());
        const QStringList figureNames = w.stages.first().figures;
        const auto figures = [&applet, &figureNames] {
            QStringList shown;
            for (const QString &name : figureNames)
                shown << name + u'=' + applet.findChild<QLineEdit *>(name)->text();
            return shown;
        };
        // Every figure worked out again, from a phase switched off and on.
        const QString phase = w.stages.first().phases.first().enable;
        const auto workedOutAgain = [&applet, &phase, &figures] {
            if (!setSwitch(applet, phase, false) || !setSwitch(applet, phase, true))
                return QStringList { phase + QStringLiteral(" is no switch") };
            return figures();
        };
        const auto slideTo = [slider](int position) {
            slider->setSliderDown(true);
            slider->setSliderPosition(position);
            slider->setSliderDown(false);
        };
        QCOMPARE(slider->value(), 84);
        QCOMPARE(heldPower(applet), 84.0);
        const QStringList before = figures();
        QVERIFY2(!before.join(u' ').contains(QLatin1String("=-")), qPrintable(before.join(u' ')));

        QVERIFY(focusOn(applet, edit));
        bench->link.sim->clearReceived();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key(finish));
        const QStringList after = figures();
        QVERIFY(bench->link.lines().isEmpty());
        if (qIsNaN(watts)) {
            QCOMPARE(heldPower(applet), 84.0);
            QCOMPARE(edit->text(), typed);
            QCOMPARE(edit->styleSheet(), QString::fromLatin1(CustomControls::EditField::ErrorStyle));
            QCOMPARE(slider->value(), 84);
            QCOMPARE(after, before);
            QCOMPARE(workedOutAgain(), before);
            return;
        }
        QCOMPARE(heldPower(applet), watts);
        QCOMPARE(edit->text(), QString::number(watts));
        QCOMPARE(edit->styleSheet(), QString());
        const int position = int(std::min(watts, double(slider->maximum())));
        QCOMPARE(slider->value(), position);
        QVERIFY2(after != before, qPrintable(after.join(u' ')));
        if (watts == 1)
            QVERIFY2(after.join(u' ').contains(QLatin1String("=-")), qPrintable(after.join(u' ')));
        QCOMPARE(workedOutAgain(), after);
        // The slider, dragged away and back, gives the figures of its
        // position: those of the power taken, or within the slider's range
        // others than those of a power beyond it.
        slideTo(84);
        slideTo(position);
        QCOMPARE(heldPower(applet), double(position));
        if (position == watts)
            QCOMPARE(figures(), after);
        else
            QVERIFY2(figures() != after, qPrintable(after.join(u' ')));
    }

    // A power typed far beyond any booster of these boards (the families
    // that take any figure from 0 up): no figure of the booster's shows
    // digits its field cuts off; one it cannot show whole shows "-" (at
    // 1e300 W the diode losses, whose figures stay finite). An ordinary
    // power still shows every figure, each whole.
    void absurdPowerShowsNoCutFigure_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("noFigure");
        for (const QString &key : ChipApplets::registeredKeys()) {
            if (!typedPowers().contains(key) || typedPowers()[key].clamped)
                continue;
            const QStringList diodes = key == QLatin1String("KXL40589")
                                           ? QStringList { "leDiodeLoss1L589", "leDiodeLoss2L589" }
                                           : QStringList { "leDiodeLoss1L561", "leDiodeLoss2L561" };
            QTest::newRow(qPrintable(key + QStringLiteral(": 1e300 W"))) << key << QStringLiteral("1e300") << diodes;
            QTest::newRow(qPrintable(key + QStringLiteral(": 1e7 W"))) << key << QStringLiteral("1e7") << QStringList();
            QTest::newRow(qPrintable(key + QStringLiteral(": 150 W"))) << key << QStringLiteral("150") << QStringList();
        }
    }
    void absurdPowerShowsNoCutFigure()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QStringList, noFigure);
        const WindowReadouts &w = windowReadouts()[key];
        ChipApplet &applet = *bench->applet;
        openOnAWorkingBench(w);
        if (QTest::currentTestFailed())
            return;
        auto *edit = applet.findChild<QLineEdit *>(QLatin1String(typedPowers()[key].edit));
        QVERIFY(edit && focusOn(applet, edit));
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(heldPower(applet), typed.toDouble());

        QStringList wrong;
        for (const QString &name : w.stages.first().figures) {
            const auto *figure = applet.findChild<QLineEdit *>(name);
            QVERIFY2(figure, qPrintable(name));
            const QString text = figure->text();
            if (noFigure.contains(name) && text != QLatin1String("-"))
                wrong << name + QStringLiteral(" shows \"") + text + QStringLiteral("\", not \"-\"");
            else if (typed == QLatin1String("150") && !shownNumber(applet, name))
                wrong << name + QStringLiteral(" shows \"") + text + QStringLiteral("\", not a figure");
            // The room the field gives its text: its contents less the
            // edit's own margin of 2 pixels each side.
            QStyleOptionFrame option;
            option.initFrom(figure);
            option.lineWidth = figure->hasFrame() ? figure->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, figure) : 0;
            const QMargins margins = figure->textMargins();
            const int room = figure->style()->subElementRect(QStyle::SE_LineEditContents, &option, figure).width()
                             - margins.left() - margins.right() - 4;
            if (figure->fontMetrics().horizontalAdvance(text) > room)
                wrong << QStringLiteral("%1 shows \"%2\" cut to %3 pixels").arg(name, text).arg(room);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // A total, and the efficiency worked out from it, shows only where every
    // part it adds up shows: a part its field cannot show whole ("-") takes
    // the totals it enters along, whatever number they came to. Every family
    // with totals, every phase and channel on, at an ordinary working point
    // (every total shows), one where some parts no longer fit their fields,
    // and one far beyond any board (no loss fits: no efficiency shows).
    void totalsShowOnlyBesideTheirParts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("look");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<int>("load");
        for (const QString &look : windowReadouts().keys()) {
            if (windowReadouts()[look].totals.isEmpty())
                continue;
            const QString key = look == QLatin1String("KXL40519") ? QStringLiteral("KXL40531") : look;
            // The power typed, or for a peak buck page its booster voltage.
            QByteArray field;
            QList<std::pair<QByteArray, int>> loads;
            if (typedPowers().contains(key)) {
                field = typedPowers()[key].edit;
                loads = { { "150", Ordinary } };
                if (!typedPowers()[key].clamped)
                    loads << std::pair { QByteArray("5000"), Large } << std::pair { QByteArray("1e7"), Absurd };
            } else {
                field = windowReadouts()[look].workingPoint.first().first;
                loads = { { "45", Ordinary }, { "2000", Large }, { "1e6", Absurd } };
            }
            for (const auto &[typed, load] : loads) {
                QTest::addRow("%s at %s", qPrintable(look), typed.constData())
                    << key << look << field << typed << load;
            }
        }
    }
    void totalsShowOnlyBesideTheirParts()
    {
        QFETCH(QString, look);
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, typed);
        QFETCH(int, load);
        const WindowReadouts &w = windowReadouts()[look];
        ChipApplet &applet = *bench->applet;
        openOnAWorkingBench(w);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(typeInto(applet, field.constData(), typed.constData()));

        QStringList wrong;
        for (const WindowReadouts::TotalOf &t : w.totals) {
            const QString total = QLatin1String(t.total);
            const bool shown = shownNumber(applet, total).has_value();
            QStringList dashes;
            for (const QString &part : t.parts) {
                if (!shownNumber(applet, part))
                    dashes << part;
            }
            if (shown && !dashes.isEmpty())
                wrong << QStringLiteral("%1 shows a total beside %2 showing none").arg(total, dashes.join(u','));
            if (load == Ordinary && !shown && dashes.isEmpty())
                wrong << total + QStringLiteral(" shows no total");
            if (!t.efficiency)
                continue;
            const QString efficiency = QLatin1String(t.efficiency);
            const std::optional<Shown> percent = shownNumber(applet, efficiency);
            if (percent && !shown)
                wrong << QStringLiteral("%1 shows %2 beside %3 showing none").arg(efficiency).arg(percent->value).arg(total);
            if (load == Ordinary && !percent && shown)
                wrong << efficiency + QStringLiteral(" shows no efficiency");
            if (load == Absurd && percent)
                wrong << QStringLiteral("%1 shows %2 where no loss fits its field").arg(efficiency).arg(percent->value);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // A channel's ripple is never above its peak: each peak buck family's
    // channels running, each channel's dial turned through every position.
    // The model's currents (what the pipe answers) and the fields that show
    // them (cut toward zero, as whole-number fields) keep the ripple at or
    // below the peak; a peak between whole mA (109.56 at the KXL40552's
    // threshold 200) takes no ripple of its rounded figure (110).
    void rippleNeverAbovePeak_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("dial");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QList<int>>("channels");
        const struct
        {
            const char *key, *look, *dial, *suffix;
            QList<int> channels;
        } rows[] = {
            { "KXL40552", "KXL40552", "dialPeak%1", "L552", { 1, 2 } },
            { "KXL40531", "KXL40531", "dialPeak%1", "L531", { 1, 2 } },
            { "KXL40531", "KXL40519", "dialPeak%1", "L531", { 2 } },
            { "KXL40537", "KXL40537", "dialBUCK%1", "L537", { 1, 2 } },
        };
        for (const auto &row : rows) {
            QTest::newRow(row.look) << QString::fromLatin1(row.key) << QString::fromLatin1(row.look)
                                    << QString::fromLatin1(row.dial) << QString::fromLatin1(row.suffix) << row.channels;
        }
    }
    void rippleNeverAbovePeak()
    {
        QFETCH(QString, look);
        QFETCH(QString, dial);
        QFETCH(QString, suffix);
        QFETCH(QList<int>, channels);
        Watchdog watchdog(120s, "the ripples beside their peaks");
        const WindowReadouts &w = windowReadouts()[look];
        ChipApplet &applet = *bench->applet;
        openWindow(w);
        if (QTest::currentTestFailed())
            return;
        for (const auto &[field, text] : w.workingPoint)
            QVERIFY2(typeInto(applet, field, text), field);
        for (const QString &name : w.enables + w.switches) {
            if (!name.isEmpty())
                QVERIFY2(setSwitch(applet, name, true), qPrintable(name));
        }
        QStringList wrong;
        int compared = 0;
        for (int n : channels) {
            auto *turned = applet.findChild<QDial *>(dial.arg(n));
            QVERIFY2(turned, qPrintable(dial.arg(n)));
            const QString peakItem = QStringLiteral("IPEAK%1").arg(n) + suffix;
            const QString rippleItem = QStringLiteral("IRIPPLE%1").arg(n) + suffix;
            for (int code = turned->minimum(); code <= turned->maximum() && wrong.size() < 5; ++code) {
                turned->setValue(code);
                const QVariant peak = applet.get(peakItem);
                const QVariant ripple = applet.get(rippleItem);
                if (peak.isValid() && ripple.isValid()) {
                    ++compared;
                    if (ripple.toDouble() > peak.toDouble())
                        wrong << QStringLiteral("code %1: %2 %3 above %4 %5")
                                     .arg(code).arg(rippleItem).arg(ripple.toDouble()).arg(peakItem).arg(peak.toDouble());
                }
                const std::optional<Shown> shownPeak = shownNumber(applet, QStringLiteral("le") + peakItem);
                const std::optional<Shown> shownRipple = shownNumber(applet, QStringLiteral("le") + rippleItem);
                if (shownPeak && shownRipple && shownRipple->value > shownPeak->value)
                    wrong << QStringLiteral("code %1: le%2 shows %3 above le%4 %5")
                                 .arg(code).arg(rippleItem).arg(shownRipple->value).arg(peakItem).arg(shownPeak->value);
            }
        }
        QVERIFY(compared > 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // A peak buck channel's threshold and range follow the fields the model
    // holds, whatever road brings them there (a read of the chip's words, a
    // pipe set, a restored state without a peak of its own, a Write after
    // the pipe set the peak to another figure, a register file's load, the
    // board EEPROM's copy), with the window built before or only after: the
    // pipe's currents, the dial, the range and threshold
    // displays, the range box and every figure of the window (the losses,
    // the totals, the plot) are those the dial and the range box give for
    // the same codes, and a range picked afterwards goes out with the
    // threshold the chip holds.
    void peakSettingsFollowTheModel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("windowFirst");
        for (const char *look : { "KXL40552", "KXL40531", "KXL40519" }) {
            const char *key = QByteArray(look) == "KXL40519" ? "KXL40531" : look;
            for (const char *road : { "read", "pipe", "state", "write", "file", "copy" }) {
                for (const bool windowFirst : { true, false }) {
                    // The one-channel layout writes channel 1's peak: its
                    // window is built from the start.
                    if (!windowFirst && QByteArray(look) == "KXL40519")
                        continue;
                    QTest::addRow("%s %s, window %s", look, road, windowFirst ? "first" : "after")
                        << QString::fromLatin1(key) << QString::fromLatin1(look) << QString::fromLatin1(road)
                        << windowFirst;
                }
            }
        }
    }
    void peakSettingsFollowTheModel()
    {
        QFETCH(QString, look);
        QFETCH(QString, road);
        QFETCH(bool, windowFirst);
        Watchdog watchdog(60s, "the peak settings of the model");
        const WindowReadouts &w = windowReadouts()[look];
        const PeakSettings &p = peakSettings()[look];
        const QString n = QString::number(p.channel);
        AppletPipe pipe(QStringLiteral("LumatrixAllFamiliesPeak"));
        QVERIFY(pipe.start());

        // The window, its working point typed and its channels switched on.
        const auto workingPoint = [&] {
            openWindow(w);
            for (const auto &[field, text] : w.workingPoint)
                QVERIFY2(typeInto(*bench->applet, field, text), field);
            for (const QString &name : w.switches) {
                if (!name.isEmpty())
                    QVERIFY2(setSwitch(*bench->applet, name, true), qPrintable(name));
            }
        };
        const auto prepare = [&] {
            if (w.oneChannel)
                qobject_cast<SpiL531 *>(bench->applet)->setSingleChannelLayout();
            if (windowFirst)
                workingPoint();
        };
        // What the window's own controls give: the dial turned to 200, then
        // range 3 picked.
        prepare();
        bench->applet->ensureWindow();
        QVERIFY(!QTest::currentTestFailed());
        // A copy writes every register: each channel's peak as its codes
        // give it, the other channel's too.
        if (road == QLatin1String("copy")) {
            const QByteArray applet = bench->applet->objectName().toLatin1();
            for (const int address : { 1, 2 }) {
                const QString reg = registerName(p, address);
                QCOMPARE(pipe.request("set\t" + applet + '.' + reg.toLatin1() + "[]\ti"
                                      + QByteArray::number(bench->applet->get(reg + QStringLiteral("[]")).toUInt()) + '\n'),
                         QByteArray("ok\n"));
            }
        }
        auto *dial = bench->applet->findChild<QDial *>(QStringLiteral("dialPeak") + n);
        auto *box = bench->applet->findChild<QComboBox *>(QStringLiteral("cmRange") + n);
        QVERIFY(dial && box);
        dial->setValue(200);
        box->setCurrentIndex(3);
        // A Write sets every peak its register holds from the codes, the
        // other channel's too, as it does on the road.
        if (road == QLatin1String("write")) {
            const QByteArray applet = bench->applet->objectName().toLatin1();
            for (const auto &[address, word] : p.held)
                pipe.request("run\t" + applet + ".Write" + registerName(p, address).toLatin1() + '\n');
        }
        QStringList expected = peakFigures(*bench->applet, w, p, pipe, windowFirst);
        if (!windowFirst) {
            workingPoint();
            expected += peakFigures(*bench->applet, w, p, pipe, true);
        }

        // A fresh bench: the same codes by the road.
        bench.reset();
        startBench();
        QVERIFY(bench);
        ChipApplet &applet = *bench->applet;
        auto *chip = dynamic_cast<SimWordChip *>(bench->chip.get());
        QVERIFY(chip);
        prepare();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(applet.windowBuilt(), windowFirst);
        const QByteArray name = applet.objectName().toLatin1();
        QList<RegisterWord> words;
        for (const auto &[address, word] : p.held)
            words.append({ address, registerName(p, address), word });
        // The codes in the model, the peak set to another figure through
        // the pipe: the Write sets it from the codes.
        byRoad(road, words, pipe, [&](const RegisterWord &) {
            QCOMPARE(pipe.request("set\t" + name + ".IPEAK" + n.toLatin1() + p.suffix.toLatin1() + "\tf500\n"),
                     QByteArray("ok\n"));
        });
        QVERIFY(!QTest::currentTestFailed());
        QStringList shown = peakFigures(applet, w, p, pipe, windowFirst);
        if (!windowFirst) {
            workingPoint();
            shown += peakFigures(applet, w, p, pipe, true);
        }
        QCOMPARE(shown, expected);
        QCOMPARE(applet.findChild<QDial *>(QStringLiteral("dialPeak") + n)->value(), 200);
        QCOMPARE(applet.findChild<QComboBox *>(QStringLiteral("cmRange") + n)->currentIndex(), 3);
        QCOMPARE(applet.findChild<QLineEdit *>(QStringLiteral("leTHR") + n)->text(), QStringLiteral("200"));
        QCOMPARE(applet.findChild<QLineEdit *>(QStringLiteral("leRANGE") + n)->text(), QStringLiteral("3"));

        // Range 2 picked: the chip's threshold goes out with it.
        applet.findChild<QComboBox *>(QStringLiteral("cmRange") + n)->setCurrentIndex(2);
        for (const auto &[address, word] : p.picked)
            QCOMPARE(chip->registerValue(address), word);
    }

    // The controls of a window that show a register's fields without a
    // binding (the ripple codes and sliders, the enable and mode boxes, the
    // KXL40537's and KXL40573's pages) show what the model holds after
    // every road that brings a word there (a Read, the pipe, a restored
    // state, a Write, a register file's load, the board EEPROM's copy):
    // with the window built only afterwards, which shows the model from its
    // first sight, and with the window built first; the applet suspended
    // (as the bench starts it) or resumed. The road sends the board the same
    // lines either way, and sends the chip nothing but its own reads and
    // writes: only the Write of a KXL40537 register carrying a new combo
    // box field goes out once more.
    void pageFollowsItsRegisters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("active");
        for (const char *key : { "KXL40531", "KXL40552", "KXL40537", "KXL40573" }) {
            for (const char *road : { "read", "pipe", "state", "write", "file", "copy" }) {
                for (const bool active : { false, true }) {
                    QTest::addRow("%s %s, %s", key, road, active ? "active" : "suspended")
                        << QString::fromLatin1(key) << QString::fromLatin1(road) << active;
                }
            }
        }
    }
    void pageFollowsItsRegisters()
    {
        QFETCH(QString, key);
        QFETCH(QString, road);
        QFETCH(bool, active);
        Watchdog watchdog(60s, "the page controls of the model");
        AppletPipe pipe(QStringLiteral("LumatrixAllFamiliesPage"));
        QVERIFY(pipe.start());
        const FollowedPage page = followedPage(key, *bench->applet);
        QVERIFY(!page.words.isEmpty());
        // What the chip may be sent: each register's read, or its word.
        QSet<quint32> allowed;
        for (const RegisterWord &w : page.words) {
            if (road == QLatin1String("read"))
                allowed << Word16Applet::readRequest(quint32(w.address)) << (quint32(w.address) << 25);
            else if (road == QLatin1String("write"))
                allowed << Word16Applet::writeRequest(quint32(w.address), w.word)
                        << (1u << 31 | quint32(w.address) << 25 | w.word << 4);
        }
        const auto sentToTheChip = [this] {
            QStringList sent;
            if (auto *chip = dynamic_cast<SimWordChip *>(bench->chip.get())) {
                for (const quint16 word : chip->words())
                    sent << QString::number(word, 16);
            } else if (auto *frames = dynamic_cast<SimFrameChip *>(bench->chip.get())) {
                for (const SimFrameChip::Frame &f : frames->requests())
                    sent << QString::number(quint32(f.write) << 31 | quint32(f.address) << 25 | f.data << 4, 16);
            }
            return sent;
        };
        QList<QByteArray> lines[2];
        for (const bool windowFirst : { false, true }) {
            if (windowFirst) {
                bench.reset();
                startBench();
                QVERIFY(bench);
                bench->applet->ensureWindow();
            }
            if (active)
                bench->applet->resume();
            QCOMPARE(bench->applet->isActive(), active);
            bench->link.sim->clearReceived();
            bench->chip->clearFrames();
            if (auto *frames = dynamic_cast<SimFrameChip *>(bench->chip.get()))
                frames->clearRequests();
            byRoad(road, page.words, pipe);
            QVERIFY(!QTest::currentTestFailed());
            lines[windowFirst] = bench->link.lines();
            // A register file's load syncs the applet in full, a copy reads
            // the board EEPROM.
            QStringList strange;
            if (road != QLatin1String("copy") && road != QLatin1String("file")) {
                for (const QString &sent : sentToTheChip()) {
                    if (!allowed.contains(sent.toUInt(nullptr, 16)))
                        strange << sent;
                }
            }
            QVERIFY2(strange.isEmpty(), qPrintable(QStringLiteral("sent to the chip: ") + strange.join(u' ')));
            if (road == QLatin1String("pipe") || road == QLatin1String("state"))
                QCOMPARE(lines[windowFirst], QList<QByteArray>());
            // (A new peak builds a peak buck chip's window.)
            bench->applet->ensureWindow();
            // Every road but the file's, whose sync sends the enables from
            // their variables, leaves the words in the model.
            QStringList wrong = shownOtherwise(*bench->applet, page, pipe, road == QLatin1String("state"));
            for (const RegisterWord &w : page.words) {
                const uint held = bench->applet->get(w.reg + QStringLiteral("[]")).toUInt();
                if (road != QLatin1String("file") && held != w.word)
                    wrong << QStringLiteral("%1 holds %2, not %3").arg(w.reg).arg(held).arg(w.word);
            }
            QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1String(windowFirst ? "window first: " : "window after: ")
                                                 + wrong.join(QStringLiteral("; "))));
        }
        QCOMPARE(lines[true], lines[false]);
    }

    // Every variable set from outside (as the pipe sets it) to a value its
    // codes do not give stands: building and showing the window writes
    // nothing to the model and sends nothing; the state saved then, restored
    // in its saved order and with its register lines first, into the same
    // applet and into a fresh one of the family, gives every item back as
    // saved, window built or not, and a suspended applet's restore sends
    // nothing. Active and suspended alike. A family's line names the
    // variables left as they are, with the reason.
    void givenFiguresStand_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("leftAlone");
        QTest::addColumn<bool>("active");
        // The periodic reads of the chip's readings would give the inputs
        // the chip's figures while the test runs.
        const QHash<QString, QStringList> leftAlone = {
            { QStringLiteral("KXL40531"), { QStringLiteral("PERIODICALLYL531") } },
            { QStringLiteral("KXL40552"), { QStringLiteral("PERIODICALLYL552") } },
            { QStringLiteral("KXL40517"), { QStringLiteral("PERIODICALLYL517") } },
            { QStringLiteral("KXL40516"), { QStringLiteral("PERIODICALLYL517") } },
        };
        for (const QString &key : ChipApplets::registeredKeys()) {
            for (const bool active : { false, true }) {
                QTest::addRow("%s %s", qPrintable(key), active ? "active" : "suspended")
                    << key << leftAlone.value(key) << active;
            }
        }
    }
    void givenFiguresStand()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, leftAlone);
        QFETCH(bool, active);
        Watchdog watchdog(120s, "figures given from outside");
        ChipApplet &applet = *bench->applet;
        if (active)
            applet.resume();
        QCOMPARE(applet.isActive(), active);
        {
            const Applet::AutomationScope automation(&applet);
            for (const QString &name : applet.parameterNames()) {
                Variable *variable = applet.parameter(name)->var;
                if (!variable || variable->type() == Variable::String || variable->isReadOnly()
                    || leftAlone.contains(name))
                    continue;
                QVariant value = givenValue(*variable, name);
                applet.setFromOutside(name, value);
            }
        }
        const QMap<QString, QString> given = answersOf(applet);
        const auto sends = [this](const std::function<void()> &step) {
            const qsizetype before = bench->link.lines().size();
            step();
            QCoreApplication::processEvents();
            QStringList sent;
            for (const QByteArray &line : bench->link.lines().mid(before))
                sent << QString::fromLatin1(line.trimmed());
            return sent;
        };
        // Each window in its sub-window, as the workspace makes it; the
        // sub-windows go last.
        std::vector<std::unique_ptr<QWidget>> boxes;
        const auto build = [&sends, &boxes](ChipApplet &target) {
            return sends([&target, &boxes] {
                boxes.emplace_back(target.createContainer(Applet::SubWindow, nullptr));
                target.showWindow();
            });
        };

        QStringList sent = build(applet);
        QVERIFY2(sent.isEmpty(), qPrintable(QStringLiteral("the window's build sent ") + sent.join(u' ')));
        QStringList wrong = answeredOtherwise(given, answersOf(applet));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("after the window's build: ") + wrong.join(QStringLiteral("; "))));

        const QByteArray saved = applet.saveState();
        const QByteArray reordered = registerLinesFirst(applet, saved);
        QVERIFY(reordered != saved);
        int instance = 1;
        for (const bool fresh : { false, true }) {
            for (const bool registersFirst : { false, true }) {
                const QString when = QStringLiteral("restored %1 into %2")
                                         .arg(QLatin1String(registersFirst ? "with the register lines first" : "in saved order"),
                                              QLatin1String(fresh ? "a fresh applet" : "the same applet"));
                std::unique_ptr<ChipApplet> other;
                if (fresh) {
                    other.reset(make(key, bench->link.chipLink.get()));
                    QVERIFY(other);
                    other->setName(appletName(key, instance++));
                    appletRegistry.append(other.get());
                    QVERIFY(other->setup());
                    QVERIFY(ChipApplets::setChannels(other.get(), Position, board->chipChannel(Position)));
                    if (active)
                        other->resume();
                }
                ChipApplet &target = fresh ? *other : applet;
                sent = sends([&] { QVERIFY(target.restoreState(registersFirst ? reordered : saved)); });
                if (!active)
                    QVERIFY2(sent.isEmpty(), qPrintable(when + QStringLiteral(": sent ") + sent.join(u' ')));
                wrong = answeredOtherwise(given, answersOf(target));
                QVERIFY2(wrong.isEmpty(), qPrintable(when + QStringLiteral(": ") + wrong.join(QStringLiteral("; "))));
                if (fresh) {
                    sent = build(target);
                    QVERIFY2(sent.isEmpty(), qPrintable(when + QStringLiteral(", the window's build sent ") + sent.join(u' ')));
                    wrong = answeredOtherwise(given, answersOf(target));
                    QVERIFY2(wrong.isEmpty(), qPrintable(when + QStringLiteral(", its window built: ")
                                                         + wrong.join(QStringLiteral("; "))));
                }
            }
        }
    }

    // A channel's new peak works out again only that channel: the figures
    // the pipe gave the other channel, switched on, stand, window built or
    // not.
    void newPeakLeavesTheOtherChannel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("window");
        for (const char *key : { "KXL40531", "KXL40552" }) {
            for (const bool window : { false, true }) {
                QTest::addRow("%s, window %s", key, window ? "built" : "not built")
                    << QString::fromLatin1(key) << QStringLiteral("L") + QString::fromLatin1(key).right(3) << window;
            }
        }
    }
    void newPeakLeavesTheOtherChannel()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, window);
        ChipApplet &applet = *bench->applet;
        if (window)
            applet.ensureWindow();
        const Applet::AutomationScope automation(&applet);
        // Channel 2 running, which takes a given average.
        QVERIFY(applet.setFromOutside(suffix == QLatin1String("L531") ? QStringLiteral("REG04L531[0]")
                                                                     : QStringLiteral("REG05L552[0]"),
                                      1));
        const QStringList other = { QStringLiteral("IPEAK2") + suffix, QStringLiteral("IRIPPLE2") + suffix,
                                    QStringLiteral("IAVERAGE2") + suffix };
        for (const auto &[item, value] : { std::pair { other.at(0), 120.0 }, { other.at(1), 60.0 }, { other.at(2), 19.18 } })
            QVERIFY2(applet.setFromOutside(item, value), qPrintable(item));
        const QMap<QString, QString> before = answersOf(applet);
        QVERIFY(applet.setFromOutside(QStringLiteral("IPEAK1") + suffix, 39.73));
        const QMap<QString, QString> after = answersOf(applet);
        for (const QString &item : other)
            QVERIFY2(after.value(item) == before.value(item),
                     qPrintable(QStringLiteral("%1 %2, not %3").arg(item, after.value(item), before.value(item))));
        QCOMPARE(after.value(QStringLiteral("IAVERAGE2") + suffix), QStringLiteral("19.180000"));
    }

    // Every Write command of a peak buck chip's peak registers (a channel's
    // threshold register, the register of both ranges or of both off-time
    // codes) sets the peak current of each channel it carries from the
    // threshold and range codes the model holds, whatever the peak showed:
    // at open, and after the pipe set the peak to another figure. The
    // ripple, average, losses and plot then show what they showed after the
    // Write at open, and the dial and displays the codes. A state saved
    // with the peak the pipe set keeps that peak when restored, over the
    // codes it holds.
    void peakWritesSetThePeak_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("address");
        QTest::addColumn<QList<int>>("channels");
        for (const char *look : { "KXL40552", "KXL40531", "KXL40519" }) {
            const char *key = QByteArray(look) == "KXL40519" ? "KXL40531" : look;
            for (const auto &[address, channels] : { std::pair { 1, QList<int> { 1 } }, { 2, { 2 } }, { 3, { 1, 2 } } }) {
                QTest::addRow("%s Write 0x%02x", look, address)
                    << QString::fromLatin1(key) << QString::fromLatin1(look) << address << channels;
            }
        }
    }
    void peakWritesSetThePeak()
    {
        QFETCH(QString, look);
        QFETCH(int, address);
        QFETCH(QList<int>, channels);
        Watchdog watchdog(60s, "the peak a Write sets");
        const WindowReadouts &w = windowReadouts()[look];
        const PeakSettings &p = peakSettings()[look];
        const PeakBuckPage::Layout layout = p.suffix == QLatin1String("L552") ? L552Tables::buckPage() : L531Page::layout();
        ChipApplet &applet = *bench->applet;
        const QByteArray name = applet.objectName().toLatin1();
        AppletPipe pipe(QStringLiteral("LumatrixAllFamiliesPeakWrite"));
        QVERIFY(pipe.start());
        openWindow(w);
        for (const auto &[field, text] : w.workingPoint)
            QVERIFY2(typeInto(applet, field, text), field);
        for (const QString &s : w.switches) {
            if (!s.isEmpty())
                QVERIFY2(setSwitch(applet, s, true), qPrintable(s));
        }
        QVERIFY(!QTest::currentTestFailed());

        const QByteArray write = "run\t" + name + ".Write" + registerName(p, address).toLatin1() + "\ts\n";
        const auto peakItem = [&p](int channel) {
            return "IPEAK" + QByteArray::number(channel) + p.suffix.toLatin1();
        };
        const auto figures = [&] {
            QStringList all;
            for (const int channel : std::as_const(channels)) {
                PeakSettings one = p;
                one.channel = channel;
                all += peakFigures(applet, w, one, pipe, true);
            }
            return all;
        };
        // Each channel's peak, dial and displays as its codes give them.
        const auto fromCodes = [&](const char *when) {
            QStringList wrong;
            for (const int channel : std::as_const(channels)) {
                const PeakBuckPage::ChannelItems &c = layout.channels.at(channel - 1);
                const uint threshold = applet.get(c.thresholdField).toUInt();
                const uint range = applet.get(c.rangeField).toUInt();
                const std::optional<double> peak = layout.peakCurrent(threshold, range);
                const QByteArray answer = pipe.request("get\t" + name + '.' + peakItem(channel) + '\n');
                if (!peak || !answer.startsWith('f') || std::abs(answer.mid(1).trimmed().toDouble() - *peak) > 1e-6)
                    wrong << QStringLiteral("%1 answers %2 where codes %3/%4 give %5")
                                 .arg(QString::fromLatin1(peakItem(channel)), QString::fromLatin1(answer.trimmed()))
                                 .arg(threshold).arg(range).arg(peak.value_or(-1));
                const QString n = QString::number(channel);
                if (applet.findChild<QDial *>(QStringLiteral("dialPeak") + n)->value() != int(threshold)
                    || applet.findChild<QLineEdit *>(QStringLiteral("leTHR") + n)->text() != QString::number(threshold)
                    || applet.findChild<QLineEdit *>(QStringLiteral("leRANGE") + n)->text() != QString::number(range)
                    || applet.findChild<QComboBox *>(QStringLiteral("cmRange") + n)->currentIndex() != int(range))
                    wrong << QStringLiteral("channel %1's dial and displays show other codes").arg(channel);
            }
            QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1String(when) + QStringLiteral(": ") + wrong.join(QStringLiteral("; "))));
        };

        QCOMPARE(pipe.request(write), QByteArray("i1"));
        fromCodes("at open");
        const QStringList atCodes = figures();
        for (const int channel : std::as_const(channels))
            QCOMPARE(pipe.request("set\t" + name + '.' + peakItem(channel) + "\tf500\n"), QByteArray("ok\n"));
        const QStringList atPipePeak = figures();
        QVERIFY(atPipePeak != atCodes);
        const QByteArray saved = applet.saveState();

        QCOMPARE(pipe.request(write), QByteArray("i1"));
        fromCodes("after the pipe set the peak to 500");
        QCOMPARE(figures(), atCodes);

        // The state holds the peak itself, and the ripple and average; each
        // item answers the figure its line holds (to the line's 6 decimals:
        // an average worked out from the wave may differ from it in its
        // last bits; one withheld answers err as it did), and the window
        // shows what it showed.
        QStringList asSaved = atPipePeak;
        for (QString &entry : asSaved) {
            const QString item = entry.section(QStringLiteral(" -> "), 0, 0);
            for (const QByteArray &line : saved.split('\n')) {
                bool figure = false;
                const double held = line.mid(item.size() + 1).toDouble(&figure);
                if (figure && entry.contains(QStringLiteral(" -> ")) && line.startsWith(item.toLatin1() + ':'))
                    entry = item + QStringLiteral(" -> f") + QVariant(held).toString();
            }
        }
        QVERIFY(applet.restoreState(saved));
        for (const int channel : std::as_const(channels))
            QCOMPARE(pipe.request("get\t" + name + '.' + peakItem(channel) + '\n').trimmed(), QByteArray("f500"));
        QCOMPARE(figures(), asSaved);
    }

    // The form: every handler met its signal, every explicit binding names
    // an item or a command (a read-out bound by its object name alone may
    // have nothing behind it: the applet fills it), every read-out has a
    // name of its own for a screen reader, every text fits.
    void formPassesTheFormChecks_data() { families(); }
    void formPassesTheFormChecks()
    {
        QCOMPARE(FormCheck::unmatchedSlots(*bench->applet), QStringList());
        QStringList explicitUnresolved;
        for (const QString &entry : FormCheck::unresolvedBindings(*bench->applet)) {
            const QString object = entry.section(QStringLiteral(": "), 0, 0);
            const auto *widget = bench->applet->findChild<QWidget *>(object);
            const QString given = widget ? CustomControls::UniversalControl::formBinding(*widget) : QString();
            if (!widget || (!given.isEmpty() && given != CustomControls::UniversalControl::objectNameToField(object)))
                explicitUnresolved << entry;
        }
        QCOMPARE(explicitUnresolved, QStringList());
        const QStringList unnamed = FormCheck::readOutNames(*bench->applet);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*bench->applet), QStringList());
    }

    // A get changes nothing on screen: with the window shown, one batch
    // through the pipe that gets every item of the family (withheld
    // read-outs, figures, inputs, registers), a name the applet lacks and an
    // applet that is not there sets no text again and no style sheet in the
    // window (each costs an event to an assistive tool), and leaves every
    // widget showing what it showed. A text set puts the field's cursor at
    // its end, the same text or not: each field's cursor starts at 0. Once
    // at open, and again once each item withheld at open is given 0.25 (a
    // figure shows digits its control's own text lacks) and a peak-current
    // page's peak gives its average a figure.
    void getsChangeNothingOnScreen_data() { families(); }
    void getsChangeNothingOnScreen()
    {
        ChipApplet &applet = *bench->applet;
        // Its sub-window, as the workspace makes it, holds the applet.
        const std::unique_ptr<QWidget> box(applet.createContainer(Applet::SubWindow, nullptr));
        applet.showWindow();
        QVERIFY(applet.isVisible());
        const QList<QLineEdit *> edits = applet.findChildren<QLineEdit *>();
        const auto shown = [&applet] {
            QStringList widgets;
            for (const QWidget *widget : applet.findChildren<QWidget *>()) {
                QString look = widget->objectName() + u' ' + widget->styleSheet() + u' ';
                if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
                    look += edit->text() + u' ' + QString::number(edit->cursorPosition());
                else if (const auto *box = qobject_cast<const QComboBox *>(widget))
                    look += box->currentText();
                else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
                    look += QString::number(button->isChecked());
                else if (const auto *slider = qobject_cast<const QAbstractSlider *>(widget))
                    look += QString::number(slider->value());
                widgets << look;
            }
            return widgets;
        };

        // What the window tells during a batch: each text change, style
        // change and, where a platform's accessibility bridge is on (Qt
        // hands out no event otherwise), each accessibility event of a
        // widget in it.
        static QPointer<QWidget> window;
        static QStringList told;
        static bool watching = false;
        window = &applet;
        struct Watch : QObject
        {
            static void tell(QObject *object, const QString &what)
            {
                auto *widget = qobject_cast<QWidget *>(object);
                if (watching && window && widget && (widget == window || window->isAncestorOf(widget)))
                    told << widget->objectName() + QStringLiteral(": ") + what;
            }
            bool eventFilter(QObject *object, QEvent *event) override
            {
                if (event->type() == QEvent::StyleChange)
                    tell(object, QStringLiteral("style change"));
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            Watch::tell(event->object(), QStringLiteral("accessibility event %1").arg(int(event->type())));
        });
        const auto unwatch = qScopeGuard([&watch] {
            watching = false;
            qApp->removeEventFilter(&watch);
            QAccessible::installUpdateHandler(nullptr);
        });
        for (QLineEdit *edit : edits) {
            connect(edit, &QLineEdit::textChanged, &watch,
                    [edit](const QString &text) { Watch::tell(edit, QStringLiteral("text ") + text); });
        }

        QByteArray batch;
        const QByteArray prefix = "get\t" + applet.objectName().toLatin1() + '.';
        QStringList withheld;
        for (const QString &name : applet.parameterNames()) {
            const bool isRegister = applet.parameter(name)->kind == ParameterEntry::RegisterItem;
            batch += prefix + name.toLatin1() + (isRegister ? "[]\n" : "\n");
            if (applet.withholdsItem(name))
                withheld << name;
        }
        batch += prefix + "NOSUCH\nget\tNOSUCH.X\n";
        AppletPipe pipe(QStringLiteral("LumatrixAllFamiliesQuietGet"));
        QVERIFY(pipe.start());
        for (const char *when : { "at open", "with values given" }) {
            if (qstrcmp(when, "at open") != 0) {
                for (const QString &name : std::as_const(withheld))
                    QVERIFY2(applet.set(name, 0.25), qPrintable(name));
                // A peak current that does not stop at zero: the average
                // shows as a figure.
                QFETCH(QString, key);
                if (const auto peak = peakSettings().constFind(key); peak != peakSettings().constEnd()) {
                    const QString channel = QString::number(peak->channel) + peak->suffix;
                    QVERIFY(applet.set(QStringLiteral("IPEAK") + channel, 2000));
                    QVERIFY(!applet.withholdsItem(QStringLiteral("IAVERAGE") + channel));
                }
            }
            for (QLineEdit *edit : edits)
                edit->setCursorPosition(0);
            QCoreApplication::processEvents();
            const QStringList before = shown();
            told.clear();
            watching = true;
            const QByteArray answers = pipe.request(batch);
            QCoreApplication::processEvents();
            watching = false;
            // The whole batch was served.
            QVERIFY2(answers.endsWith("err\nerr\n"), answers.right(100).constData());
            QVERIFY2(told.isEmpty(), qPrintable(when + QStringLiteral(": ") + told.join(u'\n')));
            QCOMPARE(shown(), before);
        }
    }

    // A variable that stands for a whole number refuses a value with a
    // fraction from the pipe as its field refuses one, and nothing goes to
    // the board: every variable whose window has an editing control and no
    // such control that takes a fraction (a RealEdit), and those in
    // unboundWholeNumbers(). One a RealEdit edits takes a fraction. Every
    // variable that no control of the window shows is listed in
    // unboundWholeNumbers() or plainReadouts().
    void wholeNumbersRefuseAFraction_data() { families(); }
    void wholeNumbersRefuseAFraction()
    {
        QFETCH(QString, key);
        Watchdog watchdog(60s, "fractions through the pipe");
        ChipApplet &applet = *bench->applet;
        applet.ensureWindow();
        QHash<QString, QList<const CustomControls::UniversalControl *>> editing;
        QSet<QString> shown;
        for (const CustomControls::UniversalControl *control : applet.customControls()) {
            const QString item = const_cast<CustomControls::UniversalControl *>(control)->bindingName(BoundControl::NamePart);
            shown.insert(item);
            if (control->isEditable() && !control->isCommand())
                editing[item] << control;
        }
        const QStringList unbound = unboundWholeNumbers().value(key);
        QStringList plain;
        for (const auto &[readout, item] : plainReadouts().value(key))
            plain << item;
        QStringList whole;
        QStringList fractional;
        QStringList unlisted;
        for (const QString &name : applet.parameterNames()) {
            if (!applet.parameter(name)->var)
                continue;
            const QList<const CustomControls::UniversalControl *> controls = editing.value(name);
            const bool takesFractions = std::any_of(controls.cbegin(), controls.cend(), [](const auto *control) {
                return control->controlType() == CustomControls::UniversalControl::TypeRealEdit;
            });
            if (takesFractions)
                fractional << name;
            else if (!controls.isEmpty() || unbound.contains(name))
                whole << name;
            if (!shown.contains(name) && !unbound.contains(name) && !plain.contains(name))
                unlisted << name;
        }
        QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("shown by no control: ") + unlisted.join(u' ')));
        for (const QString &name : unbound)
            QVERIFY2(whole.contains(name), qPrintable(name + QStringLiteral(": no such variable, or a field takes fractions")));

        // Active, as the board page leaves a bound applet: a set is refused
        // only for its value.
        applet.resume();
        QVERIFY(applet.isActive());
        AppletPipe pipe(QStringLiteral("LumatrixAllFamiliesWhole"));
        QVERIFY(pipe.start());
        const QByteArray prefix = "set\t" + applet.objectName().toLatin1() + '.';
        const auto number = [](double value) { return QByteArray::number(value, 'g', 12); };
        for (const QString &name : std::as_const(whole)) {
            const Variable *var = applet.variable(name);
            const double held = var->value();
            // A fraction within the variable's limits.
            const double fraction = held + 0.5 <= var->maximum() ? held + 0.5 : held - 0.5;
            const qsizetype sent = bench->link.lines().size();
            const QByteArray set = prefix + name.toLatin1() + "\tf";
            QCOMPARE(pipe.request(set + number(fraction) + '\n'), QByteArray("err\n"));
            QCOMPARE(bench->link.lines().mid(sent), QList<QByteArray>());
            QCOMPARE(var->value(), held);
            // The same road takes the whole number.
            QVERIFY2(pipe.request(set + number(held) + '\n') == "ok\n", qPrintable(name));
        }
        for (const QString &name : std::as_const(fractional)) {
            const Variable *var = applet.variable(name);
            const double fraction = std::floor(var->minimum()) + 1.5;
            QVERIFY2(pipe.request(prefix + name.toLatin1() + "\tf" + number(fraction) + '\n') == "ok\n", qPrintable(name));
            QCOMPARE(var->value(), fraction);
        }
    }

    // An item that the window shows only in plain read-outs
    // (plainReadouts()) answers the pipe as they show it: err where they
    // show "-", their figure where they show one. At open; after the
    // window's reads; restored from the state saved at open and from the
    // one saved after the reads, into a fresh applet and into the bench's;
    // and given through the pipe while no monitor is known.
    void plainReadoutsAnswerWhatTheyShow_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : ChipApplets::registeredKeys()) {
            if (plainReadouts().contains(key))
                QTest::newRow(qPrintable(key)) << key;
        }
    }
    void plainReadoutsAnswerWhatTheyShow()
    {
        QFETCH(QString, key);
        Watchdog watchdog(60s, "plain read-outs through the pipe");
        const WindowReadouts &w = windowReadouts()[key];
        ChipApplet &applet = *bench->applet;
        openWindow(w);
        AppletPipe pipe(QStringLiteral("LumatrixAllFamiliesPlain"));
        QVERIFY(pipe.start());
        // What differs; the read-outs themselves show "-" before any read,
        // figures after.
        const auto wrongIn = [&](ChipApplet &shown, bool figures) {
            QStringList wrong = plainReadoutsAnswerAsShown(shown, key, pipe);
            for (const auto &[readout, item] : plainReadouts().value(key)) {
                if (shownNumber(shown, readout).has_value() != figures)
                    wrong << QStringLiteral("%1 shows \"%2\"").arg(readout, shown.findChild<QLineEdit *>(readout)->text());
            }
            return wrong.join(QStringLiteral("; "));
        };
        QString wrong = wrongIn(applet, false);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("at open: ") + wrong));
        const QByteArray atOpen = applet.saveState();

        for (const QString &button : w.readButtons) {
            auto *read = applet.findChild<QAbstractButton *>(button);
            QVERIFY2(read, qPrintable(button));
            read->click();
        }
        auto *map = qobject_cast<Map32Applet *>(&applet);
        QVERIFY(map);
        QVERIFY(map->readMap(w.mapReads));
        wrong = wrongIn(applet, true);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("after the reads: ") + wrong));
        const QByteArray afterReads = applet.saveState();

        second.reset(make(key, bench->link.chipLink.get()));
        QVERIFY(second);
        second->setName(appletName(key, 1));
        appletRegistry.append(second.get());
        QVERIFY(second->setup());
        QVERIFY(ChipApplets::setChannels(second.get(), Position, board->chipChannel(Position)));
        openWindow(*second, w);
        QVERIFY(second->restoreState(atOpen));
        wrong = wrongIn(*second, false);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("the state at open, restored into a fresh applet: ") + wrong));
        QVERIFY(second->restoreState(afterReads));
        wrong = wrongIn(*second, true);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("the state after the reads, restored: ") + wrong));
        QVERIFY(applet.restoreState(atOpen));
        wrong = wrongIn(applet, false);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("the state at open, restored after the reads: ") + wrong));
        // A figure the pipe gives shows in the item's read-outs, though no
        // monitor was read.
        const QByteArray prefix = "set\t" + applet.objectName().toLatin1() + '.';
        for (const auto &[readout, item] : plainReadouts().value(key))
            QVERIFY(pipe.request(prefix + item.toLatin1() + "\tf20.5\n") == "ok\n");
        wrong = wrongIn(applet, true);
        for (const auto &[readout, item] : plainReadouts().value(key)) {
            const QString shown = applet.findChild<QLineEdit *>(readout)->text();
            if (shown != QLatin1String("20.5 V"))
                wrong += QStringLiteral("; %1 shows \"%2\"").arg(readout, shown);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("given through the pipe: ") + wrong));
    }
    // Every variable that stands for a register field (the family's declared
    // pairs) answers its field, whatever road changed the one or the other:
    // a Read of the chip's word, a set and a Write, a pipe set of the field,
    // a restored state of the register alone, a register file, a copy from
    // the board EEPROM, and a pipe set of the variable. After the road,
    // after the next refresh of the controls and after a suspend and resume
    // (as a reconnection ends), the variable's answer, the field's, the
    // bound controls and (active, on a road that reaches the chip) the chip
    // agree; the resume sends what the field holds. The state saved then
    // gives the same answers restored in its order and with its register
    // lines first. Active and suspended, window built or not.
    void variablesAnswerTheirField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("window");
        for (const QString &key : ChipApplets::registeredKeys()) {
            const std::unique_ptr<ChipApplet> probe(make(key, nullptr));
            if (!probe || probe->fieldVariables().declared().isEmpty())
                continue;
            const bool map = qobject_cast<Map32Applet *>(probe.get()) != nullptr;
            QStringList roads = { "read", "write", "pipe", "state", "variable" };
            if (!map)
                roads << QStringLiteral("file") << QStringLiteral("copy");
            for (const QString &road : roads) {
                for (const bool active : { false, true }) {
                    for (const bool window : { false, true }) {
                        QTest::addRow("%s %s, %s, %s", qPrintable(key), qPrintable(road),
                                      active ? "active" : "suspended", window ? "window" : "no window")
                            << key << road << active << window;
                    }
                }
            }
        }
    }
    void variablesAnswerTheirField()
    {
        QFETCH(QString, road);
        QFETCH(bool, active);
        QFETCH(bool, window);
        Watchdog watchdog(60s, "variables that stand for a field");
        ChipApplet &applet = *bench->applet;
        auto *map = qobject_cast<Map32Applet *>(&applet);
        AppletPipe pipe(QStringLiteral("LumatrixAllFamiliesFields"));
        QVERIFY(pipe.start());
        const QByteArray name = applet.objectName().toLatin1();
        const auto ask = [&](const QString &item) {
            return pipe.request("get\t" + name + '.' + item.toLatin1() + '\n').trimmed();
        };
        if (window)
            applet.ensureWindow();
        if (active)
            applet.resume();
        const QList<ChipTable::FieldVariable> pairs = applet.fieldVariables().declared();
        // What differs between each variable, its field and its controls.
        const auto disagreements = [&]() {
            QStringList wrong;
            for (const ChipTable::FieldVariable &pair : pairs) {
                const QByteArray field = ask(pair.field);
                bool ok = false;
                const uint code = field.mid(1).toUInt(&ok);
                if (!ok) {
                    wrong << pair.field + QStringLiteral(" answers ") + QString::fromLatin1(field);
                    continue;
                }
                const std::optional<double> reading = FieldVariables::readingOf(pair.reading, code);
                const QByteArray answer = ask(pair.variable);
                const double held = answer.mid(1).toDouble();
                if (reading && (answer.isEmpty() || answer.at(0) != 'f' || held != *reading))
                    wrong << QStringLiteral("%1 answers %2 beside %3 %4")
                                 .arg(pair.variable, QString::fromLatin1(answer), pair.field)
                                 .arg(code);
                const ParameterEntry *entry = applet.parameter(pair.variable);
                for (const CustomControls::UniversalControl *control : entry ? entry->controls : decltype(entry->controls)()) {
                    if (control->value() != held)
                        wrong << QStringLiteral("%1's control shows %2, not %3").arg(pair.variable).arg(control->value()).arg(held);
                }
            }
            return wrong;
        };
        // The chip's word of a register (word and frame chips; none for the
        // map's registers, which are checked through a read).
        const auto chipWord = [&](const QString &reg) -> std::optional<quint32> {
            bool ok = false;
            const int address = reg.mid(3, 2).toInt(&ok, 16);
            if (!reg.startsWith(QLatin1String("REG")) || !ok)
                return std::nullopt;
            if (auto *chip = dynamic_cast<SimWordChip *>(bench->chip.get()))
                return chip->registerValue(address);
            if (auto *frames = dynamic_cast<SimFrameChip *>(bench->chip.get()))
                return frames->reg(address);
            return std::nullopt;
        };
        // The road gives each pair read as the code itself another code: an
        // enable its other value, a mode or source 2.
        QList<ChipTable::FieldVariable> primaries;
        for (const ChipTable::FieldVariable &pair : pairs) {
            if (pair.reading == ChipTable::Reading::Code)
                primaries << pair;
        }
        QVERIFY(!primaries.isEmpty());
        QHash<QString, uint> wanted;
        for (const ChipTable::FieldVariable &pair : primaries) {
            const uint now = ask(pair.field).mid(1).toUInt();
            const int width = applet.parameter(FieldVariables::registerOf(pair.field))
                                  ->reg->referenceWidth(pair.field.mid(FieldVariables::registerOf(pair.field).size()));
            wanted.insert(pair.field, now != 0 ? 0u : (width > 1 ? 2u : 1u));
        }
        bench->link.sim->clearReceived();
        bench->chip->clearFrames();
        if (road == QLatin1String("variable")) {
            for (const ChipTable::FieldVariable &pair : primaries)
                QCOMPARE(pipe.request("set\t" + name + '.' + pair.variable.toLatin1() + "\ti"
                                      + QByteArray::number(wanted.value(pair.field)) + '\n'),
                         QByteArray("ok\n"));
        } else if (map) {
            const QString reg = map->mapRegister().name();
            const auto setFields = [&](const std::function<uint(const ChipTable::FieldVariable &)> &code) {
                for (const ChipTable::FieldVariable &pair : primaries)
                    QCOMPARE(pipe.request("set\t" + name + '.' + pair.field.toLatin1() + "\ti"
                                          + QByteArray::number(code(pair)) + '\n'),
                             QByteArray("ok\n"));
            };
            QHash<QString, uint> before;
            QList<quint32> words;
            for (quint32 a = 0; a < 64; ++a)
                words << map->mapValue(a);
            for (const ChipTable::FieldVariable &pair : primaries)
                before.insert(pair.field, ask(pair.field).mid(1).toUInt());
            if (road == QLatin1String("state")) {
                Register bits(map->mapRegister());
                for (const ChipTable::FieldVariable &pair : primaries)
                    bits.setValue(pair.field.mid(reg.size()), wanted.value(pair.field));
                QVERIFY(applet.restoreState(reg.toLatin1() + ":0b" + bits.toBinary(true) + '\n'));
            } else {
                setFields([&](const ChipTable::FieldVariable &pair) { return wanted.value(pair.field); });
                // The addresses the new codes changed, and their words.
                QByteArray addresses;
                QList<std::pair<quint32, quint32>> changed;
                for (quint32 a = 0; a < 64; ++a) {
                    if (map->mapValue(a) != words.at(qsizetype(a))) {
                        changed.append({ a, map->mapValue(a) });
                        addresses += (addresses.isEmpty() ? "" : ";") + QByteArray::number(a);
                    }
                }
                QVERIFY(!changed.isEmpty());
                if (road == QLatin1String("write")) {
                    QCOMPARE(pipe.request("run\t" + name + ".MemoryWrite\ts" + addresses + '\n'), QByteArray("i1"));
                } else if (road == QLatin1String("read")) {
                    // The chip holds them, the model the codes before.
                    setFields([&](const ChipTable::FieldVariable &pair) { return before.value(pair.field); });
                    auto *frames = dynamic_cast<SimFrameChip *>(bench->chip.get());
                    QVERIFY(frames);
                    for (const auto &[address, word] : changed)
                        frames->setReg(int(address), word);
                    QCOMPARE(pipe.request("run\t" + name + ".MemoryRead\ts" + addresses + '\n'), QByteArray("i1"));
                }
            }
        } else {
            QList<RegisterWord> words;
            for (const ChipTable::FieldVariable &pair : primaries) {
                const QString reg = FieldVariables::registerOf(pair.field);
                const auto known = std::ranges::find_if(words, [&reg](const RegisterWord &w) { return w.reg == reg; });
                Register bits(*applet.register_(reg));
                if (known != words.end())
                    bits.setValue(QStringLiteral("[]"), known->word);
                bits.setValue(pair.field.mid(reg.size()), wanted.value(pair.field));
                if (known != words.end())
                    known->word = bits.toUInt(true);
                else
                    words << RegisterWord { reg.mid(3, 2).toInt(nullptr, 16), reg, bits.toUInt(true) };
            }
            byRoad(road, words, pipe);
            QVERIFY(!QTest::currentTestFailed());
        }
        QStringList wrong = disagreements();
        // A road that left the field elsewhere (a file's Import sends the
        // registers and the chip answers them): the field is the one source.
        for (const ChipTable::FieldVariable &pair : primaries) {
            const uint held = ask(pair.field).mid(1).toUInt();
            if (held != wanted.value(pair.field))
                wrong << QStringLiteral("%1 holds %2 after the road, not %3").arg(pair.field).arg(held).arg(wanted.value(pair.field));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("after the road: ") + wrong.join(QStringLiteral("; "))));
        // The chip, where the road reached it.
        const bool reachesChip = road == QLatin1String("read") || road == QLatin1String("write")
            || (active && road == QLatin1String("variable"));
        for (const ChipTable::FieldVariable &pair : primaries) {
            const QString reg = FieldVariables::registerOf(pair.field);
            const std::optional<quint32> word = chipWord(reg);
            if (!reachesChip || !word)
                continue;
            Register bits(*applet.register_(reg));
            bits.setValue(QStringLiteral("[]"), *word);
            QCOMPARE(bits.value(pair.field.mid(reg.size())), wanted.value(pair.field));
        }
        // The next refresh of the controls.
        applet.slot_updateAllControls();
        wrong = disagreements();
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("after a refresh: ") + wrong.join(QStringLiteral("; "))));
        // A reconnection's end: the resume writes what the fields hold.
        if (!map) {
            applet.suspend();
            bench->chip->clearFrames();
            applet.resume();
            for (const ChipTable::FieldVariable &pair : primaries) {
                const QString reg = FieldVariables::registerOf(pair.field);
                const std::optional<quint32> word = chipWord(reg);
                QVERIFY(word);
                Register bits(*applet.register_(reg));
                bits.setValue(QStringLiteral("[]"), *word);
                QVERIFY2(bits.value(pair.field.mid(reg.size())) == wanted.value(pair.field),
                         qPrintable(pair.field + QStringLiteral(": the resume sent another value")));
            }
            wrong = disagreements();
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("after a resume: ") + wrong.join(QStringLiteral("; "))));
            if (!active)
                applet.suspend();
        }
        // The state saved now, restored in either line order.
        const QByteArray state = applet.saveState();
        QMap<QString, QString> expected;
        for (const ChipTable::FieldVariable &pair : pairs) {
            expected.insert(pair.variable, QString::fromLatin1(ask(pair.variable)));
            expected.insert(pair.field, QString::fromLatin1(ask(pair.field)));
        }
        for (const QByteArray &order : { state, registerLinesFirst(applet, state) }) {
            QVERIFY(applet.restoreState(order));
            QMap<QString, QString> now;
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                now.insert(it.key(), QString::fromLatin1(ask(it.key())));
            wrong = answeredOtherwise(expected, now) + disagreements();
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("restored: ") + wrong.join(QStringLiteral("; "))));
        }
    }

    // What each figure is worked out from is declared in one place (the
    // applet's FigureInputs), and a figure follows those inputs alone. The
    // walk over each family's declaration: every figure given from outside
    // (as the pipe gives it); then, on a fresh applet each, one road that
    // changes one declared input (a set of the field or variable, a Read of
    // the chip holding the field's other code, a register file, a restore
    // of that register's line alone, a one-bit field switched off and on
    // again). The figures that come from the input, and those that come
    // from them, follow it at once: they answer what an applet given only
    // the other figures answers after the same road. Every other figure
    // answers what it was given (a road that gives the whole register may
    // also move what comes from its other fields, as that applet does). Active and suspended; while active, a
    // register file's load also runs the applet's full sync, which reads
    // every input anew, so that road is taken while suspended only. Every
    // figure a family's code works out is declared.
    void figuresFollowOnlyTheirInputs_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("active");
        for (const QString &key : ChipApplets::registeredKeys()) {
            for (const bool active : { false, true })
                QTest::addRow("%s %s", qPrintable(key), active ? "active" : "suspended") << key << active;
        }
    }
    void figuresFollowOnlyTheirInputs()
    {
        QFETCH(bool, active);
        Watchdog watchdog(300s, "figures that follow their inputs");
        const auto itemOf = [](const QString &input) { return FigureInputs::itemOf(input); };
        const auto isItem = [&itemOf](const ChipApplet &applet, const QString &input) {
            return applet.register_(itemOf(input)) || applet.variable(input);
        };
        // The declaration, read from the bench's applet as it is made.
        const std::vector<FigureInputs::Figure> declared = bench->applet->figureInputs().declared();
        QStringList figures;
        QStringList inputs;
        for (const FigureInputs::Figure &f : declared) {
            for (const QString &name : f.figures) {
                if (bench->applet->variable(name) && !figures.contains(name))
                    figures << name;
            }
            for (const QString &input : f.inputs) {
                if (isItem(*bench->applet, input) && !inputs.contains(input))
                    inputs << input;
            }
        }
        // What follows from a set of changed inputs: the figures of every
        // declaration that names one of them (a field, its whole register,
        // or a register whose field it names), and what follows from those.
        const auto touches = [&itemOf](const QString &input, const QString &changed) {
            return input == changed || (itemOf(input) == input && itemOf(changed) == input)
                || (itemOf(changed) == changed && itemOf(input) == changed);
        };
        const auto following = [&](const QString &changed) {
            QSet<QString> reached { changed };
            QSet<QString> follow;
            for (bool grew = true; grew;) {
                grew = false;
                for (const FigureInputs::Figure &f : declared) {
                    const bool fed = std::any_of(f.inputs.cbegin(), f.inputs.cend(), [&](const QString &input) {
                        return std::any_of(reached.cbegin(), reached.cend(),
                                           [&](const QString &c) { return touches(input, c); });
                    });
                    if (!fed)
                        continue;
                    for (const QString &name : f.figures) {
                        if (!reached.contains(name)) {
                            reached.insert(name);
                            follow.insert(name);
                            grew = true;
                        }
                    }
                }
            }
            return follow;
        };
        const auto answers = [](ChipApplet &applet, const QStringList &names) {
            const QMap<QString, QString> all = answersOf(applet);
            QMap<QString, QString> some;
            for (const QString &name : names)
                some.insert(name, all.value(name));
            return some;
        };
        const auto giveFigures = [&](ChipApplet &applet, const QStringList &names) {
            const Applet::AutomationScope automation(&applet);
            for (const QString &name : names)
                applet.setFromOutside(name, givenValue(*applet.variable(name), name));
        };

        struct Road
        {
            QString kind;
            QString input;
        };
        QList<Road> roads;
        for (const QString &input : std::as_const(inputs)) {
            Register *reg = bench->applet->register_(itemOf(input));
            if (!reg) {
                roads.append({ QStringLiteral("pipe"), input });
                continue;
            }
            if (reg->isReadOnly())
                continue;
            const int width = itemOf(input) == input ? reg->size() : reg->referenceWidth(input);
            for (const char *kind : { "pipe", "read", "file", "state" })
                roads.append({ QLatin1String(kind), input });
            if (width == 1)
                roads.append({ QStringLiteral("switch"), input });
        }

        // The road on the bench's applet, as it stands.
        const auto takeRoad = [&](const Road &road) {
            ChipApplet &applet = *bench->applet;
            const Applet::AutomationScope automation(&applet);
            if (Variable *variable = applet.variable(road.input)) {
                const double low = variable->minimum();
                const double high = variable->maximum();
                double value = variable->type() == Variable::Integer || high - low < 20
                    ? std::round(low + (high - low) * 0.63)
                    : std::round(low + (high - low) * 0.63) + 0.61;
                if (value == variable->value())
                    value = value == high ? low : high;
                applet.setFromOutside(road.input, value);
                return;
            }
            const QString name = itemOf(road.input);
            Register *reg = applet.register_(name);
            const bool whole = name == road.input;
            const QString ref = whole ? name + QStringLiteral("[]") : road.input;
            const int width = whole ? reg->size() : reg->referenceWidth(road.input);
            const quint64 top = (quint64(1) << width) - 1;
            const uint now = reg->value(ref);
            const uint other = uint((quint64(now) + 1) & top);
            Register changed(*reg);
            changed.setValue(ref, other);
            const quint32 word = changed.toUInt(true);
            if (road.kind == QLatin1String("pipe")) {
                applet.setFromOutside(ref, other);
            } else if (road.kind == QLatin1String("switch")) {
                applet.setFromOutside(ref, other);
                applet.setFromOutside(ref, now);
            } else if (road.kind == QLatin1String("state")) {
                QVERIFY(applet.restoreState(name.toLatin1() + ":0b" + changed.toBinary(true) + '\n'));
            } else if (road.kind == QLatin1String("file")) {
                QTemporaryDir folder;
                QFile saved(folder.filePath(QStringLiteral("road.101")));
                const QByteArray file = name.toLatin1() + "::" + changed.toBinary(true) + '\n';
                QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(file) == file.size());
                saved.close();
                AppletHelper helper(&applet, QStringLiteral("help"));
                QVERIFY(helper.importFile(saved.fileName()));
            } else if (road.kind == QLatin1String("read")) {
                auto *access = dynamic_cast<RegisterAccess *>(&applet);
                int address = -1;
                for (int a = 0; access && a < 64 && address < 0; ++a) {
                    if (access->chipRegister(quint32(a)) == reg)
                        address = a;
                }
                QVERIFY(address >= 0);
                if (auto *chip = dynamic_cast<SimWordChip *>(bench->chip.get()))
                    chip->setRegister(address, quint16(word));
                else if (auto *frames = dynamic_cast<SimFrameChip *>(bench->chip.get()))
                    frames->setReg(address, word);
                QVariant none = QString();
                QVERIFY(applet.run(QStringLiteral("Read") + name, none).toBool());
            }
        };
        // Whether the road can be taken on this family at all.
        const auto roadOpen = [&](const Road &road) {
            if (road.kind == QLatin1String("file"))
                return !active;
            if (road.kind != QLatin1String("read"))
                return true;
            auto *access = dynamic_cast<RegisterAccess *>(bench->applet);
            bool found = false;
            for (int a = 0; access && a < 64 && !found; ++a)
                found = access->chipRegister(quint32(a)) == bench->applet->register_(itemOf(road.input));
            return found && bench->applet->functions().contains(QStringLiteral("Read") + itemOf(road.input))
                && (dynamic_cast<SimWordChip *>(bench->chip.get()) || dynamic_cast<SimFrameChip *>(bench->chip.get()));
        };
        const auto freshApplet = [&] {
            bench.reset();
            startBench();
            if (bench && active)
                bench->applet->resume();
        };

        QStringList wrong;
        for (const Road &road : std::as_const(roads)) {
            freshApplet();
            QVERIFY(bench);
            if (!roadOpen(road))
                continue;
            const QString name = road.kind + u' ' + road.input;
            QSet<QString> follow = following(road.input);
            // A figure that is the road's own input takes the road's value.
            if (figures.contains(road.input))
                follow.insert(road.input);
            // A road that gives the whole register (a Read, a restored line,
            // a file) may change what the register stands for beyond its
            // fields' codes (a map's monitor becomes known): what follows
            // from any field of it may follow or stand.
            const bool whole = road.kind != QLatin1String("pipe") && road.kind != QLatin1String("switch");
            QSet<QString> mayFollow = whole ? following(itemOf(road.input)) : follow;
            // A register file's load ends in the applet's full sync
            // (writeAll), which may work every figure out again.
            if (road.kind == QLatin1String("file"))
                mayFollow = QSet<QString>(figures.cbegin(), figures.cend());
            QStringList stand;
            for (const QString &figure : std::as_const(figures)) {
                if (!follow.contains(figure))
                    stand << figure;
            }
            // Given only what stands: what the followers answer then.
            giveFigures(*bench->applet, stand);
            const QMap<QString, QString> unmoved = answers(*bench->applet, figures);
            takeRoad(road);
            QVERIFY(!QTest::currentTestFailed());
            const QMap<QString, QString> expected = answers(*bench->applet, figures);

            freshApplet();
            QVERIFY(bench);
            giveFigures(*bench->applet, figures);
            const QMap<QString, QString> given = answers(*bench->applet, figures);
            takeRoad(road);
            QVERIFY(!QTest::currentTestFailed());
            const QMap<QString, QString> now = answers(*bench->applet, figures);
            for (const QString &figure : std::as_const(figures)) {
                // An input that gives a figure none (a code the chip
                // defines no figure for) leaves it as it was, given or not.
                const bool givesNone = expected.value(figure) == unmoved.value(figure) && now.value(figure) == given.value(figure);
                if (follow.contains(figure) && now.value(figure) != expected.value(figure) && !givesNone)
                    wrong << QStringLiteral("%1: %2 answers %3, not %4 as it follows")
                                 .arg(name, figure, now.value(figure), expected.value(figure));
                else if (!follow.contains(figure) && now.value(figure) != given.value(figure)
                         && !(mayFollow.contains(figure) && now.value(figure) == expected.value(figure)))
                    wrong << QStringLiteral("%1: %2 answers %3, not %4 as given")
                                 .arg(name, figure, now.value(figure), given.value(figure));
            }
            const QStringList undeclared = bench->applet->figureInputs().undeclared();
            if (!undeclared.isEmpty())
                wrong << QStringLiteral("%1: figures worked out without a declaration: %2").arg(name, undeclared.join(u' '));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

QTEST_MAIN(TestAllFamilies)
#include "tst_allfamilies.moc"
