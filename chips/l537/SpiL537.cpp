#include "chips/l537/SpiL537.h"

#include "chips/common/UserAction.h"

#include "ui_SpiL537.h"

#include "chips/common/ChipLog.h"
#include "chips/common/FigureInputs.h"
#include "chips/common/FigureText.h"
#include "controls/EngineeringText.h"
#include "controls/RealEdit.h"
#include "chips/l537/L537Tables.h"
#include "link/BoardEeprom.h"
#include "link/ChipLink.h"
#include "link/DeviceParams.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QSignalBlocker>
#include <QSlider>

#include <limits>

#include <qcustomplot.h>

namespace {

QString registerItem(quint32 address)
{
    return QStringLiteral("REG%1L537").arg(address, 2, 16, QLatin1Char('0')).toUpper();
}

QString writeCommand(quint32 address)
{
    return QStringLiteral("Write") + registerItem(address);
}

// The number a field's text holds (engineering notation taken); nothing for
// a text that is not one.
std::optional<double> number(const QString &text)
{
    const CustomControls::EngineeringText::Reading reading = CustomControls::EngineeringText::parseField(text);
    if (!reading.ok || !std::isfinite(reading.value))
        return std::nullopt;
    return reading.value;
}

QString channelName(int channel, const char *pattern)
{
    return QString::fromLatin1(pattern).arg(channel + 1);
}

} // namespace

SpiL537::SpiL537(QWidget *parent)
    : Word16Applet(parent)
{
    setWindowTitle(tr("KXL40537 - BUCK-BOOST"));
    fixedHeight = true;
    fixedWidth = true;
    Word16Applet::WordOptions options;
    options.writeRepeat = 2;
    options.dataTakesWholeWord = true;
    setWordOptions(options);
    buildModel();
    buildSyncSteps();
    buildCommands();
}

SpiL537::~SpiL537() = default;

void SpiL537::buildModel()
{
    makeModel(L537Tables::table());
    // The current fields show the variable's value, or "-" while the
    // channel has no such figure and nothing wrote the variable since. The
    // peak and ripple start at the figures of the page's start settings;
    // the average has none until the channel is worked out and switched on.
    const auto enter = [this](const QString &item, bool given) {
        figureFields().add(item, QStringLiteral("le") + item, given);
    };
    for (int c = 0; c < 2; ++c) {
        enter(channelName(c, "IPEAK%1L537"), true);
        enter(channelName(c, "IRIPPLE%1L537"), true);
        enter(channelName(c, "IAVERAGE%1L537"), false);
        // A channel switched off carries no average, and takes none from
        // outside.
        figureFields().addRunning(channelName(c, "IAVERAGE%1L537"), [this, c] {
            return channelOn(c) ? QString()
                                : QStringLiteral("channel %1 is switched off, so it has no average current").arg(c + 1);
        });
    }
    for (const QString &name : tableNames(L537Tables::table(), 0, L537Tables::ChipRegisterCount))
        chipRegisters.append(register_(name));
    parts = *L537Tables::boardParts().defaults;
    // The page's start figures: the form's thresholds and ripple codes,
    // the default parts, no voltage measured yet.
    for (int c = 0; c < 2; ++c) {
        figureInputs().start(channelName(c, "threshold %1"), 136);
        figureInputs().start(channelName(c, "ripple code %1"), 0);
    }
    tellParts(L537Model::Parts::from(parts));
    declareFigures();
}

