#include "chips/common/Buck32Page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSpinBox>

#include <qcustomplot.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "chips/common/BoardParts.h"
#include "chips/common/BuckChoices.h"
#include "chips/common/BuckConversions.h"
#include "chips/common/FigureFields.h"
#include "chips/common/FigureText.h"
#include "chips/common/UserAction.h"
#include "controls/FieldLabel.h"
#include "controls/MySwitch.h"
#include "controls/SpinBox.h"
#include "link/ChipLink.h"
#include "model/Variable.h"

Q_LOGGING_CATEGORY(lcBuck32, "lumatrix.chips.buck32")

namespace {

// The monitor fields of each channel ("%1" its number): the LED voltage,
// the input voltage, and the LED voltage while on and while off.
constexpr const char *ChannelMonitors[] = { "VLED%1", "VIN%1", "VLED%1ON", "VLED%1OFF" };

} // namespace

Buck32Page::Buck32Page(Map32Applet &owner, const Layout &layout)
    : QObject(&owner)
    , applet(owner)
{
    setLayout(layout);
    // Return or Enter on a focused average-current dial stores its value and
    // writes the channel's current.
    for (int n = 1; n <= buckChannels(); ++n)
        applet.addReturnDial(name("dialBCK%1AVG", n), addresses(n).current, name("BUCK%1_IAVG", n));
    for (int n = 1; n <= buckChannels(); ++n) {
        for (const char *monitor : ChannelMonitors)
            applet.addMonitor(name(monitor, n));
        // A channel's LED voltage item has no figure until its monitor is
        // read or the item given, as its read-outs show.
        const QString ledVoltage = name("VLED%1", n) + buck.suffix;
        if (applet.variable(ledVoltage)) {
            applet.figureFields().add(ledVoltage, QString());
            applet.followItem(ledVoltage, QStringLiteral("LED voltage read-out"), [this, n] { showLedVoltageItem(n); });
        }
        // The status group's average shows its tenths of a mA, as the
        // setting beside the dial does. A channel switched off has no
        // average: withheld from the start where the model starts it off.
        const QString average = name("IAVERAGE%1", n) + buck.suffix;
        if (applet.variable(average)) {
            applet.figureFields().add(average, QStringLiteral("le") + average, applet.field(name("BUCK%1_EN", n)) != 0);
            applet.figureFields().showAsFigure(average, 1);
            applet.figureFields().addRunning(average, [this, n] {
                return applet.field(name("BUCK%1_EN", n)) != 0
                    ? QString()
                    : QStringLiteral("channel %1 is switched off, so it has no average current").arg(n);
            });
            applet.followItem(average, QStringLiteral("given average"), [this, n] { showAverageGiven(n); });
        }
    }
    // What each channel's figures are worked out from: its average (the
    // item and the read-outs beside the dial) from its current code, range
    // and enable, its LED voltage from its monitor's code and range once
    // the monitor is known (a named input, told as it changes:
    // showMonitor); the read-outs of the LED voltage's range, the mode and
    // the frequency from their fields. A change of one works out again
    // that channel's figure alone: the map's changes are told as they come
    // (followModel).
    const QString map = applet.mapRegister().name();
    const auto ref = [&map](const QString &field) { return map + u'[' + field + u']'; };
    FigureInputs &inputs = applet.figureInputs();
    for (int n = 1; n <= buckChannels(); ++n) {
        inputs.start(name("VLED%1 known", n), ledVoltageKnown(n) ? 1 : 0);
        inputs.declare({ { name("IAVERAGE%1", n) + buck.suffix },
                         { ref(name("BUCK%1_IAVG", n)), ref(name("BUCK%1_IRNG", n)), ref(name("BUCK%1_EN", n)) },
                         {},
                         [this, n] { workOutAverage(n); } });
        inputs.declare({ { name("VLED%1", n) + buck.suffix },
                         { ref(name("VLED%1", n)), ref(name("VLED%1_RNG", n)), name("VLED%1 known", n) },
                         {},
                         [this, n] { showLedVoltage(n); } });
        inputs.declare({ { name("LED voltage range %1", n) }, { ref(name("VLED%1_RNG", n)) }, {}, [this, n] {
                            if (widgets(n).ledVoltageOn)
                                showRangedVoltage(n, "ON");
                            if (widgets(n).ledVoltageOff)
                                showRangedVoltage(n, "OFF");
                        } });
        // Once the window is built a mode box the form has follows its
        // field itself; one the form lacks is still followed here.
        inputs.declare({ { name("mode %1", n) }, { ref(name("LEDCTRL%1_MD", n)) }, {}, [this, n] {
                            if (!applet.windowBuilt() || !widgets(n).modeBox)
                                followMode(n, int(applet.field(name("LEDCTRL%1_MD", n))));
                        } });
        inputs.declare({ { name("frequency %1", n) }, { ref(name("BUCK%1_EN", n)), ref(name("BUCK%1_FREQ", n)) }, {},
                         [this, n] { showFrequency(n); } });
    }
    // The read-outs follow the monitors' codes in the model, never their
    // edits' text.
    connect(&applet, &Map32Applet::monitorKnownChanged, this, &Buck32Page::showMonitor);
    connect(&applet, &Map32Applet::monitorCodeChanged, this, &Buck32Page::showMonitor);
    // Until the form is built the model's own changes give the figures
    // that the form's fields would give.
    connect(&applet.mapRegister(), &Register::changed, this, &Buck32Page::followModel);
}

