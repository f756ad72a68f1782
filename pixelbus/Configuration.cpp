/*
 * Offers the core's command frames under fixed names. A name given to run() is looked up in one
 * static table, and the entry found tells the core which frame to send to the address in the
 * shared slave-address variable. init() makes the frame registers and that variable items of the
 * applet and enters the help texts from the same table, so a new command needs a single new entry
 * there.
 */
#include "pixelbus/Configuration.h"

#include "link/PixelBus.h"
#include "link/PixelBusTables.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "pixelbus/CommandTable.h"
#include "pixelbus/PixelBusOperator.h"
#include "ui_Configuration.h"

namespace Tables = PixelBusTables;

namespace {

constexpr int MaxAddress = 31;

} // namespace

// The type is complete only in this file; the header can declare a span of it but not look inside.
struct Configuration::Command
{
    const char *name;
    const char *help;
    PixelBus::Command command;
};

std::span<const Configuration::Command> Configuration::commands()
{
    using C = PixelBus::Command;
    // Static, because the returned span merely points at the table; a local array would be gone by
    // the time run() searches it.
    static const Command table[] = {
        { "Read_slave_ident", "Read slave identification", C::ReadSlaveIdent },
        { "OP_MODE_STATUS_READ", "Read OP mode", C::OpModeStatusRead },
        { "Write_I2CEEPROM_Request", "Send request by I2C to EEPROM", C::WriteI2cEepromRequest },
        { "Write_I2CEEPROM", "Write by I2C to EEPROM", C::WriteI2cEeprom },
        { "Read_I2CEEPROM", "Read by I2C to EEPROM", C::ReadI2cEeprom },
        { "AUTO_ADD_Write", "Write auto address control", C::AutoAddressWrite },
        { "Assign_adr_Write", "Write Assign address", C::AssignAddressWrite },
        { "UART_Speed_Write", "Write UART speed", C::UartSpeedWrite },
        { "Change_Mode_Write", "Write mode", C::ChangeModeWrite },
        { "SW_Reset_Write", "Write SW reset", C::SoftwareResetWrite },
        { "MAPENA_Write", "Write MAPENA", C::MapEnableWrite },
        { "Write_QVL_Mode_Rq", "Write QVL mode request", C::WriteQvlModeRequest },
        { "Read_QVL_Mode_Rq", "Read QVL mode request", C::ReadQvlModeRequest },
        { "Read_all_conf", "Read all config registers", C::ReadAllConfiguration },
    };
    return table;
}

Configuration::Configuration(QWidget *parent)
    : Applet(parent)
    , ui(new Ui::Configuration)
{
    ui->setupUi(this);
    setWindowTitle(tr("Configuration frame"));
}

Configuration::~Configuration()
{
    delete ui;
}

bool Configuration::init()
{
    for (Register *frame : { &Tables::idSlave(), &Tables::opModeStatus(), &Tables::i2cEepromWrite(),
                             &Tables::i2cEepromRead(), &Tables::i2cEepromRequest(),
                             &Tables::autoAddressing(), &Tables::assignAddress(), &Tables::qvlModeWrite(),
                             &Tables::qvlModeRead(), &Tables::changeMode(), &Tables::uartSpeed(),
                             &Tables::softwareReset(), &Tables::mapEnable() })
        addRegister(frame, -1);
    addVariable(&Tables::slaveAddress());
    CommandTable::enterHelp(functionHelp, commands());
    return true;
}

void Configuration::setBus(PixelBus *bus)
{
    handBus(*this, pixelBus, bus);
}

QVariant Configuration::run(const QString &name, QVariant &)
{
    const Command *command = CommandTable::find(commands(), name);
    // Evaluation stops at the first missing part: an unknown name or an absent core answers false
    // before the slave address is read.
    return QVariant(command && pixelBus
                    && pixelBus->runCommand(command->command, Tables::slaveAddress().wholeValue()));
}

bool Configuration::setSaConf(int address)
{
    // The range is checked before the item is written, so a refused address leaves the old one in
    // force: 31 passes, 32 does not.
    if (address < 0 || address > MaxAddress)
        return false;
    return set(QStringLiteral("SACONF"), QVariant(address));
}
