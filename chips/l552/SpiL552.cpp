#include "chips/l552/SpiL552.h"

#include "ui_SpiL552.h"

#include "applet/AppletRegistry.h"
#include "board/ControlBoard.h"
#include "chips/common/ChipLog.h"
#include "chips/common/CurrentGraph.h"
#include "chips/common/LimitStyle.h"
#include "chips/l552/L552Controls.h"
#include "chips/l552/L552Graph.h"
#include "chips/l552/L552Losses.h"
#include "chips/l552/L552Tables.h"
#include "chips/common/BuckTiming.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "link/ChipLink.h"

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QProgressDialog>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>

SpiL552::SpiL552(QWidget *parent)
    : Word16Applet(parent)
    , ui(new Ui::SpiL552)
{
    ui->setupUi(this);
    setWindowTitle(tr("KXL40552 - BUCK"));
    fixedHeight = true;
    fixedWidth = true;
    buildModel();
    buildChannels();
    attachChannelEdits();
    buildSyncSteps();
    buildCommands();
}

SpiL552::~SpiL552()
{
    for (Channel &c : chan)
        delete c.graph;
    delete ui;
}

void SpiL552::buildChannels()
{
    Ui::SpiL552 &f = *ui;
    chan[0] = Channel{ f.leVLED1, f.leL1, f.leRIPPLE1Curr, f.leIFREQ1, f.leRANGE1, f.leTHR1, f.leRIPPLE1,
                       f.leConduction1, f.leSwitching1, f.leInductor1, f.leMOSFET1,
                       f.cmMODE1, f.cmRange1, f.dialPeak1, f.hsRIPPLE1, new CurrentGraph(f.plotCH1),
                       QStringLiteral("IPEAK1L552"), QStringLiteral("IRIPPLE1L552"), QStringLiteral("IAVERAGE1L552"),
                       QStringLiteral("REG01L552"), 0x01, QStringLiteral("REG03L552[5:3]"),
                       QStringLiteral("REG04L552[9:5]"), false };
    chan[1] = Channel{ f.leVLED2, f.leL2, f.leRIPPLE2Curr, f.leIFREQ2, f.leRANGE2, f.leTHR2, f.leRIPPLE2,
                       f.leConduction2, f.leSwitching2, f.leInductor2, f.leMOSFET2,
                       f.cmMODE2, f.cmRange2, f.dialPeak2, f.hsRIPPLE2, new CurrentGraph(f.plotCH2),
                       QStringLiteral("IPEAK2L552"), QStringLiteral("IRIPPLE2L552"), QStringLiteral("IAVERAGE2L552"),
                       QStringLiteral("REG02L552"), 0x02, QStringLiteral("REG03L552[2:0]"),
                       QStringLiteral("REG04L552[4:0]"), false };
    // The times the form's start values stand for (its frequency shows 235).
    for (int c = 0; c < 2; ++c) {
        double &off = c == 0 ? offTime1 : offTime2;
        double &on = c == 0 ? onTime1 : onTime2;
        BuckTiming::Inputs in;
        in.vboost = fieldValue(ui->leVBOOST);
        in.vled = fieldValue(chan[c].vled);
        in.inductance = fieldValue(chan[c].inductance);
        in.offConstant = fieldValue(chan[c].offConstant);
        in.mode = chan[c].mode->currentIndex();
        in.ipeak = variable(chan[c].peak)->value();
        in.iripple = variable(chan[c].rippleCurrent)->value();
        const BuckTiming::Result r = BuckTiming::compute(in);
        off = r.offTime;
        on = r.onTime;
        chan[c].timingValid = r.valid;
    }
}

void SpiL552::buildModel()
{
    makeModel(L552Tables::table());
    for (int a = 0; a < L552Tables::ChipRegisterCount; ++a)
        chipRegisters.append(register_(L552Tables::table().registers.at(a).name));
}

