#include "chips/common/PeakBuckPage.h"

#include <QComboBox>
#include <QDial>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QSlider>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "chips/common/BoardParts.h"
#include "chips/common/BuckTiming.h"
#include "chips/common/ChipLog.h"
#include "chips/common/CoilSwing.h"
#include "chips/common/FigureInputs.h"
#include "chips/common/FigureText.h"
#include "chips/common/LimitStyle.h"
#include "chips/common/Word16Applet.h"
#include "model/Register.h"
#include "model/Variable.h"

namespace {

// A missing input edit gives no value.
double valueOf(const QLineEdit *edit)
{
    return edit ? ChipApplet::fieldValue(edit) : std::numeric_limits<double>::quiet_NaN();
}

QString textOf(const QLineEdit *edit)
{
    return edit ? edit->text() : QString();
}

void show(QLineEdit *edit, const QString &text)
{
    if (edit)
        edit->setText(text);
}

QString numbered(const QString &pattern, int number)
{
    return pattern.arg(number);
}

// The page's named inputs (FigureInputs): a channel's ("coil 1") and the
// page's ("VBOOST").
QString channelInput(const char *name, int channel)
{
    return QString::fromLatin1(name).arg(channel + 1);
}

QString registerOf(const QString &field)
{
    return field.left(field.indexOf(u'['));
}

// The applet's page, none while its window is not built: a follower that
// only moves the page's controls does nothing then.
PeakBuckPage *pageOf(ChipApplet &applet)
{
    return applet.findChild<PeakBuckPage *>(QString(), Qt::FindDirectChildrenOnly);
}

// A field's value in the model; 0 for a field of no register.
uint fieldOf(const ChipApplet &applet, const QString &field)
{
    Register *reg = applet.register_(registerOf(field));
    return reg ? reg->value(field) : 0;
}

} // namespace

PeakBuckPage::ChannelItems PeakBuckPage::channelItems(const QString &suffix, int channel)
{
    const QString n = QString::number(channel);
    ChannelItems c;
    c.peak = QStringLiteral("IPEAK") + n + suffix;
    c.rippleCurrent = QStringLiteral("IRIPPLE") + n + suffix;
    c.average = QStringLiteral("IAVERAGE") + n + suffix;
    c.thresholdRegister = QStringLiteral("REG0") + n + suffix;
    c.thresholdAddress = quint32(channel);
    return c;
}

void PeakBuckPage::prepareApplet(ChipApplet &applet, const Layout &layout)
{
    enterAverages(applet, layout);
    // A channel switched off, or one the board does not have, runs at no
    // working point: its average takes no value from outside.
    const auto shared = std::make_shared<const Layout>(layout);
    for (int i = 0; i < layout.channels.size(); ++i) {
        applet.figureFields().addRunning(layout.channels.at(i).average, [&applet, shared, i] {
            const ChannelItems &c = shared->channels.at(i);
            if (!onTheBoard(applet, c))
                return QStringLiteral("the board has no channel %1, so it has no average current").arg(i + 1);
            return fieldMode(applet, *shared, c) == BuckTiming::Disabled
                ? QStringLiteral("channel %1 is switched off, so it has no average current").arg(i + 1)
                : QString();
        });
    }
    followPeakSettings(applet, layout);
    followCodes(applet, layout);
    for (const ChannelItems &c : layout.channels) {
        for (const QString &current : { c.peak, c.rippleCurrent }) {
            QObject::connect(applet.variable(current), &Variable::signal_updateSet, &applet, [&applet] {
                if (!applet.windowBuilt())
                    applet.ensureWindow();
            });
        }
    }
}

void PeakBuckPage::enterAverages(ChipApplet &applet, const Layout &layout)
{
    const auto field = [&applet](const QString &name) {
        Register *reg = applet.register_(name.left(name.indexOf(u'[')));
        return reg && reg->value(name) != 0;
    };
    for (int i = 0; i < layout.channels.size(); ++i) {
        const ChannelItems &c = layout.channels.at(i);
        // The mode the channel starts in, as its fields give it (or its
        // mode without a box): a channel switched off has no average, and
        // only a running synchronous channel with reverse current never
        // stops at zero.
        const bool enabled = c.enableField.isEmpty() || field(c.enableField);
        const bool reverseCurrent = enabled
            && (c.lowSideField.isEmpty() ? layout.modeWithoutBox == BuckTiming::SyncRev
                                         : field(c.lowSideField) && field(c.noZeroCurrentField));
        const bool stops = CurrentWave::peakRegulatedStops(applet.variable(c.peak)->value(),
                                                           applet.variable(c.rippleCurrent)->value(), reverseCurrent);
        applet.figureFields().add(c.average, numbered(layout.widgets.averageEdit, i + 1), enabled && !stops);
        // In whole mA cut toward zero, as the field's control and the bound
        // edits show a number; an average below 1 mA (a current stopping at
        // zero) with the digits it needs.
        applet.figureFields().showAsFigure(c.average, 0);
    }
}

