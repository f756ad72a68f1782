#include "chips/l573/SpiL573.h"

#include "chips/common/ChipLog.h"
#include "chips/common/RawSpiTool.h"
#include "chips/l573/L573Tables.h"
#include "link/ChipLink.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "ui_SpiL573.h"

#include <QImageReader>
#include <QPixmap>
#include <QPushButton>

SpiL573::SpiL573(QWidget *parent)
    : Frame32Applet(parent)
{
    setWindowTitle(QStringLiteral("KXL40573 - BUCK"));
    fixedWidth = true;
    fixedHeight = true;
    makeModel(L573Tables::chipTable());
    for (quint32 address = 0; address < 64; ++address)
        chipRegisters.append(register_(L573Tables::registerName(address)));
    keepRecord();
    setOperationField(L573Tables::eepromOperation());
    // The reply CRC decides whether a frame is good; SPIERR is only shown.
    setVerdict(Verdict::ReplyCrc);
    buildSyncSteps();
    buildCommands();
    // One connection: switching the check on again never adds a second run.
    adc.setPoll([this] { adc.poll(L573Tables::periodicWatch()); });
}

SpiL573::~SpiL573() = default;

void SpiL573::buildWindow()
{
    ui->setupUi(this);
    // The schematic is far larger than the pixmap cache: as a style-sheet
    // image it would be decoded again at every style pass and repaint.
    // Scaled once to its label it is drawn as it is.
    QImageReader reader(QStringLiteral(":/board/images/buckThree.png"));
    reader.setScaledSize(reader.size().scaled(ui->background->size(), Qt::KeepAspectRatio));
    const QImage schematic = reader.read();
    if (!schematic.isNull()) {
        ui->background->setAlignment(Qt::AlignCenter);
        ui->background->setPixmap(QPixmap::fromImage(schematic));
    }
    connect(ui->pbRunSpiRaw, &QPushButton::clicked, this, [] { RawSpiTool::show(); });
    disablePwmWidgets();
    channelPanel.attachForm();
}

void SpiL573::on_pbL573ReadEN_clicked()
{
    setBoardEnable("01");
}

void SpiL573::on_pbL573ReadDIS_clicked()
{
    setBoardEnable("00");
}

void SpiL573::setBoardEnable(const QByteArray &value)
{
    // The user's own click: a failure is a box where it happened.
    const ControlScope click(this);
    if (link() && link()->outputs().setVariable("L573EN", value))
        return;
    report(QMessageBox::Warning, windowTitle(),
           tr("The board did not answer \"set L573EN=%1\".").arg(QString::fromLatin1(value)));
}

void SpiL573::buildSyncSteps()
{
    const auto readConfig = [this] {
        qCDebug(lcChip) << "Read EEPROM config for BUCK";
        return readDeviceConfig();
    };
    // The descriptor first: it places the board-EEPROM copy.
    addSyncStep(QStringLiteral("ReadConfig"), readConfig);
    addSyncStep(QStringLiteral("RESET"), [this] {
        qCDebug(lcChip) << "CVmcu RESET configuration";
        qCDebug(lcChip) << "SETBUCKEN" << spiChannel() << eepromChannel();
        return !channelValid() || !link() || link()->outputs().configureDio(spiChannel(), 0);
    });
    addSyncStep(QStringLiteral("RSTBL573"), [this] {
        const bool high = variable(QStringLiteral("RSTBL573"))->value() != 0;
        const bool answered = !channelValid() || !link() || link()->outputs().setDio(spiChannel(), 0, high ? 1 : 0);
        setFormProperty(QStringLiteral("lbRSTB"), "styleSheet",
                        high ? QStringLiteral("image: url(:/board/images/img_signal_high.png)")
                             : QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
        return answered;
    });
    // An enable's change set its bit in the model already (the variable
    // stands for the bit): the step writes 0x01 as the model holds it, and
    // so does a resume or an Import, which never put a stale enable over the
    // bits read from the chip or loaded from a file.
    for (int c = 1; c <= 3; ++c) {
        addSyncStep(QStringLiteral("BUCKEN%1L573").arg(c), [this] {
            const bool written = commands.send(0x01);
            slot_updateAllControls();
            return written;
        });
    }
    // Outputs 2, 0, 1 in turn: set up, then off.
    for (const char *item : { "PWM0", "PWM1", "PWM2" }) {
        const QString name = QLatin1String(item);
        addSyncStep(name, [this, name] { return setUpOutputs(name); });
    }
    setOutputChannels(L573Tables::outputChannels());
    addSyncStep(QStringLiteral("PERIODICALLYL573"), [this] {
        if (variable(QStringLiteral("PERIODICALLYL573"))->value() != 0)
            adc.startPoll(checkIntervalMs);
        else
            adc.stopPoll();
        return true;
    });
    addSyncStep(QStringLiteral("ReadConfig"), readConfig);
    // What each channel's figures are worked out from (its inputs given by
    // an ADC reading, the pipe, the user's edit, a restored state, active or
    // not); nothing goes out.
    channelPanel.declareFigures();
    // The mock-up link stands for a board without parameters: a full sync
    // takes the default coils, "DevParam" alone reads nothing.
    addSyncStep(QStringLiteral("MockupDefaults"), [this] {
        if (mockupLink())
            presentBoardParts(*L573Tables::boardParts().defaults);
        return true;
    });
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (mockupLink())
            return false;
        qCDebug(lcChip) << "Read device data from EEPROM for BUCK";
        return readBoardParts(L573Tables::boardParts());
    });
}