// The form's widgets outlive the page: their last signals (a focus leaving
// on close) must not reach the handlers.
Buck32Page::~Buck32Page()
{
    for (const QMetaObject::Connection &handler : std::as_const(handlers))
        disconnect(handler);
}

QString Buck32Page::name(const char *pattern, int channel) const
{
    return QString::fromLatin1(pattern).arg(channel);
}

Variable *Buck32Page::channelVariable(const char *pattern, int channel)
{
    return applet.itemVariable(name(pattern, channel) + buck.suffix);
}

void Buck32Page::setLayout(const Layout &layout)
{
    buck = layout;
    channelWidgets.clear();
    for (int n = 1; n <= buckChannels(); ++n)
        channelWidgets.push_back(std::make_unique<BuckWidgets>());
}

void Buck32Page::attachForm()
{
    for (int n = 1; n <= buckChannels(); ++n) {
        BuckWidgets &w = widgets(n);
        const auto child = [this, n](auto *&target, const char *pattern) {
            target = applet.findChild<std::remove_reference_t<decltype(*target)> *>(name(pattern, n));
        };
        child(w.frequency, "cmBCK%1FREQ");
        child(w.range, "cmBCK%1RANGE");
        child(w.rangeField, "cmBUCK%1_IRNG");
        child(w.rangeCode, "sbBCK%1RANGE");
        child(w.modeBox, "cmLEDCTRL%1_MD");
        child(w.dimDuty, "sbBCK%1DIMDUTY");
        child(w.dial, "dialBCK%1AVG");
        child(w.currentCode, "leBUCK%1_IAVG");
        child(w.enable, "cbBUCK%1EN");
        child(w.ledVoltageRead, "pbBCK%1VLED");
        child(w.modeSwitch, "switch_BCK%1MD");
        child(w.ledVoltage, "leVLED%1");
        child(w.inputVoltage, "leVIN%1");
        child(w.ledVoltageOn, "leVLED%1ON");
        child(w.ledVoltageOff, "leVLED%1OFF");
        w.graph.setPlot(applet.findChild<QCustomPlot *>(name("plotCH%1", n)));

        // The user's own actions alone write; a control that shows the
        // model does not.
        if (w.frequency)
            handlers << connect(w.frequency, &QComboBox::activated, this, [this, n](int i) { writeFrequency(n, i); });
        if (w.range)
            handlers << connect(w.range, &QComboBox::activated, this, [this, n](int i) { writeRange(n, i); });
        if (w.rangeField)
            handlers << connect(w.rangeField, &QComboBox::currentIndexChanged, this, [this, n](int i) { takeRange(n, i); });
        if (w.modeBox)
            handlers << connect(w.modeBox, &QComboBox::currentIndexChanged, this, [this, n](int i) { followMode(n, i); });
        if (auto *box = w.dimDuty) {
            handlers << connect(box, &CustomControls::SpinBox::signal_edited, this,
                                [this, n](int v) { writeDimDuty(n, v, Unchanged::Skip); });
            handlers << connect(box, &CustomControls::SpinBox::signal_activated, this,
                                [this, n, box] { writeDimDuty(n, box->QSpinBox::value(), Unchanged::Skip); });
            handlers << connect(box, &CustomControls::SpinBox::signal_returned, this,
                                [this, n, box] { writeDimDuty(n, box->QSpinBox::value(), Unchanged::Write); });
        }
        if (auto *box = w.rangeCode) {
            handlers << connect(box, &CustomControls::SpinBox::signal_edited, this,
                                [this, n](int v) { writeRangeCode(n, v, Unchanged::Skip); });
            handlers << connect(box, &CustomControls::SpinBox::signal_activated, this,
                                [this, n, box] { writeRangeCode(n, box->QSpinBox::value(), Unchanged::Skip); });
            handlers << connect(box, &CustomControls::SpinBox::signal_returned, this,
                                [this, n, box] { writeRangeCode(n, box->QSpinBox::value(), Unchanged::Write); });
        }
        if (w.enable)
            handlers << connect(w.enable, &QCheckBox::clicked, this, [this, n](bool checked) { writeEnable(n, checked); });
        if (w.ledVoltageRead) {
            // Heard by what it reads, as the map's other Read buttons are.
            if (w.ledVoltageRead->accessibleName().isEmpty())
                w.ledVoltageRead->setAccessibleName(QStringLiteral("Read VLED%1 monitor").arg(n));
            handlers << connect(w.ledVoltageRead, &QAbstractButton::clicked, this,
                    [this, n] { applet.readMap({ addresses(n).monitor }); });
        }
        if (w.dial)
            handlers << connect(w.dial, &QDial::valueChanged, this, [this, n] { showAverageCurrent(n); });
        if (buck.voltageMode) {
            child(w.voltageMode, "cb_BCK%1MD_1");
            if (w.modeSwitch) {
                handlers << connect(w.modeSwitch, &CustomControls::MySwitch::signal_clicked, this,
                                    [this, n] { switchVoltageMode(n); });
            }
            if (w.voltageMode)
                handlers << connect(w.voltageMode, &QCheckBox::clicked, this, [this, n] { switchVoltageMode(n); });
        } else if (w.modeSwitch) {
            handlers << connect(w.modeSwitch, &CustomControls::MySwitch::signal_clicked, this,
                    [this, n] { switchMode(n); });
        }
    }
    applet.connectMonitorReadouts();
    // "-" until each is read or given, whatever the form's start text; the
    // average current the codes give.
    for (int n = 1; n <= buckChannels(); ++n) {
        for (const char *monitor : ChannelMonitors)
            showMonitor(name(monitor, n));
        showLedVoltage(n);
        showAverageCurrent(n);
        showFrequency(n);
    }
}

