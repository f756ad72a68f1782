#include "tools/SpiEEPROM.h"

#include "applet/IrreversibleQuestion.h"

#include "link/BoardEeprom.h"
#include "link/SpiLog.h"
#include "ui_SpiEEPROM.h"

#include <QSignalBlocker>

#include <cmath>

namespace {

// The model only: the controls are refreshed once for all the items.
void quietly(Variable &variable, int value)
{
    const QSignalBlocker quiet(&variable);
    variable.setValue(value);
}

} // namespace

SpiEEPROM::SpiEEPROM(QWidget *parent)
    : SpiTool(Following::Every, parent)
    , ui(new Ui::SpiEEPROM)
{
    ui->setupUi(this);
    setWindowTitle(tr("External SPI EEPROM"));
    setChannelVariable(&eepromChannel);
}

SpiEEPROM::~SpiEEPROM()
{
    delete ui;
}

QVariant SpiEEPROM::run(const QString &command, QVariant &)
{
    // No help texts: the tool lists no commands in the help panel.
    return runCommand(command, {
        { QStringLiteral("setEEPROMFreq"), {}, [this] { return setFrequency(); } },
        { QStringLiteral("readStatus"), {}, [this] { return instruction(BoardEeprom::ReadStatus, 0, 0); } },
        { QStringLiteral("writeStatus"), {}, [this] { return writeStatusCommand(); } },
        { QStringLiteral("readByte"), {}, [this] { return readByteCommand(); } },
        { QStringLiteral("writeByte"), {}, [this] { return writeByteCommand(); } },
        { QStringLiteral("enableWrite"), {}, [this] { return instruction(BoardEeprom::SetWriteEnable, 0, 0); } },
        { QStringLiteral("disableWrite"), {}, [this] { return instruction(BoardEeprom::ResetWriteEnable, 0, 0); } },
    });
}

bool SpiEEPROM::init()
{
    addVariable(&eepromFreq);
    addVariable(&eepromChannel);
    addVariable(&opCodeItem);
    addVariable(&addressItem);
    addVariable(&dataInItem);
    addRegister(&dataOutItem, -1);
    return true;
}

bool SpiEEPROM::transfer()
{
    QMutexLocker locker(&exchangeLock());
    return instruction(quint8(opCodeItem.wholeValue()), addressItem.wholeValue(), dataInItem.wholeValue());
}

// The tool's own instruction: its items show it first, as the command set
// them, then it goes out; the followed exchange fills "DataOut".
bool SpiEEPROM::instruction(quint8 opcode, int address, int value)
{
    QMutexLocker locker(&exchangeLock());
    showRequest(opcode, address, value);
    int channel = 0;
    if (!currentChannel(&channel) || !link()) {
        qCWarning(lcEeprom) << "No valid EEPROM channel";
        return false;
    }
    return link()->eeprom().instruction(channel, opcode, quint16(address), quint8(value));
}

void SpiEEPROM::showRequest(quint8 opcode, int address, int value)
{
    QMutexLocker locker(&exchangeLock());
    quietly(opCodeItem, opcode);
    quietly(addressItem, address);
    quietly(dataInItem, value);
    refreshControls(QStringLiteral("OpCode;Address;DataIn"));
}

bool SpiEEPROM::readByteCommand()
{
    QMutexLocker locker(&exchangeLock());
    return instruction(BoardEeprom::ReadData, addressItem.wholeValue(), 0);
}

// The EEPROM keeps what these write: each is confirmed first, before the
// exchange lock is taken (a question's box turns the event loop).
bool SpiEEPROM::confirmWrite(const QString &what)
{
    int channel = 0;
    const QString where = currentChannel(&channel) ? tr(" of the SPI EEPROM on channel %1").arg(channel)
                                                   : tr(" of the SPI EEPROM");
    return confirmIrreversibleWrite(*this, windowTitle(), what + where);
}

bool SpiEEPROM::writeStatusCommand()
{
    if (!confirmWrite(tr("Write 0x00 to the status register")))
        return false;
    return instruction(BoardEeprom::WriteStatus, 0, 0);
}

bool SpiEEPROM::writeByteCommand()
{
    const int address = addressItem.wholeValue();
    const int value = dataInItem.wholeValue();
    if (!confirmWrite(tr("Write 0x%1 to address %2").arg(value, 2, 16, QLatin1Char('0')).arg(address)))
        return false;
    QMutexLocker locker(&exchangeLock());
    if (!instruction(BoardEeprom::SetWriteEnable, 0, 0)) {
        // Nothing written: the items show the user's write again.
        showRequest(BoardEeprom::WriteData, address, value);
        return false;
    }
    return instruction(BoardEeprom::WriteData, address, value);
}

bool SpiEEPROM::setFrequency()
{
    const qint64 hertz = qint64(std::trunc(eepromFreq.value() * 1000000));
    const bool ok = sendClock(hertz, nullptr);
    qCDebug(lcEeprom).noquote() << "SPI frequency set to " + QString::number(hertz);
    return ok;
}

void SpiEEPROM::followExchange(const ChipLink::Exchange &exchange)
{
    // A block's chunks show nothing: only single instructions do.
    const bool single = exchange.kind == ChipLink::Kind::EepromInstruction && exchange.request.size() == 4;
    if (!single)
        return;
    if (!exchange.ok)
        return;
    QMutexLocker locker(&exchangeLock());
    dataOutItem.setUInt(quint8(exchange.reply.back()));
    refreshControls(dataOutItem.name());
}
