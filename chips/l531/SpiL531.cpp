#include "chips/l531/SpiL531.h"

#include "ui_SpiL531.h"

#include "applet/ChipApplets.h"
#include "chips/common/ChipLog.h"
#include "chips/common/RawSpiTool.h"
#include "chips/l531/L531OneChannel.h"
#include "chips/l531/L531Page.h"
#include "chips/l531/L531Tables.h"
#include "link/BoardScan.h"
#include "link/ChipLink.h"
#include "link/McuCommunicate.h"
#include "link/DeviceParams.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

SpiL531::SpiL531(QWidget *parent)
    : Word16Applet(parent)
{
    makeModel(L531Tables::table());
    parts = *L531Tables::boardParts().defaults;
    setWindowTitle(tr("KXL40531 - BUCK"));
    fixedHeight = true;
    fixedWidth = true;
    buildSyncSteps();
    buildCommands();
    // The KXL40519's board has no channel 1: asked before whether the
    // channel is switched on.
    figureFields().addRunning(QStringLiteral("IAVERAGE1L531"), [this] {
        return oneChannel ? QStringLiteral("the KXL40519 has no channel 1, so it has no average current") : QString();
    });
    PeakBuckPage::prepareApplet(*this, L531Page::layout());
}

SpiL531::~SpiL531()
{
    // The page goes before the form's widgets: their last signals must not
    // reach it.
    delete page;
}

void SpiL531::buildWindow()
{
    ui->setupUi(this);
    connect(ui->pbRunSpiRaw, &QPushButton::clicked, this, [] { RawSpiTool::show(); });
    page = new PeakBuckPage(*this, L531Page::layout());
    page->setUp();
    disablePwmWidgets();
    // The enable boxes show the model (the page its off-time codes).
    showEnables();
    if (oneChannel)
        oneChannelLook.reshape(*ui);
}

// ---------------------------------------------------------------------------
// Sync

void SpiL531::buildSyncSteps()
{
    addSyncStep(QStringLiteral("ReadConfig"), [this] {
        qCDebug(lcChip) << "Read EEPROM config for BUCK";
        readDeviceConfig();
        followDescriptor(false);
        return true;
    });
    addSyncStep(QStringLiteral("RESET"), [this] {
        qCDebug(lcChip) << "CVmcu RESET configuration";
        qCDebug(lcChip) << "SETBUCKEN" << spiChannel() << eepromChannel();
        return !channelValid() || !link() || link()->outputs().configureDio(spiChannel(), 0);
    });
    addSyncStep(QStringLiteral("RSTBL531"), [this] {
        const bool high = variable(QStringLiteral("RSTBL531"))->value() != 0;
        const bool answered = !channelValid() || !link() || link()->outputs().setDio(spiChannel(), 0, high ? 1 : 0);
        setFormProperty(QStringLiteral("lbRSTB"), "styleSheet",
                        high ? QStringLiteral("image: url(:/board/images/img_signal_high.png)")
                             : QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
        return answered;
    });
    // "PWM0" and "PWM1": each output its default waveform, then stopped.
    setOutputChannels(L531Tables::outputChannels());
    addSyncStep(QStringLiteral("PERIODICALLYL531"), [this] {
        if (variable(QStringLiteral("PERIODICALLYL531"))->value() != 0)
            startAdcPoll(10000);
        else
            stopAdcPoll();
        return true;
    });
    // An enable's change (its box, the pipe, a restored line) set its bit
    // in the model already (the variable stands for the bit): the step
    // writes 0x04 as the model holds it, and so does a resume, which never
    // puts a stale enable over a bit read from the chip.
    for (int c = 0; c < 2; ++c) {
        const QString name = QStringLiteral("BUCKEN%1L531").arg(c + 1);
        addSyncStep(name, [this, name] {
            qCDebug(lcChip).noquote() << name;
            return registerCommands().send(0x04);
        });
    }
    // The mock-up link stands for a board without parameters: "*" takes the
    // defaults, "DevParam" alone reads nothing.
    addSyncStep(QStringLiteral("MockupDefaults"), [this] {
        if (mockupLink())
            presentBoardParts(*L531Tables::boardParts().defaults);
        return true;
    });
    // A single-phase board carries the one-channel KXL40519.
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (!mockupLink()) {
            qCDebug(lcChip) << "Read device data from EEPROM for BUCK";
            followDescriptor(readBoardParts(L531Tables::boardParts()));
        }
        return true;
    });
    // An instance named for the KXL40519 takes its layout on every resume.
    addSyncStep(QStringLiteral("KXL40519Name"), [this] {
        if (objectName().contains(QLatin1String("519")))
            setSingleChannelLayout();
        return true;
    });
    // Every chip of the daisy chain answers on its own: NOP with all bits
    // set, then the model's 0 again.
    addSyncStep(QStringLiteral("LeaveDaisyChain"), [this] {
        qCDebug(lcChip) << "Leave Daisy Chain L531";
        set(QStringLiteral("REG00L531[9:0]"), 0x3FFu);
        const bool written = runCommands({ QStringLiteral("WriteREG00L531") });
        set(QStringLiteral("REG00L531[9:0]"), 0u);
        return written;
    });
}