void Buck32Page::setUp()
{
    BuckChoices::fill(&applet, buckChannels(), buck.ownChoiceBoxes);
    for (const auto &w : channelWidgets)
        w->graph.setup();
}

void Buck32Page::showBoardParts(const BoardParts &parts)
{
    qCDebug(lcBuck32) << "EEPROM data valid, loading values of external components";
    for (int n = 1; n <= qMin(buckChannels(), int(parts.inductors.size())); ++n)
        applet.showText(name("leBCKL%1", n), QString::number(parts.inductors.at(n - 1)));
}

void Buck32Page::addReturnDial(const QString &objectName, quint32 address, const QString &field)
{
    applet.addReturnDial(objectName, address, field);
}

float Buck32Page::averageCurrent(double code, uint range) const
{
    if (buck.currentFullScale.empty())
        return BuckConversions::milliamperes(code, range);
    if (range >= buck.currentFullScale.size())
        return std::numeric_limits<float>::quiet_NaN();
    return float(code * buck.currentFullScale[range] / 255.0);
}

// --- handlers -------------------------------------------------------------------

// One edit, one frame: only the address that holds the field, as the user's
// action. A value the chip does not hold goes back in the model and on the
// form, and the box says so.
bool Buck32Page::writeField(const QString &field, uint value, quint32 address)
{
    return asUserAction(applet, [&] { return applet.writeControlFields({ { field, value } }, { address }); });
}

