#include "chips/l561/SpiL561.h"

#include <QTabWidget>

#include "chips/common/ChipLog.h"
#include "chips/l561/L561Tables.h"
#include "controls/RegisterBox.h"
#include "link/ChipLink.h"
#include "model/Variable.h"
#include "ui_SpiL561.h"

SpiL561::SpiL561(QWidget *parent)
    : SpiL561(Variant { [](QWidget *applet) {
                           // The form object holds only pointers to the
                           // widgets, which belong to the applet.
                           Ui::SpiL561 form;
                           form.setupUi(applet);
                       },
                        QStringLiteral("KXL40561 - BOOSTER"), L561Tables::DeviceCode },
              parent)
{
}

SpiL561::SpiL561(const Variant &chosen, QWidget *parent)
    : Map32Applet(parent)
    , variant(chosen)
{
    makeModel(L561Tables::chipTable());
    setFrameRegisters(register_(QStringLiteral("SPI_IN_WR_TL561")), register_(QStringLiteral("SPI_OUT_WR_TL561")),
                      register_(QStringLiteral("SPI_OUT_RD_TL561")), register_(QStringLiteral("SPI_CRC_EXT_TL561")),
                      register_(QStringLiteral("SPI_MAPL561")));
    setControlAddresses(L561Tables::controlRegisterAddresses());
    setSavedAddresses(L561Tables::savedRegisterAddresses());
    setInternalEepromWindow(L561Tables::internalEepromWindow());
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
    addSyncStep(QStringLiteral("DefaultConfig"), [this] {
        if (mockupLink())
            return true;
        const bool written = writeDefaultConfig(L561Tables::defaultSetup());
        // A resume does not pass the map's change on as a request of its
        // own: the clock source follows here at once.
        mirrorFields(L561Tables::sourceMirror());
        return written;
    });
    addSyncStep(
        QStringLiteral("SPI_MAPL561"),
        [this] {
            mirrorFields(L561Tables::sourceMirror());
            return true;
        },
        SyncStepRun::ByNameOnly);
    addSyncStep(QStringLiteral("SETUPPWM"), [this] { return setUpOutputsAfterSyncPin(QStringLiteral("SETUPPWM")); });
    setOutputChannels(L561Tables::outputChannels(), OutputSetupOrder::WaveformsFirst);

    addFrameCommands(QStringLiteral("Send_SPI_Transfer"), [this] { return updateClockSource(); });
    addCommand(QStringLiteral("setBSTDUTY"), QStringLiteral("Set duty for BOOSTER"),
               [this] { return sendOutputSetting(0, false); });
    addCommand(QStringLiteral("setBSTFREQ"), QStringLiteral("Set duty for BOOSTER"),
               [this] { return sendOutputSetting(0, true); });
    addInternalEepromCommands(intEepromPage);
}

SpiL561::~SpiL561() = default;

void SpiL561::buildWindow()
{
    variant.setUpForm(this);
    // The "Int. EEPROM" page's rows go over the register box, its buttons
    // into the group box above it.
    intEepromPage.showIn(findChild<CustomControls::RegisterBox *>(QStringLiteral("sc_regbox")),
                         findChild<QWidget *>(QStringLiteral("gb_inteprom")));
    if (auto *tabs = findChild<QTabWidget *>(QStringLiteral("tabWindow")))
        tabs->setCurrentIndex(0);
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

bool SpiL561::updateClockSource()
{
    const auto focused = [this](const char *name) {
        const QWidget *widget = findChild<QWidget *>(QLatin1String(name));
        return widget && widget->hasFocus();
    };
    if (!focused("cb_BSTSRC_1") && !focused("switch_BSTSRC"))
        return true;
    Variable *source = itemVariable(QStringLiteral("BSTSRCL561"));
    const Variable *enabled = itemVariable(QStringLiteral("Var_BSTSRC_1L561"));
    const Variable *kind = itemVariable(QStringLiteral("Var_BSTSRC_2L561"));
    if (!source || !enabled || !kind)
        return true;
    // Off, or internal, external and automatic as the switch's three states.
    const bool on = enabled->value() != 0;
    const int code = on ? int(kind->value()) + 1 : 0;
    if (auto *frame = findChild<QWidget *>(QStringLiteral("frameBSTSRC")))
        frame->setEnabled(on);
    if (auto *frequency = findChild<QWidget *>(QStringLiteral("cmBSTSRCFREQ")); frequency && on)
        frequency->setEnabled(code == 1);
    source->setValue(code);
    setField(QStringLiteral("BST_SRC"), uint(code));
    const bool written = writeMap({ 17 });
    slot_updateControls(mapRegister());
    return written;
}