// What each figure of the page is worked out from. The page's thresholds
// and ripple codes ("threshold 1", "ripple code 1") are inputs of their
// own: they keep the form's start figures until their field changes or a
// Write sends it, or a control moves them; the measured voltages are typed
// or read, the board's parts taken or typed. A Write of a channel's
// threshold register or of the ripple register works that channel's
// figures out again as a whole.
void SpiL537::declareFigures()
{
    FigureInputs &inputs = figureInputs();
    for (int c = 0; c < 2; ++c) {
        inputs.declare({ { channelName(c, "threshold %1") }, { thresholdField(c) }, {}, [this, c] {
                            showThreshold(c, int(fieldValue(thresholdField(c))));
                        } });
        inputs.declare({ { channelName(c, "ripple code %1") }, { rippleField(c) }, {}, [this, c] {
                            moveRipple(c, int(fieldValue(rippleField(c))));
                        } });
    }
    inputs.declare({ { QStringLiteral("BoostVoltageL537") }, { QStringLiteral("REG03L537[6:0]") }, {}, [this] {
                        // A voltage outside the variable's limits is refused:
                        // it keeps its value.
                        followFigure(QStringLiteral("BoostVoltageL537"),
                                     L537Tables::boostVoltageFromCode(int(chipRegisters.at(0x03)->bitsValue(6, 0))));
                    } });
    QStringList boostInputs = QStringList { QStringLiteral("REG02L537[5]"), QStringLiteral("BOOSTCLKFreqL537"),
                                            QStringLiteral("VBOOST") }
        + boostPartInputs();
    for (int c = 0; c < 2; ++c) {
        const QString peak = channelName(c, "IPEAK%1L537");
        const QString ripple = channelName(c, "IRIPPLE%1L537");
        const QString average = channelName(c, "IAVERAGE%1L537");
        const QString threshold = channelName(c, "threshold %1");
        const QString rippleCode = channelName(c, "ripple code %1");
        const QStringList coil = buckPartInputs(c);
        const QString enable = c == 0 ? QStringLiteral("REG06L537[1]") : QStringLiteral("REG06L537[0]");
        const QString vled = channelName(c, "VLED%1");
        const QStringList written { registerItem(c == 0 ? 0x04 : 0x05), registerItem(0x06) };
        // The peak from the threshold and the sense resistor; the ripple
        // from the swing the threshold, the off-time code and the coil give.
        inputs.declare({ { peak }, QStringList { threshold } + coil, written, [this, c] { setPeak(c); } });
        inputs.declare({ { ripple }, QStringList { peak, threshold, rippleCode } + coil, written,
                         [this, c] { setRipple(c); } });
        // The average from the swing and, only where the current stops at
        // zero, the working point; a channel switched off has none.
        const QStringList swing = QStringList { peak, ripple, threshold, rippleCode, enable } + coil;
        const QStringList working = swing + QStringList { QStringLiteral("VBOOST"), vled };
        inputs.declare({ { average }, working, written, [this, c] { channelAverage(c); },
                         [this, c, enable, swing, working] {
                             if (!channelOn(c))
                                 return QStringList { enable };
                             const std::optional<CoilSwing::Swing> s = currentSwing(c);
                             return s && !s->continuous ? working : swing;
                         } });
        // The channel's losses and plot follow its average as it stands.
        inputs.declare({ { channelName(c, "losses %1") }, QStringList(working) << average, written,
                         [this, c] { channelLosses(c); } });
        boostInputs << working << average;
    }
    boostInputs.removeDuplicates();
    inputs.declare({ { QStringLiteral("boost losses") }, boostInputs, {}, [this] { boostLosses(); } });
}

void SpiL537::buildWindow()
{
    ui->setupUi(this);
    ui->tabWindow->setCurrentIndex(0);

    // The controls of register fields store their field and write the
    // register at once. The combo boxes and the booster enable box show the
    // model without their handlers (showControls): only a change the user
    // made writes.
    for (const L537Tables::PageControl &control : L537Tables::rewritingControls()) {
        const QString field = control.field;
        const quint32 address = control.address;
        const auto changed = [this, field, address](int value) {
            if (value >= 0 && uint(value) != chipRegisters.at(int(address))->value(field)) {
                sentFields.insert(field, uint(value));
                writeField(field, uint(value), address);
            }
        };
        if (auto *combo = findChild<QComboBox *>(control.widget))
            connect(combo, &QComboBox::currentIndexChanged, this, changed);
        else if (auto *check = findChild<QCheckBox *>(control.widget))
            connect(check, &QCheckBox::toggled, this, [changed](bool checked) { changed(checked ? 1 : 0); });
    }
    showControls();
    const auto box = [this](QCheckBox *check, const char *field, quint32 address) {
        connect(check, &QCheckBox::clicked, this, [this, field, address](bool checked) {
            asUserAction(*this, [&] { writeField(QLatin1String(field), checked, address); });
        });
    };
    box(ui->cbBOOSTSRC, "REG01L537[0]", 0x01);
    box(ui->cbBUCKEN1, "REG06L537[1]", 0x06);
    box(ui->cbBUCKEN2, "REG06L537[0]", 0x06);

    disablePwmWidgets();
    for (QLabel *indicator : { ui->lblCLK1, ui->lblCLK2, ui->lbBOOSTPWML537 })
        indicator->setStyleSheet(QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
    // Flag boxes show the chip's state but take no clicks.
    for (const QString &name : L537Tables::displayOnlyBoxes())
        if (QWidget *widget = findChild<QWidget *>(name))
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);

    graphs[0].setPlot(ui->plotCH1);
    graphs[1].setPlot(ui->plotCH2);
    for (CurrentGraph &graph : graphs)
        graph.setup();
    connectModelInputs();
    // The page shows the model from its first sight.
    const auto voltage = [](const std::optional<double> &volts) {
        return volts ? FigureText::fixed(*volts, 1) : FigureText::noValue();
    };
    const PageInputs page = pageInputs();
    const L537Model::Parts model = modelParts();
    for (int c = 0; c < 2; ++c) {
        showText(channelName(c, "leBUCK%1L537"), QString::number(page.threshold[c], 'f', 1));
        showText(channelName(c, "leVLED%1L537"), voltage(page.vled[c]));
        showText(channelName(c, "leRIPPLE%1L537"), QString::number(page.rippleCode[c]));
        showText(channelName(c, "leRIPPLE%1CurrentL537"),
                 QString::number(L537Model::offConstant(page.rippleCode[c]), 'f', 1));
        showText(channelName(c, "leBuckInd%1"), QString::number(model.buckInductance[c]));
        showText(channelName(c, "leBuckRSense%1L537"), QString::number(model.buckRSense[c]));
    }
    showText(QStringLiteral("leVBOOSTL537"), voltage(page.vboost));
    showText(QStringLiteral("leBoostInd"), QString::number(model.boostInductance, 'g', 6));
    showText(QStringLiteral("leBoostRSenseL537"), QString::number(model.boostRSense, 'g', 6));
    showLosses();
}

