#include "chips/l561/SpiL561.h"

#include <QAbstractButton>
#include <QDial>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>

#include <cmath>

#include "chips/common/BoostChoices.h"
#include "chips/common/BoosterPanel.h"
#include "chips/common/BoostConversions.h"
#include "chips/common/BuckChoices.h"
#include "chips/common/FigureInputs.h"
#include "chips/common/FigureText.h"
#include "chips/common/PowerSlider.h"
#include "chips/common/UserAction.h"

#include "chips/common/ChipLog.h"
#include "chips/l561/L561Tables.h"
#include "controls/RegisterBox.h"
#include "link/ChipLink.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "ui_SpiL561.h"

SpiL561::SpiL561(QWidget *parent)
    : SpiL561(Variant { [](QWidget *applet) {
                           // The form object holds only pointers to the
                           // widgets, which belong to the applet.
                           Ui::SpiL561 form;
                           form.setupUi(applet);
                       },
                        QStringLiteral("SpiL561"), QStringLiteral("KXL40561 - BOOSTER"), L561Tables::DeviceCode,
                        L561Losses::Stage::Boost,
                        // The text the booster applet has always shown for this command.
                        QStringLiteral("Set duty for BOOSTER") },
              parent)
{
}

SpiL561::SpiL561(const Variant &chosen, QWidget *parent)
    : Map32Applet(parent)
    , variant(chosen)
{
    makeModel(L561Tables::chipTable());
    setFrameRegisters(QStringLiteral("L561"));
    setControlAddresses(L561Tables::controlRegisterAddresses());
    setSavedAddresses(L561Tables::savedRegisterAddresses());
    setInternalEepromWindow(L561Tables::internalEepromWindow());
    setObjectName(variant.defaultName);
    setWindowTitle(variant.title);

    // Sync steps, in the order a full sync runs them: descriptor and parts,
    // default set-up of switched-off phases, then the board outputs.
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (mockupLink())
            return true;
        qCDebug(lcChip) << "Read EEPROM config for KXL40561";
        // An invalid descriptor or block leaves the Info group and the parts
        // as they were.
        if (readDeviceConfig())
            readBoardParts(L561Tables::boardParts(deviceConfig().deviceCode));
        return true;
    });
    addDefaultSetupStep(L561Tables::defaultSetup());
    addMirrorStep(L561Tables::sourceMirror());
    addSyncStep(QStringLiteral("SETUPPWM"), [this] { return setUpOutputsAfterSyncPin(QStringLiteral("SETUPPWM")); });
    setOutputChannels(L561Tables::outputChannels(), OutputSetupOrder::WaveformsFirst);

    booster = new BoosterPanel(*this, QStringLiteral("L561"));
    // The user's clock source went to the chip with the click that set it:
    // Read and Write pass nothing on first.
    addFrameCommands(QStringLiteral("Send_SPI_Transfer"));
    addCommand(QStringLiteral("setBSTDUTY"), QStringLiteral("Set duty for BOOSTER"),
               [this] { return sendOutputSetting(0, false); });
    addCommand(QStringLiteral("setBSTFREQ"), variant.frequencyHelp,
               [this] { return sendOutputSetting(0, true); });
    addInternalEepromCommands(intEepromPage);
    // Return on the focused set-point dial writes its address.
    addReturnDial(QStringLiteral("dialVBOOST"), BoosterPanel::ControlAddress, QStringLiteral("BST_VSETPOINT"));
    declareLosses();
}

// The losses are worked out from the booster voltage as its monitor gives
// it (none until read or given), the phase enables, the sync frequency, and
// the page's power, sense resistors and coils, whatever road changed them;
// a change of anything else, or a value told again as it was, leaves them.
void SpiL561::declareLosses()
{
    FigureInputs &inputs = figureInputs();
    const QString map = mapRegister().name();
    QStringList lossInputs { QStringLiteral("VBST"), QStringLiteral("power"), QStringLiteral("BSTFREQL561"),
                             map + QStringLiteral("[BST1_EN]"), map + QStringLiteral("[BST2_EN]") };
    for (const char *edit : PartEdits)
        lossInputs << QLatin1String(edit);
    inputs.declare({ { QStringLiteral("losses") }, lossInputs, {}, [this] {
                        if (windowBuilt())
                            updateBoostCalculations();
                    } });
    inputs.start(QStringLiteral("VBST"), std::nullopt);
    // The map's changes as they come, and the monitor's voltage once known.
    const auto tellVoltage = [this] {
        const double volts = boosterVolts();
        figureInputs().tell(QStringLiteral("VBST"), std::isfinite(volts) ? FigureInputs::Value(volts) : std::nullopt);
    };
    connect(&mapRegister(), &Register::changed, this, [this, tellVoltage] {
        figureInputs().itemWritten(mapRegister().name());
        tellVoltage();
    });
    connect(this, &Map32Applet::monitorKnownChanged, this, tellVoltage);
}

SpiL561::~SpiL561() = default;

void SpiL561::buildWindow()
{
    variant.setUpForm(this);
    // The "Int. EEPROM" page's rows go over the register box, its buttons
    // into the group box above it.
    intEepromPage.showIn(findChild<CustomControls::RegisterBox *>(QStringLiteral("sc_regbox")),
                         findChild<QWidget *>(QStringLiteral("gb_inteprom")));
    BoostChoices::fill(this);
    BuckChoices::fill(this, 0);
    booster->attachForm();
    connectHandlers();
    disablePwmWidgets();
    if (auto *tabs = findChild<QTabWidget *>(QStringLiteral("tabWindow")))
        tabs->setCurrentIndex(0);
    updateBoostCalculations();
}