PeakBuckPage::PeakBuckPage(Word16Applet &owner, const Layout &pageLayout)
    : QObject(&owner)
    , applet(owner)
    , layout(pageLayout)
    , chan(std::size_t(pageLayout.channels.size()))
{
    const PageNames &p = layout.page;
    vboost = edit(p.vboost);
    junction = edit(p.junction);
    junctionMax = edit(p.junctionMax);
    chipLosses = edit(p.chipLosses);
    totalLosses = edit(p.totalLosses);
    totalLossesMax = edit(p.totalLossesMax);
    efficiency = edit(p.efficiency);
    schematic = applet.findChild<QWidget *>(p.schematic);

    for (int i = 0; i < channelCount(); ++i) {
        Channel &c = chan[std::size_t(i)];
        c.items = layout.channels.at(i);
        findChannel(c, i + 1);
        connectChannel(i);
    }
    enterAverages(applet, layout);
    followPeakSettings(applet, layout);
    followCodes(applet, layout);
    applet.figureFields().attach();
    if (vboost) {
        connect(vboost, &QLineEdit::textChanged, this, [this] { tellField(QStringLiteral("VBOOST"), vboost); });
        connect(vboost, &QLineEdit::editingFinished, this, &PeakBuckPage::clampBoostVoltage);
    }
    if (junction)
        connect(junction, &QLineEdit::textChanged, this, [this] { tellField(QStringLiteral("junction"), junction); });
    // The times the form's start values stand for.
    for (Channel &c : chan) {
        BuckTiming::Inputs in;
        in.vboost = valueOf(vboost);
        in.vled = valueOf(c.vled);
        in.inductance = valueOf(c.inductance);
        in.offConstant = valueOf(c.offConstant);
        in.mode = modeOf(int(&c - chan.data()));
        in.ipeak = applet.variable(c.items.peak)->value();
        in.iripple = applet.variable(c.items.rippleCurrent)->value();
        const BuckTiming::Result r = BuckTiming::compute(in);
        c.offTime = r.offTime;
        c.onTime = r.onTime;
        c.timingValid = r.valid;
    }
    for (int i = 0; i < channelCount(); ++i)
        showPeakSetting(i);
    // The page's inputs as the form starts them, the figures standing as
    // worked out from them; the board's parts at their defaults until a
    // board's are read.
    FigureInputs &inputs = applet.figureInputs();
    inputs.start(QStringLiteral("diode"), layout.lossDefaults.diodeVoltage);
    inputs.start(QStringLiteral("VBOOST"), valueOf(vboost));
    inputs.start(QStringLiteral("junction"), valueOf(junction));
    for (int i = 0; i < channelCount(); ++i) {
        const Channel &c = chan[std::size_t(i)];
        inputs.start(channelInput("DCR %1", i), layout.lossDefaults.dcr);
        inputs.start(channelInput("RDSon %1", i), layout.lossDefaults.rdson);
        inputs.start(channelInput("coil %1", i), valueOf(c.inductance));
        inputs.start(channelInput("VLED %1", i), valueOf(c.vled));
        inputs.start(channelInput("off constant %1", i), valueOf(c.offConstant));
    }
}

QLineEdit *PeakBuckPage::edit(const QString &name) const
{
    return name.isEmpty() ? nullptr : applet.findChild<QLineEdit *>(name);
}

void PeakBuckPage::findChannel(Channel &c, int number)
{
    const WidgetNames &n = layout.widgets;
    const auto line = [this, number](const QString &pattern) { return edit(numbered(pattern, number)); };
    c.vled = line(n.vled);
    c.inductance = line(n.inductance);
    c.offConstant = line(n.offConstant);
    c.frequency = line(n.frequency);
    c.range = line(n.range);
    c.threshold = line(n.threshold);
    c.rippleCode = line(n.rippleCode);
    c.conduction = line(n.conduction);
    c.switching = line(n.switching);
    c.coil = line(n.coil);
    c.external = line(n.external);
    c.average = line(n.averageEdit);
    c.mode = applet.findChild<QComboBox *>(numbered(n.mode, number));
    c.rangeBox = applet.findChild<QComboBox *>(numbered(n.rangeBox, number));
    c.dial = applet.findChild<QDial *>(numbered(n.dial, number));
    c.ripple = applet.findChild<QSlider *>(numbered(n.ripple, number));
    c.graph.setPlot(applet.findChild<QCustomPlot *>(numbered(n.plot, number)));
}

void PeakBuckPage::connectChannel(int i)
{
    const Channel &c = chan[std::size_t(i)];
    // The page's own fields tell the inputs they hold (declared in
    // followCodes); a text told again as it was reworks nothing.
    const auto tellOn = [this, i](QLineEdit *source, const char *name) {
        if (source)
            connect(source, &QLineEdit::textChanged, this,
                    [this, source, name = channelInput(name, i)] { tellField(name, source); });
    };
    tellOn(c.offConstant, "off constant %1");
    tellOn(c.vled, "VLED %1");
    tellOn(c.inductance, "coil %1");
    if (c.vled)
        connect(c.vled, &QLineEdit::editingFinished, this, &PeakBuckPage::clampBoostVoltage);
    if (c.dial) {
        connect(c.dial, &QDial::valueChanged, this, [this, i](int value) { peakDialChanged(i, value); });
        connect(c.dial, &QDial::sliderReleased, this, [this, i] { writePeakRegisters(i); });
    }
    if (c.rangeBox)
        connect(c.rangeBox, &QComboBox::currentIndexChanged, this, [this, i](int index) { rangeChanged(i, index); });
    if (c.ripple) {
        connect(c.ripple, &QSlider::valueChanged, this, [this, i](int value) { rippleSliderMoved(i, value); });
        connect(c.ripple, &QSlider::sliderReleased, this, [this, i] { rippleSliderReleased(i); });
    }
    if (c.rippleCode)
        connect(c.rippleCode, &QLineEdit::textEdited, this, [this, i](const QString &text) { rippleCodeTyped(i, text); });
    // The peak and ripple edits write their variables, whose followers
    // work the channel out (followCodes).
    if (c.mode)
        connect(c.mode, &QComboBox::currentIndexChanged, this, [this, i](int index) { modeChanged(i, index); });
}

