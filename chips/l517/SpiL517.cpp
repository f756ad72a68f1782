#include "chips/l517/SpiL517.h"

#include "ui_SpiL517.h"

#include "chips/common/ChipLog.h"
#include "chips/common/FigureText.h"
#include "chips/common/PowerSlider.h"
#include "chips/l517/L517Losses.h"
#include "chips/l517/L517Tables.h"
#include "link/ChipLink.h"
#include "link/DeviceParams.h"
#include "model/Register.h"

#include <limits>
#include "model/Variable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QLineEdit>

namespace {

// The registers whose fields the Application page's plain widgets show.
constexpr quint32 ShownRegisters[] = { 0x02, 0x04, 0x05, 0x07, 0x08 };

} // namespace

SpiL517::SpiL517(QWidget *parent)
    : Word16Applet(parent)
{
    makeModel(L517Tables::table());
    for (const QString &name : tableNames(L517Tables::table(), 0, L517Tables::ChipRegisterCount))
        chipRegisters.append(register_(name));
    // The page follows its registers on every road: a Read or Write
    // command, the pipe, a control, a restored state, a register file, a
    // copy.
    for (const quint32 address : ShownRegisters)
        followItem(chipRegisters.at(int(address))->name(), QStringLiteral("page"), [this, address] { followRegister(address); });
    // What the figures are worked out from: the boost voltage from its
    // set-point code; the losses and the efficiency from the boost voltage
    // (however it was given: the code, the dial, the pipe, a restored
    // state), the clock, the phase enables, the typed power, the board's
    // parts as the page's own fields hold them (coils, sense resistors),
    // their DCRs and the board's phase configuration ("phases", "board
    // valid", as the toolkit tells them on every read of the board).
    for (int k = 0; k < 3; ++k)
        figureInputs().start(lossInput("DCR %1", k), 20);
    figureInputs().declare({ { QStringLiteral("BoostVoltageL517") }, { QStringLiteral("REG04L517[6:0]") }, {}, [this] {
                                const double volts = L517Tables::boostVoltage(chipRegisters.at(0x04)->bitsValue(6, 0));
                                if (volts >= 0)
                                    followFigure(QStringLiteral("BoostVoltageL517"), volts);
                            } });
    figureInputs().declare({ { QStringLiteral("losses") },
                             { QStringLiteral("BoostVoltageL517"), QStringLiteral("CLKFreqL517"), QStringLiteral("REG05L517[0]"),
                               QStringLiteral("REG05L517[1]"), QStringLiteral("REG05L517[2]"), QStringLiteral("power"),
                               lossInput("coil %1", 0), lossInput("coil %1", 1), lossInput("coil %1", 2),
                               lossInput("sense %1", 0), lossInput("sense %1", 1), lossInput("sense %1", 2),
                               lossInput("DCR %1", 0), lossInput("DCR %1", 1), lossInput("DCR %1", 2),
                               QStringLiteral("phases"), QStringLiteral("board valid") },
                             {},
                             [this] { calcLosses(); } });
    setWindowTitle(tr("KXL40517 - BOOSTER"));
    fixedHeight = true;
    fixedWidth = true;
    buildSyncSteps();
    buildCommands();
}

SpiL517::~SpiL517() = default;

void SpiL517::buildWindow()
{
    ui->setupUi(this);
    // The plain widgets start from the model: showing it writes nothing.
    for (const quint32 address : ShownRegisters)
        showFields(address);
    ui->tabWindow->setCurrentIndex(0);
    for (QLineEdit *edit : { ui->leRD1, ui->leRD2 })
        connect(edit, &QLineEdit::textChanged, this, &SpiL517::bstdivCalc);
    // The page's part fields and the typed power are inputs of the losses:
    // each tells its value, and a value typed again as it was reworks
    // nothing.
    const QLineEdit *inductors[] = { ui->leL1, ui->leL2, ui->leL3 };
    const QLineEdit *senses[] = { ui->leRSense1, ui->leRSense2, ui->leRSense3 };
    const auto tellOn = [this](const QLineEdit *edit, const QString &name) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit, name] { figureInputs().tell(name, fieldValue(edit)); });
        figureInputs().start(name, fieldValue(edit));
    };
    for (int k = 0; k < 3; ++k) {
        tellOn(inductors[k], lossInput("coil %1", k));
        tellOn(senses[k], lossInput("sense %1", k));
    }
    // A typed power beyond the slider's ends is limited to them.
    power = new PowerSlider(*ui->hsTotalOutPower, *ui->leTotalOutPower, PowerSlider::Range::ClampedToSlider,
                            [this] { figureInputs().tell(QStringLiteral("power"), power->watts()); }, this);
    figureInputs().start(QStringLiteral("power"), power->watts());
    calcLosses();
    for (QLabel *indicator : { ui->lbBOOSTEN1L517, ui->lbBOOSTEN2L517, ui->lbBOOSTEN3L517, ui->lbPWML517 })
        indicator->setStyleSheet(QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
}

