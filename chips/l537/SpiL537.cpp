#include "chips/l537/SpiL537.h"

#include "ui_SpiL537.h"

#include "chips/common/ChipLog.h"
#include "chips/l537/L537Tables.h"
#include "link/DeviceParams.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QSlider>

namespace {

QString registerItem(quint32 address)
{
    return QStringLiteral("REG%1L537").arg(address, 2, 16, QLatin1Char('0')).toUpper();
}

QString writeCommand(quint32 address)
{
    return QStringLiteral("Write") + registerItem(address);
}

} // namespace

SpiL537::SpiL537(QWidget *parent)
    : Word16Applet(parent)
{
    setWindowTitle(tr("KXL40537 - BUCK-BOOST"));
    fixedHeight = true;
    fixedWidth = true;
    Word16Applet::WordOptions options;
    options.writeRepeat = 2;
    options.dataTakesWholeWord = true;
    setWordOptions(options);
    buildModel();
    buildSyncSteps();
    buildCommands();
    buildWindow();
}

SpiL537::~SpiL537()
{
    delete ui;
}

void SpiL537::buildModel()
{
    makeModel(L537Tables::table());
    for (int a = 0; a < L537Tables::ChipRegisterCount; ++a)
        chipRegisters.append(register_(L537Tables::table().registers.at(a).name));
    parts = *L537Tables::boardParts().defaults;
}

void SpiL537::buildWindow()
{
    ui = new Ui::SpiL537;
    ui->setupUi(this);
    attachChannelEdits();
    ui->tabWindow->setCurrentIndex(0);

    // The controls of register fields store their field and write the
    // register at once. The combo boxes and the booster enable box follow
    // every change, also one made by a write's follow-up; the other boxes
    // only the user's clicks.
    const auto combo = [this](QComboBox *box, const char *field, quint32 address) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, field, address](int index) {
            if (index >= 0)
                writeField(QLatin1String(field), uint(index), address);
        });
    };
    combo(ui->cmBoostOtaGain, "REG01L537[9:8]", 0x01);
    combo(ui->cmBoostOvSd, "REG02L537[2:0]", 0x02);
    combo(ui->cmBoostOvReact, "REG02L537[4:3]", 0x02);
    combo(ui->cmBoostVLIMIT, "REG03L537[8:7]", 0x03);
    connect(ui->cbBOOSTEN, &QCheckBox::toggled, this,
            [this](bool checked) { writeField(QStringLiteral("REG02L537[5]"), checked, 0x02); });
    const auto box = [this](QCheckBox *check, const char *field, quint32 address) {
        connect(check, &QCheckBox::clicked, this,
                [this, field, address](bool checked) { writeField(QLatin1String(field), checked, address); });
    };
    box(ui->cbBOOSTSRC, "REG01L537[0]", 0x01);
    box(ui->cbBUCKEN1, "REG06L537[1]", 0x06);
    box(ui->cbBUCKEN2, "REG06L537[0]", 0x06);

    disablePwmWidgets();
    for (QLabel *indicator : { ui->lblCLK1, ui->lblCLK2, ui->lbBOOSTPWML537 })
        indicator->setStyleSheet(QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
    // Flag boxes show the chip's state but take no clicks.
    for (const QString &name : L537Tables::displayOnlyBoxes())
        if (QWidget *widget = findChild<QWidget *>(name))
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool SpiL537::init()
{
    for (const ChipTable::Entry &entry : L537Tables::table().registers)
        addRegister(register_(entry.name), -1);
    for (const QString &text : L537Tables::table().variables)
        addVariable(variable(Variable(text).name()));
    return true;
}

QStringList SpiL537::replyRegisterNames() const
{
    QStringList names;
    for (int i = 0; i < L537Tables::ReplyRegisterCount; ++i)
        names.append(L537Tables::table().registers.at(L537Tables::ChipRegisterCount + i).name);
    return names;
}

QString SpiL537::logPrefix() const
{
    return QStringLiteral("SpiL537");
}

QList<Register *> SpiL537::eepromRegisters() const
{
    return chipRegisters.mid(0, L537Tables::ControlRegisterCount);
}

int SpiL537::parameterBlockSize() const
{
    return DeviceParams::size(DeviceParams::BuckBoostLayout::L537);
}

void SpiL537::showBoardParts(const BoardParts &shown)
{
    parts = shown;
    if (!ui)
        return;
    for (int c = 0; c < 2; ++c) {
        (c == 0 ? ui->leBuckInd1 : ui->leBuckInd2)->setText(QString::number(shown.inductors.value(c)));
        (c == 0 ? ui->leBuckRSense1L537 : ui->leBuckRSense2L537)->setText(QString::number(shown.rsense.value(c)));
    }
}

// ---------------------------------------------------------------------------
// Life cycle and sync

void SpiL537::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void SpiL537::buildSyncSteps()
{
    addSyncStep(QStringLiteral("ReadConfig"), [this] {
        qCDebug(lcChip) << "Read EEPROM config for KXL40537";
        readDeviceConfig();
        return true;
    });
    // The booster clock first, then the LEDCTRL outputs: the output rows'
    // set-up steps placed among the applet's own.
    const auto setUp = [this](const QString &item) {
        addSyncStep(item, [this, item] { return setUpOutputs(item); });
    };
    setUp(QStringLiteral("SetupBOOSTPWML537"));
    addSyncStep(QStringLiteral("BOOSTPWML537"), [this] { return driveBoostClock(); });
    setUp(QStringLiteral("PWM0"));
    setUp(QStringLiteral("PWM1"));
    setOutputChannels(L537Tables::outputChannels());
    // The mock-up link stands for a board without parameters: "*" takes the
    // defaults, "DevParam" alone reads nothing.
    addSyncStep(QStringLiteral("MockupDefaults"), [this] {
        if (mockupLink())
            showBoardParts(*L537Tables::boardParts().defaults);
        return true;
    });
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (!mockupLink()) {
            qCDebug(lcChip) << "Read device data from EEPROM for KXL40537";
            readBoardParts(L537Tables::boardParts());
        }
        return true;
    });
    addSyncStep(QStringLiteral("RUNBOOST"), [this] { return runBoost(); });
    addSyncStep(QStringLiteral("LeaveDaisyChain"), [this] { return leaveDaisyChain(); });
    addSyncStep(QStringLiteral("Calc losses"), [this] {
        qCDebug(lcChip) << "Get read L537";
        return runCommands({ QStringLiteral("adcALL") });
    });
}