bool SpiL531::init()
{
    // Every register in table order (chip registers, reply parts, the two
    // flag copies), then every variable.
    addTableItems(L531Tables::table());
    return true;
}

void SpiL531::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

QVariant SpiL531::run(const QString &command, QVariant &argument)
{
    if (!command.isEmpty() && !hasCommand(command)) {
        report(QMessageBox::Warning, tr("Command"), tr("Unknown command"));
        return false;
    }
    return ChipApplet::run(command, argument);
}

QStringList SpiL531::replyRegisterNames() const
{
    return tableNames(L531Tables::table(), L531Tables::ChipRegisterCount, L531Tables::ReplyRegisterCount);
}

QList<Register *> SpiL531::eepromRegisters() const
{
    QList<Register *> list;
    for (quint32 a = 0; a < 10; ++a)
        list.append(chipRegister(a));
    return list;
}

int SpiL531::parameterBlockSize() const
{
    return DeviceParams::size(DeviceParams::BuckLayout::L552);
}

void SpiL531::takeBoardParts(const BoardParts &board)
{
    parts = board;
}

void SpiL531::showBoardParts(const BoardParts &)
{
    // A new coil works its channel's ripple out again (kept in whole mA,
    // as a new peak's: the ripple comes out the same whether the coils or
    // the peak arrived first); coils read again as they were rework nothing.
    buckPage().setBoardParts(parts);
}

// ---------------------------------------------------------------------------
// Commands

void SpiL531::buildCommands()
{
    RegisterTable table = L531Tables::registerTable();
    const auto adc = [this](const WordAdc::Reading &reading) {
        return [this, reading] { return registerAdc().read(reading); };
    };
    // The ADC outputs 0x0E and 0x0F are read as their ADC commands read
    // them.
    table.specialReads = {
        { 0x0E, { QString(), adc(L531Tables::junctionReading()) } },
        { 0x0F, { QString(), adc(L531Tables::vboostReading()) } },
    };
    // The enable boxes show the enable register after every write of it,
    // whatever its road (a Read, a Write, the pipe, a restored state, a
    // register file, a copy). The page's peak controls and currents and its
    // off-time codes follow their registers alike (PeakBuckPage).
    followItem(QStringLiteral("REG04L531"), QStringLiteral("enable boxes"), [this] { showEnables(); });
    addRegisterCommands(table);

    for (int c = 0; c < 2; ++c) {
        const QString number = QString::number(c + 1);
        addCommand(QStringLiteral("setCLKFreq%1").arg(number), QString(), [this, c] { return sendOutputSetting(c, true); });
        addCommand(QStringLiteral("setDuty%1").arg(number), QString(), [this, c] { return sendOutputSetting(c, false); });
    }
    addCommand(QStringLiteral("adcVBOOST"), QString(), adc(L531Tables::vboostReading()));
    addCommand(QStringLiteral("adcVLED1"), QString(), adc(L531Tables::vledReading(1)));
    addCommand(QStringLiteral("adcVLED2"), QString(), adc(L531Tables::vledReading(2)));
    addCommand(QStringLiteral("adcJunction"), QString(), adc(L531Tables::junctionReading()));
    addCommand(QStringLiteral("Write2EEPROM"), QString(), [this] { return writeRegistersToEeprom(); });
    addCommand(QStringLiteral("Read4EEPROM"), QString(), [this] { return readRegistersFromEeprom(); });
    addCommand(QStringLiteral("EEPROMConfig"), QString(), [this] {
        sync(0, QStringLiteral("ReadConfig"));
        return deviceConfig().valid;
    });
    addCommand(QStringLiteral("EEPROMParam"), QString(), [this] {
        sync(0, QStringLiteral("DevParam"));
        return deviceConfig().valid && boardPartsValid();
    });
    setOtp(L531Tables::otp());
    addCommand(QStringLiteral("OTPZap"), QString(), [this] { return zapOtp(); });
}