// The monitors' read-outs convert the code the model holds: a text their
// fields refused is no code.
void Buck32Page::showLedVoltage(int channel)
{
    using namespace BuckConversions;
    const double code = double(applet.field(name("VLED%1", channel)));
    const bool known = applet.figureInputs().input(name("VLED%1 known", channel)).value_or(0) != 0;
    const float value = known ? volts(code, vledScale(applet.field(name("VLED%1_RNG", channel))))
                                                 : std::numeric_limits<float>::quiet_NaN();
    // The monitor's own read-out shows its code's conversion, whatever the
    // item holds.
    const QString shown = std::isfinite(value) ? voltText(value) : FigureText::noValue();
    applet.showText(name("leVLED%1_V", channel), shown);
    // No figure, no variable: the item is withheld as its read-out is.
    // Out of its range the variable keeps its value. A figure the pipe or a
    // restored state gave stands while the window is built and against the
    // state's monitor lines (keepsGivenFigure), as the average's does.
    if (const Variable *variable = channelVariable("VLED%1", channel)) {
        if (!std::isfinite(value))
            applet.followFigure(variable->name(), std::nullopt);
        else if (value >= variable->minimum() && value <= variable->maximum())
            applet.followFigure(variable->name(), double(value));
        showLedVoltageItem(channel);
        return;
    }
    applet.showText(name("leBCK%1VLED", channel), shown);
}

// Where the channel has an LED voltage item, the Application page's
// read-out shows the item as its get answers it: the monitor's figure, or
// one given that stands against it.
void Buck32Page::showLedVoltageItem(int channel)
{
    const Variable *variable = channelVariable("VLED%1", channel);
    if (!variable)
        return;
    const QString shown = applet.figureFields().isWithheld(variable->name())
                              ? FigureText::noValue()
                              : BuckConversions::voltText(float(variable->value()));
    applet.showText(name("leBCK%1VLED", channel), shown);
}

void Buck32Page::showInputVoltage(int channel)
{
    using namespace BuckConversions;
    if (!widgets(channel).inputVoltage)
        return;
    const QString monitor = name("VIN%1", channel);
    applet.showText(name("leVIN%1_V", channel), applet.monitorKnown(monitor)
                                                    ? voltText(volts(double(applet.field(monitor)), VinScale))
                                                    : FigureText::noValue());
}

void Buck32Page::showRangedVoltage(int channel, const char *kind)
{
    using namespace BuckConversions;
    const QString monitor = QStringLiteral("VLED%1%2").arg(channel).arg(QLatin1String(kind));
    const float scale = vledScale(applet.field(name("VLED%1_RNG", channel)));
    applet.showText(QStringLiteral("le%1_V").arg(monitor),
                    applet.monitorKnown(monitor) ? voltText(volts(double(applet.field(monitor)), scale))
                                                 : FigureText::noValue());
}

void Buck32Page::showMonitor(const QString &field)
{
    for (int n = 1; n <= buckChannels(); ++n) {
        const BuckWidgets &w = widgets(n);
        if (field == name("VLED%1", n))
            applet.figureInputs().tell(name("VLED%1 known", n), ledVoltageKnown(n) ? 1 : 0);
        else if (field == name("VIN%1", n))
            showInputVoltage(n);
        else if (field == name("VLED%1ON", n) && w.ledVoltageOn)
            showRangedVoltage(n, "ON");
        else if (field == name("VLED%1OFF", n) && w.ledVoltageOff)
            showRangedVoltage(n, "OFF");
    }
}

// From the code the model holds, never the code edit's text (a refused
// code is not the chip's setting): it follows every new code, typed, turned
// on the dial, read or given.
double Buck32Page::averageSetting(int channel) const
{
    const double code = double(applet.field(name("BUCK%1_IAVG", channel)));
    // One figure, to the 0.1 mA the setting shows, in both read-outs and
    // the variable: the status group's Iaverage reads as the setting does.
    const float exact = averageCurrent(code, applet.field(name("BUCK%1_IRNG", channel)));
    return std::isfinite(exact) ? std::round(double(exact) * 10) / 10 : double(exact);
}