void SpiL573::takeBoardParts(const BoardParts &parts)
{
    for (int c = 0; c < L573Panel::Channels; ++c)
        channelPanel.setInductance(c, parts.inductors.value(c, 47));
}

void SpiL573::channelsChanged()
{
    adc.stopPoll();
}

void SpiL573::buildCommands()
{
    const RegisterTable table = L573Tables::registerTable();
    // The Application page follows its channels' registers on every road (a
    // Read, a Write, the pipe, a restored state, a register file, a copy),
    // active or suspended; nothing goes out. A channel switched on or off
    // (the enables' register 0x01, the box's or the pipe's BUCKENn through
    // its step among those roads) runs or stops.
    for (const quint32 address : { 0x01u, 0x02u, 0x03u, 0x06u, 0x07u, 0x0Au, 0x0Bu })
        followItem(L573Tables::registerName(address), QStringLiteral("page"),
                   [this, address] { channelPanel.registerFollowed(address); });
    for (const RegisterCommands::Command &command : commands.setTable(table))
        addCommand(command.name, command.help, command.action);
    // The status and trimming registers and those a reply frame is spread
    // over only the chip gives.
    reportedByChip(table.reportRegisters() + L573Tables::flagRegisters()
                   + QStringList { L573Tables::crcRegister(), L573Tables::dataRegister() });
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
    const ChipTable &table = L573Tables::chipTable();
    for (const ChipTable::Entry &entry : table.registers) {
        // The chip's registers and their TOP copies are 21 bits; the reply
        // registers are not checked.
        const bool chipWide = entry.name.startsWith(QLatin1String("REG"));
        addRegister(register_(entry.name), chipWide ? 21 : -1);
    }
    for (const QString &text : table.variables)
        addVariable(variable(Variable(text).name()));
    // The channels as the page starts: nothing given yet, nothing shown.
    channelPanel.updateAll();
    return true;
}

void SpiL573::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void SpiL573::closeApplet()
{
    // A suspended applet sends nothing: its periodic check stops too.
    adc.stopPoll();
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
    if (frame.transferred && frame.good) {
        set(L573Tables::crcRegister() + QStringLiteral("[]"), 0u);
        set(L573Tables::dataRegister() + QStringLiteral("[]"), uint(frame.data()));
    }
    // A write whose outcome the reply does not tell (lost, not checking, or
    // with the latched SPIERR) is read back: one the chip holds did its
    // work, a word the chip did not take fails it, and so does a lost or
    // unchecked reply whose read-back failed too.
    WriteOutcome outcome = settle(frame);
    if (!frame.transferred && outcome != WriteOutcome::Done)
        emit signal_log(-1, QStringLiteral("SpiL573:Spi register write error"));
    // An operation code (the internal EEPROM's) is sent once and told.
    if (frame.transferred || frame.outcomeUnknown)
        outcome = registerSent(chipRegister(address), value, outcome);
    return WriteOutcomes::answer(outcome);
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
