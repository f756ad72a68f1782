#include "chips/l589/SpiL589.h"

#include "chips/common/BoostChoices.h"
#include "chips/common/BoostConversions.h"
#include "chips/common/BoosterPanel.h"
#include "chips/common/BuckChoices.h"
#include "chips/common/BuckConversions.h"
#include "chips/common/ChipLog.h"
#include "chips/common/FigureInputs.h"
#include "chips/common/FigureText.h"
#include "chips/common/PowerSlider.h"
#include "chips/l589/L589Losses.h"
#include "model/Register.h"
#include "chips/l589/L589Tables.h"
#include "link/ChipLink.h"
#include "model/Variable.h"
#include "ui_SpiL589.h"

#include <QDial>
#include <QLineEdit>

#include <array>
#include <cmath>
#include <limits>

namespace {

// A stage of two rows (buck channels or booster phases), each four losses
// and their total (losses[n][4]): a row's total shows only beside its four
// losses shown, and the stage's total and efficiency only beside the totals
// of the rows that run.
void showStageLosses(QLineEdit *const (&rows)[2][5], const std::array<std::array<double, 5>, 2> &losses,
                     const std::array<bool, 2> &on, double total, double efficiency, QLineEdit *totalEdit,
                     QLineEdit *efficiencyEdit)
{
    FigureText::Parts stage;
    for (size_t n = 0; n < 2; ++n) {
        FigureText::Parts own;
        for (size_t k = 0; k < 4; ++k)
            rows[n][k]->setText(own.part(losses[n][k], 3));
        rows[n][4]->setText(stage.part(own.total(losses[n][4], 3), on[n]));
    }
    totalEdit->setText(stage.part(stage.total(total, 3)));
    efficiencyEdit->setText(stage.total(efficiency, 3));
}

} // namespace

SpiL589::SpiL589(QWidget *parent)
    : Map32Applet(parent)
{
    setWindowTitle(QStringLiteral("KXL40589 - BOOST-BUCK"));
    makeModel(L589Tables::chipTable());
    setFrameRegisters(QStringLiteral("L589"));
    // Its reply-check register is an item only: no frame fills it.
    setCrcExtFilled(false);
    setControlAddresses(L589Tables::controlRegisterAddresses());
    setSavedAddresses(L589Tables::savedRegisterAddresses());
    // Sync steps, in the order a full sync runs them: descriptor and
    // parameter block, default set-up, then the board's pins and outputs.
    addBoardPartsStep(QStringLiteral("KXL40589"), L589Tables::boardParts());
    // Only a bound applet on a real link switches channels on.
    addSyncStep(QStringLiteral("DefaultConfig"), [this] {
        return mockupLink() || !channelValid() || writeDefaultConfig(L589Tables::defaultSetup());
    });
    addMirrorStep(L589Tables::modeMirrors());
    addSyncStep(QStringLiteral("SETUPPWM"), [this] { return setUpOutputsAfterSyncPin(QStringLiteral("SETUPPWM")); });
    setOutputChannels(L589Tables::outputChannels(), OutputSetupOrder::WaveformsFirst);
    page = new Buck32Page(*this, L589Tables::buckLayout());
    // The booster source's box, switch and frame follow BST_SRC however it
    // changes, window or not.
    booster = new BoosterPanel(*this, QStringLiteral("L589"));
    declareLosses();

    addFrameCommands();
    using Row = L589Tables::OutputRow;
    const struct
    {
        const char *name;
        const char *help;
        int row;
        bool frequency;
    } outputCommands[] = {
        { "setFREQ", "Set frequency for LEDCTRLs", Row::Ledctrl1Row, true },
        { "setFREQ1", "Set frequency for LEDCTRL1", Row::Ledctrl1OwnRow, true },
        { "setFREQ2", "Set frequency for LEDCTRL2", Row::Ledctrl2OwnRow, true },
        { "setDUTY1", "Set duty for LEDCTRL1", Row::Ledctrl1Row, false },
        { "setDUTY2", "Set duty for LEDCTRL2", Row::Ledctrl2Row, false },
        { "setBSTDUTY", "Set duty for BOOSTER", Row::BoosterRow, false },
        // The frequency command has always been listed with the duty's text.
        { "setBSTFREQ", "Set duty for BOOSTER", Row::BoosterRow, true },
    };
    for (const auto &command : outputCommands) {
        const int row = command.row;
        const bool frequency = command.frequency;
        addCommand(QString::fromLatin1(command.name), QString::fromLatin1(command.help),
                   [this, row, frequency] { return sendOutputSetting(row, frequency); });
    }
    addInternalEepromCommands(intEepromPage);
}