void SpiL537::connectModelInputs()
{
    // A field's text tells its input (a measured voltage typed in is taken
    // as read); a text that is not a number changes nothing, and the
    // number the input holds already reworks nothing.
    const auto follow = [this](QLineEdit *edit, const QString &name) {
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString &text) {
            if (const std::optional<double> value = number(text))
                figureInputs().tell(name, value);
        });
    };
    follow(ui->leVBOOSTL537, QStringLiteral("VBOOST"));
    follow(ui->leBoostInd, QStringLiteral("boost coil"));
    follow(ui->leBoostRSenseL537, QStringLiteral("boost sense"));
    const std::array<QLineEdit *, 2> vled { ui->leVLED1L537, ui->leVLED2L537 };
    const std::array<QLineEdit *, 2> rsense { ui->leBuckRSense1L537, ui->leBuckRSense2L537 };
    const std::array<QLineEdit *, 2> inductance { ui->leBuckInd1, ui->leBuckInd2 };
    const std::array<CustomControls::RealEdit *, 2> threshold { ui->leBUCK1L537, ui->leBUCK2L537 };
    const std::array<QDial *, 2> dial { ui->dialBUCK1, ui->dialBUCK2 };
    const std::array<QSlider *, 2> ripple { ui->hsRIPPLE1L537, ui->hsRIPPLE2L537 };
    const std::array<QLineEdit *, 2> rippleCode { ui->leRIPPLE1L537, ui->leRIPPLE2L537 };
    for (int c = 0; c < 2; ++c) {
        follow(vled[c], channelName(c, "VLED%1"));
        follow(rsense[c], channelName(c, "sense %1"));
        follow(inductance[c], channelName(c, "coil %1"));

        // A drag changes the model only; the release writes the register.
        // A threshold typed into the edit beside the dial is a position of
        // the dial: taken on Return or on leaving the field.
        connect(dial[c], &QDial::sliderMoved, this, [this, c](int code) { moveThreshold(c, code); });
        connect(dial[c], &QDial::sliderReleased, this, [this, c] { writeThreshold(c); });
        connect(threshold[c], &CustomControls::EditField::signal_activated, this, [this, c] { takeThreshold(c); });
        connect(ripple[c], &QSlider::sliderMoved, this, [this, c](int code) { moveRipple(c, code); });
        connect(ripple[c], &QSlider::sliderReleased, this, [this, c] { writeRipple(c); });
        // A typed code is kept within the slider's range, so slider, field
        // and chip agree.
        connect(rippleCode[c], &QLineEdit::textEdited, this, [this, c](const QString &text) {
            bool ok = false;
            const int code = text.toInt(&ok);
            if (!ok)
                return;
            moveRipple(c, std::clamp(code, 0, 15));
            writeRipple(c);
        });
    }
    connect(ui->dialBoostVoltage, &QDial::sliderMoved, this, [this](int code) {
        asUserAction(*this, [&] {
            // A voltage outside the variable's limits is refused: it keeps its value.
            set(QStringLiteral("BoostVoltageL537"), L537Tables::boostVoltageFromCode(code));
            set(QStringLiteral("REG03L537[6:0]"), code);
        });
    });
    connect(ui->dialBoostVoltage, &QDial::sliderReleased, this,
            [this] { asUserAction(*this, [this] { runCommands({ writeCommand(0x03) }); }); });
}

QString SpiL537::thresholdField(int channel)
{
    return registerItem(channel == 0 ? 0x04 : 0x05) + QStringLiteral("[7:0]");
}

