#include "pixelbus/Configuration.h"

#include "applet/AppletRegistry.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "pixelbus/CommandTable.h"
#include "pixelbus/FrameTables.h"
#include "pixelbus/Qvl.h"
#include "ui_Configuration.h"

namespace Tables = PixelBusTables;

namespace {

constexpr int MaxAddress = 31;
// The rate of speed code 0; each code doubles it.
constexpr int SlowestBusRate = 125000;

QString field(const char *name)
{
    return QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']');
}

} // namespace

struct Configuration::Command
{
    enum Kind {
        Write,      // one data frame
        Read,       // one request, answerBytes back
        UartSpeed,  // the speed frame, then the board's channel rate
        ReadAll,    // the four answering registers
    };

    const char *name;
    const char *help;
    Kind kind;
    Register &(*frame)();
    // Write: the field in the low bits of the first payload byte, whose top
    // bit is B (the other bits of that byte go out as 0); null sends the
    // register's payload bytes as they stand.
    const char *commandField;
    int answerBytes;
};

std::span<const Configuration::Command> Configuration::commands()
{
    static const Command table[] = {
        { "Read_slave_ident", "Read slave identification", Command::Read, Tables::idSlave, nullptr, 6 },
        { "OP_MODE_STATUS_READ", "Read OP mode", Command::Read, Tables::opModeStatus, nullptr, 1 },
        { "Write_I2CEEPROM_Request", "Send request by I2C to EEPROM", Command::Write, Tables::i2cEepromRequest, "EESA", 0 },
        { "Write_I2CEEPROM", "Write by I2C to EEPROM", Command::Write, Tables::i2cEepromWrite, "EESA", 0 },
        { "Read_I2CEEPROM", "Read by I2C to EEPROM", Command::Read, Tables::i2cEepromRead, nullptr, 10 },
        { "AUTO_ADD_Write", "Write auto address control", Command::Write, Tables::autoAddressing, "AAC", 0 },
        { "Assign_adr_Write", "Write Assign address", Command::Write, Tables::assignAddress, nullptr, 0 },
        { "UART_Speed_Write", "Write UART speed", Command::UartSpeed, Tables::uartSpeed, "CSPEED", 0 },
        { "Change_Mode_Write", "Write mode", Command::Write, Tables::changeMode, "NMD", 0 },
        { "SW_Reset_Write", "Write SW reset", Command::Write, Tables::softwareReset, "SWRST", 0 },
        { "MAPENA_Write", "Write MAPENA", Command::Write, Tables::mapEnable, "MAPENA", 0 },
        { "Write_QVL_Mode_Rq", "Write QVL mode request", Command::Write, Tables::qvlModeWrite, "PMC", 0 },
        { "Read_QVL_Mode_Rq", "Read QVL mode request", Command::Read, Tables::qvlModeRead, nullptr, 1 },
        { "Read_all_conf", "Read all config registers", Command::ReadAll, nullptr, nullptr, 0 },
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

QVariant Configuration::run(const QString &name, QVariant &)
{
    const Command *command = CommandTable::find(commands(), name);
    return QVariant(command && runCommand(*command));
}

bool Configuration::setSaConf(int address)
{
    if (address < 0 || address > MaxAddress)
        return false;
    return set(QStringLiteral("SACONF"), QVariant(address));
}

bool Configuration::runCommand(const Command &command)
{
    if (!qvlApplet)
        return false;
    switch (command.kind) {
    case Command::Write:
        return writeFrame(command.frame(), command.commandField);
    case Command::Read:
        return readFrame(command.frame(), command.answerBytes);
    case Command::UartSpeed:
        return writeUartSpeed();
    case Command::ReadAll:
        return readAll();
    }
    return false;
}

int Configuration::slaveAddress() const
{
    return Tables::slaveAddress().wholeValue();
}

bool Configuration::addressQvl()
{
    return qvlApplet && qvlApplet->set(QStringLiteral("W_BANK[SA]"), QVariant(double(slaveAddress())));
}

bool Configuration::writeFrame(Register &frame, const char *commandField)
{
    if (!addressQvl())
        return false;
    frame.setValue(QStringLiteral("[BC]"), 0);
    frame.setValue(QStringLiteral("[SA]"), uint(slaveAddress()));
    const Qvl::Header header = Qvl::sealHeader(frame);

    const QByteArray bytes = frame.toByteArray(true, false);
    QByteArray payload;
    if (commandField) {
        const uint commandByte = frame.value(QStringLiteral("[B]")) * 128 + frame.value(field(commandField));
        payload = char(quint8(commandByte)) + bytes.mid(3);
    } else {
        payload = bytes.mid(2);
    }
    Qvl::logHeader(header, 10);
    return qvlApplet->sendWriteFrame(header.pid1, header.pid2, payload);
}

bool Configuration::readFrame(Register &frame, int answerBytes)
{
    if (!addressQvl())
        return false;
    const bool ok = qvlApplet->readFrame(&frame, answerBytes, true);
    slot_updateAllControls();
    return ok;
}

bool Configuration::writeUartSpeed()
{
    Register &frame = Tables::uartSpeed();
    // The channel follows only a frame the board took, at the old rate.
    if (!writeFrame(frame, "CSPEED"))
        return false;
    const int code = int(frame.value(QStringLiteral("[CSPEED]")) & 3);
    return qvlApplet->setBusRate(SlowestBusRate << code);
}

bool Configuration::readAll()
{
    if (!addressQvl())
        return false;
    const std::pair<Register *, int> reads[] = {
        { &Tables::idSlave(), 6 },
        { &Tables::opModeStatus(), 1 },
        { &Tables::qvlModeRead(), 1 },
        { &Tables::i2cEepromRead(), 10 },
    };
    bool all = true;
    // Every read is tried, whatever the ones before gave.
    for (const auto &[frame, answerBytes] : reads)
        all = qvlApplet->readFrame(frame, answerBytes, false) && all;
    slot_updateAllControls();
    return all;
}