SpiL589::~SpiL589()
{
    // The page goes before the form's widgets: their last signals must not
    // reach it.
    delete page;
}

void SpiL589::buildWindow()
{
    ui->setupUi(this);
    // The form's own title gives way to the applet's.
    setWindowTitle(QStringLiteral("KXL40589 - BOOST-BUCK"));
    page->addReturnDial(QStringLiteral("dialVBOOST"), L589Tables::BoosterControlAddress, QStringLiteral("BST_VSETPOINT"));
    page->attachForm();
    page->setUp();
    setUpApplicationPage();
    booster->attachForm();
    intEepromPage.showIn(ui->sc_regbox, internalEepromToolbar());
    disablePwmWidgets();
    ui->tabWindow->setCurrentIndex(0);
}

// --- the Application page ------------------------------------------------------

void SpiL589::setUpApplicationPage()
{
    BoostChoices::fill(this);

    // The dial keeps the set point in the model; Return writes it.
    connect(ui->dialVBOOST, &QDial::valueChanged, this, [this](int value) {
        setField(QStringLiteral("BST_VSETPOINT"), uint(value));
        ui->leVBSTSET->setText(FigureText::fixed(double(BoostConversions::setpointVolts(value)), 1));
    });
    // A typed power above the slider's end is the power, the slider there.
    const PowerSlider::Range range = PowerSlider::Range::FromMinimumUp;
    power = new PowerSlider(*ui->hsTotalOutPowerL589, *ui->leTotalOutPowerL589, range,
                            [this] { figureInputs().tell(QStringLiteral("power"), power->watts()); }, this);
    figureInputs().start(QStringLiteral("power"), power->watts());
    // The page's typed parts tell the losses their values (declareLosses).
    for (const char *name : BuckPartEdits)
        tellEdit(name);
    for (const char *name : BoostPartEdits)
        tellEdit(name);
    pageReady = true;
    updateBuckCalculations();
    updateBoostCalculations();
}

void SpiL589::tellEdit(const char *objectName)
{
    const QString name = QLatin1String(objectName);
    const QLineEdit *edit = findChild<QLineEdit *>(name);
    if (!edit)
        return;
    connect(edit, &QLineEdit::textChanged, this, [this, edit, name] { figureInputs().tell(name, number(edit)); });
    figureInputs().start(name, number(edit));
}

QString SpiL589::phaseEdit(const char *pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n);
}

// What each stage's losses are worked out from: the monitors' voltages as
// they give them (none until read or given), the map fields each reads, and
// the page's typed parts, battery voltage and power, whatever road changed
// them. A change of anything else, or a value told again as it was, leaves
// them.
void SpiL589::declareLosses()
{
    FigureInputs &inputs = figureInputs();
    const QString map = mapRegister().name();
    const auto ref = [&map](const char *pattern, int n) { return map + u'[' + phaseEdit(pattern, n) + u']'; };
    QStringList buckInputs { QStringLiteral("VBST volts") };
    QStringList boostInputs { QStringLiteral("VBST volts"), QStringLiteral("VDRV volts"), QStringLiteral("power"),
                              map + QStringLiteral("[BST_SRC_FREQ]") };
    for (int n = 1; n <= 2; ++n) {
        buckInputs << phaseEdit("VLED%1 volts", n);
        for (const char *field : { "BUCK%1_EN", "BUCK%1_IAVG", "BUCK%1_IRNG", "BUCK%1_FREQ" })
            buckInputs << ref(field, n);
        for (const char *field : { "BST%1_EN", "BST%1_SLP_CTRL", "BST%1_COMP_DIV" })
            boostInputs << ref(field, n);
    }
    for (const char *name : BuckPartEdits)
        buckInputs << QLatin1String(name);
    for (const char *name : BoostPartEdits)
        boostInputs << QLatin1String(name);
    inputs.declare({ { QStringLiteral("buck losses") }, buckInputs, {}, [this] { updateBuckCalculations(); } });
    inputs.declare({ { QStringLiteral("boost losses") }, boostInputs, {}, [this] { updateBoostCalculations(); } });
    tellMonitors();
    // The map's changes as they come, and a monitor that became known or
    // was forgotten.
    connect(&mapRegister(), &Register::changed, this, [this] {
        figureInputs().itemWritten(mapRegister().name());
        tellMonitors();
    });
    connect(this, &Map32Applet::monitorKnownChanged, this, &SpiL589::tellMonitors);
}

