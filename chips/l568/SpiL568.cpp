#include "chips/l568/SpiL568.h"

#include "chips/l568/L568Tables.h"
#include "model/Variable.h"
#include "ui_SpiL568.h"

SpiL568::SpiL568(QWidget *parent)
    : Map32Applet(parent)
{
    setWindowTitle(QStringLiteral("KXL40568 - BUCK"));
    makeModel(L568Tables::chipTable());
    setFrameRegisters(QStringLiteral("L568"));
    setControlAddresses(L568Tables::controlRegisterAddresses());
    setSavedAddresses(L568Tables::savedRegisterAddresses());
    // Sync steps, in the order a full sync runs them: descriptor and coils,
    // default set-up of switched-off channels, then the LEDCTRL outputs.
    addBoardPartsStep(L568Tables::family().chip, L568Tables::boardParts());
    addDefaultSetupStep(Buck32Tables::defaultSetup(L568Tables::family()));
    addMirrorStep(Buck32Tables::modeMirrors(L568Tables::family()));
    setOutputChannels(Buck32Tables::outputChannels(L568Tables::family()));
    page = new Buck32Page(*this, Buck32Tables::buckLayout(L568Tables::family()));

    addFrameCommands();
    addOutputSettingCommands(QStringLiteral("LEDCTRL"));
    addInternalEepromCommands(intEepromPage);
}

SpiL568::~SpiL568()
{
    // The page goes before the form's widgets: their last signals must not
    // reach it.
    delete page;
}

void SpiL568::buildWindow()
{
    ui->setupUi(this);
    page->attachForm();
    page->setUp();
    intEepromPage.showIn(ui->sc_regbox, internalEepromToolbar());
    disablePwmWidgets();
    ui->tabWindow->setCurrentIndex(0);
}

void SpiL568::showBoardParts(const BoardParts &parts)
{
    buckPage().showBoardParts(parts);
}

bool SpiL568::init()
{
    buildInternalEepromPage(intEepromPage, L568Tables::DeviceCode);
    registerFrameItems();
    for (const QString &text : Buck32Tables::variableDescriptions(L568Tables::family()))
        addVariable(variable(Variable(text).name()));
    slot_updateAllControls();
    return true;
}

QWidget *SpiL568::internalEepromToolbar()
{
    return ui->gb_inteprom;
}