bool SpiL552::init()
{
    setupGraph();
    // The warning colours follow every change of a value or its limit.
    connect(ui->leJunction, &QLineEdit::editingFinished, this, &SpiL552::checkHighJunc, Qt::UniqueConnection);
    connect(ui->leJunction, &QLineEdit::textChanged, this, &SpiL552::checkHighJunc, Qt::UniqueConnection);
    connect(ui->leJunctionMax, &QLineEdit::textChanged, this, &SpiL552::checkHighJunc, Qt::UniqueConnection);
    connect(ui->leApplication, &QLineEdit::editingFinished, this, &SpiL552::checkHighPower, Qt::UniqueConnection);
    connect(ui->leApplication, &QLineEdit::textChanged, this, &SpiL552::checkHighPower, Qt::UniqueConnection);
    connect(ui->lePowerLossesMax, &QLineEdit::textChanged, this, &SpiL552::checkHighPower, Qt::UniqueConnection);
    checkHighJunc();
    checkHighPower();
    // Every register in table order; the variables but the two PWM ones,
    // which are no items (their boxes drive the outputs).
    for (const ChipTable::Entry &entry : L552Tables::table().registers)
        addRegister(register_(entry.name), -1);
    for (const QString &text : L552Tables::table().variables) {
        Variable probe(text);
        if (probe.name() == QLatin1String("PWM1L552") || probe.name() == QLatin1String("PWM2L552"))
            continue;
        addVariable(variable(probe.name()));
    }

    makeReader();
    return true;
}

QStringList SpiL552::replyRegisterNames() const
{
    QStringList names;
    for (int i = 0; i < L552Tables::ReplyRegisterCount; ++i)
        names.append(L552Tables::table().registers.at(L552Tables::ChipRegisterCount + i).name);
    return names;
}

QString SpiL552::logPrefix() const
{
    return QStringLiteral("SpiL552");
}

QList<Register *> SpiL552::eepromRegisters() const
{
    return chipRegisters.mid(0, 12);
}

int SpiL552::parameterBlockSize() const
{
    return DeviceParams::size(DeviceParams::BuckLayout::L552);
}

// ---------------------------------------------------------------------------
// Life cycle and sync

void SpiL552::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void SpiL552::buildSyncSteps()
{
    addSyncStep(QStringLiteral("ReadConfig"), [this] {
        qCDebug(lcChip) << "Read EEPROM config for KXL40552";
        readDeviceConfig();
        return true;
    });
    addSyncStep(QStringLiteral("RESET"), [this] {
        qCDebug(lcChip) << "CVmcu RESET configuration";
        qCDebug(lcChip) << "SETCONTROLLEREN" << spiChannel() << eepromChannel();
        return !channelValid() || !link() || link()->outputs().configureDio(spiChannel(), 0);
    });
    addSyncStep(QStringLiteral("RSTBL552"), [this] {
        const bool high = variable(QStringLiteral("RSTBL552"))->value() != 0;
        const bool answered = !channelValid() || !link() || link()->outputs().setDio(spiChannel(), 0, high ? 1 : 0);
        ui->lbRSTBL552->setStyleSheet(high ? QStringLiteral("image: url(:/board/images/img_signal_high.png)")
                                           : QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
        if (!high) {
            ui->cmMODE1->setCurrentIndex(0);
            ui->cmMODE2->setCurrentIndex(0);
        }
        return answered;
    });
    // The two LEDCTRL outputs: set up by the PWM items (their values play no
    // part), driven by the LEDCTRL and PWM boxes, the PWM with the duty alone.
    QList<OutputChannel> rows;
    for (int c = 0; c < 2; ++c) {
        const QString n = QString::number(c + 1);
        OutputChannel row;
        row.output = quint8(c);
        row.setupItem = QStringLiteral("PWM%1L552").arg(n);
        row.offAfterSetup = false;
        row.levelVariable = QStringLiteral("LEDCTRL%1L552").arg(n);
        row.pwmVariable = QStringLiteral("PWM%1L552").arg(n);
        row.frequencyVariable = QStringLiteral("CLKFreq%1L552").arg(n);
        row.dutyVariable = QStringLiteral("DUTY%1L552").arg(n);
        row.indicator = QStringLiteral("lblCLK%1").arg(n);
        row.pwmWidgets = { QStringLiteral("leCLKFreq%1L552").arg(n), QStringLiteral("pbSpiL552_setCLKFreq%1L552").arg(n),
                           QStringLiteral("leDUTY%1L552").arg(n), QStringLiteral("pbSpiL552_setDuty%1L552").arg(n) };
        row.partner = OutputChannel::Partner::ClearBox;
        row.levelBox = QStringLiteral("cbLEDCTRL%1L552").arg(n);
        row.pwmBox = QStringLiteral("cbPWM%1L552").arg(n);
        rows.append(row);
    }
    setOutputChannels(rows);
    addSyncStep(QStringLiteral("PERIODICALLYL552"), [this] {
        if (variable(QStringLiteral("PERIODICALLYL552"))->value() != 0)
            startReader();
        else
            stopReader();
        return true;
    });
    // The mock-up link stands for a board without parameters: "*" takes the
    // defaults, "DevParam" alone reads nothing.
    addSyncStep(QStringLiteral("MockupDefaults"), [this] {
        if (mockupLink())
            showBoardParts(L552Tables::boardParts().defaults);
        return true;
    });
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (!mockupLink()) {
            qCDebug(lcChip) << "Read device data from EEPROM for KXL4045";
            readBoardParts(L552Tables::boardParts());
        }
        return true;
    });
}

