#include "chips/l574/SpiL574.h"

#include "chips/common/ChipLog.h"
#include "chips/l574/L574Tables.h"
#include "ui_SpiL574.h"

SpiL574::SpiL574(QWidget *parent)
    : Map32Applet(parent)
{
    setWindowTitle(QStringLiteral("KXL40574 - BUCK"));
    makeModel(L574Tables::chipTable());
    setFrameRegisters(register_(QStringLiteral("SPI_IN_WR_TL574")), register_(QStringLiteral("SPI_OUT_WR_TL574")),
                      register_(QStringLiteral("SPI_OUT_RD_TL574")), register_(QStringLiteral("SPI_CRC_EXT_TL574")),
                      register_(QStringLiteral("SPI_MAPL574")));
    setControlAddresses(L574Tables::controlRegisterAddresses());
    setSavedAddresses(L574Tables::savedRegisterAddresses());
    // Sync steps, in the order a full sync runs them: descriptor and coils,
    // default set-up of switched-off channels, then the LEDCTRL outputs.
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (mockupLink())
            return true;
        qCDebug(lcChip) << "Read EEPROM config for KXL40574";
        // An invalid descriptor leaves the panel and the coils as they were.
        if (readDeviceConfig()) {
            qCDebug(lcChip) << "Read device data from EEPROM for KXL40574";
            readBoardParts(L574Tables::boardParts());
        }
        return true;
    });
    addSyncStep(QStringLiteral("DefaultConfig"),
                [this] { return mockupLink() || writeDefaultConfig(L574Tables::defaultSetup()); });
    addSyncStep(
        QStringLiteral("SPI_MAPL574"),
        [this] {
            mirrorFields(L574Tables::modeMirrors());
            return true;
        },
        SyncStepRun::ByNameOnly);
    setOutputChannels(L574Tables::outputChannels());
    page = new Buck32Page(*this, L574Tables::buckLayout());
    connect(&intEepromPage, &InternalEepromPage::signal_log, this, &Applet::signal_log);

    addFrameCommands();
    for (int channel = 1; channel <= 3; ++channel) {
        addCommand(QStringLiteral("setFREQ%1").arg(channel), QStringLiteral("Set frequency for LEDCTRL%1").arg(channel),
                   [this, channel] { return sendOutputSetting(channel - 1, true); });
        addCommand(QStringLiteral("setDUTY%1").arg(channel), QStringLiteral("Set duty for LEDCTRL%1").arg(channel),
                   [this, channel] { return sendOutputSetting(channel - 1, false); });
    }
    const QMap<QString, QString> pageHelp = InternalEepromPage::commandHelp();
    for (auto it = pageHelp.cbegin(); it != pageHelp.cend(); ++it) {
        const QString name = it.key();
        addCommand(name, it.value(), [this, name] { return intEepromPage.run(name, commandArgument()).toBool(); });
    }
}

SpiL574::~SpiL574()
{
    // The page goes before the form's widgets: their last signals must not
    // reach it.
    delete page;
}

void SpiL574::buildWindow()
{
    ui->setupUi(this);
    page->attachForm();
    page->setUp();
    intEepromPage.showIn(ui->sc_regbox, internalEepromToolbar());
    disablePwmWidgets();
    ui->tabWindow->setCurrentIndex(0);
}

void SpiL574::showBoardParts(const BoardParts &parts)
{
    buckPage().showBoardParts(parts);
}

QList<quint32> SpiL574::controlRegisterAddresses()
{
    return L574Tables::controlRegisterAddresses();
}

bool SpiL574::init()
{
    setUpInternalEepromPage();

    addRegister(&requestRegister(), 32);
    addRegister(&writeReplyRegister(), 32);
    addRegister(&readReplyRegister(), 32);
    addRegister(&mapRegister(), -1);
    addRegister(&crcExtRegister(), -1);
    for (const QString &text : L574Tables::variableDescriptions())
        addVariable(variable(Variable(text).name()));
    writeReplyRegister().setUpdateMode(0);
    readReplyRegister().setUpdateMode(0);
    mapRegister().setUpdateMode(0);
    slot_updateAllControls();
    return true;
}

// The "Int. EEPROM" page from the chip's map in "eeprom/", when there is
// one; the page's buttons go into the group box above the registers. Its
// registers are made now, its rows once the window is built.
void SpiL574::setUpInternalEepromPage()
{
    intEepromPage.setCells(this);
    intEepromPage.setSpiMap(&mapRegister());
    const bool descriptor = deviceConfig().valid;
    const bool shown = windowBuilt();
    if (!intEepromPage.build(descriptor ? deviceConfig().deviceCode : L574Tables::DeviceCode,
                             descriptor ? deviceConfig().release : 0, shown ? ui->sc_regbox : nullptr,
                             shown ? internalEepromToolbar() : nullptr)
        && !intEepromPage.errorText().isEmpty())
        emit signal_log(-1, intEepromPage.errorText());
}

QWidget *SpiL574::internalEepromToolbar()
{
    auto *box = findChild<QWidget *>(QStringLiteral("gb_inteprom"));
    return box ? box : ui->tab1;
}

void SpiL574::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void SpiL574::closeApplet()
{
    close();
}
