#include "chips/l537/SpiL537.h"

#include "ui_SpiL537.h"

#include "chips/common/ChipLog.h"
#include "chips/common/FigureText.h"
#include "controls/EngineeringText.h"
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
#include <QSlider>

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
    for (int c = 0; c < 2; ++c) {
        const QString average = channelName(c, "IAVERAGE%1L537");
        // The variable's start value is the average of the page's start values.
        averageFields.add(average, QStringLiteral("le") + average, true);
    }
    for (const QString &name : tableNames(L537Tables::table(), 0, L537Tables::ChipRegisterCount))
        chipRegisters.append(register_(name));
    parts = *L537Tables::boardParts().defaults;
}

void SpiL537::buildWindow()
{
    ui->setupUi(this);
    ui->tabWindow->setCurrentIndex(0);

    // The controls of register fields store their field and write the
    // register at once. The combo boxes and the booster enable box show
    // what the applet keeps for them (a write's follow-up moves it, and
    // writes again itself): only a change the user made writes.
    for (const L537Tables::PageControl &control : L537Tables::rewritingControls()) {
        const QString field = control.field;
        const quint32 address = control.address;
        const auto changed = [this, field, address](int value) {
            if (value >= 0 && uint(value) != shownFields.value(field)) {
                shownFields.insert(field, uint(value));
                writeField(field, uint(value), address);
            }
        };
        if (auto *combo = findChild<QComboBox *>(control.widget)) {
            combo->setCurrentIndex(int(shownFields.value(field)));
            connect(combo, &QComboBox::currentIndexChanged, this, changed);
        } else if (auto *check = findChild<QCheckBox *>(control.widget)) {
            check->setChecked(shownFields.value(field) != 0);
            connect(check, &QCheckBox::toggled, this, [changed](bool checked) { changed(checked ? 1 : 0); });
        }
    }
    const auto box = [this](QCheckBox *check, const char *field, quint32 address) {
        connect(check, &QCheckBox::clicked, this,
                [this, field, address](bool checked) { writeField(QLatin1String(field), checked, address); });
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
    // The flag boxes of the Application page show the flag registers.
    showFlags(0x17);
    showFlags(0x18);

    averageFields.attach();
    graphs[0].setPlot(ui->plotCH1);
    graphs[1].setPlot(ui->plotCH2);
    for (CurrentGraph &graph : graphs)
        graph.setup();
    connectModelInputs();
    // The page shows the model from its first sight.
    for (int c = 0; c < 2; ++c) {
        showText(channelName(c, "leBUCK%1L537"), QString::number(page.threshold[c], 'f', 1));
        showText(channelName(c, "leVLED%1L537"), FigureText::fixed(page.vled[c], 1));
        showText(channelName(c, "leRIPPLE%1L537"), QString::number(page.rippleCode[c]));
        showText(channelName(c, "leRIPPLE%1CurrentL537"),
                 QString::number(L537Model::offConstant(page.rippleCode[c]), 'f', 1));
    }
    showText(QStringLiteral("leVBOOSTL537"), FigureText::fixed(page.vboost, 1));
    showText(QStringLiteral("leBoostInd"), QString::number(model.boostInductance, 'g', 6));
    showText(QStringLiteral("leBoostRSenseL537"), QString::number(model.boostRSense, 'g', 6));
    showLosses();
}

void SpiL537::connectModelInputs()
{
    // A field's text feeds its input; a text that is not a number, or the
    // number the input holds already, changes nothing.
    const auto follow = [this](QLineEdit *edit, double *input, std::function<void()> then) {
        connect(edit, &QLineEdit::textChanged, this, [input, then](const QString &text) {
            const std::optional<double> value = number(text);
            if (!value || *value == *input)
                return;
            *input = *value;
            if (then)
                then();
        });
    };
    follow(ui->leVBOOSTL537, &page.vboost, [this] { showLosses(); });
    follow(ui->leBoostInd, &model.boostInductance, [this] { showLosses(); });
    follow(ui->leBoostRSenseL537, &model.boostRSense, [this] { showLosses(); });
    const std::array<QLineEdit *, 2> vled { ui->leVLED1L537, ui->leVLED2L537 };
    const std::array<QLineEdit *, 2> rsense { ui->leBuckRSense1L537, ui->leBuckRSense2L537 };
    const std::array<QLineEdit *, 2> inductance { ui->leBuckInd1, ui->leBuckInd2 };
    const std::array<QLineEdit *, 2> threshold { ui->leBUCK1L537, ui->leBUCK2L537 };
    const std::array<QDial *, 2> dial { ui->dialBUCK1, ui->dialBUCK2 };
    const std::array<QSlider *, 2> ripple { ui->hsRIPPLE1L537, ui->hsRIPPLE2L537 };
    const std::array<QLineEdit *, 2> rippleCode { ui->leRIPPLE1L537, ui->leRIPPLE2L537 };
    for (int c = 0; c < 2; ++c) {
        follow(vled[c], &page.vled[c], [this] { showLosses(); });
        follow(rsense[c], &model.buckRSense[c], [this, c] { calcPeak(c); });
        follow(inductance[c], &model.buckInductance[c], [this, c] { calcRipple(c); });
        // The threshold a dial or a write shows; the peak follows the dial.
        follow(threshold[c], &page.threshold[c], nullptr);

        // A drag changes the model only; the release writes the register.
        const quint32 address = c == 0 ? 0x04 : 0x05;
        connect(dial[c], &QDial::sliderMoved, this, [this, c, address](int code) {
            page.threshold[c] = number(QString::number(L537Tables::expCodeValue(code), 'f', 1)).value_or(0);
            showText(channelName(c, "leBUCK%1L537"), QString::number(page.threshold[c], 'f', 1));
            set(registerItem(address) + QStringLiteral("[7:0]"), code);
            calcPeak(c);
        });
        connect(dial[c], &QDial::sliderReleased, this, [this, address] { runCommands({ writeCommand(address) }); });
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
        // A voltage outside the variable's limits is refused: it keeps its value.
        set(QStringLiteral("BoostVoltageL537"), L537Tables::boostVoltageFromCode(code));
        set(QStringLiteral("REG03L537[6:0]"), code);
    });
    connect(ui->dialBoostVoltage, &QDial::sliderReleased, this, [this] { runCommands({ writeCommand(0x03) }); });
}