void SpiL552::showBoardParts(const BoardParts &parts)
{
    ui->leL1->setText(QString::number(parts.inductors.value(0)));
    ui->leL2->setText(QString::number(parts.inductors.value(1)));
    dcr1 = parts.dcr.value(0);
    dcr2 = parts.dcr.value(1);
    rdson1 = parts.rdson.value(0);
    rdson2 = parts.rdson.value(1);
    diodeVoltage = parts.diodeVoltage;
}

// ---------------------------------------------------------------------------
// Commands

void SpiL552::buildCommands()
{
    RegisterTable table;
    table.suffix = QStringLiteral("L552");
    const auto names = [&table](const QString &verb, const QList<quint32> &addresses) {
        QStringList list;
        for (const quint32 a : addresses)
            list.append(verb + table.nameOf(a));
        return list;
    };
    const auto range = [](quint32 first, quint32 end) {
        QList<quint32> list;
        for (quint32 a = first; a < end; ++a)
            list.append(a);
        return list;
    };
    const auto adc = [this](const WordAdc::Reading &reading) { return [this, reading] { return registerAdc().read(reading); }; };

    table.readCount = 0x20;
    table.writeCount = 0x0C;
    for (quint32 a = 0; a < 0x20; ++a)
        table.readMasks.insert(a, L552Tables::readMask(a));
    table.topCopies = { { 0x15, { QStringLiteral("REG15TOPL552") } }, { 0x16, { QStringLiteral("REG16TOPL552") } } };
    table.specialReads = {
        { 0x10, { tr("Reads the junction temperature ADC (register 0x10)"), adc(L552Tables::junctionReading()) } },
        { 0x11, { tr("Reads the VBOOST ADC (register 0x11)"), adc(L552Tables::vboostReading()) } },
    };
    table.writeFollowUps = {
        { 0x01, [this] { afterPeakWrite(0x01); } }, { 0x02, [this] { afterPeakWrite(0x02); } },
        { 0x03, [this] { afterPeakWrite(0x03); } }, { 0x04, [this] { afterRippleWrite(); } },
        { 0x05, [this] { decodeModes(); } },        { 0x06, [this] { decodeModes(); } },
    };
    const QStringList adcAll = { QStringLiteral("adcVBOOST"), QStringLiteral("adcVLED1"), QStringLiteral("adcVLED2"),
                                 QStringLiteral("adcJunction") };
    table.groups = {
        { QStringLiteral("ReadCRALL"), tr("Reads the control registers 0x00 to 0x0B"), names(QStringLiteral("Read"), range(0, 0x0C)) },
        { QStringLiteral("ReadSRALL"), tr("Reads the status registers 0x0C to 0x17"), names(QStringLiteral("Read"), range(0x0C, 0x18)) },
        { QStringLiteral("ReadTCALL"), tr("Reads the trimming constants 0x18 to 0x1F and the VTEMP trimming"),
          names(QStringLiteral("Read"), range(0x18, 0x20)) << QStringLiteral("ReadVTEMPCOMP") },
        { QStringLiteral("ReadREGTOP"), tr("Reads the flag registers 0x15 and 0x16"), names(QStringLiteral("Read"), { 0x15, 0x16 }) },
        // The range (0x03) before the thresholds it counts in.
        { QStringLiteral("WriteCRALL"), tr("Writes the control registers to the chip (0x03 before 0x01 and 0x02)"),
          names(QStringLiteral("Write"), { 0x00, 0x03, 0x01, 0x02, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B }) },
        { QStringLiteral("adcALL"), tr("Reads every ADC"), adcAll },
    };
    addRegisterCommands(table);

    addCommand(QStringLiteral("ReadVTEMPCOMP"), tr("Reads the 6-bit VTEMP trimming value"),
               [this] { return readVTempComp(); });
    for (int c = 0; c < 2; ++c) {
        const QString number = QString::number(c + 1);
        addCommand(QStringLiteral("setCLKFreq%1L552").arg(number),
                   tr("Sets the frequency of the channel %1 LEDCTRL output").arg(number),
                   [this, c] { return sendOutputSetting(c, true); });
        addCommand(QStringLiteral("setDuty%1L552").arg(number),
                   tr("Sets the duty cycle of the channel %1 LEDCTRL output").arg(number),
                   [this, c] { return sendOutputSetting(c, false); });
    }
    addCommand(QStringLiteral("adcVBOOST"), tr("Reads the VBOOST ADC"), adc(L552Tables::vboostReading()));
    addCommand(QStringLiteral("adcVLED1"), tr("Reads the VLED 1 ADC"), adc(L552Tables::vledReading(1)));
    addCommand(QStringLiteral("adcVLED2"), tr("Reads the VLED 2 ADC"), adc(L552Tables::vledReading(2)));
    addCommand(QStringLiteral("adcJunction"), tr("Reads the junction temperature ADC"), adc(L552Tables::junctionReading()));
    addCommand(QStringLiteral("Write2EEPROM"), tr("Copies the control registers into the board EEPROM"),
               [this] { return writeRegistersToEeprom(); });
    addCommand(QStringLiteral("Read4EEPROM"), tr("Loads the control registers from the board EEPROM (model only)"),
               [this] { return readRegistersFromEeprom(); });
    addCommand(QStringLiteral("EEPROMConfig"), tr("Reloads the board descriptor"), [this] {
        sync(0, QStringLiteral("ReadConfig"));
        return config.valid;
    });
    addCommand(QStringLiteral("EEPROMParam"), tr("Reloads the board's device parameters"), [this] {
        sync(0, QStringLiteral("DevParam"));
        return config.valid && boardPartsValid();
    });
    setOtp(L552Tables::otp());
    addCommand(QStringLiteral("OTPZap"), tr("Programs the OTP memory from the control registers"),
               [this] { return zapOtp(); });
}