bool SpiL517::init()
{
    addTableItems(L517Tables::table());
    return true;
}

void SpiL517::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

QStringList SpiL517::replyRegisterNames() const
{
    // Only the default decoding reads these; decodeReply is this chip's own.
    return { QStringLiteral("SPIERRL517"), QStringLiteral("TEMPOUTL517"), QStringLiteral("BOOSTOVL517"),
             QStringLiteral("TSDL517"),    QStringLiteral("TWL517"),      QStringLiteral("FSOL517"),
             QStringLiteral("DATAL517") };
}

QList<Word16Applet::ReplyItem> SpiL517::decodeReply(bool write, quint16 word) const
{
    return L517Tables::decodeReply(write, word);
}

QString SpiL517::logPrefix() const
{
    return QStringLiteral("SpiL517");
}

void SpiL517::showBoardParts(const BoardParts &parts)
{
    const QLineEdit *inductors[] = { ui->leL1, ui->leL2, ui->leL3 };
    const QLineEdit *senses[] = { ui->leRSense1, ui->leRSense2, ui->leRSense3 };
    for (int k = 0; k < 3; ++k) {
        figureInputs().tell(lossInput("DCR %1", k), parts.dcr.value(k));
        showText(inductors[k]->objectName(), QString::number(parts.inductors.value(k)));
        showText(senses[k]->objectName(), QString::number(parts.rsense.value(k)));
    }
}

QString SpiL517::lossInput(const char *name, int phase)
{
    return QString::fromLatin1(name).arg(phase + 1);
}

QList<Register *> SpiL517::eepromRegisters() const
{
    return chipRegisters.mid(0, L517Tables::ControlRegisterCount);
}

int SpiL517::parameterBlockSize() const
{
    return DeviceParams::size(DeviceParams::BoostLayout::L517);
}

// ---------------------------------------------------------------------------
// Sync

void SpiL517::buildSyncSteps()
{
    addSyncStep(QStringLiteral("ReadConfig"), [this] {
        qCDebug(lcChip) << "Read EEPROM config for KXL40517";
        // The labels show the descriptor once its board's parts are read
        // ("DevParam"), and only a valid one.
        return readDeviceConfig();
    });
    addSyncStep(QStringLiteral("SETBOOSTEN"), [this] { return setUpEnablePins(); });
    for (int phase = 0; phase < 3; ++phase)
        addSyncStep(L517Tables::enableVariable(phase), [this, phase] { return driveEnable(phase); });
    addSyncStep(L517Tables::ClockSetupItem, [this] { return setUpOutputsAfterSyncPin(L517Tables::ClockSetupItem); });
    addSyncStep(QStringLiteral("PWML517"), [this] { return driveClock(); });
    setOutputChannels({ L517Tables::clockOutput() });
    // The mock-up link stands for a board without parameters: "*" takes the
    // defaults, "DevParam" alone reads nothing.
    addSyncStep(QStringLiteral("MockupDefaults"), [this] {
        if (mockupLink())
            presentBoardParts(*L517Tables::boardParts().defaults);
        return true;
    });
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (mockupLink())
            return true;
        setFormProperty(QStringLiteral("tabWindow"), "currentIndex", 0);
        qCDebug(lcChip) << "Read device data from EEPROM for KXL40517";
        if (!readBoardParts(L517Tables::boardParts()))
            return false;
        return config.phases != L517Tables::TwoPhases || setTwoPhaseLayout();
    });
    addSyncStep(QStringLiteral("RunBoost"), [this] { return runBoost(); });
    // The KXL40516 variants are two-phase boosters whatever their board
    // says; this follows the start-up writes, turning them two-phase.
    addSyncStep(QStringLiteral("TwoPhaseVariant"), [this] {
        return !objectName().contains(QLatin1String("516")) || setTwoPhaseLayout();
    });
    addSyncStep(QStringLiteral("LeaveDaisyChain"), [this] { return leaveDaisyChain(); });
}