void SpiL537::showThreshold(int channel, int code)
{
    // The channel works with the threshold as the page shows it.
    const QString text = QString::number(L537Tables::expCodeValue(code), 'f', 1);
    showText(channelName(channel, "leBUCK%1L537"), text);
    setFormProperty(channelName(channel, "dialBUCK%1"), "value", code);
    figureInputs().tell(channelName(channel, "threshold %1"), number(text).value_or(0));
}

void SpiL537::moveThreshold(int channel, int code)
{
    set(thresholdField(channel), code);
    showThreshold(channel, code);
}

void SpiL537::writeThreshold(int channel)
{
    runCommands({ writeCommand(channel == 0 ? 0x04 : 0x05) });
}

// Only text the user typed is taken: the figure the page shows stands for
// the code the model holds already. A text that is no number the edit
// refuses itself; a figure outside the codes' thresholds is refused alike.
void SpiL537::takeThreshold(int channel)
{
    auto *edit = findChild<CustomControls::RealEdit *>(channelName(channel, "leBUCK%1L537"));
    if (!edit || !edit->isModified())
        return;
    const std::optional<int> code = L537Tables::thresholdCode(edit->value());
    if (!code) {
        edit->showRefused();
        return;
    }
    moveThreshold(channel, *code);
    writeThreshold(channel);
}

void SpiL537::moveRipple(int channel, int code)
{
    showText(channelName(channel, "leRIPPLE%1L537"), QString::number(code));
    setFormProperty(channelName(channel, "hsRIPPLE%1L537"), "value", code);
    showText(channelName(channel, "leRIPPLE%1CurrentL537"), QString::number(L537Model::offConstant(code), 'f', 1));
    figureInputs().tell(channelName(channel, "ripple code %1"), code);
}

// The ripple code goes out with the whole register, without the write
// command's follow-up.
void SpiL537::writeRipple(int channel)
{
    set(channel == 0 ? QStringLiteral("REG06L537[9:6]") : QStringLiteral("REG06L537[5:2]"),
        uint(figureInputs().input(channelName(channel, "ripple code %1")).value_or(0)));
    spiWrite(0x06, chipRegisters.at(0x06)->toUInt(true));
}

bool SpiL537::init()
{
    addTableItems(L537Tables::table());
    return true;
}

QStringList SpiL537::replyRegisterNames() const
{
    return tableNames(L537Tables::table(), L537Tables::ChipRegisterCount, L537Tables::ReplyRegisterCount);
}

QString SpiL537::logPrefix() const
{
    return QStringLiteral("SpiL537");
}

QList<Register *> SpiL537::eepromRegisters() const
{
    return chipRegisters.mid(0, L537Tables::ControlRegisterCount);
}

int SpiL537::parameterBlockSize() const
{
    return DeviceParams::size(DeviceParams::BuckBoostLayout::L537);
}

void SpiL537::takeBoardParts(const BoardParts &taken)
{
    parts = taken;
    // Only a part that changed reworks what it feeds: parts read again as
    // they were rework nothing.
    const L537Model::Parts model = L537Model::Parts::from(taken);
    tellParts(model);
    for (int c = 0; c < 2; ++c) {
        showText(channelName(c, "leBuckInd%1"), QString::number(model.buckInductance[c]));
        showText(channelName(c, "leBuckRSense%1L537"), QString::number(model.buckRSense[c]));
    }
    showText(QStringLiteral("leBoostInd"), QString::number(model.boostInductance, 'g', 6));
    showText(QStringLiteral("leBoostRSenseL537"), QString::number(model.boostRSense, 'g', 6));
}

// As the page's fields show them, where it shows them: a field's own text
// tells the same value again.
void SpiL537::tellParts(const L537Model::Parts &model)
{
    FigureInputs &inputs = figureInputs();
    const auto shown = [](double value, char format = 'g', int precision = 6) {
        return number(QString::number(value, format, precision));
    };
    for (int c = 0; c < 2; ++c) {
        inputs.tell(channelName(c, "coil %1"), shown(model.buckInductance[c]));
        inputs.tell(channelName(c, "DCR %1"), model.buckDcr[c]);
        inputs.tell(channelName(c, "sense %1"), shown(model.buckRSense[c]));
    }
    inputs.tell(QStringLiteral("diode"), model.buckDiodeVoltage);
    inputs.tell(QStringLiteral("boost coil"), shown(model.boostInductance));
    inputs.tell(QStringLiteral("boost DCR"), model.boostDcr);
    inputs.tell(QStringLiteral("boost RDSon"), model.boostRdsOn);
    inputs.tell(QStringLiteral("boost sense"), shown(model.boostRSense));
    inputs.tell(QStringLiteral("boost diode"), model.boostDiodeVoltage);
}

