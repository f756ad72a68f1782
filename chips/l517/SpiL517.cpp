#include "chips/l517/SpiL517.h"

#include "ui_SpiL517.h"

#include "chips/common/ChipLog.h"
#include "chips/l517/L517Tables.h"
#include "link/DeviceParams.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QSignalBlocker>

namespace {

// The registers whose fields the Application page's plain widgets show.
constexpr quint32 ShownRegisters[] = { 0x02, 0x04, 0x05, 0x07, 0x08 };

} // namespace

SpiL517::SpiL517(QWidget *parent)
    : Word16Applet(parent)
{
    makeModel(L517Tables::table());
    for (int a = 0; a < L517Tables::ChipRegisterCount; ++a)
        chipRegisters.append(register_(L517Tables::table().registers.at(a).name));
    setWindowTitle(tr("KXL40517 - BOOSTER"));
    fixedHeight = true;
    fixedWidth = true;
    buildSyncSteps();
    buildCommands();
}

SpiL517::~SpiL517() = default;

void SpiL517::buildWindow()
{
    ui->setupUi(this);
    // The plain widgets start from the model, before their handlers are
    // connected: showing it writes nothing.
    for (const quint32 address : ShownRegisters)
        showFields(address);
    const auto chooser = [this](QComboBox *box, const QString &field, quint32 address) {
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, field, address](int index) { boxChosen(field, address, index); });
    };
    chooser(ui->cmBoostVLIMIT1, QStringLiteral("REG02L517[1:0]"), 0x02);
    chooser(ui->cmBoostVLIMIT2, QStringLiteral("REG02L517[3:2]"), 0x02);
    chooser(ui->cmBoostVLIMIT3, QStringLiteral("REG02L517[5:4]"), 0x02);
    chooser(ui->cmPDISTRIBUTION1, QStringLiteral("REG07L517[4:0]"), 0x07);
    chooser(ui->cmPDISTRIBUTION2, QStringLiteral("REG07L517[9:5]"), 0x07);
    chooser(ui->cmPDISTRIBUTION3, QStringLiteral("REG08L517[4:0]"), 0x08);
    // The phase-count bit of the register page shows on the Application page.
    connect(ui->cbREG01L517_9, &QCheckBox::toggled, ui->cbBoostDiv, &QCheckBox::setChecked);
}

bool SpiL517::init()
{
    for (const ChipTable::Entry &entry : L517Tables::table().registers)
        addRegister(register_(entry.name), -1);
    for (const QString &text : L517Tables::table().variables)
        addVariable(variable(Variable(text).name()));
    return true;
}

void SpiL517::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

QStringList SpiL517::replyRegisterNames() const
{
    // Only the default decoding reads these; decodeReply is this chip's own.
    return { QStringLiteral("SPIERRL517"), QStringLiteral("TEMPOUTL517"), QStringLiteral("BOOSTOVL517"),
             QStringLiteral("TSDL517"),    QStringLiteral("TWL517"),      QStringLiteral("FSOL517"),
             QStringLiteral("DATAL517") };
}

QList<Word16Applet::ReplyItem> SpiL517::decodeReply(bool write, quint16 word) const
{
    return L517Tables::decodeReply(write, word);
}

QString SpiL517::logPrefix() const
{
    return QStringLiteral("SpiL517");
}

QList<Register *> SpiL517::eepromRegisters() const
{
    return chipRegisters.mid(0, L517Tables::ControlRegisterCount);
}

int SpiL517::parameterBlockSize() const
{
    return DeviceParams::size(DeviceParams::BoostLayout::L517);
}

// ---------------------------------------------------------------------------
// Sync

void SpiL517::buildSyncSteps()
{
    addSyncStep(QStringLiteral("ReadConfig"), [this] {
        qCDebug(lcChip) << "Read EEPROM config for KXL40517";
        const bool valid = readDeviceConfig();
        showDeviceInfo();
        return valid;
    });
}

// ---------------------------------------------------------------------------
// Commands

void SpiL517::buildCommands()
{
    RegisterTable table = L517Tables::registerTable();
    for (const quint32 address : ShownRegisters)
        table.writeFollowUps.insert(address, [this, address] { followWrite(address); });
    addRegisterCommands(table);

    addCommand(QStringLiteral("setCLKFreqL517"), QString(), [this] { return setClockFrequency(); });
    addCommand(QStringLiteral("Write2EEPROM"), QString(), [this] { return writeRegistersToEeprom(); });
    addCommand(QStringLiteral("Read4EEPROM"), QString(), [this] { return readRegistersFromEeprom(); });
    addCommand(QStringLiteral("EEPROMConfig"), QString(), [this] {
        sync(0, QStringLiteral("ReadConfig"));
        return config.valid;
    });
    addCommand(QStringLiteral("Refresh"), QString(), [this] { return sync(0, QStringLiteral("*")); });
    setOtp(L517Tables::otp());
    addCommand(QStringLiteral("OTPZap"), QString(), [this] { return zapOtp(); });
}

bool SpiL517::setClockFrequency()
{
    const double hertz = variable(QStringLiteral("CLKFreqL517"))->value();
    qCDebug(lcChip) << "CLK Frequency Changed to" << hertz;
    return setOutputSignal(0, 50, quint32(hertz));
}

void SpiL517::boxChosen(const QString &field, quint32 address, int index)
{
    if (index < 0)
        return;
    set(field, uint(index));
    registerCommands().write(address);
}

void SpiL517::showFields(quint32 address)
{
    const Register *reg = chipRegisters.at(int(address));
    const auto bits = [reg](int high, int low) { return int(reg->bitsValue(high, low)); };
    switch (address) {
    case 0x02:
        ui->cmBoostVLIMIT1->setCurrentIndex(bits(1, 0));
        ui->cmBoostVLIMIT2->setCurrentIndex(bits(3, 2));
        ui->cmBoostVLIMIT3->setCurrentIndex(bits(5, 4));
        break;
    case 0x04:
        if (L517Tables::boostVoltage(uint(bits(6, 0))) >= 0)
            ui->dialVoltage->setValue(bits(6, 0));
        break;
    case 0x05:
        ui->cbBOOSTEN1->setChecked(bits(0, 0));
        ui->cbBOOSTEN2->setChecked(bits(1, 1));
        ui->cbBOOSTEN3->setChecked(bits(2, 2));
        break;
    case 0x07:
        ui->cmPDISTRIBUTION1->setCurrentIndex(bits(4, 0));
        ui->cmPDISTRIBUTION2->setCurrentIndex(bits(9, 5));
        break;
    case 0x08:
        ui->cmPDISTRIBUTION3->setCurrentIndex(bits(4, 0));
        break;
    default:
        break;
    }
}

void SpiL517::followWrite(quint32 address)
{
    if (address == 0x04) {
        const double volts = L517Tables::boostVoltage(chipRegisters.at(0x04)->bitsValue(6, 0));
        if (volts >= 0)
            set(QStringLiteral("BoostVoltageL517"), volts);
    }
    if (windowBuilt())
        showFields(address);
}