void PeakBuckPage::setUp()
{
    for (Channel &c : chan)
        c.graph.setup();
    // The warning colours follow every change of a value or its limit.
    if (junction) {
        connect(junction, &QLineEdit::editingFinished, this, &PeakBuckPage::checkJunction, Qt::UniqueConnection);
        connect(junction, &QLineEdit::textChanged, this, &PeakBuckPage::checkJunction, Qt::UniqueConnection);
    }
    if (junctionMax)
        connect(junctionMax, &QLineEdit::textChanged, this, &PeakBuckPage::checkJunction, Qt::UniqueConnection);
    if (totalLosses) {
        connect(totalLosses, &QLineEdit::editingFinished, this, &PeakBuckPage::checkPower, Qt::UniqueConnection);
        connect(totalLosses, &QLineEdit::textChanged, this, &PeakBuckPage::checkPower, Qt::UniqueConnection);
    }
    if (totalLossesMax)
        connect(totalLossesMax, &QLineEdit::textChanged, this, &PeakBuckPage::checkPower, Qt::UniqueConnection);
    checkJunction();
    checkPower();
    // The form's start average stands only beside a current that stays
    // above zero.
    for (int i = 0; i < channelCount(); ++i)
        showWaveMean(i);
    // The codes and modes the model holds, whatever wrote them before the
    // window was built.
    showRippleCodes();
    decodeModes();
}

void PeakBuckPage::setBoardParts(const BoardParts &parts)
{
    // Each part tells its value: parts read again as they were rework
    // nothing, a new coil reworks its channel's ripple and what follows.
    FigureInputs &inputs = applet.figureInputs();
    for (int i = 0; i < channelCount(); ++i) {
        Channel &c = chan[std::size_t(i)];
        inputs.tell(channelInput("DCR %1", i), parts.dcr.value(i));
        inputs.tell(channelInput("RDSon %1", i), parts.rdson.value(i));
        show(c.inductance, QString::number(parts.inductors.value(i)));
    }
    inputs.tell(QStringLiteral("diode"), parts.diodeVoltage);
}

double PeakBuckPage::told(const QString &input) const
{
    return applet.figureInputs().input(input).value_or(std::numeric_limits<double>::quiet_NaN());
}

void PeakBuckPage::tellField(const QString &input, const QLineEdit *field)
{
    applet.figureInputs().tell(input, valueOf(field));
}

double PeakBuckPage::dcr(int channel) const
{
    return applet.figureInputs().input(channelInput("DCR %1", channel)).value_or(0);
}

double PeakBuckPage::diodeVoltage() const
{
    return applet.figureInputs().input(QStringLiteral("diode")).value_or(0);
}

void PeakBuckPage::checkJunction()
{
    if (junction && junctionMax)
        LimitStyle::apply(junction, junctionMax->text());
}

void PeakBuckPage::checkPower()
{
    if (totalLosses && totalLossesMax)
        LimitStyle::apply(totalLosses, totalLossesMax->text());
}

// ---------------------------------------------------------------------------
// Converter model: widgets in, pure models, texts out

double PeakBuckPage::variableValue(const QString &name) const
{
    return applet.get(name).toDouble();
}

bool PeakBuckPage::onTheBoard(const ChipApplet &applet, const ChannelItems &items)
{
    return items.boardInput.isEmpty() || applet.figureInputs().input(items.boardInput) != std::optional(0.0);
}

int PeakBuckPage::modeOf(const ChipApplet &applet, const Layout &layout, const ChannelItems &items)
{
    // A channel the board does not have runs at no working point, whatever
    // its enable bit says.
    if (!onTheBoard(applet, items))
        return BuckTiming::Disabled;
    return fieldMode(applet, layout, items);
}

int PeakBuckPage::fieldMode(const ChipApplet &applet, const Layout &layout, const ChannelItems &items)
{
    // From the model's fields, whatever wrote them (the box, the pipe, a
    // Read): the fields are the figures' declared inputs, the box only
    // shows them.
    if (!items.enableField.isEmpty() && fieldOf(applet, items.enableField) == 0)
        return BuckTiming::Disabled;
    if (items.lowSideField.isEmpty())
        return layout.modeWithoutBox;
    if (fieldOf(applet, items.lowSideField) == 0)
        return BuckTiming::Async;
    return !items.noZeroCurrentField.isEmpty() && fieldOf(applet, items.noZeroCurrentField) != 0 ? BuckTiming::SyncRev
                                                                                                   : BuckTiming::Sync;
}