void SpiL589::tellMonitors()
{
    const auto known = [](double volts) { return std::isfinite(volts) ? FigureInputs::Value(volts) : std::nullopt; };
    FigureInputs &inputs = figureInputs();
    inputs.tell(QStringLiteral("VBST volts"), known(boosterVolts()));
    inputs.tell(QStringLiteral("VDRV volts"), monitorKnown(QStringLiteral("VDRV"))
                                                  ? known(double(field(QStringLiteral("VDRV")) * BuckConversions::VccScale))
                                                  : std::nullopt);
    for (int n = 1; n <= 2; ++n) {
        const double scale = double(BuckConversions::vledScale(field(phaseEdit("VLED%1_RNG", n))));
        inputs.tell(phaseEdit("VLED%1 volts", n), monitorKnown(phaseEdit("VLED%1", n))
                                                      ? known(field(phaseEdit("VLED%1", n)) * scale)
                                                      : std::nullopt);
    }
}

double SpiL589::number(const QLineEdit *edit)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

double SpiL589::told(const QString &input) const
{
    return figureInputs().input(input).value_or(std::numeric_limits<double>::quiet_NaN());
}

void SpiL589::updateBuckCalculations()
{
    if (!pageReady)
        return;
    std::array<L589Losses::BuckChannel, 2> channels {};
    for (int n = 1; n <= 2; ++n) {
        const auto fieldOf = [this, n](const char *pattern) { return field(QString::fromLatin1(pattern).arg(n)); };
        const uint range = fieldOf("BUCK%1_IRNG");
        L589Losses::BuckChannel &c = channels[size_t(n - 1)];
        // An LED voltage not yet read or given is none.
        c.ledVolts = told(phaseEdit("VLED%1 volts", n));
        c.on = fieldOf("BUCK%1_EN") != 0;
        c.amperes = double(page->averageCurrent(fieldOf("BUCK%1_IAVG"), range)) / 1000.0;
        // Frequency code 0 switches the regulation off: no table frequency.
        const int code = int(fieldOf("BUCK%1_FREQ"));
        c.kiloHertz = code == 0 ? std::numeric_limits<double>::quiet_NaN() : BuckChoices::frequencyOfCode(code);
        c.microHenry = told(phaseEdit("leBCKL%1", n));
        c.coilOhm = told(phaseEdit("leRLBCK%1", n));
        c.topOhm = double(L589Losses::buckTopResistance.at(range));
    }
    const L589Losses::BuckResult r = L589Losses::buck(told(QStringLiteral("VBST volts")), channels);
    // Each channel's total only beside its four losses shown, the bucks'
    // total and efficiency beside the totals of the channels that run.
    QLineEdit *const shown[2][5] = {
        { ui->leTopLoss1, ui->leBotLoss1, ui->leSwitchLoss1, ui->leInductLoss1, ui->leBuck1TotalLossL589 },
        { ui->leTopLoss2, ui->leBotLoss2, ui->leSwitchLoss2, ui->leInductLoss2, ui->leBuck2TotalLossL589 },
    };
    std::array<std::array<double, 5>, 2> losses {};
    for (size_t n = 0; n < 2; ++n) {
        const L589Losses::BuckLosses &l = r.channel[n];
        losses[n] = { l.top, l.bottom, l.switching, l.inductor, l.total };
    }
    showStageLosses(shown, losses, { channels[0].on, channels[1].on }, r.total, r.efficiency,
                    ui->leBuckTotalLossL589, ui->leBuckTotalEfficiencyL589);
}

