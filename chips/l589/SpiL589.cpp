#include "chips/l589/SpiL589.h"

#include "chips/common/ChipLog.h"
#include "chips/l589/L589Tables.h"
#include "link/ChipLink.h"
#include "model/Variable.h"
#include "ui_SpiL589.h"


SpiL589::SpiL589(QWidget *parent)
    : Map32Applet(parent)
{
    setWindowTitle(QStringLiteral("KXL40589 - BOOST-BUCK"));
    makeModel(L589Tables::chipTable());
    setFrameRegisters(register_(QStringLiteral("SPI_IN_WR_TL589")), register_(QStringLiteral("SPI_OUT_WR_TL589")),
                      register_(QStringLiteral("SPI_OUT_RD_TL589")), register_(QStringLiteral("SPI_CRC_EXT_TL589")),
                      register_(QStringLiteral("SPI_MAPL589")));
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
        { "setBSTFREQ", "Set frequency for BOOSTER", Row::BoosterRow, true },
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
    page->attachForm();
    page->setUp();
    intEepromPage.showIn(ui->sc_regbox, internalEepromToolbar());
    disablePwmWidgets();
    ui->tabWindow->setCurrentIndex(0);
}

int SpiL589::parameterBlockSize() const
{
    return DeviceParams::size(DeviceParams::BuckBoostLayout::L589);
}

void SpiL589::showBoardParts(const BoardParts &parts)
{
    buckPage().showBoardParts(parts);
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
