#include "chips/l574/SpiL574.h"

#include "chips/l574/L574Tables.h"
#include "ui_SpiL574.h"

SpiL574::SpiL574(QWidget *parent)
    : Map32Applet(parent)
{
    setWindowTitle(QStringLiteral("KXL40574 - BUCK"));
    makeModel(L574Tables::chipTable());
    setFrameRegisters(QStringLiteral("L574"));
    setControlAddresses(L574Tables::controlRegisterAddresses());
    setSavedAddresses(L574Tables::savedRegisterAddresses());
    setCopyEntries(L574Tables::CopyEntries);
    // Sync steps, in the order a full sync runs them: descriptor and coils,
    // default set-up of switched-off channels, then the LEDCTRL outputs.
    addBoardPartsStep(QStringLiteral("KXL40574"), L574Tables::boardParts());
    addDefaultSetupStep(L574Tables::defaultSetup());
    addMirrorStep(L574Tables::modeMirrors());
    setOutputChannels(L574Tables::outputChannels());
    page = new Buck32Page(*this, L574Tables::buckLayout());

    addFrameCommands();
    addOutputSettingCommands(QStringLiteral("LEDCTRL"));
    addInternalEepromCommands(intEepromPage);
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

    registerFrameItems();
    for (const QString &text : L574Tables::variableDescriptions())
        addVariable(variable(Variable(text).name()));
    slot_updateAllControls();
    return true;
}

// The "Int. EEPROM" page from the chip's map in "eeprom/", when there is
// one; the page's buttons go into the group box above the registers. Its
// registers are made now, its rows once the window is built.
void SpiL574::setUpInternalEepromPage()
{
    buildInternalEepromPage(intEepromPage, L574Tables::DeviceCode);
}

QWidget *SpiL574::internalEepromToolbar()
{
    auto *box = findChild<QWidget *>(QStringLiteral("gb_inteprom"));
    return box ? box : ui->tab1;
}
