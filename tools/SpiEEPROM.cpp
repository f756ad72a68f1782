#include "tools/SpiEEPROM.h"

#include <QSignalBlocker>

#include "link/BoardEeprom.h"
#include "link/SpiFrame.h"
#include "link/SpiLog.h"
#include "ui_SpiEEPROM.h"

#include <cmath>

namespace {

// The model only: the followed exchange refreshes the controls once.
void quietly(Variable &variable, int value)
{
    const QSignalBlocker quiet(&variable);
    variable.setValue(value);
}

} // namespace

SpiEEPROM::SpiEEPROM(QWidget *parent)
    : SpiTool(parent)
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
        { QStringLiteral("writeStatus"), {}, [this] { return instruction(BoardEeprom::WriteStatus, 0, 0); } },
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

// The followed exchange fills the items.
bool SpiEEPROM::instruction(quint8 opcode, int address, int value)
{
    QMutexLocker locker(&exchangeLock());
    int channel = 0;
    if (!currentChannel(&channel) || !link()) {
        qCWarning(lcEeprom) << "No valid EEPROM channel";
        return false;
    }
    return link()->eeprom().instruction(channel, opcode, quint16(address), quint8(value));
}

bool SpiEEPROM::readByteCommand()
{
    QMutexLocker locker(&exchangeLock());
    return instruction(BoardEeprom::ReadData, addressItem.wholeValue(), 0);
}

bool SpiEEPROM::writeByteCommand()
{
    QMutexLocker locker(&exchangeLock());
    const int address = addressItem.wholeValue();
    const int value = dataInItem.wholeValue();
    return instruction(BoardEeprom::SetWriteEnable, 0, 0) && instruction(BoardEeprom::WriteData, address, value);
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
    QMutexLocker locker(&exchangeLock());
    quietly(opCodeItem, quint8(exchange.request.at(0)));
    quietly(addressItem, int(SpiFrame::fromBigEndian(exchange.request.mid(1, 2))));
    quietly(dataInItem, quint8(exchange.request.at(3)));
    if (exchange.ok)
        dataOutItem.setUInt(quint8(exchange.reply.back()));
    refreshControls(QStringLiteral("OpCode;Address;DataIn;DataOut"));
}