// The status group's Iaverage is the setting's figure unless a value was
// given from outside (the pipe, a restored state) that stands against it:
// then its label says so, and so does its description for assistive tools.
void Buck32Page::showAverageGiven(int channel)
{
    auto *field = applet.findChild<QLineEdit *>(name("leIAVERAGE%1", channel) + buck.suffix);
    QLabel *label = FieldLabel::beside(field);
    const Variable *average = channelVariable("IAVERAGE%1", channel);
    if (!label || !average)
        return;
    const bool given = !applet.figureFields().isWithheld(average->name()) && average->value() != averageSetting(channel);
    // The form's own text, kept once.
    const char *plain = "textWhenNotGiven";
    if (!label->property(plain).isValid())
        label->setProperty(plain, label->text());
    const QString text = label->property(plain).toString();
    label->setText(given ? tr("%1, given").arg(text) : text);
    field->setAccessibleDescription(given ? tr("Given from outside; the code sets %1")
                                                .arg(BuckConversions::milliampereText(float(averageSetting(channel))))
                                          : CustomControls::UniversalControl::plainTip(field->toolTip()));
}

double Buck32Page::showAverageCurrent(int channel)
{
    using namespace BuckConversions;
    const double current = averageSetting(channel);
    const QString shown = milliampereText(float(current));
    applet.showText(name("leBUCK%1_IAVG_I", channel), shown);
    applet.showText(name("le_BUCK%1CURRENT", channel), shown);
    return current;
}

// The status group's "Iaverage" field shows the variable: "-" for a channel
// switched off; a code with no current leaves the figure it holds. A figure
// the pipe or a restored state gave stands while the window is built and
// against the state's codes (followFigure).
void Buck32Page::workOutAverage(int channel)
{
    const double current = showAverageCurrent(channel);
    const Variable *variable = channelVariable("IAVERAGE%1", channel);
    if (!variable)
        return;
    if (applet.field(name("BUCK%1_EN", channel)) == 0)
        applet.followFigure(variable->name(), std::nullopt);
    else if (std::isfinite(current))
        applet.followFigure(variable->name(), current);
    showAverageGiven(channel);
}

void Buck32Page::takeRange(int channel, int index)
{
    if (index < 0)
        return;
    applet.setField(name("BUCK%1_IRNG", channel), uint(index));
    showAverageCurrent(channel);
}

// The mode's switch position (and voltage-mode box) stand for the mode
// field themselves (Map32Applet::addMirrorStep); with a voltage mode the
// switch's frame is disabled while the field holds it.
void Buck32Page::followMode(int channel, int index)
{
    if (buck.voltageMode)
        followVoltageMode(channel, index);
}

// What follows a channel's fields in the model, however they changed (a
// click, a read, the pipe, a copy): the figures and read-outs declared
// from them (the average, the LED voltage and its range's read-outs, the
// mode's position, the frequency) follow the fields that changed. A new
// code of a monitor reaches its read-outs as the monitor's change
// (showMonitor).
void Buck32Page::followModel()
{
    applet.figureInputs().itemWritten(applet.mapRegister().name());
}

void Buck32Page::writeEnable(int channel, bool checked)
{
    writeField(name("BUCK%1_EN", channel), checked ? 1 : 0, buck.enableAddress);
}

void Buck32Page::writeFrequency(int channel, int index)
{
    if (index < 0)
        return;
    writeField(name("BUCK%1_FREQ", channel), uint(index), addresses(channel).frequency);
}

// The frequency the model holds; code 0 switches the frequency regulation
// off (no table frequency), and a channel switched off runs at none. A form
// without the channel's frequency box shows no frequency there.
void Buck32Page::showFrequency(int channel)
{
    if (!widgets(channel).frequency)
        return;
    const bool on = applet.field(name("BUCK%1_EN", channel)) != 0;
    const int code = int(applet.field(name("BUCK%1_FREQ", channel)));
    const QString frequency = code == 0 ? QStringLiteral("OFF") : QString::number(BuckChoices::frequencyOfCode(code));
    applet.showText(name("leFREQ%1", channel) + buck.suffix + QStringLiteral("_2"),
                    on ? frequency : FigureText::noValue());
}