void SpiL531::followDescriptor(bool partsRead)
{
    // An instance named for the KXL40519 keeps its look whatever it reads;
    // a descriptor that is not valid tells nothing of the board.
    const DeviceConfig &board = deviceConfig();
    if (objectName().contains(QLatin1String("519")) || !board.valid)
        return;
    if (board.phases != 0)
        setTwoChannelLayout();
    else if (partsRead)
        setSingleChannelLayout();
}

void SpiL531::setTwoChannelLayout()
{
    if (!oneChannel)
        return;
    // The board has channel 1 again: it works its figures out on every
    // road, and takes them from outside while it runs. Its settings stay
    // as the model holds them; nothing is written.
    oneChannel = false;
    figureInputs().tell(L531Page::channel1OnTheBoard, 1);
    setKeyedTitle(tr("KXL40531 - BUCK"));
    oneChannelLook.restore();
}

void SpiL531::setSingleChannelLayout()
{
    // A window not built yet takes the one-channel form when it is. The
    // page works channel 1 out as a channel the board does not have, on
    // every road that sets its enable bit.
    oneChannel = true;
    figureInputs().tell(L531Page::channel1OnTheBoard, 0);
    setKeyedTitle(tr("SPI Controller KXL40519 - BUCK"));
    if (windowBuilt())
        oneChannelLook.reshape(*ui);
    // Channel 1 off: its peak threshold, off-time, enable and automatic
    // recovery cleared in the model, then the four registers written. A
    // failed write is logged by the write itself; the others still go out.
    for (const char *item : { "REG01L531[9:0]", "REG03L531[9:5]", "REG04L531[1]", "REG05L531[9]" })
        set(QLatin1String(item), 0u);
    runCommands({ QStringLiteral("WriteREG01L531"), QStringLiteral("WriteREG03L531"), QStringLiteral("WriteREG04L531"),
                  QStringLiteral("WriteREG05L531") });
}

void SpiL531::showDeviceInfo()
{
    Word16Applet::showDeviceInfo();
    // The one-channel board is the KXL40519's, also on a KXL40531 board
    // fitted for one channel, whose descriptor names the KXL40531.
    if (BoardScan::isOneChannelBoard(deviceConfig()))
        setFormProperty(QStringLiteral("lbDevice"), "text",
                        tr("Device: ") + QLatin1String(BoardScan::OneChannelDevice));
}

void SpiL531::adcPoll()
{
    registerAdc().poll(L531Tables::adcWatch());
}

void SpiL531::showEnables()
{
    const uint enables = chipRegister(0x04)->toUInt(true);
    setFormProperty(QStringLiteral("cbBUCKEN1L531"), "checked", bool((enables >> 1) & 1));
    setFormProperty(QStringLiteral("cbBUCKEN2L531"), "checked", bool(enables & 1));
}
