#include "chips/l574/SpiL574.h"

#include <QComboBox>
#include <QDial>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSpinBox>

#include <qcustomplot.h>

#include "applet/AppletRegistry.h"
#include "chips/l574/L574Choices.h"
#include "chips/l574/L574Conversions.h"
#include "chips/l574/L574Tables.h"
#include "controls/MySwitch.h"
#include "link/ChipLink.h"
#include "ui_SpiL574.h"

Q_LOGGING_CATEGORY(lcL574, "lumatrix.chips.l574")

namespace {

// The KXL40574 descriptor's device code, for its internal-EEPROM map.
constexpr int DeviceCode = 14;

// Map addresses of a channel's fields (channels 1 to 3).
int currentAddress(int channel) { return 4 * (channel - 1) + 1; }   // BUCKn_IAVG, BUCKn_IRNG
int frequencyAddress(int channel) { return 4 * (channel - 1) + 2; } // BUCKn_FREQ, VLEDn_RNG
int dimmingAddress(int channel) { return 4 * (channel - 1) + 3; }   // LEDCTRLn_MD, BUCKn_DIM_DUTY
int monitorAddress(int channel) { return 7 * (channel - 1) + 35; }  // VLEDn, VINn
constexpr int EnableAddress = 13;                                   // BUCK1_EN .. BUCK3_EN

QString numbered(const char *pattern, int channel)
{
    return QString::fromLatin1(pattern).arg(channel);
}

// Each channel's LEDCTRL input is fed by one board output; channel 1 by
// output 1, not 0.
QList<ChipApplet::OutputChannel> outputTable()
{
    const quint8 outputs[3] = { 1, 0, 2 };
    QList<ChipApplet::OutputChannel> table;
    for (int n = 1; n <= 3; ++n) {
        ChipApplet::OutputChannel channel;
        channel.output = outputs[n - 1];
        channel.setupItem = numbered("PWM%1", n - 1);
        channel.levelVariable = numbered("LEDCTRL%1L574", n);
        channel.pwmVariable = numbered("PWM%1L574", n);
        channel.frequencyVariable = numbered("FREQ%1L574", n);
        channel.dutyVariable = numbered("DUTY%1L574", n);
        channel.indicator = numbered("lbCLK%1", n);
        channel.pwmWidgets = QStringList { numbered("leFREQ%1L574", n), numbered("pbFREQ%1L574", n),
                                           numbered("leDUTY%1L574", n), numbered("pbDUTY%1L574", n) };
        channel.levelLog = numbered("KXL40574 LEDCTRL%1", n);
        channel.pwmLog = numbered("KXL40574 PWM%1", n);
        table << channel;
    }
    return table;
}

// What a switched-off channel gets on resume.
QList<Frame32Applet::DefaultChannel> defaultTable()
{
    QList<Frame32Applet::DefaultChannel> table;
    for (int n = 1; n <= 3; ++n) {
        Frame32Applet::DefaultChannel channel;
        channel.enableField = numbered("BUCK%1_EN", n);
        channel.fields = { { numbered("BUCK%1_IAVG", n), 40 },
                           { numbered("BUCK%1_IRNG", n), 0 },
                           { numbered("BUCK%1_FREQ", n), 20 },
                           { numbered("BUCK%1_DIM_DUTY", n), 255 },
                           { numbered("BUCK%1_EN", n), 1 } };
        channel.addresses = QStringList { QString::number(currentAddress(n)), QString::number(frequencyAddress(n)),
                                          QString::number(dimmingAddress(n)) };
        table << channel;
    }
    return table;
}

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
    // Sync steps, in the order a full sync runs them: descriptor and coils,
    // default set-up of switched-off channels, then the LEDCTRL outputs.
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (!mockupLink())
            readDeviceParameters();
        return true;
    });
    addSyncStep(QStringLiteral("DefaultConfig"), [this] {
        if (mockupLink())
            return true;
        emit signal_log(0, QStringLiteral("KXL40574 default config"));
        return writeDefaultConfig({ "1", "2", "3", "5", "6", "7", "9", "10", "11", "13" }, defaultTable(),
                                  QString::number(EnableAddress));
    });
    addSyncStep(
        QStringLiteral("SPI_MAPL574"),
        [this] {
            mirrorFields({ { "LEDCTRL1_MD", "BCK1MDL574" },
                           { "LEDCTRL2_MD", "BCK2MDL574" },
                           { "LEDCTRL3_MD", "BCK3MDL574" } });
            return true;
        },
        SyncStepRun::ByNameOnly);
    setOutputChannels(outputTable());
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

    setupControls();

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
    constexpr auto once = Qt::UniqueConnection;
    const std::array<void (SpiL574::*)(), 3> currents = { &SpiL574::calculateBUCK1_I_AVG,
                                                          &SpiL574::calculateBUCK2_I_AVG,
                                                          &SpiL574::calculateBUCK3_I_AVG };
    for (int n = 1; n <= 3; ++n) {
        if (auto *dial = findChild<QDial *>(numbered("dialBCK%1AVG", n)))
            connect(dial, &QDial::valueChanged, this, currents[size_t(n - 1)], once);
        if (auto *edit = findChild<QLineEdit *>(numbered("leBUCK%1_IAVG", n)))
            connect(edit, &QLineEdit::textChanged, this, currents[size_t(n - 1)], once);
        if (auto *modeSwitch = findChild<CustomControls::MySwitch *>(numbered("switch_BCK%1MD", n)))
            connect(modeSwitch, &CustomControls::MySwitch::signal_StateChanged, this, &SpiL574::slot_VariableUpdate,
                    once);
    }
    // Return or Enter that a focused dial leaves unaccepted reaches the applet.
    installEventFilter(this);
    ui->tabWindow->setCurrentIndex(0);
    return true;
}