QStringList SpiL537::buckPartInputs(int channel)
{
    return { channelName(channel, "coil %1"), channelName(channel, "DCR %1"), channelName(channel, "sense %1"),
             QStringLiteral("diode") };
}

QStringList SpiL537::boostPartInputs()
{
    return { QStringLiteral("boost coil"), QStringLiteral("boost DCR"), QStringLiteral("boost RDSon"),
             QStringLiteral("boost sense"), QStringLiteral("boost diode") };
}

double SpiL537::held(const QString &input) const
{
    return figureInputs().input(input).value_or(std::numeric_limits<double>::quiet_NaN());
}

L537Model::Parts SpiL537::partsIn(std::optional<int> channel, bool boost) const
{
    L537Model::Parts p;
    for (int c = 0; c < 2; ++c) {
        if (channel && *channel != c)
            continue;
        p.buckInductance[c] = held(channelName(c, "coil %1"));
        p.buckDcr[c] = held(channelName(c, "DCR %1"));
        p.buckRSense[c] = held(channelName(c, "sense %1"));
        p.buckDiodeVoltage = held(QStringLiteral("diode"));
    }
    if (boost) {
        p.boostInductance = held(QStringLiteral("boost coil"));
        p.boostDcr = held(QStringLiteral("boost DCR"));
        p.boostRdsOn = held(QStringLiteral("boost RDSon"));
        p.boostRSense = held(QStringLiteral("boost sense"));
        p.boostDiodeVoltage = held(QStringLiteral("boost diode"));
    }
    return p;
}

L537Model::Parts SpiL537::modelParts() const
{
    return partsIn(std::nullopt, true);
}

SpiL537::PageInputs SpiL537::pageInputs() const
{
    const FigureInputs &inputs = figureInputs();
    PageInputs page;
    page.vboost = inputs.input(QStringLiteral("VBOOST"));
    for (int c = 0; c < 2; ++c) {
        page.vled[c] = inputs.input(channelName(c, "VLED%1"));
        page.threshold[c] = held(channelName(c, "threshold %1"));
        page.rippleCode[c] = int(inputs.input(channelName(c, "ripple code %1")).value_or(0));
    }
    return page;
}

// ---------------------------------------------------------------------------
// The converter model

std::optional<double> SpiL537::heldFigure(const QString &item) const
{
    if (figureFields().isWithheld(item))
        return std::nullopt;
    return variable(item)->value();
}

std::optional<CoilSwing::Swing> SpiL537::swingOf(int channel) const
{
    return L537Model::channelSwing(partsIn(channel, false), channel, held(channelName(channel, "threshold %1")),
                                   L537Model::offConstant(int(held(channelName(channel, "ripple code %1")))));
}

// A value outside the variable's limits is refused: it keeps its value, and
// the channel's figures cannot be worked out from it. A restored state that
// holds a current shows the one it was saved with, as it shows every figure
// it holds (followFigure).
void SpiL537::setPeak(int channel)
{
    const double peakCurrent = L537Model::peakCurrent(held(channelName(channel, "threshold %1")),
                                                      held(channelName(channel, "sense %1")));
    followFigure(channelName(channel, "IPEAK%1L537"), std::isfinite(peakCurrent) ? std::optional(peakCurrent) : std::nullopt);
}

void SpiL537::setRipple(int channel)
{
    const std::optional<CoilSwing::Swing> swing = swingOf(channel);
    const bool peakTaken = heldFigure(channelName(channel, "IPEAK%1L537")).has_value();
    followFigure(channelName(channel, "IRIPPLE%1L537"), peakTaken && swing ? std::optional(swing->ripple) : std::nullopt);
}

bool SpiL537::channelOn(int channel) const
{
    return chipRegisters.at(0x06)->bitsValue(channel == 0 ? 1 : 0, channel == 0 ? 1 : 0) != 0;
}

bool SpiL537::boostOn() const
{
    return chipRegisters.at(0x02)->bitsValue(5, 5) != 0;
}

void SpiL537::showLosses()
{
    for (int c = 0; c < 2; ++c) {
        channelAverage(c);
        channelLosses(c);
    }
    boostLosses();
}

std::optional<CoilSwing::Swing> SpiL537::currentSwing(int c) const
{
    if (!heldFigure(channelName(c, "IPEAK%1L537")) || !heldFigure(channelName(c, "IRIPPLE%1L537")))
        return std::nullopt;
    return swingOf(c);
}