void Buck32Page::writeRange(int channel, int index)
{
    if (index < 0)
        return;
    writeField(name("BUCK%1_IRNG", channel), uint(index), addresses(channel).current);
    showAverageCurrent(channel);
}

// The dimming duty's box: each value the user steps or types to, and the
// one leaving it applies, unless the field holds it already; Return writes
// the box's value also when the field holds it.
void Buck32Page::writeDimDuty(int channel, int value, Unchanged unchanged)
{
    const QString duty = name("BUCK%1_DIM_DUTY", channel);
    if (unchanged == Unchanged::Write || uint(value) != applet.field(duty))
        writeField(duty, uint(value), addresses(channel).dimming);
}

// The four-range spin box: as the dimming duty, and the current of the
// range the chip holds is shown.
void Buck32Page::writeRangeCode(int channel, int value, Unchanged unchanged)
{
    const QString range = name("BUCK%1_IRNG", channel);
    if (unchanged == Unchanged::Skip && uint(value) == applet.field(range))
        return;
    writeField(range, uint(value), addresses(channel).current);
    showAverageCurrent(channel);
}

// The user's click on the mode switch sets the mode variable and the
// LEDCTRL mode field and writes it; a mode the chip refuses goes back in
// both.
void Buck32Page::switchMode(int channel)
{
    const CustomControls::MySwitch *modeSwitch = widgets(channel).modeSwitch;
    if (applet.puttingBack())
        return;
    if (auto *frame = applet.findChild<QWidget *>(name("frameLEDCTRL%1", channel)))
        frame->setEnabled(true);
    Variable *modeVariable = channelVariable("BCK%1MD", channel);
    if (!modeVariable)
        return;
    const qint32 state = modeSwitch->currentState();
    if (state >= 0 && state <= 2)
        modeVariable->setValue(int(state));
    writeMode(channel, *modeVariable);
}

// With a voltage mode: mode 2 checks the voltage-mode box and disables the
// switch's frame; the other modes take the switch's positions 0, 1 and 2
// (mode 3).
void Buck32Page::followVoltageMode(int channel, int index)
{
    if (index < 0)
        return;
    applet.setFormProperty(name("frameLEDCTRL%1", channel), "enabled", index != 2);
}

// The user's click on the voltage-mode box or the switch: a checked box is
// mode 2 whatever the switch shows; otherwise the switch's position 0, 1
// or 2 is mode 0, 1 or 3. The mode goes to its field and its address, as
// switchMode's.
void Buck32Page::switchVoltageMode(int channel)
{
    const BuckWidgets &w = widgets(channel);
    if (applet.puttingBack())
        return;
    Variable *modeVariable = channelVariable("BCK%1MD", channel);
    if (!modeVariable)
        return;
    auto *frame = applet.findChild<QWidget *>(name("frameLEDCTRL%1", channel));
    if (w.voltageMode && w.voltageMode->isChecked()) {
        modeVariable->setValue(2);
        if (frame)
            frame->setEnabled(false);
    } else {
        if (frame)
            frame->setEnabled(true);
        static const int modeOfPosition[] = { 0, 1, 3 };
        const qint32 state = w.modeSwitch ? w.modeSwitch->currentState() : -1;
        if (state >= 0 && state <= 2)
            modeVariable->setValue(modeOfPosition[state]);
    }
    writeMode(channel, *modeVariable);
}

// The mode variable's value into the LEDCTRL mode field and its address;
// after a failed write the variable takes the mode the model holds again,
// and so do the voltage-mode box, the switch and the frame, which the
// user's action moved (the field's box may not change, and then does not
// bring them back).
void Buck32Page::writeMode(int channel, Variable &modeVariable)
{
    const QString mode = name("LEDCTRL%1_MD", channel);
    if (!writeField(mode, uint(int(modeVariable.value())), addresses(channel).dimming)) {
        modeVariable.setValue(int(applet.field(mode)));
        applet.slot_updateControls(modeVariable);
        followMode(channel, int(applet.field(mode)));
    }
    applet.slot_updateControls(applet.mapRegister());
}