void SpiL537::moveRipple(int channel, int code)
{
    page.rippleCode[channel] = code;
    showText(channelName(channel, "leRIPPLE%1L537"), QString::number(code));
    setFormProperty(channelName(channel, "hsRIPPLE%1L537"), "value", code);
    showText(channelName(channel, "leRIPPLE%1CurrentL537"), QString::number(L537Model::offConstant(code), 'f', 1));
    calcRipple(channel);
}

// The ripple code goes out with the whole register, without the write
// command's follow-up.
void SpiL537::writeRipple(int channel)
{
    set(channel == 0 ? QStringLiteral("REG06L537[9:6]") : QStringLiteral("REG06L537[5:2]"),
        page.rippleCode[channel]);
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
    model = L537Model::Parts::from(taken);
    for (int c = 0; c < 2; ++c) {
        showText(channelName(c, "leBuckInd%1"), QString::number(model.buckInductance[c]));
        showText(channelName(c, "leBuckRSense%1L537"), QString::number(model.buckRSense[c]));
    }
    showText(QStringLiteral("leBoostInd"), QString::number(model.boostInductance, 'g', 6));
    showText(QStringLiteral("leBoostRSenseL537"), QString::number(model.boostRSense, 'g', 6));
    recalculate();
}

// ---------------------------------------------------------------------------
// The converter model

void SpiL537::calcPeak(int channel)
{
    const double peak = L537Model::peakCurrent(page.threshold[channel], model.buckRSense[channel]);
    // A value outside the variable's limits is refused: it keeps its value,
    // and the channel's figures cannot be worked out from it.
    peakValid[channel] = std::isfinite(peak) && set(channelName(channel, "IPEAK%1L537"), peak);
    updateChannel(channel);
}

void SpiL537::calcRipple(int channel)
{
    const double ripple =
        L537Model::rippleCurrent(L537Model::offConstant(page.rippleCode[channel]), model.buckInductance[channel]);
    rippleValid[channel] = std::isfinite(ripple) && set(channelName(channel, "IRIPPLE%1L537"), ripple);
    updateChannel(channel);
}

void SpiL537::updateChannel(int channel)
{
    setAverage(channel);
    showLosses();
}

void SpiL537::setAverage(int channel)
{
    // Peak less half the ripple below zero is no average current: the
    // variable keeps its value and the field shows a dash.
    const QString item = channelName(channel, "IAVERAGE%1L537");
    const double average =
        get(channelName(channel, "IPEAK%1L537")).toDouble() - 0.5 * get(channelName(channel, "IRIPPLE%1L537")).toDouble();
    averageValid[channel] = peakValid[channel] && rippleValid[channel] && average >= 0 && set(item, average);
    if (!averageValid[channel])
        averageFields.withhold(item);
}

