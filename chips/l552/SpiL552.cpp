/*
 * Runs the chip's applet: it builds the register model, the sync steps and the commands from
 * L552Tables and ties them to the form and the buck page. The constructor prepares model, steps
 * and commands; buildWindow() later creates the widgets and the page, and init() adds the table
 * items and the reader. Sync steps bring board and form in line with the model, while commands
 * read and write the chip on request. Registers are reached by name or through chipRegisters,
 * whose index is the register address.
 */
#include "chips/l552/SpiL552.h"

#include "ui_SpiL552.h"

#include "board/ControlBoard.h"
#include "chips/common/ChipLog.h"
#include "chips/common/RawSpiTool.h"
#include "chips/l552/L552Tables.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "link/ChipLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

SpiL552::SpiL552(QWidget *parent)
    : Word16Applet(parent)
{
    setWindowTitle(tr("KXL40552 - BUCK"));
    fixedHeight = true;
    fixedWidth = true;
    // The model comes first, since the steps and commands built after it refer to its registers
    // and variables by name.
    buildModel();
    buildSyncSteps();
    buildCommands();
    PeakBuckPage::prepareApplet(*this, L552Tables::buckPage());
}

SpiL552::~SpiL552()
{
    // The page goes before the form's widgets: their last signals must not
    // reach it.
    delete page;
}