L537Model::BuckChannel SpiL537::workingPoint(int c, const CoilSwing::Swing &swing) const
{
    // The working point needs both voltages.
    const FigureInputs &inputs = figureInputs();
    const std::optional<double> vboost = inputs.input(QStringLiteral("VBOOST"));
    const std::optional<double> vled = inputs.input(channelName(c, "VLED%1"));
    if (!vboost || !vled)
        return {};
    L537Model::BuckInputs in;
    in.vboost = *vboost;
    in.vled = *vled;
    in.offConstant = L537Model::offConstant(int(held(channelName(c, "ripple code %1"))));
    in.swing = swing;
    return L537Model::buckChannel(partsIn(c, false), c, in);
}

// A channel switched off carries no average. While the current stays above
// zero the average is the swing's mean, which reads neither voltage; where
// it stops at zero it needs the working point. An LED carries no current
// below zero: a mean below it is no result.
void SpiL537::channelAverage(int c)
{
    std::optional<double> current;
    if (channelOn(c)) {
        if (const std::optional<CoilSwing::Swing> swing = currentSwing(c)) {
            if (swing->continuous) {
                current = L537Model::swingAverage(*swing);
            } else if (const L537Model::BuckChannel point = workingPoint(c, *swing); point.valid) {
                current = point.average;
            }
        }
    }
    if (current && *current < 0)
        current.reset();
    averageKnown[c] = current.has_value();
    followFigure(channelName(c, "IAVERAGE%1L537"), current);
}

std::optional<double> SpiL537::averageTaken(int c) const
{
    // A figure kept or given (a restored state's own, the pipe's) is the
    // one the losses take, beside a working point the settings give.
    if (!averageKnown[c])
        return std::nullopt;
    return heldFigure(channelName(c, "IAVERAGE%1L537"));
}

void SpiL537::channelLosses(int c)
{
    const auto figure = [](bool valid, double mw) { return valid ? FigureText::figure(mw, 1) : FigureText::noValue(); };
    const std::optional<double> average = averageTaken(c);
    swings[c] = currentSwing(c);
    channels[c] = swings[c] ? workingPoint(c, *swings[c]) : L537Model::BuckChannel {};
    L537Model::BuckLosses losses;
    const std::optional<double> vboost = figureInputs().input(QStringLiteral("VBOOST"));
    if (channelOn(c) && average && swings[c] && vboost)
        losses = L537Model::buckLosses(partsIn(c, false), c, channels[c], *vboost, *average, swings[c]->ripple);
    showText(channelName(c, "leIndBuck%1Loss"), figure(losses.valid, losses.inductor));
    showText(channelName(c, "leRSenseBuck%1Loss"), figure(losses.valid, losses.rsense));
    showText(channelName(c, "leDiodeBuck%1Loss"), figure(losses.valid, losses.diode));
    plot(c);
}

void SpiL537::boostLosses()
{
    // The boost stage carries the channels that are on: without the working
    // point and current of each, or with none on, it has none itself.
    L537Model::BoostLosses losses;
    const bool anyOn = channelOn(0) || channelOn(1);
    const FigureInputs &inputs = figureInputs();
    const std::optional<double> vboost = inputs.input(QStringLiteral("VBOOST"));
    bool loads = anyOn && boostOn() && vboost;
    L537Model::BoostInputs boost;
    boost.vboost = vboost.value_or(0);
    boost.frequency = variable(QStringLiteral("BOOSTCLKFreqL537"))->value() / 1000;
    for (int c = 0; c < 2; ++c) {
        if (!channelOn(c))
            continue;
        const std::optional<double> average = averageTaken(c);
        loads = loads && average && channels[c].valid;
        boost.vled[c] = inputs.input(channelName(c, "VLED%1")).value_or(0);
        boost.iaverage[c] = average.value_or(0);
    }
    if (loads)
        losses = L537Model::boostLosses(partsIn(std::nullopt, true), boost);
    // Each figure the estimate gives; a dash for one it has none for.
    showText(QStringLiteral("leIndLoss"), FigureText::figure(losses.inductor, 1));
    showText(QStringLiteral("leDiodeLoss"), FigureText::figure(losses.diode, 1));
    showText(QStringLiteral("leMOSFETLoss"), FigureText::figure(losses.mosfet, 1));
    showText(QStringLiteral("leRSensLoss"), FigureText::figure(losses.rsense, 1));
}

void SpiL537::plot(int channel)
{
    CurrentGraph &graph = graphs[channel];
    if (!graph.plot())
        return;
    if (!channels[channel].valid || !channelOn(channel)) {
        graph.clear();
        return;
    }
    graph.show(channels[channel].wave);
}