void SpiL552::afterPeakWrite(quint32 address)
{
    if (address == 0x01 || address == 0x03)
        updatePeak1Controls();
    if (address == 0x02 || address == 0x03)
        updatePeak2Controls();
}

void SpiL552::afterRippleWrite()
{
    Register *reg = chipRegisters.at(4);
    ui->leRIPPLE1->setText(QString::number(reg->bitsValue(9, 5)));
    ui->leRIPPLE2->setText(QString::number(reg->bitsValue(4, 0)));
    ui->hsRIPPLE1->setValue(int(reg->bitsValue(9, 5)));
    ui->hsRIPPLE2->setValue(int(reg->bitsValue(4, 0)));
}

void SpiL552::decodeModes()
{
    const QSignalBlocker block1(ui->cmMODE1);
    const QSignalBlocker block2(ui->cmMODE2);
    Register *reg5 = chipRegisters.at(5);
    Register *reg6 = chipRegisters.at(6);
    const auto decode = [](bool enabled, bool noZeroCurrent, bool lowSide) {
        if (!enabled)
            return 0;
        if (noZeroCurrent && lowSide)
            return 3;
        return lowSide ? 2 : 1;
    };
    ui->cmMODE2->setCurrentIndex(decode(reg5->bit(0), reg6->bit(1), reg6->bit(3)));
    if (ui->cmMODE2->currentIndex() != 0)
        calcLosses2();
    ui->cmMODE1->setCurrentIndex(decode(reg5->bit(1), reg6->bit(2), reg6->bit(4)));
    if (ui->cmMODE1->currentIndex() != 0)
        calcLosses1();
}