void SpiL589::updateBoostCalculations()
{
    if (!pageReady)
        return;
    std::array<L589Losses::BoostPhase, 2> phases {};
    for (int n = 1; n <= 2; ++n) {
        const auto fieldOf = [this, n](const char *pattern) { return int(field(QString::fromLatin1(pattern).arg(n))); };
        const auto typed = [this, n](const char *pattern) { return told(phaseEdit(pattern, n)); };
        L589Losses::BoostPhase &p = phases[size_t(n - 1)];
        p.microHenry = typed("leBSTL%1");
        p.senseMilliOhm = typed("leR%1");
        p.slope = BoostChoices::slope(fieldOf("BST%1_SLP_CTRL"));
        p.divider = BoostChoices::compDivider(fieldOf("BST%1_COMP_DIV"));
        p.coilMilliOhm = typed("leRLBST%1");
        p.diodeVolts = typed("leVFD%1");
        p.onMilliOhm = typed("leRDSONBST%1");
        p.gateSourceNc = typed("leQGSBST%1");
        p.gateDrainNc = typed("leQGDBST%1");
        p.gateTotalNc = typed("leQGTOTALBST%1");
        p.gateOhm = typed("leGATERESDBST%1");
        p.driverOhm = typed("leDRIVERRESDBST%1");
        p.on = fieldOf("BST%1_EN") != 0;
    }
    const L589Losses::BoostResult r = L589Losses::boost(
        told(QStringLiteral("VBST volts")), told(QStringLiteral("leVBATV")), told(QStringLiteral("power")),
        BoostChoices::sourceFrequency(int(field(QStringLiteral("BST_SRC_FREQ")))), told(QStringLiteral("VDRV volts")),
        phases);
    // Each phase's total only beside its four losses shown, the booster's
    // total and efficiency beside the totals of the phases that run.
    QLineEdit *const shown[2][5] = {
        { ui->leRSensLoss1L589, ui->leIndLoss1L589, ui->leDiodeLoss1L589, ui->leMOSFETLoss1L589, ui->leBoost1TotalLossL589 },
        { ui->leRSensLoss2L589, ui->leIndLoss2L589, ui->leDiodeLoss2L589, ui->leMOSFETLoss2L589, ui->leBoost2TotalLossL589 },
    };
    std::array<std::array<double, 5>, 2> losses {};
    for (size_t n = 0; n < 2; ++n) {
        const L589Losses::BoostLosses &l = r.phase[n];
        losses[n] = { l.sense, l.inductor, l.diode, l.mosfet, l.total };
    }
    showStageLosses(shown, losses, { phases[0].on, phases[1].on }, r.total, r.efficiency,
                    ui->leBoostTotalLossL589, ui->leBoostTotalEfficiencyL589);
}

int SpiL589::parameterBlockSize() const
{
    return DeviceParams::size(DeviceParams::BuckBoostLayout::L589);
}

// The buck coils through the buck page; the booster's coils and sense
// resistors beside them.
void SpiL589::showBoardParts(const BoardParts &parts)
{
    buckPage().showBoardParts(parts);
    for (int n = 1; n <= 2; ++n) {
        if (n <= parts.boostInductors.size())
            showText(QStringLiteral("leBSTL%1").arg(n), QString::number(parts.boostInductors.at(n - 1)));
        if (n <= parts.boostRsense.size())
            showText(QStringLiteral("leR%1").arg(n), QString::number(parts.boostRsense.at(n - 1)));
    }
}

QList<quint32> SpiL589::controlRegisterAddresses()
{
    return L589Tables::controlRegisterAddresses();
}

bool SpiL589::init()
{
    // The "Int. EEPROM" page's registers from the chip's map in "eeprom/",
    // when there is one; its rows come with the window.
    buildInternalEepromPage(intEepromPage, L589Tables::DeviceCode);
    registerFrameItems();
    for (const QString &text : L589Tables::variableDescriptions())
        addVariable(variable(Variable(text).name()));
    slot_updateAllControls();
    return true;
}

QWidget *SpiL589::internalEepromToolbar()
{
    return ui->gb_inteprom;
}