void SpiL552::buildWindow()
{
    // Has to precede every other line here: the ui pointers and the widgets that the page works
    // with exist only after it.
    ui->setupUi(this);
    // Uses clicked, which Qt emits for the user's clicks and not for setChecked(). The register's
    // own box can thus update this one, on the next line, without causing another write to the
    // chip.
    connect(ui->cbBANK_SEL, &QCheckBox::clicked, this, &SpiL552::selectBank);
    connect(ui->cbREG06L552_0, &QCheckBox::toggled, ui->cbBANK_SEL, &QCheckBox::setChecked);
    connect(ui->pbRunSpiRaw, &QPushButton::clicked, this, [] { RawSpiTool::show(); });
    page = new PeakBuckPage(*this, L552Tables::buckPage());
    page->setUp();
    disablePwmWidgets();
    setLevelImage(0, "img_signal_low.png");
    setLevelImage(1, "img_signal_low.png");
    ui->tabWindow->setCurrentIndex(0);
    // Flag boxes show their bits but take no clicks.
    for (const QString &name : L552Tables::displayOnlyBoxes())
        if (QWidget *w = findChild<QWidget *>(name))
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->lbRSTBL552->setStyleSheet(QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
}

void SpiL552::buildModel()
{
    makeModel(L552Tables::table());
    // Takes the first 32 table entries, so that chipRegisters.at(a) is the register at address a.
    // selectBank() and eepromRegisters() depend on this.
    for (const QString &name : tableNames(L552Tables::table(), 0, L552Tables::ChipRegisterCount))
        chipRegisters.append(register_(name));
}

bool SpiL552::init()
{
    // Every register in table order; the variables but the two PWM ones,
    // which are no items (their boxes drive the outputs).
    addTableItems(L552Tables::table(), { QStringLiteral("PWM1L552"), QStringLiteral("PWM2L552") });

    makeReader();
    return true;
}

QStringList SpiL552::replyRegisterNames() const
{
    // The reply registers come right after the chip registers in the table.
    return tableNames(L552Tables::table(), L552Tables::ChipRegisterCount, L552Tables::ReplyRegisterCount);
}

QString SpiL552::logPrefix() const
{
    return QStringLiteral("SpiL552");
}

QList<Register *> SpiL552::eepromRegisters() const
{
    // The control registers 0x00 to 0x0B, the same twelve that have write commands.
    return chipRegisters.mid(0, 12);
}

int SpiL552::parameterBlockSize() const
{
    return DeviceParams::size(DeviceParams::BuckLayout::L552);
}

// ---------------------------------------------------------------------------
// Life cycle and sync

void SpiL552::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void SpiL552::buildSyncSteps()
{
    addSyncStep(QStringLiteral("ReadConfig"), [this] {
        qCDebug(lcChip) << "Read EEPROM config for KXL40552";
        readDeviceConfig();
        return true;
    });
    addSyncStep(QStringLiteral("RESET"), [this] {
        qCDebug(lcChip) << "CVmcu RESET configuration";
        qCDebug(lcChip) << "SETCONTROLLEREN" << spiChannel() << eepromChannel();
        // Without a valid channel or a link there is nothing to configure and the step counts as
        // done; otherwise the board's answer decides.
        return !channelValid() || !link() || link()->outputs().configureDio(spiChannel(), 0);
    });
    addSyncStep(QStringLiteral("RSTBL552"), [this] {
        const bool high = variable(QStringLiteral("RSTBL552"))->value() != 0;
        // The same rule as in the RESET step. The label below follows the model's value whether or
        // not the board answered.
        const bool answered = !channelValid() || !link() || link()->outputs().setDio(spiChannel(), 0, high ? 1 : 0);
        setFormProperty(QStringLiteral("lbRSTBL552"), "styleSheet",
                        high ? QStringLiteral("image: url(:/board/images/img_signal_high.png)")
                             : QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
        // The mode boxes' handlers write the model: the window is built for
        // them.
        if (!high) {
            // A low reset line puts both channels' mode boxes back to their first entry; a channel
            // without a mode box is passed over.
            for (int c = 0; c < buckPage().channelCount(); ++c)
                if (QComboBox *box = buckPage().channel(c).mode)
                    box->setCurrentIndex(0);
        }
        return answered;
    });
    setOutputChannels(L552Tables::outputChannels());
    addSyncStep(QStringLiteral("PERIODICALLYL552"), [this] {
        if (variable(QStringLiteral("PERIODICALLYL552"))->value() != 0)
            startReader();
        else
            stopReader();
        return true;
    });
    // The mock-up link stands for a board without parameters: "*" takes the
    // defaults, "DevParam" alone reads nothing.
    addSyncStep(QStringLiteral("MockupDefaults"), [this] {
        // The counterpart of the DevParam step: this one acts only on a mock-up link, that one
        // only on another link, so the defaults and the EEPROM data never compete.
        if (mockupLink())
            presentBoardParts(*L552Tables::boardParts().defaults);
        return true;
    });
    addSyncStep(QStringLiteral("DevParam"), [this] {
        // The step reports success whatever the read yields. Whether the parameters can be used is
        // told by boardPartsValid(), which the EEPROMParam command checks.
        if (!mockupLink()) {
            qCDebug(lcChip) << "Read device data from EEPROM for KXL4045";
            readBoardParts(L552Tables::boardParts());
        }
        return true;
    });
}

void SpiL552::showBoardParts(const BoardParts &parts)
{
    // Needs the page, so it must not be called before buildWindow().
    buckPage().setBoardParts(parts);
}

// ---------------------------------------------------------------------------
// Commands

void SpiL552::buildCommands()
{
    RegisterTable table = L552Tables::registerTable();
    // Wraps a reading in a command. The reading is captured by value because the argument is a
    // temporary that is gone when the command runs.
    const auto adc = [this](const WordAdc::Reading &reading) { return [this, reading] { return registerAdc().read(reading); }; };
    // The register reads of 0x10 and 0x11 go through the ADC path, so they do the same as
    // "adcJunction" and "adcVBOOST". They must be set before addRegisterCommands() takes the
    // table.
    table.specialReads = {
        { 0x10, { tr("Reads the junction temperature ADC (register 0x10)"), adc(L552Tables::junctionReading()) } },
        { 0x11, { tr("Reads the VBOOST ADC (register 0x11)"), adc(L552Tables::vboostReading()) } },
    };
    // The page's peak controls and currents, ripple codes and mode boxes
    // follow their registers on every road, a Write among them
    // (PeakBuckPage::prepareApplet).
    addRegisterCommands(table);

    addCommand(QStringLiteral("ReadVTEMPCOMP"), tr("Reads the 6-bit VTEMP trimming value"),
               [this] { return readVTempComp(); });
    // The channel is captured by value, as the loop variable no longer exists when the commands
    // run. The flag passed to sendOutputSetting() tells frequency (true) from duty cycle (false).
    for (int c = 0; c < 2; ++c) {
        const QString number = QString::number(c + 1);
        addCommand(QStringLiteral("setCLKFreq%1L552").arg(number),
                   tr("Sets the frequency of the channel %1 LEDCTRL output").arg(number),
                   [this, c] { return sendOutputSetting(c, true); });
        addCommand(QStringLiteral("setDuty%1L552").arg(number),
                   tr("Sets the duty cycle of the channel %1 LEDCTRL output").arg(number),
                   [this, c] { return sendOutputSetting(c, false); });
    }
    addCommand(QStringLiteral("adcVBOOST"), tr("Reads the VBOOST ADC"), adc(L552Tables::vboostReading()));
    addCommand(QStringLiteral("adcVLED1"), tr("Reads the VLED 1 ADC"), adc(L552Tables::vledReading(1)));
    addCommand(QStringLiteral("adcVLED2"), tr("Reads the VLED 2 ADC"), adc(L552Tables::vledReading(2)));
    addCommand(QStringLiteral("adcJunction"), tr("Reads the junction temperature ADC"), adc(L552Tables::junctionReading()));
    addCommand(QStringLiteral("Write2EEPROM"), tr("Copies the control registers into the board EEPROM"),
               [this] { return writeRegistersToEeprom(); });
    addCommand(QStringLiteral("Read4EEPROM"), tr("Loads the control registers from the board EEPROM (model only)"),
               [this] { return readRegistersFromEeprom(); });
    // Succeeds only if the descriptor is valid after the step; the result of sync() itself is not
    // used.
    addCommand(QStringLiteral("EEPROMConfig"), tr("Reloads the board descriptor"), [this] {
        sync(0, QStringLiteral("ReadConfig"));
        return config.valid;
    });
    addCommand(QStringLiteral("EEPROMParam"), tr("Reloads the board's device parameters"), [this] {
        sync(0, QStringLiteral("DevParam"));
        // Parameters count only together with a valid descriptor.
        return config.valid && boardPartsValid();
    });
    setOtp(L552Tables::otp());
    addCommand(QStringLiteral("OTPZap"), tr("Programs the OTP memory from the control registers"),
               [this] { return zapOtp(); });
}

bool SpiL552::readVTempComp()
{
    quint32 high = 0;
    quint32 low = 0;
    // Both halves or nothing: a value made of one fresh and one stale half
    // would be wrong.
    if (!spiRead(0x0A, high) || !spiRead(0x09, low))
        return false;
    // Bits 9..7 of 0x0A are the upper three bits of the value and bits 9..7 of 0x09 the lower
    // three. With 0x280 and 0x180 read, that is 5 * 8 + 3 = 43.
    showText(QStringLiteral("leVTEMPCOMP"), QString::number(((high >> 7) & 7) * 8 + ((low >> 7) & 7)));
    return true;
}

quint8 SpiL552::boardOutput(const OutputChannel &channel) const
{
    // On boards of release 2 the two outputs are exchanged: 0 becomes 1 and 1 becomes 0. The
    // subtraction holds only for these two numbers.
    const bool swapped = config.release == 2;
    return swapped ? quint8(1 - channel.output) : channel.output;
}

// ---------------------------------------------------------------------------
// ADC poll

bool SpiL552::adcMoved(const quint32 previous[3], const quint32 current[3])
{
    // The readings must arrive in the watch's order: VBOOST, VLED1, VLED2.
    return WordAdc::moved(L552Tables::adcWatch(), { previous[0], previous[1], previous[2] },
                          { current[0], current[1], current[2] });
}

bool SpiL552::adcRead()
{
    // Uses the same watch as adcMoved() and adcPoll(), so addresses, bands and rules stay in one
    // place.
    return registerAdc().changed(L552Tables::adcWatch());
}

void SpiL552::adcPoll()
{
    registerAdc().poll(L552Tables::adcWatch());
}

// Channel 0 is the first label; any other number selects the second.
void SpiL552::setLevelImage(int channel, const char *image)
{
    (channel == 0 ? ui->lblCLK1 : ui->lblCLK2)
        ->setStyleSheet(QStringLiteral("image: url(:/board/images/%1)").arg(QLatin1String(image)));
}

void SpiL552::selectBank()
{
    const uint bank = ui->cbBANK_SEL->isChecked();
    set(QStringLiteral("REG06L552[0]"), bank);
    // If this changes the register's box, its toggled signal sets the bank box to the state it
    // already has, which emits nothing, so the two boxes do not chase each other.
    ui->cbREG06L552_0->setChecked(bank);
    const quint32 address = 0x06;
    // The bank bit shares 0x06 with the low side and sync bits. The register is therefore written
    // whole from the model, after bit 0 has been set there.
    spiWrite(address, chipRegisters.at(int(address))->toUInt(true));
}