int PeakBuckPage::modeOf(int channel) const
{
    return modeOf(applet, layout, chan[std::size_t(channel)].items);
}

void PeakBuckPage::calcOffTime(int channel)
{
    Channel &c = chan[std::size_t(channel)];
    c.offTime = BuckTiming::offTime(told(channelInput("off constant %1", channel)),
                                    told(channelInput("VLED %1", channel)));
}

void PeakBuckPage::calcOnTime(int channel)
{
    Channel &c = chan[std::size_t(channel)];
    const double current = BuckTiming::rampCurrent(modeOf(channel), variableValue(c.items.peak),
                                                   variableValue(c.items.rippleCurrent));
    c.onTime = BuckTiming::onTime(told(channelInput("coil %1", channel)), current, told(QStringLiteral("VBOOST")),
                                  told(channelInput("VLED %1", channel)));
}

BuckTiming::Result PeakBuckPage::workTimes(int channel)
{
    calcOffTime(channel);
    calcOnTime(channel);
    Channel &c = chan[std::size_t(channel)];
    BuckTiming::Inputs in;
    in.vboost = told(QStringLiteral("VBOOST"));
    in.vled = told(channelInput("VLED %1", channel));
    in.inductance = told(channelInput("coil %1", channel));
    const BuckTiming::Result r = BuckTiming::fromTimes(in, c.offTime, c.onTime);
    // A disabled channel does not switch: no frequency, losses or plot.
    c.timingValid = r.valid && modeOf(channel) != BuckTiming::Disabled;
    return r;
}

void PeakBuckPage::calcFrequency(int channel)
{
    const BuckTiming::Result r = workTimes(channel);
    const Channel &c = chan[std::size_t(channel)];
    show(c.frequency, c.timingValid ? r.frequencyText() : FigureText::noValue());
    // The losses count the average as it stands (worked out before them).
    calcLosses(channel);
    plotCurrent(channel);
}

void PeakBuckPage::calcLosses(int channel)
{
    const Channel &c = chan[std::size_t(channel)];
    BuckLosses::ChannelResult result;
    const std::optional<double> current = average(channel);
    if (c.timingValid && current && layout.losses) {
        BuckLosses::ChannelInputs in = layout.lossDefaults;
        in.range = modelField(c.items.rangeField);
        in.junction = told(QStringLiteral("junction"));
        in.vboost = told(QStringLiteral("VBOOST"));
        in.frequency = valueOf(c.frequency);
        in.offTime = c.offTime;
        in.onTime = c.onTime;
        in.ipeak = variableValue(c.items.peak);
        in.iripple = variableValue(c.items.rippleCurrent);
        in.iaverage = *current;
        in.mode = modeOf(channel);
        const FigureInputs &inputs = applet.figureInputs();
        in.dcr = inputs.input(channelInput("DCR %1", channel)).value_or(0);
        in.rdson = inputs.input(channelInput("RDSon %1", channel)).value_or(0);
        in.diodeVoltage = c.items.fixedDiodeVoltage ? *c.items.fixedDiodeVoltage
                                                    : inputs.input(QStringLiteral("diode")).value_or(0);
        result = BuckLosses::channel(*layout.losses, in);
    }
    show(c.conduction, result.conductionText());
    show(c.switching, result.switchingText());
    show(c.coil, result.coilText());
    show(c.external, result.externalText());
}

void PeakBuckPage::calcTotalLosses()
{
    if (!layout.losses)
        return;
    // The totals add up the channel values as shown; a dash is no value. A
    // disabled channel loses nothing and delivers nothing; with no channel
    // running there are no totals.
    const auto running = [this](int channel) {
        return channel < channelCount() && modeOf(channel) != BuckTiming::Disabled;
    };
    if (!running(0) && !running(1)) {
        show(chipLosses, FigureText::noValue());
        show(totalLosses, FigureText::noValue());
        show(efficiency, FigureText::noValue());
        return;
    }
    const auto shown = [this, &running](int channel) {
        BuckLosses::ChannelResult r;
        if (channel >= channelCount())
            return r;
        if (!running(channel))
            return BuckLosses::ChannelResult { 0, 0, 0, 0, true };
        const Channel &c = chan[std::size_t(channel)];
        bool ok[4];
        r.conduction = textOf(c.conduction).toDouble(&ok[0]);
        r.switching = textOf(c.switching).toDouble(&ok[1]);
        r.coil = textOf(c.coil).toDouble(&ok[2]);
        r.external = textOf(c.external).toDouble(&ok[3]);
        // A channel running without an average delivers no known power.
        r.valid = ok[0] && ok[1] && ok[2] && ok[3] && average(channel);
        return r;
    };
    const auto current = [this, &running](int channel) {
        return running(channel) ? average(channel).value_or(0) : 0.0;
    };
    // A channel that delivers nothing needs no LED voltage for it.
    const auto vled = [this, &running](int channel) {
        return running(channel) ? told(channelInput("VLED %1", channel)) : 0.0;
    };
    BuckLosses::TotalInputs in;
    in.channel1 = shown(0);
    in.channel2 = shown(1);
    in.mode1 = channelCount() > 0 ? modeOf(0) : 0;
    in.vled1 = vled(0);
    in.vled2 = vled(1);
    in.iaverage1 = current(0);
    in.iaverage2 = current(1);
    in.channel2Only = channel2Only();
    const BuckLosses::TotalResult t = BuckLosses::totals(*layout.losses, in);
    show(chipLosses, t.chipText());
    show(totalLosses, t.totalText());
    show(efficiency, t.efficiencyText());
}

