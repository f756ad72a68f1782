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
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (mockupLink())
            return true;
        qCDebug(lcChip) << "Read EEPROM config for KXL40589";
        // An invalid descriptor leaves the panel as it was.
        if (readDeviceConfig()) {
            qCDebug(lcChip) << "Read device data from EEPROM for KXL40589";
            readBoardParts(L589Tables::boardParts());
        }
        return true;
    });
    // Only a bound applet on a real link switches channels on.
    addSyncStep(QStringLiteral("DefaultConfig"), [this] {
        return mockupLink() || !channelValid() || writeDefaultConfig(L589Tables::defaultSetup());
    });
    addSyncStep(
        QStringLiteral("SPI_MAPL589"),
        [this] {
            mirrorFields(L589Tables::modeMirrors());
            return true;
        },
        SyncStepRun::ByNameOnly);
    addSyncStep(QStringLiteral("SETUPPWM"), [this] { return setUpOutputsAfterSyncPin(QStringLiteral("SETUPPWM")); });
    setOutputChannels(L589Tables::outputChannels(), OutputSetupOrder::WaveformsFirst);
    connect(&intEepromPage, &InternalEepromPage::signal_log, this, &Applet::signal_log);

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
    const QMap<QString, QString> pageHelp = InternalEepromPage::commandHelp();
    for (auto it = pageHelp.cbegin(); it != pageHelp.cend(); ++it) {
        const QString name = it.key();
        addCommand(name, it.value(), [this, name] { return intEepromPage.run(name, commandArgument()).toBool(); });
    }
    buildWindow();
}

SpiL589::~SpiL589()
{
    // The page goes before the form's widgets: their last signals must not
    // reach it.
    delete page;
    delete ui;
}

void SpiL589::buildWindow()
{
    ui = new Ui::SpiL589;
    ui->setupUi(this);
    // The form's own title gives way to the applet's.
    setWindowTitle(QStringLiteral("KXL40589 - BOOST-BUCK"));
    attachChannelEdits();
    page = new Buck32Page(*this, L589Tables::buckLayout());
    page->setUp();
    disablePwmWidgets();
    ui->tabWindow->setCurrentIndex(0);
}

int SpiL589::parameterBlockSize() const
{
    return DeviceParams::size(DeviceParams::BuckBoostLayout::L589);
}

void SpiL589::showBoardParts(const BoardParts &parts)
{
    if (page)
        page->showBoardParts(parts);
}

QList<quint32> SpiL589::controlRegisterAddresses()
{
    return L589Tables::controlRegisterAddresses();
}

bool SpiL589::init()
{
    addRegister(&requestRegister(), 32);
    addRegister(&writeReplyRegister(), 32);
    addRegister(&readReplyRegister(), 32);
    addRegister(&mapRegister(), -1);
    addRegister(&crcExtRegister(), -1);
    for (const QString &text : L589Tables::variableDescriptions())
        addVariable(variable(Variable(text).name()));
    writeReplyRegister().setUpdateMode(0);
    readReplyRegister().setUpdateMode(0);
    mapRegister().setUpdateMode(0);
    setUpInternalEepromPage();
    slot_updateAllControls();
    return true;
}

// The "Int. EEPROM" page from the chip's map in "eeprom/", when there is
// one; the page's buttons go into the group box above the registers.
void SpiL589::setUpInternalEepromPage()
{
    intEepromPage.setCells(this);
    intEepromPage.setSpiMap(&mapRegister());
    const bool descriptor = deviceConfig().valid;
    if (!intEepromPage.build(descriptor ? deviceConfig().deviceCode : L589Tables::DeviceCode,
                             descriptor ? deviceConfig().release : 0, ui->sc_regbox, internalEepromToolbar())
        && !intEepromPage.errorText().isEmpty())
        emit signal_log(-1, intEepromPage.errorText());
}

QWidget *SpiL589::internalEepromToolbar()
{
    return ui->gb_inteprom;
}

void SpiL589::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void SpiL589::closeApplet()
{
    close();
}