bool SpiL552::readVTempComp()
{
    quint32 high = 0;
    quint32 low = 0;
    // Both halves or nothing: a value made of one fresh and one stale half
    // would be wrong.
    if (!spiRead(0x0A, high) || !spiRead(0x09, low))
        return false;
    ui->leVTEMPCOMP->setText(QString::number(((high >> 7) & 7) * 8 + ((low >> 7) & 7)));
    return true;
}

quint8 SpiL552::boardOutput(const OutputChannel &channel) const
{
    const bool swapped = config.release == 2;
    return swapped ? quint8(1 - channel.output) : channel.output;
}

// ---------------------------------------------------------------------------
// ADC poll

bool SpiL552::adcMoved(const quint32 previous[3], const quint32 current[3])
{
    return WordAdc::moved(L552Tables::adcWatch(), { previous[0], previous[1], previous[2] },
                          { current[0], current[1], current[2] });
}

bool SpiL552::adcRead()
{
    return registerAdc().changed(L552Tables::adcWatch());
}

void SpiL552::adcPoll()
{
    registerAdc().poll(L552Tables::adcWatch());
}

// ---------------------------------------------------------------------------
// Converter model glue: widgets in, pure models, texts out

double SpiL552::variableValue(const QString &name)
{
    return get(name).toDouble();
}

int SpiL552::modeOf(int channel) const
{
    return chan[channel].mode->currentIndex();
}

void SpiL552::calcOffTime(int channel)
{
    (channel == 0 ? offTime1 : offTime2) = BuckTiming::offTime(fieldValue(chan[channel].offConstant), fieldValue(chan[channel].vled));
}

void SpiL552::calcOnTime(int channel)
{
    const Channel &c = chan[channel];
    const double current = BuckTiming::rampCurrent(modeOf(channel), variableValue(c.peak), variableValue(c.rippleCurrent));
    (channel == 0 ? onTime1 : onTime2) = BuckTiming::onTime(fieldValue(c.inductance), current, fieldValue(ui->leVBOOST), fieldValue(c.vled));
    calcFrequency(channel);
}

void SpiL552::calcFrequency(int channel)
{
    Channel &c = chan[channel];
    BuckTiming::Inputs in;
    in.vboost = fieldValue(ui->leVBOOST);
    in.vled = fieldValue(c.vled);
    in.inductance = fieldValue(c.inductance);
    const BuckTiming::Result r = BuckTiming::fromTimes(in, channel == 0 ? offTime1 : offTime2, channel == 0 ? onTime1 : onTime2);
    c.timingValid = r.valid;
    c.frequency->setText(r.frequencyText());
    calcLosses(channel);
    plotCurrent(channel);
}