bool PeakBuckPage::channel2Only() const
{
    if (!layout.singlePhaseRunsChannel2 || channelCount() < 2)
        return false;
    const FigureInputs &inputs = applet.figureInputs();
    return inputs.input(QStringLiteral("board valid")).value_or(0) != 0
        && inputs.input(QStringLiteral("phases")) == std::optional(0.0);
}

void PeakBuckPage::clampBoostVoltage()
{
    if (!vboost || channelCount() < 2)
        return;
    const std::optional<double> boost =
        BuckTiming::clampedBoost(valueOf(vboost), valueOf(chan[0].vled), valueOf(chan[1].vled));
    if (boost)
        vboost->setText(BuckTiming::boostText(*boost));
}

void PeakBuckPage::recalculate(int channel)
{
    calcFrequency(channel);
}

void PeakBuckPage::plotCurrent(int channel)
{
    Channel &c = chan[std::size_t(channel)];
    if (!c.graph.plot())
        return;
    const std::optional<double> current = average(channel);
    if (!c.timingValid || !current || !layout.wave) {
        c.graph.clear();
        return;
    }
    WaveInputs in;
    in.range = modelField(c.items.rangeField);
    in.onTime = c.onTime;
    in.offTime = c.offTime;
    in.ipeak = variableValue(c.items.peak);
    in.iripple = variableValue(c.items.rippleCurrent);
    in.iaverage = *current;
    in.mode = modeOf(channel);
    // The coil as the timing model reads it, so 4.7 uH is not taken as 0.
    in.inductance = told(channelInput("coil %1", channel));
    in.vled = told(channelInput("VLED %1", channel));
    c.graph.show(layout.wave(in));
}

void PeakBuckPage::updateSchematicImage()
{
    if (schematic && layout.schematicStyle)
        schematic->setStyleSheet(layout.schematicStyle(modeOf(0), channelCount() > 1 ? modeOf(1) : 0));
}

// ---------------------------------------------------------------------------
// Peak, ripple, range and mode controls

QString PeakBuckPage::dialField(const ChannelItems &items)
{
    return items.dialField.isEmpty() ? items.thresholdRegister + QStringLiteral("[]") : items.dialField;
}

uint PeakBuckPage::modelField(const QString &field) const
{
    return fieldOf(applet, field);
}

std::optional<PeakBuckPage::PeakSetting> PeakBuckPage::peakSetting(const ChipApplet &applet, const Layout &layout,
                                                                 const ChannelItems &items)
{
    const PeakSetting s { fieldOf(applet, items.thresholdField), fieldOf(applet, items.rangeField) };
    if (s.threshold > layout.thresholdMax || s.range > layout.rangeMax)
        return std::nullopt;
    return s;
}

void PeakBuckPage::followPeakSettings(ChipApplet &applet, const Layout &layout)
{
    const auto shared = std::make_shared<const Layout>(layout);
    for (int i = 0; i < layout.channels.size(); ++i) {
        const ChannelItems &items = layout.channels.at(i);
        // The dial, the range and threshold displays and the range box show
        // the codes after every write of their registers.
        const QString name = QStringLiteral("peak setting %1").arg(i + 1);
        QStringList shown { registerOf(items.thresholdField), registerOf(items.rangeField) };
        shown.removeDuplicates();
        for (const QString &reg : std::as_const(shown)) {
            applet.followItem(reg, name, [&applet, i] {
                if (auto *page = pageOf(applet))
                    page->showPeakSetting(i);
            });
        }
        // The peak current comes from the threshold and range codes: a new
        // code sets it, whatever road wrote it (a Read, the pipe, a register
        // file, a copy, a restored state that holds no peak of its own), as
        // the dial does, and a Write of the peak registers (or of the
        // layout's peakWriteRegisters) sets it from the codes it sent. A
        // peak given from outside stands until then. The ripple, average,
        // times, losses and plot follow the new peak (followCodes).
        QStringList writtenBy = shown + layout.peakWriteRegisters;
        writtenBy.removeDuplicates();
        applet.figureInputs().declare({ { items.peak }, { items.thresholdField, items.rangeField }, writtenBy,
                                        [&applet, shared, i] {
                                            const ChannelItems &c = shared->channels.at(i);
                                            const std::optional<PeakSetting> s = peakSetting(applet, *shared, c);
                                            if (!s)
                                                return;
                                            if (const std::optional<double> peak = shared->peakCurrent(s->threshold, s->range))
                                                applet.followFigure(c.peak, *peak);
                                        } });
    }
}