void SpiL537::itemWritten(const QString &key, bool taken)
{
    averageFields.written(key, taken);
}

void SpiL537::recalculate()
{
    for (int c = 0; c < 2; ++c) {
        const double peak = L537Model::peakCurrent(page.threshold[c], model.buckRSense[c]);
        const double ripple =
            L537Model::rippleCurrent(L537Model::offConstant(page.rippleCode[c]), model.buckInductance[c]);
        peakValid[c] = std::isfinite(peak) && set(channelName(c, "IPEAK%1L537"), peak);
        rippleValid[c] = std::isfinite(ripple) && set(channelName(c, "IRIPPLE%1L537"), ripple);
        setAverage(c);
    }
    showLosses();
}

void SpiL537::showLosses()
{
    const auto value = [this](int c, const char *name) { return get(channelName(c, name)).toDouble(); };
    const std::array<bool, 2> current = averageValid;

    L537Model::BoostInputs boost;
    boost.vboost = page.vboost;
    boost.frequency = variable(QStringLiteral("BOOSTCLKFreqL537"))->value() / 1000;
    for (int c = 0; c < 2; ++c) {
        boost.vled[c] = page.vled[c];
        boost.iaverage[c] = value(c, "IAVERAGE%1L537");
    }
    L537Model::BoostLosses losses = L537Model::boostLosses(model, boost);
    // The boost stage carries both channels: without either's current it
    // cannot be computed.
    losses.valid = losses.valid && current[0] && current[1];
    const auto figure = [](bool valid, double mw) { return valid ? FigureText::fixed(mw, 1) : FigureText::noValue(); };
    showText(QStringLiteral("leIndLoss"), figure(losses.valid, losses.inductor));
    showText(QStringLiteral("leDiodeLoss"), figure(losses.valid, losses.diode));
    showText(QStringLiteral("leMOSFETLoss"), figure(losses.valid, losses.mosfet));
    showText(QStringLiteral("leRSensLoss"), figure(losses.valid, losses.rsense));

    for (int c = 0; c < 2; ++c) {
        L537Model::BuckInputs in;
        in.vboost = page.vboost;
        in.vled = page.vled[c];
        in.offConstant = L537Model::offConstant(page.rippleCode[c]);
        in.iaverage = value(c, "IAVERAGE%1L537");
        in.iripple = value(c, "IRIPPLE%1L537");
        channels[c] = L537Model::buckChannel(model, c, in);
        channels[c].valid = channels[c].valid && current[c];
        showText(channelName(c, "leIndBuck%1Loss"), figure(channels[c].valid, channels[c].inductor));
        showText(channelName(c, "leRSenseBuck%1Loss"), figure(channels[c].valid, channels[c].rsense));
        showText(channelName(c, "leDiodeBuck%1Loss"), figure(channels[c].valid, channels[c].diode));
    }
    plot(0);
    plot(1);
}

void SpiL537::plot(int channel)
{
    CurrentGraph &graph = graphs[channel];
    if (!graph.plot())
        return;
    if (!channels[channel].valid) {
        graph.clear();
        return;
    }
    graph.show(L537Model::currentWave(channels[channel].onTime, channels[channel].offTime,
                                      get(channelName(channel, "IPEAK%1L537")).toDouble(),
                                      get(channelName(channel, "IRIPPLE%1L537")).toDouble()));
}

void SpiL537::takeMeasured(const QString &field, double *input)
{
    if (const std::optional<double> value = number(fieldText(field))) {
        *input = *value;
        showLosses();
    }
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
        const bool read = runCommands({ QStringLiteral("adcALL") });
        recalculate();
        return read;
    });
    // The booster clock's frequency feeds the boost losses.
    addSyncStep(QStringLiteral("BOOSTCLKFreqL537"), [this] {
        showLosses();
        return true;
    }, SyncStepRun::ByNameOnly);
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
    const auto adc = [this](const WordAdc::Reading &reading, double *input = nullptr) {
        return [this, reading, input] {
            if (!registerAdc().read(reading))
                return false;
            if (input)
                takeMeasured(reading.display, input);
            return true;
        };
    };
    // The measurement registers read as their ADC commands do; the flag
    // registers also set the Application page's flag boxes.
    table.specialReads = {
        { 0x12, { QString(), adc(L537Tables::junctionReading()) } },
        { 0x13, { QString(), adc(L537Tables::vboostReading(), &page.vboost) } },
        { 0x14, { QString(), adc(L537Tables::vbatReading()) } },
        { 0x17, { QString(), [this] { return readFlags(0x17); } } },
        { 0x18, { QString(), [this] { return readFlags(0x18); } } },
    };
    for (quint32 a = 0x01; a <= 0x06; ++a)
        table.writeFollowUps.insert(a, [this, a] { showWritten(a); });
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
    addCommand(QStringLiteral("adcVBOOST"), QString(), adc(L537Tables::vboostReading(), &page.vboost));
    addCommand(QStringLiteral("adcVBAT"), QString(), adc(L537Tables::vbatReading()));
    addCommand(QStringLiteral("adcVLED1"), QString(), adc(L537Tables::vledReading(1), &page.vled[0]));
    addCommand(QStringLiteral("adcVLED2"), QString(), adc(L537Tables::vledReading(2), &page.vled[1]));
    addCommand(QStringLiteral("adcJunction"), QString(), adc(L537Tables::junctionReading()));
}