// The choice boxes, the current plots and the "Int. EEPROM" page, once,
// before the controls are bound.
void SpiL574::setupControls()
{
    L574Choices::fill(this);

    for (int n = 1; n <= 3; ++n) {
        auto *plot = findChild<QCustomPlot *>(numbered("plotCH%1", n));
        if (!plot)
            continue;
        plot->addGraph();
        plot->graph(0)->setPen(QPen(Qt::red));
        plot->xAxis->setLabel(QStringLiteral("Time [us]"));
        plot->yAxis->setLabel(QStringLiteral("Current [mA]"));
        plot->graph(0)->setName(QStringLiteral("Output current"));
    }

    // From the chip's map in "eeprom/", when there is one; the page's
    // buttons go into the group box above the registers.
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

// The descriptor and, for a valid one, the parameter block with the coil
// inductances. An invalid descriptor leaves the panel and the coils as
// they were.
void SpiL574::readDeviceParameters()
{
    qCDebug(lcL574) << "Read EEPROM config for KXL40574";
    if (!readDeviceConfig())
        return;
    qCDebug(lcL574) << "Read device data from EEPROM for KXL40574";
    if (link())
        link()->eeprom().readParams(eepromChannel(), config, DeviceParams::BuckLayout::L568, &m_params);
    showDeviceInfo();
    if (!m_params.valid)
        return;
    qCDebug(lcL574) << "EEPROM data valid, loading values of external components";
    showText(QStringLiteral("leBCKL1"), QString::number(m_params.inductor1));
    showText(QStringLiteral("leBCKL2"), QString::number(m_params.inductor2));
    showText(QStringLiteral("leBCKL3"), QString::number(m_params.inductor3));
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

// --- application page -------------------------------------------------------

bool SpiL574::widgetHasFocus(const QString &objectName) const
{
    const auto *widget = findChild<QWidget *>(objectName);
    return widget && widget->hasFocus();
}

void SpiL574::showText(const QString &objectName, const QString &text)
{
    if (auto *edit = findChild<QLineEdit *>(objectName))
        edit->setText(text);
}

uint SpiL574::field(const QString &name)
{
    return SPI_MAPL574.value(QLatin1Char('[') + name + QLatin1Char(']'));
}

void SpiL574::store(const QString &name, uint value)
{
    SPI_MAPL574.setValue(QLatin1Char('[') + name + QLatin1Char(']'), value);
}

// One edit, one frame: only the address that holds the field.
void SpiL574::writeAddress(int address)
{
    SPIMemoryWrite({ QString::number(address) });
}

Variable *SpiL574::item(const QString &name)
{
    for (Variable &variable : variables) {
        if (variable.name() == name)
            return &variable;
    }
    return nullptr;
}

void SpiL574::on_leVINT_textChanged(const QString &text)
{
    showText(QStringLiteral("leVINT_V"),
             L574Conversions::voltText(L574Conversions::volts(text, L574Conversions::VintScale)));
}

void SpiL574::on_leVCC_textChanged(const QString &text)
{
    showText(QStringLiteral("leVCC_V"), L574Conversions::voltText(L574Conversions::volts(text, L574Conversions::VccScale)));
}

void SpiL574::on_leVDRV_textChanged(const QString &text)
{
    showText(QStringLiteral("leVDRV_V"),
             L574Conversions::voltText(L574Conversions::volts(text, L574Conversions::VccScale)));
}

void SpiL574::on_leVTEMP_textChanged(const QString &text)
{
    showText(QStringLiteral("leVTEMP_degC"), L574Conversions::degreeText(L574Conversions::degrees(text)));
}

void SpiL574::showLedVoltage(int channel, const QString &text)
{
    const float volts = L574Conversions::volts(text, L574Conversions::vledScale(field(numbered("VLED%1_RNG", channel))));
    const QString shown = L574Conversions::voltText(volts);
    showText(numbered("leVLED%1_V", channel), shown);
    showText(numbered("leBCK%1VLED", channel), shown);
    // Out of its range 0 to 70 the variable keeps its value.
    if (Variable *variable = item(numbered("VLED%1L574", channel))) {
        if (variable->setValue(double(volts)))
            slot_updateControls(*variable);
    }
}

void SpiL574::showInputVoltage(int channel, const QString &text)
{
    showText(numbered("leVIN%1_V", channel),
             L574Conversions::voltText(L574Conversions::volts(text, L574Conversions::VinScale)));
}

void SpiL574::showRangedVoltage(int channel, const char *kind, const QString &text)
{
    const float scale = L574Conversions::vledScale(field(numbered("VLED%1_RNG", channel)));
    showText(QStringLiteral("leVLED%1%2_V").arg(channel).arg(QLatin1String(kind)),
             L574Conversions::voltText(L574Conversions::volts(text, scale)));
}

// From the code edit's text, not the dial: while the dial moves this runs
// once before the binding stores the new code and once after.
void SpiL574::showAverageCurrent(int channel)
{
    const auto *edit = findChild<QLineEdit *>(numbered("leBUCK%1_IAVG", channel));
    const QString code = edit ? edit->text() : QString::number(field(numbered("BUCK%1_IAVG", channel)));
    const float current = L574Conversions::milliamperes(code, field(numbered("BUCK%1_IRNG", channel)));
    const QString shown = L574Conversions::milliampereText(current);
    showText(numbered("leBUCK%1_IAVG_I", channel), shown);
    showText(numbered("le_BUCK%1CURRENT", channel), shown);
    // The status group's "Iaverage" field shows the variable.
    if (Variable *variable = item(numbered("IAVERAGE%1L574", channel))) {
        if (variable->setValue(double(current)))
            slot_updateControls(*variable);
    }
}

void SpiL574::takeRange(int channel, int index)
{
    if (index < 0)
        return;
    store(numbered("BUCK%1_IRNG", channel), uint(index));
    showAverageCurrent(channel);
}

void SpiL574::followMode(int channel, int index)
{
    Variable *position = item(numbered("Var_BCK%1MD_2L574", channel));
    if (!position)
        return;
    position->setValue(index);
    slot_updateControls(*position);
}

void SpiL574::writeEnable(int channel, bool checked)
{
    store(numbered("BUCK%1_EN", channel), checked ? 1 : 0);
    writeAddress(EnableAddress);
}

void SpiL574::writeFrequency(int channel, int index)
{
    if (index < 0 || !widgetHasFocus(numbered("cmBCK%1FREQ", channel)))
        return;
    store(numbered("BUCK%1_FREQ", channel), uint(index));
    writeAddress(frequencyAddress(channel));
    // Code 0 switches the frequency regulation off: no table frequency.
    showText(numbered("leFREQ%1L574_2", channel),
             index == 0 ? QStringLiteral("OFF") : QString::number(L574Choices::frequencyOfCode(index)));
}

void SpiL574::writeRange(int channel)
{
    const auto *box = findChild<QComboBox *>(numbered("cmBCK%1RANGE", channel));
    if (!box || !box->hasFocus() || box->currentIndex() < 0)
        return;
    store(numbered("BUCK%1_IRNG", channel), uint(box->currentIndex()));
    showAverageCurrent(channel);
    writeAddress(currentAddress(channel));
}

void SpiL574::writeDimDuty(int channel, int value, bool finished)
{
    const auto *box = findChild<QSpinBox *>(numbered("sbBCK%1DIMDUTY", channel));
    if (!box || !box->hasFocus())
        return;
    const QString name = numbered("BUCK%1_DIM_DUTY", channel);
    if (finished)
        value = box->value();
    else if (uint(value) == field(name))
        return;
    store(name, uint(value));
    writeAddress(dimmingAddress(channel));
}

void SpiL574::readLedVoltage(int channel)
{
    SPIMemoryRead({ QString::number(monitorAddress(channel)) });
}

void SpiL574::slot_VariableUpdate()
{
    for (int n = 1; n <= 3; ++n) {
        const auto *modeSwitch = findChild<CustomControls::MySwitch *>(numbered("switch_BCK%1MD", n));
        if (!modeSwitch || !modeSwitch->hasFocus())
            continue;
        if (auto *frame = findChild<QWidget *>(numbered("frameLEDCTRL%1", n)))
            frame->setEnabled(true);
        Variable *ledctrlMode = item(numbered("BCK%1MDL574", n));
        const qint32 state = modeSwitch->currentState();
        if (state >= 0 && state <= 2)
            ledctrlMode->setValue(int(state));
        store(numbered("LEDCTRL%1_MD", n), uint(int(ledctrlMode->value())));
        writeAddress(dimmingAddress(n));
        slot_updateControls(SPI_MAPL574);
        return;
    }
}

bool SpiL574::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return Frame32Applet::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return Frame32Applet::eventFilter(watched, event);
    for (int n = 1; n <= 3; ++n) {
        const auto *dial = findChild<QDial *>(numbered("dialBCK%1AVG", n));
        if (dial && dial->hasFocus()) {
            store(numbered("BUCK%1_IAVG", n), uint(dial->value()));
            writeAddress(currentAddress(n));
            break;
        }
    }
    // Consumed whether or not a dial had the focus.
    return true;
}