void PeakBuckPage::followCodes(ChipApplet &applet, const Layout &layout)
{
    // Only the page's controls follow: before the window is built there is
    // nothing to bring in line (setUp shows the model), and the window is
    // not built for them.
    const auto onPage = [&applet](void (PeakBuckPage::*show)()) {
        return [&applet, show] {
            if (auto *page = pageOf(applet))
                (page->*show)();
        };
    };
    QStringList offRegisters;
    QStringList modeRegisters;
    for (const ChannelItems &c : layout.channels) {
        if (!c.offField.isEmpty())
            offRegisters << registerOf(c.offField);
        // A channel with a mode box (its low-side field): the box shows
        // the enable, low-side and zero-current fields.
        if (!c.lowSideField.isEmpty()) {
            for (const QString &field : { c.enableField, c.lowSideField, c.noZeroCurrentField }) {
                if (!field.isEmpty())
                    modeRegisters << registerOf(field);
            }
        }
    }
    offRegisters.removeDuplicates();
    modeRegisters.removeDuplicates();
    // Named to run after the peak settings of the same register. Only the
    // codes, sliders and boxes follow here; what they feed is declared
    // below.
    for (const QString &reg : std::as_const(offRegisters))
        applet.followItem(reg, QStringLiteral("ripple codes"), onPage(&PeakBuckPage::showRippleCodes));
    for (const QString &reg : std::as_const(modeRegisters))
        applet.followItem(reg, QStringLiteral("mode boxes"), onPage(&PeakBuckPage::showModes));
    // What each channel's figures are worked out from, that channel's
    // only, whatever wrote it (the peak's codes, the pipe, a restored state,
    // the user's edit, the board's parts); the page works them out. A new
    // peak or ripple builds it (prepareApplet), and so does a new off-time
    // code.
    const auto shared = std::make_shared<const Layout>(layout);
    FigureInputs &inputs = applet.figureInputs();
    QStringList totalInputs;
    for (int i = 0; i < layout.channels.size(); ++i) {
        const ChannelItems &c = layout.channels.at(i);
        const QStringList modeFields = modeFieldsOf(c);
        const QString coil = channelInput("coil %1", i);
        const QString offConstant = channelInput("off constant %1", i);
        const QString vled = channelInput("VLED %1", i);
        QStringList rippleInputs { c.peak, offConstant, coil };
        if (!c.offField.isEmpty())
            rippleInputs << c.offField;
        // The mode counts for the ripple only where it can be synchronous
        // with reverse current (which lifts the ripple's cap at the peak).
        // Whether the board has the channel does not count for it.
        if (!c.lowSideField.isEmpty() || layout.modeWithoutBox == BuckTiming::SyncRev) {
            for (const QString &field : modeFields) {
                if (field != c.boardInput)
                    rippleInputs << field;
            }
        }
        // One ripple, kept in whole mA as the input that moved asks: a new
        // peak (or mode) first, then a new off-time, then a new coil.
        inputs.declare({ { c.rippleCurrent }, rippleInputs, {}, [&applet, i, c, offConstant, coil] {
                            const FigureInputs &in = applet.figureInputs();
                            const bool offMoved = (!c.offField.isEmpty() && in.changed(c.offField)) || in.changed(offConstant);
                            if (offMoved && !applet.windowBuilt())
                                applet.ensureWindow();
                            auto *page = pageOf(applet);
                            if (!page)
                                return;
                            const bool peakFirst = in.changed(c.peak) || !(offMoved || in.changed(coil));
                            page->applyRipple(i, peakFirst ? RippleSource::Peak
                                                 : offMoved ? RippleSource::OffConstant
                                                            : RippleSource::Coil);
                        } });
        // The average: none while the channel is switched off (its mode);
        // mid-way between valley and peak while the current stays above
        // zero (the peak, the ripple and the mode); where it stops at zero
        // the mean over the working point, which takes the coil, the
        // off-time constant and the voltages too.
        const QStringList swing = QStringList { c.peak, c.rippleCurrent } + modeFields;
        const QStringList workingPoint { coil, offConstant, vled, QStringLiteral("VBOOST") };
        inputs.declare({ { c.average }, swing + workingPoint, {}, [&applet, shared, i] { workAverage(applet, *shared, i); },
                         [&applet, shared, i, swing, modeFields, workingPoint] {
                             const ChannelItems &items = shared->channels.at(i);
                             if (modeOf(applet, *shared, items) == BuckTiming::Disabled)
                                 return modeFields;
                             return stopsAtZero(applet, *shared, items) ? swing + workingPoint : swing;
                         } });
        // The times, frequency, losses and plot follow the average as it
        // stands, with the board's parts, the junction and the range.
        QStringList losses = swing + workingPoint;
        losses << c.average << channelInput("DCR %1", i) << channelInput("RDSon %1", i)
               << QStringLiteral("junction");
        if (!c.rangeField.isEmpty())
            losses << c.rangeField;
        if (!c.fixedDiodeVoltage)
            losses << QStringLiteral("diode");
        inputs.declare({ { channelInput("frequency %1", i), channelInput("losses %1", i) }, losses, {}, [&applet, i] {
                            if (auto *page = pageOf(applet))
                                page->recalculate(i);
                        } });
        totalInputs << losses;
    }
    // The chip's totals add up the channels' losses and what they deliver;
    // where a single-phase board runs channel 2 alone, they take the
    // board's description too.
    if (layout.singlePhaseRunsChannel2)
        totalInputs << QStringLiteral("phases") << QStringLiteral("board valid");
    totalInputs.removeDuplicates();
    inputs.declare({ { QStringLiteral("totals") }, totalInputs, {}, [&applet] {
                        if (auto *page = pageOf(applet))
                            page->calcTotalLosses();
                    } });
}