void SpiL552::calcLosses(int channel)
{
    const Channel &c = chan[channel];
    BuckLosses::ChannelResult result;
    if (c.timingValid) {
        BuckLosses::ChannelInputs in = L552Losses::channelInputs();
        in.range = c.range->text().toUInt();
        in.junction = fieldValue(ui->leJunction);
        in.vboost = fieldValue(ui->leVBOOST);
        in.frequency = fieldValue(c.frequency);
        in.offTime = channel == 0 ? offTime1 : offTime2;
        in.onTime = channel == 0 ? onTime1 : onTime2;
        in.ipeak = variableValue(c.peak);
        in.iripple = variableValue(c.rippleCurrent);
        in.iaverage = variableValue(c.average);
        in.mode = modeOf(channel);
        in.dcr = channel == 0 ? dcr1 : dcr2;
        in.rdson = channel == 0 ? rdson1 : rdson2;
        in.diodeVoltage = channel == 0 ? L552Losses::channel1DiodeVoltage : diodeVoltage;
        result = BuckLosses::channel(L552Losses::constants(), in);
    }
    c.conduction->setText(result.conductionText());
    c.switching->setText(result.switchingText());
    c.coil->setText(result.coilText());
    c.external->setText(result.externalText());
    calcTotalLosses();
}

void SpiL552::calcTotalLosses()
{
    // The totals add up the channel values as shown; a dash is no value.
    const auto shown = [this](int channel) {
        const Channel &c = chan[channel];
        BuckLosses::ChannelResult r;
        bool ok[4];
        r.conduction = c.conduction->text().toDouble(&ok[0]);
        r.switching = c.switching->text().toDouble(&ok[1]);
        r.coil = c.coil->text().toDouble(&ok[2]);
        r.external = c.external->text().toDouble(&ok[3]);
        r.valid = ok[0] && ok[1] && ok[2] && ok[3];
        return r;
    };
    BuckLosses::TotalInputs in;
    in.channel1 = shown(0);
    in.channel2 = shown(1);
    in.mode1 = modeOf(0);
    in.vled1 = fieldValue(ui->leVLED1);
    in.vled2 = fieldValue(ui->leVLED2);
    in.iaverage1 = variableValue(chan[0].average);
    in.iaverage2 = variableValue(chan[1].average);
    const BuckLosses::TotalResult t = BuckLosses::totals(L552Losses::constants(), in);
    ui->leDevice->setText(t.chipText());
    ui->leApplication->setText(t.totalText());
    ui->leEfficiency->setText(t.efficiencyText());
}

void SpiL552::checkHighJunc()
{
    LimitStyle::apply(ui->leJunction, ui->leJunctionMax->text());
}

void SpiL552::checkHighPower()
{
    LimitStyle::apply(ui->leApplication, ui->lePowerLossesMax->text());
}

void SpiL552::clampBoostVoltage()
{
    const std::optional<double> boost = BuckTiming::clampedBoost(fieldValue(ui->leVBOOST), fieldValue(ui->leVLED1), fieldValue(ui->leVLED2));
    if (boost)
        ui->leVBOOST->setText(BuckTiming::boostText(*boost));
}

void SpiL552::recalculate(int channel)
{
    calcOffTime(channel);
    calcOnTime(channel);
}

void SpiL552::on_leVBOOST_textChanged(const QString &)
{
    // The off-times do not depend on VBOOST.
    calcOnTime(0);
    calcOnTime(1);
}

void SpiL552::on_leJunction_textChanged(const QString &)
{
    calcLosses(0);
    calcLosses(1);
}

// ---------------------------------------------------------------------------
// Graph and schematic