bool SpiL537::readAdc(const WordAdc::Reading &reading, const QString &name)
{
    if (!registerAdc().read(reading))
        return false;
    const uint count = chipRegisters.at(int(reading.address))->toUInt(true) & reading.countMask;
    if (count == 0)
        showText(reading.display, FigureText::noValue());
    // A reading the same as the last reworks nothing.
    if (!name.isEmpty())
        figureInputs().tell(name, count == 0 ? std::nullopt : number(fieldText(reading.display)));
    return true;
}

// ---------------------------------------------------------------------------
// Life cycle and sync

void SpiL537::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void SpiL537::buildSyncSteps()
{
    addSyncStep(QStringLiteral("ReadConfig"), [this] {
        qCDebug(lcChip) << "Read EEPROM config for KXL40537";
        readDeviceConfig();
        return true;
    });
    // The booster clock first, then the LEDCTRL outputs: the output rows'
    // set-up steps placed among the applet's own.
    const auto setUp = [this](const QString &item) {
        addSyncStep(item, [this, item] { return setUpOutputs(item); });
    };
    setUp(QStringLiteral("SetupBOOSTPWML537"));
    addSyncStep(QStringLiteral("BOOSTPWML537"), [this] { return driveBoostClock(); });
    setUp(QStringLiteral("PWM0"));
    setUp(QStringLiteral("PWM1"));
    setOutputChannels(L537Tables::outputChannels());
    // The mock-up link stands for a board without parameters: "*" takes the
    // defaults, "DevParam" alone reads nothing.
    addSyncStep(QStringLiteral("MockupDefaults"), [this] {
        if (mockupLink())
            presentBoardParts(*L537Tables::boardParts().defaults);
        return true;
    });
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (!mockupLink()) {
            qCDebug(lcChip) << "Read device data from EEPROM for KXL40537";
            readBoardParts(L537Tables::boardParts());
        }
        return true;
    });
    addSyncStep(QStringLiteral("RUNBOOST"), [this] { return runBoost(); });
    addSyncStep(QStringLiteral("LeaveDaisyChain"), [this] { return leaveDaisyChain(); });
    addSyncStep(QStringLiteral("Calc losses"), [this] {
        qCDebug(lcChip) << "Get read L537";
        // The readings tell what they changed.
        return runCommands({ QStringLiteral("adcALL") });
    });
}

bool SpiL537::driveBoostClock()
{
    qCDebug(lcChip) << "BOOSTPWML537";
    return driveClockRow(outputChannels().at(L537Tables::BoostClockRow),
                         variable(QStringLiteral("BOOSTPWML537"))->value() != 0);
}

// The chip's start-up: the booster and both bucks with fixed settings.
bool SpiL537::runBoost()
{
    qCDebug(lcChip) << "Run L537 boost";
    // Nothing goes out on a channel the applet does not hold.
    if (!channelValid())
        return false;
    for (const auto &[field, value] : L537Tables::startFields())
        set(field, value);
    QStringList writes;
    for (const quint32 address : L537Tables::startWrites())
        writes << writeCommand(address);
    const bool written = runCommands(writes);
    setFormProperty(QStringLiteral("tabWindow"), "currentIndex", 0);
    return written;
}

bool SpiL537::leaveDaisyChain()
{
    qCDebug(lcChip) << "Leave Daisy Chain L537";
    if (!channelValid())
        return false;
    set(QStringLiteral("REG00L537[9:0]"), 1023);
    const bool written = runCommands({ writeCommand(0x00) });
    set(QStringLiteral("REG00L537[9:0]"), 0);
    return written;
}

// ---------------------------------------------------------------------------
// Commands

