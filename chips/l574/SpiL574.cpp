#include "chips/l574/SpiL574.h"

#include <QLoggingCategory>

#include "chips/l574/L574Tables.h"
#include "ui_SpiL574.h"

Q_LOGGING_CATEGORY(lcL574, "lumatrix.chips.l574")

namespace {

// The KXL40574 descriptor's device code, for its internal-EEPROM map.
constexpr int DeviceCode = 14;

} // namespace

SpiL574::SpiL574(QWidget *parent)
    : Buck32Applet(parent)
    , ui(new Ui::SpiL574)
{
    ui->setupUi(this);
    attachChannelEdits();
    setWindowTitle(QStringLiteral("KXL40574 - BUCK"));
    setFrameRegisters(&SPI_IN_WR_TL574, &SPI_OUT_WR_TL574, &SPI_OUT_RD_TL574, &SPI_CRC_EXT_TL574, &SPI_MAPL574);
    setControlAddresses(L574Tables::controlRegisterAddresses());
    setSavedAddresses(L574Tables::savedRegisterAddresses());
    // Sync steps, in the order a full sync runs them: descriptor and coils,
    // default set-up of switched-off channels, then the LEDCTRL outputs.
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (!mockupLink())
            readBuckParameters(QStringLiteral("KXL40574"));
        return true;
    });
    addSyncStep(QStringLiteral("DefaultConfig"),
                [this] { return mockupLink() || writeDefaultConfig(L574Tables::defaultSetup()); });
    addSyncStep(
        QStringLiteral("SPI_MAPL574"),
        [this] {
            mirrorFields(L574Tables::modeMirrors());
            return true;
        },
        SyncStepRun::ByNameOnly);
    setOutputChannels(L574Tables::outputChannels());
    setBuckLayout(L574Tables::buckLayout());
    connect(&intEepromPage, &InternalEepromPage::signal_log, this, &Applet::signal_log);

    addFrameCommands();
    for (int channel = 1; channel <= 3; ++channel) {
        addCommand(QStringLiteral("setFREQ%1").arg(channel), QStringLiteral("Set frequency for LEDCTRL%1").arg(channel),
                   [this, channel] { return setOutput(channel, true); });
        addCommand(QStringLiteral("setDUTY%1").arg(channel), QStringLiteral("Set duty for LEDCTRL%1").arg(channel),
                   [this, channel] { return setOutput(channel, false); });
    }
    const QMap<QString, QString> pageHelp = InternalEepromPage::commandHelp();
    for (auto it = pageHelp.cbegin(); it != pageHelp.cend(); ++it) {
        const QString name = it.key();
        addCommand(name, it.value(), [this, name] { return intEepromPage.run(name, commandArgument()).toBool(); });
    }
}

SpiL574::~SpiL574()
{
    delete ui;
}

QStringList SpiL574::controlRegisterAddresses()
{
    return L574Tables::controlRegisterAddresses();
}

bool SpiL574::init()
{
    const QStringList texts = L574Tables::variableDescriptions();
    for (size_t i = 0; i < variables.size(); ++i)
        variables[i].setDescription(texts.at(int(i)));

    SPI_IN_WR_TL574.setDescription(L574Tables::requestDescription());
    SPI_OUT_WR_TL574.setDescription(L574Tables::writeReplyDescription());
    SPI_OUT_RD_TL574.setDescription(L574Tables::readReplyDescription());
    SPI_MAPL574.setDescription(L574Tables::mapDescription());
    SPI_CRC_EXT_TL574.setDescription(L574Tables::crcExtDescription());

    setUpBuckControls();
    setUpInternalEepromPage();

    addRegister(&SPI_IN_WR_TL574, 32);
    addRegister(&SPI_OUT_WR_TL574, 32);
    addRegister(&SPI_OUT_RD_TL574, 32);
    addRegister(&SPI_MAPL574, -1);
    addRegister(&SPI_CRC_EXT_TL574, -1);
    for (Variable &variable : variables)
        addVariable(&variable);
    SPI_OUT_WR_TL574.setUpdateMode(0);
    SPI_OUT_RD_TL574.setUpdateMode(0);
    SPI_MAPL574.setUpdateMode(0);
    slot_updateAllControls();

    // Frequency and duty stay disabled until their channel's PWM is on.
    for (const OutputChannel &channel : outputChannels()) {
        for (const QString &name : channel.pwmWidgets) {
            if (auto *widget = findChild<QWidget *>(name))
                widget->setEnabled(false);
        }
    }
    ui->tabWindow->setCurrentIndex(0);
    return true;
}

// The "Int. EEPROM" page from the chip's map in "eeprom/", when there is
// one; the page's buttons go into the group box above the registers.
void SpiL574::setUpInternalEepromPage()
{
    intEepromPage.setCells(this);
    intEepromPage.setSpiMap(&SPI_MAPL574);
    const bool descriptor = deviceConfig().valid;
    if (!intEepromPage.build(descriptor ? deviceConfig().deviceCode : DeviceCode,
                             descriptor ? deviceConfig().release : 0, ui->sc_regbox, internalEepromToolbar())
        && !intEepromPage.errorText().isEmpty())
        emit signal_log(-1, intEepromPage.errorText());
}

QWidget *SpiL574::internalEepromToolbar()
{
    auto *box = findChild<QWidget *>(QStringLiteral("gb_inteprom"));
    return box ? box : ui->tab1;
}

void SpiL574::refresh()
{
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void SpiL574::closeApplet()
{
    close();
}

bool SpiL574::setOutput(int channel, bool frequency)
{
    const QString item = QStringLiteral("%1%2L574").arg(frequency ? "FREQ" : "DUTY").arg(channel);
    const double value = variables[frequency ? channel - 1 : channel + 2].value();
    const quint8 output = outputChannels().at(channel - 1).output;
    qCDebug(lcL574).noquote() << (frequency ? "CLK Frequency @pos" : "Duty @pos") << spiChannel() << ", @out"
                              << output << "changed to" << value;
    if (!channelValid()) {
        emit signal_log(-1, QStringLiteral("%1: the applet has no SPI channel").arg(item));
        return false;
    }
    if (frequency)
        return setOutputSignal(output, 0, quint32(value));
    return setOutputSignal(output, quint8(value), 0);
}