void SpiL552::setupGraph()
{
    for (Channel &c : chan)
        c.graph->setup();
    disablePwmWidgets();
    setLevelImage(0, "img_signal_low.png");
    setLevelImage(1, "img_signal_low.png");
    ui->tabWindow->setCurrentIndex(0);
    // Flag boxes show their bits but take no clicks.
    QStringList names;
    const auto bits = [&names](const char *reg, int first, int last) {
        for (int b = first; b <= last; ++b)
            names << QStringLiteral("cb%1_%2").arg(QLatin1String(reg)).arg(b);
    };
    bits("REG15L552", 0, 5);
    bits("REG16L552", 0, 7);
    bits("REG17L552", 0, 4);
    bits("REG15TOPL552", 0, 5);
    bits("REG1EL552", 0, 9);
    bits("REG16TOPL552", 3, 4);
    for (const QString &name : std::as_const(names))
        if (QWidget *w = findChild<QWidget *>(name))
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->lbRSTBL552->setStyleSheet(QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
}

void SpiL552::plotCurrent(int channel)
{
    const Channel &c = chan[channel];
    if (!c.timingValid) {
        c.graph->clear();
        return;
    }
    L552Graph::Inputs in;
    in.range = c.range->text().toUInt();
    in.onTime = channel == 0 ? onTime1 : onTime2;
    in.offTime = channel == 0 ? offTime1 : offTime2;
    in.ipeak = variableValue(c.peak);
    in.iripple = variableValue(c.rippleCurrent);
    in.iaverage = variableValue(c.average);
    in.mode = modeOf(channel);
    // The coil as the timing model reads it, so 4.7 uH is not taken as 0.
    in.inductance = fieldValue(c.inductance);
    in.vled = fieldValue(c.vled);
    c.graph->show(L552Graph::wave(in));
}

void SpiL552::updateSchematicImage()
{
    ui->background->setStyleSheet(L552Graph::schematicStyle(modeOf(0), modeOf(1)));
}

void SpiL552::setLevelImage(int channel, const char *image)
{
    (channel == 0 ? ui->lblCLK1 : ui->lblCLK2)
        ->setStyleSheet(QStringLiteral("image: url(:/board/images/%1)").arg(QLatin1String(image)));
}

// ---------------------------------------------------------------------------
// Peak, ripple, range and mode controls

bool SpiL552::writeRegister(quint32 address)
{
    return spiWrite(address, chipRegisters.at(int(address))->toUInt(true));
}

void SpiL552::peakDialChanged(int channel, int value)
{
    const Channel &c = chan[channel];
    const std::optional<double> peak = L552Controls::peakCurrent(unsigned(value), c.range->text().toUInt());
    c.threshold->setText(QString::number(value));
    if (peak)
        set(c.peak, *peak);
    set(c.thresholdRegister + QStringLiteral("[]"), uint(value));
}

void SpiL552::writePeakRegisters(int channel)
{
    // The range first: the threshold counts in the range it is written for.
    writeRegister(0x03);
    writeRegister(chan[channel].thresholdAddress);
}

void SpiL552::rangeChanged(int channel, int index)
{
    if (index < 0)
        return;
    const Channel &c = chan[channel];
    const uint threshold = c.threshold->text().toUInt() & 0xFFFF;
    const std::optional<double> peak = L552Controls::peakCurrent(threshold, uint(index));
    c.range->setText(QString::number(index));
    if (peak)
        set(c.peak, *peak);
    set(c.thresholdRegister + QStringLiteral("[]"), threshold);
    set(c.rangeField, uint(index));
    writePeakRegisters(channel);
}

void SpiL552::updatePeakControls(int channel)
{
    const Channel &c = chan[channel];
    const uint threshold = get(c.thresholdRegister + QStringLiteral("[8:0]")).toUInt();
    const uint range = get(c.rangeField).toUInt();
    if (threshold > L552Controls::thresholdMax || range > L552Controls::rangeMax)
        return;
    c.range->setText(QString::number(range));
    peakDialChanged(channel, int(threshold));
    c.rangeBox->setCurrentIndex(int(range));
    c.dial->setSliderPosition(int(threshold));
    c.dial->setValue(int(threshold));
}

void SpiL552::rippleSliderMoved(int channel, int value)
{
    const Channel &c = chan[channel];
    c.offConstant->setText(L552Controls::offConstantText(value));
    bool ok = false;
    const uint shown = c.rippleCode->text().toUInt(&ok);
    if (!ok || (uint(value) & 0xFF) != shown)
        c.rippleCode->setText(QString::number(value));
}

void SpiL552::rippleSliderReleased(int channel)
{
    set(chan[channel].offField, uint(chan[channel].ripple->value()));
    writeRegister(0x04);
}

void SpiL552::rippleCodeTyped(int channel, const QString &text)
{
    bool ok = false;
    const long long typed = text.toLongLong(&ok);
    if (!ok)
        return; // not a number: nothing reaches the field or the chip
    // A code wider than the 5-bit field is kept within it, as the slider is.
    const uint code = L552Controls::clampToField(typed, 5);
    chan[channel].ripple->setValue(int(code));
    if (code != typed)
        chan[channel].rippleCode->setText(QString::number(code));
    set(chan[channel].offField, code);
    writeRegister(0x04);
}

void SpiL552::applyRipple(int channel, bool deriveAverage)
{
    const Channel &c = chan[channel];
    const Variable *ripple = variable(c.rippleCurrent);
    const BuckTiming::RippleUpdate u = BuckTiming::rippleUpdate(
        fieldValue(c.offConstant), fieldValue(c.inductance), modeOf(channel), variableValue(c.peak),
        ripple->minimum(), ripple->maximum());
    switch (u.action) {
    case BuckTiming::RippleUpdate::Skip:
        // No finite ripple (no coil value): the ripple stays, the average
        // still follows the peak.
        if (deriveAverage)
            rippleCurrentChanged(channel);
        break;
    case BuckTiming::RippleUpdate::StoreRipple:
        set(c.rippleCurrent, u.ripple);
        if (deriveAverage)
            rippleCurrentChanged(channel);
        break;
    case BuckTiming::RippleUpdate::ClampToPeak:
        // Outside mode 3 the ripple never exceeds the peak.
        set(c.rippleCurrent, u.ripple);
        break;
    }
}

void SpiL552::rippleConstantChanged(int channel, const QString &)
{
    applyRipple(channel, true);
    recalculate(channel);
}

void SpiL552::inductanceChanged(int channel)
{
    applyRipple(channel, false);
    // The on-time depends on the coil too: a new coil value is a new
    // frequency even when the ripple stays.
    recalculate(channel);
}

void SpiL552::peakCurrentChanged(int channel)
{
    applyRipple(channel, true);
}

void SpiL552::rippleCurrentChanged(int channel)
{
    const Channel &c = chan[channel];
    // Kept within the variable's limits like the ripple, so the average
    // never stays behind at an old value.
    const Variable *average = variable(c.average);
    const double value = variableValue(c.peak) - 0.5 * variableValue(c.rippleCurrent);
    set(c.average, std::clamp(value, average->minimum(), average->maximum()));
}

void SpiL552::modeChanged(int channel, int index)
{
    if (channel == 0)
        qCDebug(lcChip) << "index changed";
    if (index >= 0 && index <= 3) {
        const uint lowSide = index >= 2;
        const uint noZeroCurrent = index == 3;
        const uint enabled = index >= 1;
        set(channel == 0 ? QStringLiteral("REG06L552[4]") : QStringLiteral("REG06L552[3]"), lowSide);
        set(channel == 0 ? QStringLiteral("REG06L552[2]") : QStringLiteral("REG06L552[1]"), noZeroCurrent);
        writeRegister(0x06);
        set(channel == 0 ? QStringLiteral("REG05L552[1]") : QStringLiteral("REG05L552[0]"), enabled);
        // Only channel 1's mode sets the shared overcurrent field.
        if (channel == 0)
            set(QStringLiteral("REG05L552[6:5]"), enabled ? 3u : 0u);
        writeRegister(0x05);
        if (index == 3)
            peakCurrentChanged(channel);
        recalculate(channel);
    }
    updateSchematicImage();
}

void SpiL552::on_cbBANK_SEL_clicked()
{
    const uint bank = ui->cbBANK_SEL->isChecked();
    set(QStringLiteral("REG06L552[0]"), bank);
    ui->cbREG06L552_0->setChecked(bank);
    writeRegister(0x06);
}

void SpiL552::on_cbREG06L552_0_toggled(bool checked)
{
    ui->cbBANK_SEL->setChecked(checked);
}

// Shows the raw SPI tool's window; the chip does not talk through it.
void SpiL552::on_pbRunSpiRaw_clicked()
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        if (Applet *applet = appletRegistry.at(i); applet && applet->inherits("SpiRaw")) {
            applet->showWindow();
            return;
        }
    }
}