void SpiL537::buildCommands()
{
    RegisterTable table = L537Tables::registerTable();
    // A measured voltage that feeds the model recalculates it.
    const auto adc = [this](const WordAdc::Reading &reading, const QString &name = QString()) {
        return [this, reading, name] { return readAdc(reading, name); };
    };
    // The measurement registers read as their ADC commands do. (The
    // Application page's flag boxes are bound to the flag registers' bits.)
    table.specialReads = {
        { 0x12, { QString(), adc(L537Tables::junctionReading()) } },
        { 0x13, { QString(), adc(L537Tables::vboostReading(), QStringLiteral("VBOOST")) } },
        { 0x14, { QString(), adc(L537Tables::vbatReading()) } },
    };
    // The page follows its registers on every road (followRegister). What
    // a Write does beyond that is its own: one that carries a new value of
    // a combo box's or the booster enable box's field sends its register
    // once more, as that control's own change does (a follower sends
    // nothing), and the thresholds and ripple codes it sends are the
    // page's inputs, also where they stand for other figures than the
    // page's start ones.
    for (quint32 a = 0x01; a <= 0x06; ++a)
        followItem(registerItem(a), QStringLiteral("page"), [this, a] { followRegister(a); });
    for (quint32 a = 0x01; a <= 0x03; ++a)
        table.writeFollowUps.insert(a, [this, a] { sendAgain(a); });
    addRegisterCommands(table);

    addCommand(QStringLiteral("Write2EEPROM"), QString(), [this] { return writeRegistersToEeprom(); });
    addCommand(QStringLiteral("Read4EEPROM"), QString(), [this] { return readRegistersFromEeprom(); });
    addCommand(QStringLiteral("EEPROMConfig"), QString(), [this] {
        sync(0, QStringLiteral("ReadConfig"));
        return config.valid;
    });
    addCommand(QStringLiteral("EEPROMParam"), QString(), [this] {
        sync(0, QStringLiteral("DevParam"));
        return config.valid && boardPartsValid();
    });
    for (const int c : { 1, 2 }) {
        const int row = L537Tables::channelRow(c);
        addCommand(QStringLiteral("setCLKFreq%1L537").arg(c), QString(), [this, row] { return sendOutputSetting(row, true); });
        addCommand(QStringLiteral("setDuty%1L537").arg(c), QString(), [this, row] { return sendOutputSetting(row, false); });
    }
    addCommand(QStringLiteral("setBoostCLKFreqL537"), QString(), [this] {
        const Variable *frequency = variable(QStringLiteral("BOOSTCLKFreqL537"));
        qCDebug(lcChip) << "CLK Frequency Changed to" << frequency->value();
        return setRowSignal(outputChannels().at(L537Tables::BoostClockRow), 50, quint32(qint64(frequency->value())));
    });
    addCommand(QStringLiteral("adcVBOOST"), QString(), adc(L537Tables::vboostReading(), QStringLiteral("VBOOST")));
    addCommand(QStringLiteral("adcVBAT"), QString(), adc(L537Tables::vbatReading()));
    addCommand(QStringLiteral("adcVLED1"), QString(), adc(L537Tables::vledReading(1), QStringLiteral("VLED1")));
    addCommand(QStringLiteral("adcVLED2"), QString(), adc(L537Tables::vledReading(2), QStringLiteral("VLED2")));
    addCommand(QStringLiteral("adcJunction"), QString(), adc(L537Tables::junctionReading()));
}

void SpiL537::followRegister(quint32 address)
{
    const Register &reg = *chipRegisters.at(int(address));
    const auto bits = [&reg](int high, int low) { return int(reg.bitsValue(high, low)); };
    switch (address) {
    case 0x01:
        setFormProperty(QStringLiteral("cbBOOSTSRC"), "checked", bits(0, 0) != 0);
        break;
    case 0x03:
        // The boost voltage is a figure of the code (declareFigures).
        setFormProperty(QStringLiteral("dialBoostVoltage"), "value", bits(6, 0));
        break;
    case 0x06:
        setFormProperty(QStringLiteral("cbBUCKEN1"), "checked", bits(1, 1) != 0);
        setFormProperty(QStringLiteral("cbBUCKEN2"), "checked", bits(0, 0) != 0);
        break;
    default:
        break;
    }
    showControls(address);
}

QString SpiL537::rippleField(int channel)
{
    return channel == 0 ? QStringLiteral("REG06L537[9:6]") : QStringLiteral("REG06L537[5:2]");
}

uint SpiL537::fieldValue(const QString &field) const
{
    return register_(FigureInputs::itemOf(field))->value(field);
}

void SpiL537::showControls(std::optional<quint32> address)
{
    // Before the window is built there is no widget to find: it shows the
    // model when it is.
    for (const L537Tables::PageControl &control : L537Tables::rewritingControls()) {
        if (address && control.address != *address)
            continue;
        const int value = int(chipRegisters.at(int(control.address))->bitsValue(control.high, control.low));
        if (auto *combo = findChild<QComboBox *>(control.widget)) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(value);
        } else if (auto *check = findChild<QCheckBox *>(control.widget)) {
            const QSignalBlocker quiet(check);
            check->setChecked(value != 0);
        }
    }
}

void SpiL537::sendAgain(quint32 address)
{
    const Register &reg = *chipRegisters.at(int(address));
    for (const L537Tables::PageControl &control : L537Tables::rewritingControls()) {
        if (control.address != address)
            continue;
        const uint value = reg.bitsValue(control.high, control.low);
        if (sentFields.value(control.field) == value)
            continue;
        sentFields.insert(control.field, value);
        writeField(control.field, value, address);
    }
}

void SpiL537::writeField(const QString &field, uint value, quint32 address)
{
    set(field, value);
    registerCommands().send(address);
}