bool SpiL517::setUpEnablePins()
{
    const quint8 pins = quint8(config.phases + 1);
    qCDebug(lcChip) << "SETBOOSTEN" << spiChannel() << pins;
    return !channelValid() || !link() || link()->outputs().configureDio(spiChannel(), pins);
}

bool SpiL517::driveEnable(int phase)
{
    const QString name = L517Tables::enableVariable(phase);
    const bool high = variable(name)->value() != 0;
    qCDebug(lcChip).noquote() << name << high;
    const bool answered = !channelValid() || !link() || link()->outputs().setDio(spiChannel(), quint8(phase), high);
    setFormProperty(QStringLiteral("lb") + name, "styleSheet",
                    high ? QStringLiteral("image: url(:/board/images/img_signal_high.png)")
                         : QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
    return answered;
}

bool SpiL517::driveClock()
{
    qCDebug(lcChip) << "PWML517";
    return driveClockRow(outputChannels().constFirst(), variable(QStringLiteral("PWML517"))->value() != 0);
}

// The booster's start: skip-cycle and gain settings with three phases, the
// dial's start code with the threshold five codes above, all phases on.
bool SpiL517::runBoost()
{
    qCDebug(lcChip) << "Run L517 boost";
    // Nothing goes out on a channel the applet does not hold.
    if (!channelValid())
        return false;
    set(QStringLiteral("REG01L517[1:0]"), 1);
    set(QStringLiteral("REG01L517[3:2]"), 1);
    set(QStringLiteral("REG01L517[9]"), 1);
    bool written = registerCommands().write(0x01);
    written = writeSetpoint(L517Tables::StartSetpoint) && written;
    set(QStringLiteral("REG05L517[2:0]"), 7);
    return registerCommands().write(0x05) && written;
}

bool SpiL517::writeSetpoint(uint code)
{
    if (windowBuilt())
        ui->dialVoltage->setValue(int(code));
    set(QStringLiteral("BoostVoltageL517"), L517Tables::boostVoltage(code));
    set(QStringLiteral("REG04L517[6:0]"), code);
    set(QStringLiteral("REG03L517[6:0]"), L517Tables::overvoltageThreshold(code));
    const bool threshold = registerCommands().write(0x03);
    return registerCommands().write(0x04) && threshold;
}

bool SpiL517::leaveDaisyChain()
{
    qCDebug(lcChip) << "Leave Daisy Chain L517";
    if (!channelValid())
        return false;
    set(QStringLiteral("REG00L517[9:0]"), 1023);
    const bool written = registerCommands().write(0x00);
    // The model keeps no NOP pattern.
    set(QStringLiteral("REG00L517[9:0]"), 0);
    return written;
}

bool SpiL517::setTwoPhaseLayout()
{
    for (const QString &name : L517Tables::thirdPhaseWidgets())
        setFormProperty(name, "visible", false);
    setFormProperty(QStringLiteral("gbLosses2"), "pos", QPoint(260, 60));
    setFormProperty(QStringLiteral("lbApplication"), "styleSheet",
                    QStringLiteral("image: url(:/board/images/boostTwo.png)"));
    set(QStringLiteral("REG01L517[9]"), 0);
    set(QStringLiteral("REG02L517[5:4]"), 0);
    set(QStringLiteral("REG05L517[2]"), 0);
    set(QStringLiteral("REG08L517[4:0]"), 0);
    // The fields' sets were followed bit by bit: sending the words reworks
    // nothing more, and a layout that was in place already nothing at all.
    bool written = true;
    for (const quint32 address : { 0x01u, 0x02u, 0x05u, 0x08u })
        written = registerCommands().send(address) && written;
    qCDebug(lcChip) << "Two phases done";
    return written;
}

// ---------------------------------------------------------------------------
// Commands

void SpiL517::buildCommands()
{
    addRegisterCommands(L517Tables::registerTable());

    addCommand(QStringLiteral("setCLKFreqL517"), QString(), [this] { return setClockFrequency(); });
    addCommand(QStringLiteral("Write2EEPROM"), QString(), [this] { return writeRegistersToEeprom(); });
    addCommand(QStringLiteral("Read4EEPROM"), QString(), [this] { return readRegistersFromEeprom(); });
    addCommand(QStringLiteral("EEPROMConfig"), QString(), [this] {
        sync(0, QStringLiteral("ReadConfig"));
        return config.valid;
    });
    addCommand(QStringLiteral("EEPROMParam"), QString(), [this] {
        return sync(0, QStringLiteral("DevParam")) && config.valid && boardPartsValid();
    });
    // True when descriptor and parameters were valid and every line and
    // chip write of the sequence worked.
    addCommand(QStringLiteral("Refresh"), QString(), [this] {
        return sync(0, QStringLiteral("*")) && config.valid && (mockupLink() || boardPartsValid());
    });
    setOtp(L517Tables::otp());
    addCommand(QStringLiteral("OTPZap"), QString(), [this] { return zapOtp(); });
}

bool SpiL517::setClockFrequency()
{
    const double hertz = variable(QStringLiteral("CLKFreqL517"))->value();
    qCDebug(lcChip) << "CLK Frequency Changed to" << hertz;
    return setOutputSignal(0, 50, quint32(hertz));
}

bool SpiL517::writeField(const QString &field, uint value, quint32 address)
{
    set(field, value);
    return registerCommands().send(address);
}

void SpiL517::boxChosen(const QString &field, quint32 address, int index)
{
    if (index >= 0)
        writeField(field, uint(index), address);
}

void SpiL517::on_cmBoostVLIMIT1_currentIndexChanged(int index)
{
    boxChosen(QStringLiteral("REG02L517[1:0]"), 0x02, index);
}

void SpiL517::on_cmBoostVLIMIT2_currentIndexChanged(int index)
{
    boxChosen(QStringLiteral("REG02L517[3:2]"), 0x02, index);
}

void SpiL517::on_cmBoostVLIMIT3_currentIndexChanged(int index)
{
    boxChosen(QStringLiteral("REG02L517[5:4]"), 0x02, index);
}

void SpiL517::on_cmPDISTRIBUTION1_currentIndexChanged(int index)
{
    boxChosen(QStringLiteral("REG07L517[4:0]"), 0x07, index);
}

void SpiL517::on_cmPDISTRIBUTION2_currentIndexChanged(int index)
{
    boxChosen(QStringLiteral("REG07L517[9:5]"), 0x07, index);
}

void SpiL517::on_cmPDISTRIBUTION3_currentIndexChanged(int index)
{
    boxChosen(QStringLiteral("REG08L517[4:0]"), 0x08, index);
}

void SpiL517::on_cbBOOSTEN1_clicked(bool checked)
{
    writeField(QStringLiteral("REG05L517[0]"), checked, 0x05);
}

void SpiL517::on_cbBOOSTEN2_clicked(bool checked)
{
    writeField(QStringLiteral("REG05L517[1]"), checked, 0x05);
}

void SpiL517::on_cbBOOSTEN3_clicked(bool checked)
{
    writeField(QStringLiteral("REG05L517[2]"), checked, 0x05);
}

void SpiL517::on_cbBoostDiv_clicked(bool checked)
{
    writeField(QStringLiteral("REG01L517[9]"), checked, 0x01);
}

void SpiL517::on_cbREG01L517_9_toggled(bool checked)
{
    ui->cbBoostDiv->setChecked(checked);
}

void SpiL517::on_dialVoltage_sliderMoved(int code)
{
    const double volts = L517Tables::boostVoltage(uint(code));
    if (volts >= 0)
        set(QStringLiteral("BoostVoltageL517"), volts);
}

void SpiL517::on_dialVoltage_sliderReleased()
{
    writeSetpoint(uint(ui->dialVoltage->value()));
}

void SpiL517::bstdivCalc()
{
    ui->leBSTDIV_RATIO->setText(L517Losses::dividerRatio(fieldValue(ui->leRD1), fieldValue(ui->leRD2)));
}

void SpiL517::calcLosses()
{
    // The figures live on the page only: once it is built, or while it is
    // (FigureInputs holds then), from what the inputs hold.
    if (!windowBuilt() && !figureInputs().held())
        return;
    L517Losses::Inputs in;
    const FigureInputs &inputs = figureInputs();
    const auto input = [&inputs](const QString &name) {
        return inputs.input(name).value_or(std::numeric_limits<double>::quiet_NaN());
    };
    in.power = input(QStringLiteral("power"));
    in.voltage = variable(QStringLiteral("BoostVoltageL517"))->value();
    in.frequency = variable(QStringLiteral("CLKFreqL517"))->value();
    in.phases = int(inputs.input(QStringLiteral("phases")).value_or(0));
    in.boardValid = inputs.input(QStringLiteral("board valid")).value_or(0) != 0;
    // The enables as the model holds them (a click, a read, the pipe).
    const Register *enables = chipRegisters.at(0x05);
    for (int k = 0; k < 3; ++k)
        in.enabled[k] = enables->bitsValue(k, k) != 0;
    for (int k = 0; k < 3; ++k) {
        in.inductor[k] = input(lossInput("coil %1", k));
        in.rsense[k] = input(lossInput("sense %1", k));
        in.dcr[k] = input(lossInput("DCR %1", k));
    }
    const L517Losses::Losses out = L517Losses::calculate(in);
    QLineEdit *rsense[] = { ui->leRSensLoss1, ui->leRSensLoss2, ui->leRSensLoss3 };
    QLineEdit *inductor[] = { ui->leIndLoss1, ui->leIndLoss2, ui->leIndLoss3 };
    QLineEdit *diode[] = { ui->leDiodeLoss1, ui->leDiodeLoss2, ui->leDiodeLoss3 };
    QLineEdit *mosfet[] = { ui->leMOSFETLoss1, ui->leMOSFETLoss2, ui->leMOSFETLoss3 };
    // The totals only beside the losses shown of every phase that runs.
    FigureText::Parts external;
    // Without a third phase (a board described with two phases, or not
    // validly) none of its losses is a figure.
    for (int k = 0; k < 3; ++k) {
        const bool onBoard = k < 2 || out.thirdPhase;
        const bool runs = in.enabled[k] && onBoard;
        const auto shown = [&external, onBoard, runs](double loss) {
            return onBoard ? external.part(loss, 1, runs) : FigureText::noValue();
        };
        rsense[k]->setText(shown(out.rsense[k]));
        inductor[k]->setText(shown(out.inductor[k]));
        diode[k]->setText(shown(out.diode[k]));
        mosfet[k]->setText(shown(out.mosfet[k]));
    }
    FigureText::Parts total;
    ui->leDevTotalLoss->setText(total.part(out.device, 2));
    ui->leExtTotalLoss->setText(total.part(external.total(out.external, 2)));
    ui->leTotalLoss->setText(total.part(total.total(out.total, 2)));
    ui->leEfficiency->setText(total.total(out.efficiency, 1));
}

void SpiL517::showFields(quint32 address)
{
    const Register *reg = chipRegisters.at(int(address));
    const auto bits = [reg](int high, int low) { return int(reg->bitsValue(high, low)); };
    // The boxes' and check boxes' handlers run for the user's choices only:
    // showing the fields writes nothing.
    switch (address) {
    case 0x02:
        showChoice(ui->cmBoostVLIMIT1, bits(1, 0));
        showChoice(ui->cmBoostVLIMIT2, bits(3, 2));
        showChoice(ui->cmBoostVLIMIT3, bits(5, 4));
        break;
    case 0x04:
        if (L517Tables::boostVoltage(uint(bits(6, 0))) >= 0)
            ui->dialVoltage->setValue(bits(6, 0));
        break;
    case 0x05:
        ui->cbBOOSTEN1->setChecked(bits(0, 0));
        ui->cbBOOSTEN2->setChecked(bits(1, 1));
        ui->cbBOOSTEN3->setChecked(bits(2, 2));
        break;
    case 0x07:
        showChoice(ui->cmPDISTRIBUTION1, bits(4, 0));
        showChoice(ui->cmPDISTRIBUTION2, bits(9, 5));
        break;
    case 0x08:
        showChoice(ui->cmPDISTRIBUTION3, bits(4, 0));
        break;
    default:
        break;
    }
}

void SpiL517::followRegister(quint32 address)
{
    if (windowBuilt())
        showFields(address);
}
