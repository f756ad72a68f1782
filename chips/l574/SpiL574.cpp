#include "chips/l574/SpiL574.h"

#include <QLoggingCategory>

#include "applet/AppletRegistry.h"
#include "chips/l574/L574Tables.h"
#include "tools/McuCommunicate.h"
#include "tools/SpiEEPROM.h"
#include "ui_SpiL574.h"

Q_LOGGING_CATEGORY(lcL574, "lumatrix.chips.l574")

namespace {

// Board output feeding each channel's LEDCTRL input.
constexpr quint8 channelOutput[3] = { 1, 0, 2 };

// The KXL40574 descriptor's device code, for its internal-EEPROM map.
constexpr int DeviceCode = 14;

} // namespace

SpiL574::SpiL574(QWidget *parent)
    : Frame32Applet(parent)
    , ui(new Ui::SpiL574)
{
    ui->setupUi(this);
    attachChannelEdits();
    setWindowTitle(QStringLiteral("KXL40574 - BUCK"));
    setFrameRegisters(&SPI_IN_WR_TL574, &SPI_OUT_WR_TL574, &SPI_OUT_RD_TL574, &SPI_CRC_EXT_TL574, &SPI_MAPL574);
    setControlAddresses(L574Tables::controlRegisterAddresses());
    setSavedAddresses(L574Tables::savedRegisterAddresses());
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

    // The "Int. EEPROM" page from the chip's map in "eeprom/", when there is one.
    intEepromPage.setCells(this);
    intEepromPage.setSpiMap(&SPI_MAPL574);
    if (!intEepromPage.build(DeviceCode, 0, ui->sc_regbox, ui->tab1)
        && !intEepromPage.errorText().isEmpty())
        emit signal_log(-1, intEepromPage.errorText());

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
    for (int channel = 1; channel <= 3; ++channel) {
        for (const char *name : { "leFREQ%1L574", "pbFREQ%1L574", "leDUTY%1L574", "pbDUTY%1L574" }) {
            if (auto *widget = findChild<QWidget *>(QString::fromLatin1(name).arg(channel)))
                widget->setEnabled(false);
        }
    }
    ui->tabWindow->setCurrentIndex(0);
    return true;
}

bool SpiL574::sync(int direction, const QString &name)
{
    if (direction != 0)
        return true;
    // Resuming reads the board descriptor and the buck parameter block.
    if (name == QLatin1String("*") && readDeviceConfig()) {
        if (SpiEEPROM *tool = eepromTool()) {
            QMutexLocker lock(&tool->exchangeLock());
            if (tool->set(QStringLiteral("EEPROMChannel"), int(eepromChannel()))) {
                tool->readDeviceParamsBuck568(config);
                m_params = tool->buckParams;
            }
        }
        showDeviceInfo();
    }
    return true;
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
    const quint8 output = channelOutput[channel - 1];
    qCDebug(lcL574).noquote() << (frequency ? "CLK Frequency @pos" : "Duty @pos") << spiChannel() << ", @out"
                              << output << "changed to" << value;
    if (!channelValid()) {
        emit signal_log(-1, QStringLiteral("%1: the applet has no SPI channel").arg(item));
        return false;
    }
    if (frequency)
        McuCommunicate::setPwm(quint8(spiChannel()), output, 0, quint32(value));
    else
        McuCommunicate::setPwm(quint8(spiChannel()), output, quint8(value), 0);
    return true;
}