void SpiL561::connectHandlers()
{
    using namespace BoostConversions;
    // Monitor codes in volts and degrees beside their fields; the booster
    // voltage also into the Application page's "Actual", "-" until read or
    // given.
    connectMonitorReadouts();
    // The page's parts tell the losses their values (declareLosses).
    for (const char *name : PartEdits) {
        if (auto *edit = findChild<QLineEdit *>(QLatin1String(name))) {
            connect(edit, &QLineEdit::textChanged, this,
                    [this, edit, name] { figureInputs().tell(QLatin1String(name), fieldValue(edit)); });
            figureInputs().start(QLatin1String(name), fieldValue(edit));
        }
    }

    // The set-point dial: turning it changes the model only, releasing it
    // writes the set-point's address (a control's write: a set-point the
    // chip does not hold does not stay).
    if (auto *dial = findChild<QDial *>(QStringLiteral("dialVBOOST"))) {
        connect(dial, &QDial::valueChanged, this, [this](int value) {
            setField(QStringLiteral("BST_VSETPOINT"), uint(value));
            showText(QStringLiteral("leVBSTSET"), FigureText::fixed(double(setpointVolts(value)), 1));
        });
        connect(dial, &QDial::sliderReleased, this, [this, dial] {
            asUserAction(*this, [this, dial] {
                return writeControlFields({ { QStringLiteral("BST_VSETPOINT"), uint(dial->value()) } },
                                          { BoosterPanel::ControlAddress });
            });
        });
    }

    auto *slider = findChild<QSlider *>(QStringLiteral("hsTotalOutPowerL561"));
    auto *watts = findChild<QLineEdit *>(QStringLiteral("leTotalOutPowerL561"));
    if (slider && watts) {
        power = new PowerSlider(*slider, *watts, PowerSlider::Range::FromMinimumUp,
                                [this] { figureInputs().tell(QStringLiteral("power"), power->watts()); }, this);
        figureInputs().start(QStringLiteral("power"), power->watts());
    }
    if (auto *read = findChild<QAbstractButton *>(QStringLiteral("pbReadVBOOST"))) {
        connect(read, &QAbstractButton::clicked, this, [this] {
            // A failed read is reported by the read; the figures follow
            // the voltage it brought.
            asUserAction(*this, [this] { return readMap({ 55 }); });
        });
    }
}

void SpiL561::updateBoostCalculations()
{
    // Through the declaration (declareLosses): no form field read here.
    const FigureInputs &inputs = figureInputs();
    const auto number = [&inputs](const QString &name) { return inputs.input(name).value_or(qQNaN()); };
    L561Losses::Inputs in;
    in.boostVolts = number(QStringLiteral("VBST"));
    in.powerWatts = number(QStringLiteral("power"));
    in.rsense1 = number(QStringLiteral("leR1"));
    in.rsense2 = number(QStringLiteral("leR2"));
    in.inductor1 = number(QStringLiteral("leBSTL1"));
    in.inductor2 = number(QStringLiteral("leBSTL2"));
    const Variable *frequency = itemVariable(QStringLiteral("BSTFREQL561"));
    in.frequencyHz = frequency ? frequency->value() : qQNaN();
    in.stage = variant.stage;
    in.phaseOn[0] = field(QStringLiteral("BST1_EN")) != 0;
    in.phaseOn[1] = field(QStringLiteral("BST2_EN")) != 0;
    const L561Losses::Result r = L561Losses::compute(in);
    // The external loss only beside the losses shown of every phase that
    // runs, the total beside it and the device's loss, the efficiency beside
    // the total.
    const auto show = [this](const char *name, const QString &text) { showText(QLatin1String(name), text); };
    FigureText::Parts external;
    for (int n = 0; n < 2; ++n) {
        const char *const names[4][2] = { { "leRSensLoss1L561", "leRSensLoss2L561" },
                                           { "leIndLoss1L561", "leIndLoss2L561" },
                                           { "leDiodeLoss1L561", "leDiodeLoss2L561" },
                                           { "leMOSFETLoss1L561", "leMOSFETLoss2L561" } };
        const double losses[4] = { r.rsense[n], r.inductor[n], r.diode[n], r.mosfet[n] };
        for (int k = 0; k < 4; ++k)
            show(names[k][n], external.part(losses[k], 1, in.phaseOn[n]));
    }
    FigureText::Parts total;
    show("leDevTotalLossL561", total.part(r.device, 2));
    show("leExtTotalLossL561", total.part(external.total(r.external, 2)));
    show("leTotalLossL561", total.part(total.total(r.total, 2)));
    show("leEfficiencyL561", total.total(r.efficiency, 1));
}

int SpiL561::parameterBlockSize() const
{
    return DeviceParams::size(std::get<DeviceParams::BoostLayout>(L561Tables::boardParts(config.deviceCode).layout));
}

void SpiL561::showBoardParts(const BoardParts &parts)
{
    const auto show = [this](const char *edit, const QList<double> &values, int index) {
        if (index < values.size())
            showText(QLatin1String(edit), QString::number(qint64(values.at(index))));
    };
    show("leR1", parts.rsense, 0);
    show("leR2", parts.rsense, 1);
    show("leBSTL1", parts.inductors, 0);
    show("leBSTL2", parts.inductors, 1);
}

bool SpiL561::init()
{
    // The page's registers now, its rows once the window is built.
    buildInternalEepromPage(intEepromPage, variant.deviceCode);
    registerFrameItems();
    for (const QString &text : L561Tables::variableDescriptions())
        addVariable(variable(Variable(text).name()));
    slot_updateAllControls();
    return true;
}