bool SpiL537::readFlags(quint32 address)
{
    if (!registerCommands().read(address))
        return false;
    showFlags(address);
    return true;
}

void SpiL537::showFlags(quint32 address)
{
    const uint value = chipRegisters.at(int(address))->toUInt(true);
    // Each channel's boxes show that channel's flags: channel 2 in bits 0
    // to 2 of 0x17, channel 1 in bits 3 to 5; the LED input levels are bits
    // 3 (channel 2) and 4 of 0x18.
    const QList<QPair<const char *, int>> boxes = address == 0x17
        ? QList<QPair<const char *, int>> { { "cbOCLED2", 0 },    { "cbSHORTLED2", 1 }, { "cbOPENLED2", 2 },
                                            { "cbOCLED1", 3 },    { "cbSHORTLED1", 4 }, { "cbOPENLED1", 5 } }
        : QList<QPair<const char *, int>> { { "cbLEDVAL2", 3 }, { "cbLEDVAL1", 4 } };
    for (const auto &[box, bit] : boxes)
        setFormProperty(QLatin1String(box), "checked", bool((value >> bit) & 1));
}

void SpiL537::showWritten(quint32 address)
{
    const Register &reg = *chipRegisters.at(int(address));
    const auto bits = [&reg](int high, int low) { return int(reg.bitsValue(high, low)); };
    // A combo box or the booster enable box that moves writes its field and
    // its register once more; that write's own follow-up finds the others.
    for (const L537Tables::PageControl &control : L537Tables::rewritingControls()) {
        if (control.address != address)
            continue;
        const uint value = reg.bitsValue(control.high, control.low);
        if (shownFields.value(control.field) == value)
            continue;
        shownFields.insert(control.field, value);
        setFormProperty(control.widget, control.widget.startsWith(QLatin1String("cm")) ? "currentIndex" : "checked",
                        control.widget.startsWith(QLatin1String("cm")) ? QVariant(int(value)) : QVariant(value != 0));
        writeField(control.field, value, address);
    }
    switch (address) {
    case 0x01:
        setFormProperty(QStringLiteral("cbBOOSTSRC"), "checked", bits(0, 0) != 0);
        break;
    case 0x03:
        // A voltage outside the variable's limits is refused: it keeps its value.
        set(QStringLiteral("BoostVoltageL537"), L537Tables::boostVoltageFromCode(bits(6, 0)));
        setFormProperty(QStringLiteral("dialBoostVoltage"), "value", bits(6, 0));
        break;
    case 0x04:
    case 0x05: {
        const int code = bits(7, 0);
        const QString n = address == 0x04 ? QStringLiteral("1") : QStringLiteral("2");
        const int c = address == 0x04 ? 0 : 1;
        setFormProperty(QStringLiteral("dialBUCK") + n, "value", code);
        const QString text = QString::number(L537Tables::expCodeValue(code), 'f', 1);
        page.threshold[c] = number(text).value_or(0);
        showText(QStringLiteral("leBUCK%1L537").arg(n), text);
        calcPeak(c);
        break;
    }
    case 0x06:
        setFormProperty(QStringLiteral("cbBUCKEN1"), "checked", bits(1, 1) != 0);
        setFormProperty(QStringLiteral("cbBUCKEN2"), "checked", bits(0, 0) != 0);
        moveRipple(0, bits(9, 6));
        moveRipple(1, bits(5, 2));
        break;
    default:
        break;
    }
}

void SpiL537::writeField(const QString &field, uint value, quint32 address)
{
    set(field, value);
    runCommands({ writeCommand(address) });
}
