#include "chips/l589/SpiL589.h"

#include "chips/common/BoostChoices.h"
#include "chips/common/BoostConversions.h"
#include "chips/common/BoosterPanel.h"
#include "chips/common/BuckChoices.h"
#include "chips/common/BuckConversions.h"
#include "chips/common/ChipLog.h"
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
    power = new PowerSlider(*ui->hsTotalOutPowerL589, *ui->leTotalOutPowerL589, range, [this] {
        updateBoostCalculations();
        updateBuckCalculations();
    }, this);
    for (QLineEdit *edit : std::initializer_list<QLineEdit *> { ui->leVBATV, ui->leRLBST1, ui->leRLBST2, ui->leVFD1, ui->leVFD2,
                             ui->leRDSONBST1, ui->leRDSONBST2, ui->leQGSBST1, ui->leQGSBST2, ui->leQGDBST1,
                             ui->leQGDBST2, ui->leQGTOTALBST1, ui->leQGTOTALBST2, ui->leDRIVERRESDBST1,
                             ui->leDRIVERRESDBST2, ui->leGATERESDBST1, ui->leGATERESDBST2 })
        connect(edit, &QLineEdit::textChanged, this, &SpiL589::updateBoostCalculations);
    for (QLineEdit *edit : std::initializer_list<QLineEdit *> { ui->leRLBCK1, ui->leRLBCK2 })
        connect(edit, &QLineEdit::textChanged, this, &SpiL589::updateBuckCalculations);
    // Every change of the map (a read, a write, an edit) recomputes both,
    // and so does a monitor that became known or was forgotten.
    const auto recompute = [this] {
        updateBuckCalculations();
        updateBoostCalculations();
    };
    connect(&mapRegister(), &Register::changed, this, recompute);
    connect(this, &Map32Applet::monitorKnownChanged, this, recompute);
    pageReady = true;
    updateBuckCalculations();
    updateBoostCalculations();
}

double SpiL589::number(const char *objectName)
{
    bool ok = false;
    const auto *edit = findChild<QLineEdit *>(QLatin1String(objectName));
    const double value = edit ? edit->text().trimmed().toDouble(&ok) : 0.0;
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

void SpiL589::updateBuckCalculations()
{
    if (!pageReady)
        return;
    std::array<L589Losses::BuckChannel, 2> channels {};
    for (int n = 1; n <= 2; ++n) {
        const auto fieldOf = [this, n](const char *pattern) { return field(QString::fromLatin1(pattern).arg(n)); };
        const uint range = fieldOf("BUCK%1_IRNG");
        const double ledScale = double(BuckConversions::vledScale(fieldOf("VLED%1_RNG")));
        L589Losses::BuckChannel &c = channels[size_t(n - 1)];
        // An LED voltage not yet read or given is none.
        const bool known = monitorKnown(QStringLiteral("VLED%1").arg(n));
        c.ledVolts = known ? fieldOf("VLED%1") * ledScale : std::numeric_limits<double>::quiet_NaN();
        c.on = fieldOf("BUCK%1_EN") != 0;
        c.amperes = double(page->averageCurrent(fieldOf("BUCK%1_IAVG"), range)) / 1000.0;
        // Frequency code 0 switches the regulation off: no table frequency.
        const int code = int(fieldOf("BUCK%1_FREQ"));
        c.kiloHertz = code == 0 ? std::numeric_limits<double>::quiet_NaN() : BuckChoices::frequencyOfCode(code);
        c.microHenry = number(n == 1 ? "leBCKL1" : "leBCKL2");
        c.coilOhm = number(n == 1 ? "leRLBCK1" : "leRLBCK2");
        c.topOhm = double(L589Losses::buckTopResistance.at(range));
    }
    const L589Losses::BuckResult r = L589Losses::buck(boosterVolts(), channels);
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
        const bool one = n == 1;
        const auto fieldOf = [this, n](const char *pattern) { return int(field(QString::fromLatin1(pattern).arg(n))); };
        L589Losses::BoostPhase &p = phases[size_t(n - 1)];
        p.microHenry = number(one ? "leBSTL1" : "leBSTL2");
        p.senseMilliOhm = number(one ? "leR1" : "leR2");
        p.slope = BoostChoices::slope(fieldOf("BST%1_SLP_CTRL"));
        p.divider = BoostChoices::compDivider(fieldOf("BST%1_COMP_DIV"));
        p.coilMilliOhm = number(one ? "leRLBST1" : "leRLBST2");
        p.diodeVolts = number(one ? "leVFD1" : "leVFD2");
        p.onMilliOhm = number(one ? "leRDSONBST1" : "leRDSONBST2");
        p.gateSourceNc = number(one ? "leQGSBST1" : "leQGSBST2");
        p.gateDrainNc = number(one ? "leQGDBST1" : "leQGDBST2");
        p.gateTotalNc = number(one ? "leQGTOTALBST1" : "leQGTOTALBST2");
        p.gateOhm = number(one ? "leGATERESDBST1" : "leGATERESDBST2");
        p.driverOhm = number(one ? "leDRIVERRESDBST1" : "leDRIVERRESDBST2");
        p.on = fieldOf("BST%1_EN") != 0;
    }
    // The drive voltage only once read or given.
    const double driveVolts = monitorKnown(QStringLiteral("VDRV"))
                                  ? double(field(QStringLiteral("VDRV")) * BuckConversions::VccScale)
                                  : std::numeric_limits<double>::quiet_NaN();
    const L589Losses::BoostResult r = L589Losses::boost(
        boosterVolts(), number("leVBATV"), power->watts(),
        BoostChoices::sourceFrequency(int(field(QStringLiteral("BST_SRC_FREQ")))), driveVolts, phases);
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
