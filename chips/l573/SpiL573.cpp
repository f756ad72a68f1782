#include "chips/l573/SpiL573.h"

#include "chips/l573/L573Tables.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "ui_SpiL573.h"

SpiL573::SpiL573(QWidget *parent)
    : Frame32Applet(parent)
{
    setWindowTitle(QStringLiteral("KXL40573 - BUCK"));
    fixedWidth = true;
    fixedHeight = true;
    makeModel(L573Tables::chipTable());
    for (quint32 address = 0; address < 64; ++address)
        chipRegisters.append(register_(L573Tables::registerName(address)));
    // The reply CRC decides whether a frame is good; SPIERR is only shown.
    setVerdict(Verdict::ReplyCrc);
    // A full sync starts with the board's descriptor, which places the
    // board-EEPROM copy.
    addSyncStep(QStringLiteral("ReadConfig"), [this] { return readDeviceConfig(); });
    setOutputChannels(L573Tables::outputChannels());
    buildCommands();
}

SpiL573::~SpiL573() = default;

void SpiL573::buildWindow()
{
    ui->setupUi(this);
}

void SpiL573::buildCommands()
{
    for (const RegisterCommands::Command &command : commands.setTable(L573Tables::registerTable()))
        addCommand(command.name, command.help, command.action);
    for (int channel = 1; channel <= 3; ++channel) {
        addCommand(QStringLiteral("setCLKFreq%1").arg(channel),
                   QStringLiteral("Set clock frequency for channel %1").arg(channel),
                   [this, channel] { return sendOutputSetting(channel - 1, true); });
        addCommand(QStringLiteral("setDuty%1").arg(channel), QStringLiteral("Set clock duty for channel %1").arg(channel),
                   [this, channel] { return sendOutputSetting(channel - 1, false); });
    }
    for (int channel = 1; channel <= 3; ++channel)
        addCommand(QStringLiteral("adcVIN%1").arg(channel), QStringLiteral("Read ADC VIN for channel %1").arg(channel),
                   [this, reading = L573Tables::inputVoltage(channel)] { return adc.read(reading); });
    for (int channel = 1; channel <= 3; ++channel)
        addCommand(QStringLiteral("adcVLED%1").arg(channel),
                   QStringLiteral("Read ADC VLED OFF for channel %1").arg(channel),
                   [this, reading = L573Tables::ledVoltage(channel)] { return adc.read(reading); });
    addCommand(QStringLiteral("adcJunction"), QStringLiteral("Read Junction temperature"),
               [this, reading = L573Tables::junction()] { return adc.read(reading); });
    addCommand(QStringLiteral("Write2EEPROM"), QStringLiteral("Write data to EEPROM"),
               [this] { return writeRegistersToEeprom(); });
    addCommand(QStringLiteral("Read4EEPROM"), QStringLiteral("Read data from EEPROM"),
               [this] { return readRegistersFromEeprom(); });
    addCommand(QStringLiteral("EEPROMConfig"), QString(), [this] { return runSyncSteps(QStringLiteral("ReadConfig")); });
    addCommand(QStringLiteral("EEPROMParam"), QString(), [this] { return runSyncSteps(QStringLiteral("DevParam")); });
}

bool SpiL573::init()
{
    const ChipTable table = L573Tables::chipTable();
    for (const ChipTable::Entry &entry : table.registers) {
        // The chip's registers and their TOP copies are 21 bits; the reply
        // registers are not checked.
        const bool chipWide = entry.name.startsWith(QLatin1String("REG"));
        addRegister(register_(entry.name), chipWide ? 21 : -1);
    }
    for (const QString &text : table.variables)
        addVariable(variable(Variable(text).name()));
    return true;
}

void SpiL573::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void SpiL573::closeApplet()
{
    close();
}

Register *SpiL573::chipRegister(quint32 address) const
{
    return chipRegisters.value(qsizetype(address));
}

QList<Register *> SpiL573::eepromRegisters() const
{
    QList<Register *> regs;
    for (const quint32 address : L573Tables::controlAddresses())
        regs.append(chipRegister(address));
    return regs;
}

bool SpiL573::readRegistersFromEeprom()
{
    if (!Frame32Applet::readRegistersFromEeprom())
        return false;
    // A copy of fewer registers leaves the rest of the list at 0.
    const QList<Register *> regs = eepromRegisters();
    for (qsizetype k = deviceConfig().controlRegisterCount; k < regs.size(); ++k)
        set(regs.at(k)->name() + QStringLiteral("[]"), 0u);
    return true;
}

bool SpiL573::spiRead(quint32 address, quint32 *value)
{
    const Frame frame = readFrame(address);
    if (!frame.transferred) {
        emit signal_log(-1, QStringLiteral("SpiL573:Spi register read error"));
        return false;
    }
    if (!frame.good)
        return false;
    static constexpr int flagBits[] = { 31, 30, 29, 27, 26, 25 };
    const QStringList flags = L573Tables::flagRegisters();
    for (qsizetype k = 0; k < flags.size(); ++k)
        set(flags.at(k) + QStringLiteral("[]"), uint((frame.reply >> flagBits[k]) & 1));
    set(L573Tables::crcRegister() + QStringLiteral("[]"), 0u);
    set(L573Tables::dataRegister() + QStringLiteral("[]"), uint(frame.data()));
    *value = frame.data();
    return true;
}

bool SpiL573::spiWrite(quint32 address, quint32 value)
{
    const Frame frame = writeFrame(address, value);
    if (!frame.transferred) {
        emit signal_log(-1, QStringLiteral("SpiL573:Spi register write error"));
        return false;
    }
    if (!frame.good)
        return false;
    set(L573Tables::crcRegister() + QStringLiteral("[]"), 0u);
    set(L573Tables::dataRegister() + QStringLiteral("[]"), uint(frame.data()));
    return true;
}

void SpiL573::replyCrcFailed(bool write)
{
    // On the mock-up port the reply is taken as it is.
    if (mockupLink())
        return;
    set(L573Tables::crcRegister() + QStringLiteral("[]"), 1u);
    emit signal_log(-1, write ? QStringLiteral("SpiL573:Spi crc write error")
                              : QStringLiteral("SpiL573:Spi crc read error"));
}