QStringList PeakBuckPage::modeFieldsOf(const ChannelItems &c)
{
    QStringList fields;
    for (const QString &field : { c.enableField, c.lowSideField, c.noZeroCurrentField, c.boardInput }) {
        if (!field.isEmpty())
            fields << field;
    }
    return fields;
}

void PeakBuckPage::workAverage(ChipApplet &applet, const Layout &layout, int channel)
{
    const ChannelItems &c = layout.channels.at(channel);
    if (modeOf(applet, layout, c) == BuckTiming::Disabled) {
        applet.followFigure(c.average, std::nullopt);
        return;
    }
    // The working point is the page's: a new peak or ripple builds it
    // (prepareApplet), and so does a new off-time code.
    if (stopsAtZero(applet, layout, c)) {
        if (auto *page = pageOf(applet))
            page->showWaveMean(channel);
        return;
    }
    // An LED carries no current below zero: a mean below it (a reverse
    // current deeper than the peak) is no result. Kept within the
    // variable's limits like the ripple otherwise, so the average never
    // stays behind at an old value.
    const Variable *average = applet.variable(c.average);
    const double value = applet.variable(c.peak)->value() - 0.5 * applet.variable(c.rippleCurrent)->value();
    if (value < 0) {
        applet.followFigure(c.average, std::nullopt);
        return;
    }
    applet.followFigure(c.average, std::clamp(value, average->minimum(), average->maximum()));
}

bool PeakBuckPage::writeRegister(quint32 address)
{
    const Register *reg = applet.chipRegister(address);
    return reg && applet.spiWrite(address, reg->toUInt(true));
}

// The peak current and the displays follow the field the dial writes.
void PeakBuckPage::peakDialChanged(int channel, int value)
{
    applet.set(dialField(chan[std::size_t(channel)].items), uint(value));
}

void PeakBuckPage::writePeakRegisters(int channel)
{
    const ChannelItems &items = chan[std::size_t(channel)].items;
    // The range first: the threshold counts in the range it is written for.
    if (!items.rangeField.startsWith(items.thresholdRegister + u'['))
        writeRegister(layout.rangeAddress);
    writeRegister(items.thresholdAddress);
}

void PeakBuckPage::rangeChanged(int channel, int index)
{
    if (index < 0)
        return;
    // The threshold the model holds goes out with the new range; the peak
    // current and the displays follow the fields.
    const ChannelItems &items = chan[std::size_t(channel)].items;
    applet.set(dialField(items), modelField(items.thresholdField));
    applet.set(items.rangeField, uint(index));
    writePeakRegisters(channel);
}

void PeakBuckPage::showPeakSetting(int channel)
{
    const Channel &c = chan[std::size_t(channel)];
    const std::optional<PeakSetting> s = peakSetting(applet, layout, c.items);
    if (!s)
        return;
    show(c.range, QString::number(s->range));
    show(c.threshold, QString::number(s->threshold));
    // Showing the model is no choice of the user's: the box's and the
    // dial's own handlers would write the fields once more.
    if (c.rangeBox)
        ChipApplet::showChoice(c.rangeBox, int(s->range));
    if (c.dial) {
        const QSignalBlocker quiet(c.dial);
        c.dial->setSliderPosition(int(s->threshold));
        c.dial->setValue(int(s->threshold));
    }
}

void PeakBuckPage::showRippleCodes()
{
    for (const Channel &c : chan) {
        const uint code = modelField(c.items.offField);
        show(c.rippleCode, QString::number(code));
    }
    for (const Channel &c : chan) {
        if (c.ripple)
            c.ripple->setValue(int(modelField(c.items.offField)));
    }
}

void PeakBuckPage::rippleSliderMoved(int channel, int value)
{
    const Channel &c = chan[std::size_t(channel)];
    show(c.offConstant, layout.offConstantText(value));
    if (!c.rippleCode)
        return;
    bool ok = false;
    const uint shown = c.rippleCode->text().toUInt(&ok);
    if (!ok || (uint(value) & 0xFF) != shown)
        c.rippleCode->setText(QString::number(value));
}

void PeakBuckPage::rippleSliderReleased(int channel)
{
    const Channel &c = chan[std::size_t(channel)];
    applet.set(c.items.offField, uint(c.ripple->value()));
    writeRegister(layout.offAddress);
}

void PeakBuckPage::rippleCodeTyped(int channel, const QString &text)
{
    const Channel &c = chan[std::size_t(channel)];
    bool ok = false;
    const long long typed = text.toLongLong(&ok);
    if (!ok)
        return; // not a number: nothing reaches the field or the chip
    // A code wider than the field is kept within it, as the slider is.
    const long long top = (1LL << layout.offCodeBits) - 1;
    const uint code = uint(std::clamp(typed, 0LL, top));
    if (c.ripple)
        c.ripple->setValue(int(code));
    if (code != typed)
        c.rippleCode->setText(QString::number(code));
    applet.set(c.items.offField, code);
    writeRegister(layout.offAddress);
}