bool SpiL537::driveBoostClock()
{
    qCDebug(lcChip) << "BOOSTPWML537";
    const OutputChannel &clock = outputChannels().at(L537Tables::BoostClockRow);
    const bool on = variable(QStringLiteral("BOOSTPWML537"))->value() != 0;
    for (const QString &name : clock.pwmWidgets)
        if (QWidget *widget = findChild<QWidget *>(name))
            widget->setEnabled(on);
    if (QWidget *indicator = findChild<QWidget *>(clock.indicator))
        indicator->setStyleSheet(on ? QStringLiteral("image: url(:/board/images/img_signal_pwm.png)")
                                    : QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
    return setRowSignal(clock, on ? 50 : 0, 0);
}

// The chip's start-up: the booster and both bucks with fixed settings.
bool SpiL537::runBoost()
{
    qCDebug(lcChip) << "Run L537 boost";
    // Nothing goes out on a channel the applet does not hold.
    if (!channelValid())
        return false;
    for (const auto &[field, value] : L537Tables::startFields())
        set(field, value);
    QStringList writes;
    for (const quint32 address : L537Tables::startWrites())
        writes << writeCommand(address);
    const bool written = runCommands(writes);
    if (ui)
        ui->tabWindow->setCurrentIndex(0);
    return written;
}

bool SpiL537::leaveDaisyChain()
{
    qCDebug(lcChip) << "Leave Daisy Chain L537";
    if (!channelValid())
        return false;
    set(QStringLiteral("REG00L537[9:0]"), 1023);
    const bool written = runCommands({ writeCommand(0x00) });
    set(QStringLiteral("REG00L537[9:0]"), 0);
    return written;
}

// ---------------------------------------------------------------------------
// Commands

void SpiL537::buildCommands()
{
    RegisterTable table = L537Tables::registerTable();
    const auto adc = [this](const WordAdc::Reading &reading) {
        return [this, reading] { return registerAdc().read(reading); };
    };
    // The measurement registers read as their ADC commands do; the flag
    // registers also set the Application page's flag boxes.
    table.specialReads = {
        { 0x12, { QString(), adc(L537Tables::junctionReading()) } },
        { 0x13, { QString(), adc(L537Tables::vboostReading()) } },
        { 0x14, { QString(), adc(L537Tables::vbatReading()) } },
        { 0x17, { QString(), [this] { return readFlags(0x17); } } },
        { 0x18, { QString(), [this] { return readFlags(0x18); } } },
    };
    for (quint32 a = 0x01; a <= 0x06; ++a)
        table.writeFollowUps.insert(a, [this, a] { showWritten(a); });
    addRegisterCommands(table);

    addCommand(QStringLiteral("Write2EEPROM"), QString(), [this] { return writeRegistersToEeprom(); });
    addCommand(QStringLiteral("Read4EEPROM"), QString(), [this] { return readRegistersFromEeprom(); });
    addCommand(QStringLiteral("EEPROMConfig"), QString(), [this] {
        sync(0, QStringLiteral("ReadConfig"));
        return config.valid;
    });
    addCommand(QStringLiteral("EEPROMParam"), QString(), [this] {
        sync(0, QStringLiteral("DevParam"));
        return config.valid && boardPartsValid();
    });
    for (const int c : { 1, 2 }) {
        const int row = L537Tables::channelRow(c);
        addCommand(QStringLiteral("setCLKFreq%1L537").arg(c), QString(), [this, row] { return sendOutputSetting(row, true); });
        addCommand(QStringLiteral("setDuty%1L537").arg(c), QString(), [this, row] { return sendOutputSetting(row, false); });
    }
    addCommand(QStringLiteral("setBoostCLKFreqL537"), QString(), [this] {
        const Variable *frequency = variable(QStringLiteral("BOOSTCLKFreqL537"));
        qCDebug(lcChip) << "CLK Frequency Changed to" << frequency->value();
        return setRowSignal(outputChannels().at(L537Tables::BoostClockRow), 50, quint32(qint64(frequency->value())));
    });
    addCommand(QStringLiteral("adcVBOOST"), QString(), adc(L537Tables::vboostReading()));
    addCommand(QStringLiteral("adcVBAT"), QString(), adc(L537Tables::vbatReading()));
    addCommand(QStringLiteral("adcVLED1"), QString(), adc(L537Tables::vledReading(1)));
    addCommand(QStringLiteral("adcVLED2"), QString(), adc(L537Tables::vledReading(2)));
    addCommand(QStringLiteral("adcJunction"), QString(), adc(L537Tables::junctionReading()));
}

bool SpiL537::readFlags(quint32 address)
{
    if (!registerCommands().read(address))
        return false;
    if (!ui)
        return true;
    const uint value = chipRegisters.at(int(address))->toUInt(true);
    const auto show = [value](QAbstractButton *box, int bit) { box->setChecked((value >> bit) & 1); };
    if (address == 0x17) {
        // Each channel's boxes show that channel's flags: channel 2 in
        // bits 0 to 2, channel 1 in bits 3 to 5.
        show(ui->cbOCLED2, 0);
        show(ui->cbSHORTLED2, 1);
        show(ui->cbOPENLED2, 2);
        show(ui->cbOCLED1, 3);
        show(ui->cbSHORTLED1, 4);
        show(ui->cbOPENLED1, 5);
    } else {
        show(ui->cbLEDVAL2, 3);
        show(ui->cbLEDVAL1, 4);
    }
    return true;
}

void SpiL537::showWritten(quint32 address)
{
    if (!ui)
        return;
    const Register &reg = *chipRegisters.at(int(address));
    const auto bits = [&reg](int high, int low) { return int(reg.bitsValue(high, low)); };
    switch (address) {
    case 0x01:
        ui->cbBOOSTSRC->setChecked(bits(0, 0));
        ui->cmBoostOtaGain->setCurrentIndex(bits(9, 8));
        break;
    case 0x02:
        ui->cbBOOSTEN->setChecked(bits(5, 5));
        ui->cmBoostOvSd->setCurrentIndex(bits(2, 0));
        ui->cmBoostOvReact->setCurrentIndex(bits(4, 3));
        break;
    case 0x03:
        // A voltage outside the variable's limits is refused: it keeps its value.
        set(QStringLiteral("BoostVoltageL537"), L537Tables::boostVoltageFromCode(bits(6, 0)));
        ui->dialBoostVoltage->setValue(bits(6, 0));
        ui->cmBoostVLIMIT->setCurrentIndex(bits(8, 7));
        break;
    case 0x04:
    case 0x05: {
        const int code = bits(7, 0);
        (address == 0x04 ? ui->dialBUCK1 : ui->dialBUCK2)->setValue(code);
        (address == 0x04 ? ui->leBUCK1L537 : ui->leBUCK2L537)
            ->setText(QString::number(L537Tables::expCodeValue(code), 'f', 1));
        break;
    }
    case 0x06:
        ui->cbBUCKEN1->setChecked(bits(1, 1));
        ui->cbBUCKEN2->setChecked(bits(0, 0));
        ui->leRIPPLE1L537->setText(QString::number(bits(9, 6)));
        ui->hsRIPPLE1L537->setValue(bits(9, 6));
        ui->leRIPPLE2L537->setText(QString::number(bits(5, 2)));
        ui->hsRIPPLE2L537->setValue(bits(5, 2));
        break;
    default:
        break;
    }
}

void SpiL537::writeField(const QString &field, uint value, quint32 address)
{
    set(field, value);
    runCommands({ writeCommand(address) });
}