void PeakBuckPage::applyRipple(int channel, RippleSource source)
{
    const Channel &c = chan[std::size_t(channel)];
    const Variable *ripple = applet.variable(c.items.rippleCurrent);
    const ChannelItems::WholeRipple &whole = c.items.wholeRipple;
    const bool wholeMilliamps = (source == RippleSource::Peak && whole.onPeak)
                                || (source == RippleSource::OffConstant && whole.onOffConstant)
                                || (source == RippleSource::Coil && whole.onCoil);
    const BuckTiming::RippleUpdate u =
        BuckTiming::rippleUpdate(told(channelInput("off constant %1", channel)), told(channelInput("coil %1", channel)),
                                 fieldMode(applet, layout, c.items),
                                 variableValue(c.items.peak), ripple->minimum(), ripple->maximum(),
                                 wholeMilliamps);
    // A ripple that changes works the average out again (its declared
    // inputs); without a finite ripple (no coil value) the ripple stays.
    if (u.action != BuckTiming::RippleUpdate::Skip)
        applet.followFigure(c.items.rippleCurrent, u.ripple);
}

std::optional<double> PeakBuckPage::average(int channel) const
{
    const QString &item = chan[std::size_t(channel)].items.average;
    if (applet.figureFields().isWithheld(item))
        return std::nullopt;
    return variableValue(item);
}

bool PeakBuckPage::stopsAtZero(const ChipApplet &applet, const Layout &layout, const ChannelItems &c)
{
    return CurrentWave::peakRegulatedStops(applet.variable(c.peak)->value(), applet.variable(c.rippleCurrent)->value(),
                                           modeOf(applet, layout, c) == BuckTiming::SyncRev);
}

bool PeakBuckPage::stopsAtZero(int channel) const
{
    return stopsAtZero(applet, layout, chan[std::size_t(channel)].items);
}

void PeakBuckPage::showWaveMean(int channel)
{
    if (!stopsAtZero(channel))
        return;
    workTimes(channel);
    applet.followFigure(chan[std::size_t(channel)].items.average, waveMean(channel));
}

std::optional<double> PeakBuckPage::waveMean(int channel) const
{
    const Channel &c = chan[std::size_t(channel)];
    if (!c.timingValid || modeOf(channel) == BuckTiming::Disabled)
        return std::nullopt;
    // The wave rises from zero to its whole-mA peak in the page's on-time
    // and falls back to zero at the LED voltage within the off-time.
    const double peak = CurrentWave::wholeMilliamps(variableValue(c.items.peak));
    const std::optional<CoilSwing::Swing> swing = CoilSwing::atPeak(peak, peak);
    std::optional<CoilSwing::Times> times =
        swing ? CoilSwing::times(*swing, told(channelInput("coil %1", channel)), told(QStringLiteral("VBOOST")),
                                 told(channelInput("VLED %1", channel)))
              : std::nullopt;
    if (!times)
        return std::nullopt;
    times->onTime = c.onTime;
    return CoilSwing::mean(*swing, *times, c.offTime);
}

void PeakBuckPage::modeChanged(int channel, int index)
{
    if (channel == 0)
        qCDebug(lcChip) << "index changed";
    const ChannelItems &items = chan[std::size_t(channel)].items;
    if (index >= 0 && index <= 3) {
        const uint lowSide = index >= 2;
        const uint noZeroCurrent = index == 3;
        const uint enabled = index >= 1;
        applet.set(items.lowSideField, lowSide);
        applet.set(items.noZeroCurrentField, noZeroCurrent);
        writeRegister(layout.modeAddress);
        applet.set(items.enableField, enabled);
        if (!items.sharedEnableField.isEmpty())
            applet.set(items.sharedEnableField, enabled ? items.sharedEnableValue : 0u);
        // The fields are the channel's declared inputs: their sets
        // worked its figures out.
        writeRegister(layout.enableAddress);
    }
    updateSchematicImage();
}

// From the last channel to the first, each box without its handler; each
// channel is worked out again in its mode (a disabled one shows nothing).
void PeakBuckPage::decodeModes()
{
    showModes();
    for (int i = channelCount() - 1; i >= 0; --i) {
        if (chan[std::size_t(i)].mode)
            recalculate(i);
    }
    calcTotalLosses();
}

void PeakBuckPage::showModes()
{
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    for (const Channel &c : chan)
        blocks.push_back(std::make_unique<QSignalBlocker>(c.mode));
    const auto decode = [](bool enabled, bool noZeroCurrent, bool lowSide) {
        if (!enabled)
            return 0;
        if (noZeroCurrent && lowSide)
            return 3;
        return lowSide ? 2 : 1;
    };
    for (int i = channelCount() - 1; i >= 0; --i) {
        const Channel &c = chan[std::size_t(i)];
        if (!c.mode)
            continue;
        c.mode->setCurrentIndex(decode(modelField(c.items.enableField) != 0,
                                       modelField(c.items.noZeroCurrentField) != 0,
                                       modelField(c.items.lowSideField) != 0));
    }
    updateSchematicImage();
}
