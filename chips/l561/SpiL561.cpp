#include "chips/l561/SpiL561.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDial>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "chips/common/BoostChoices.h"
#include "chips/common/BoostConversions.h"
#include "chips/common/BuckChoices.h"
#include "chips/common/FigureText.h"
#include "controls/MySwitch.h"

#include "chips/common/ChipLog.h"
#include "chips/l561/L561Tables.h"
#include "controls/RegisterBox.h"
#include "link/ChipLink.h"
#include "model/Variable.h"
#include "ui_SpiL561.h"

SpiL561::SpiL561(QWidget *parent)
    : SpiL561(Variant { [](QWidget *applet) {
                           // The form object holds only pointers to the
                           // widgets, which belong to the applet.
                           Ui::SpiL561 form;
                           form.setupUi(applet);
                       },
                        QStringLiteral("SpiL561"), QStringLiteral("KXL40561 - BOOSTER"), L561Tables::DeviceCode,
                        L561Losses::Stage::Boost,
                        // The text the booster applet has always shown for this command.
                        QStringLiteral("Set duty for BOOSTER") },
              parent)
{
}

SpiL561::SpiL561(const Variant &chosen, QWidget *parent)
    : Map32Applet(parent)
    , variant(chosen)
{
    makeModel(L561Tables::chipTable());
    setFrameRegisters(QStringLiteral("L561"));
    setControlAddresses(L561Tables::controlRegisterAddresses());
    setSavedAddresses(L561Tables::savedRegisterAddresses());
    setInternalEepromWindow(L561Tables::internalEepromWindow());
    setObjectName(variant.defaultName);
    setWindowTitle(variant.title);

    // Sync steps, in the order a full sync runs them: descriptor and parts,
    // default set-up of switched-off phases, then the board outputs.
    addSyncStep(QStringLiteral("DevParam"), [this] {
        if (mockupLink())
            return true;
        qCDebug(lcChip) << "Read EEPROM config for KXL40561";
        // An invalid descriptor or block leaves the Info group and the parts
        // as they were.
        if (readDeviceConfig())
            readBoardParts(L561Tables::boardParts(deviceConfig().deviceCode));
        return true;
    });
    addSyncStep(QStringLiteral("DefaultConfig"), [this] {
        if (mockupLink())
            return true;
        const bool written = writeDefaultConfig(L561Tables::defaultSetup());
        // A resume does not pass the map's change on as a request of its
        // own: the clock source follows here at once.
        mirrorFields(L561Tables::sourceMirror());
        return written;
    });
    addSyncStep(
        QStringLiteral("SPI_MAPL561"),
        [this] {
            mirrorFields(L561Tables::sourceMirror());
            return true;
        },
        SyncStepRun::ByNameOnly);
    addSyncStep(QStringLiteral("SETUPPWM"), [this] { return setUpOutputsAfterSyncPin(QStringLiteral("SETUPPWM")); });
    setOutputChannels(L561Tables::outputChannels(), OutputSetupOrder::WaveformsFirst);

    addFrameCommands(QStringLiteral("Send_SPI_Transfer"), [this] { return updateClockSource(); });
    addCommand(QStringLiteral("setBSTDUTY"), QStringLiteral("Set duty for BOOSTER"),
               [this] { return sendOutputSetting(0, false); });
    addCommand(QStringLiteral("setBSTFREQ"), variant.frequencyHelp,
               [this] { return sendOutputSetting(0, true); });
    addInternalEepromCommands(intEepromPage);
    // Return on the focused set-point dial writes its address.
    addReturnDial(QStringLiteral("dialVBOOST"), 18);
}

SpiL561::~SpiL561() = default;

void SpiL561::buildWindow()
{
    variant.setUpForm(this);
    // The "Int. EEPROM" page's rows go over the register box, its buttons
    // into the group box above it.
    intEepromPage.showIn(findChild<CustomControls::RegisterBox *>(QStringLiteral("sc_regbox")),
                         findChild<QWidget *>(QStringLiteral("gb_inteprom")));
    BoostChoices::fill(this);
    BuckChoices::fill(this, 0);
    if (auto *enable = findChild<QAbstractButton *>(QStringLiteral("cb_BSTSRC_1")); enable && !enable->isChecked()) {
        if (auto *frame = findChild<QWidget *>(QStringLiteral("frameBSTSRC")))
            frame->setEnabled(false);
    }
    connectHandlers();
    if (auto *tabs = findChild<QTabWidget *>(QStringLiteral("tabWindow")))
        tabs->setCurrentIndex(0);
}

bool SpiL561::focused(const char *name) const
{
    const QWidget *widget = findChild<QWidget *>(QLatin1String(name));
    return widget && widget->hasFocus();
}

void SpiL561::connectHandlers()
{
    using namespace BoostConversions;
    // Monitor codes in volts and degrees beside their fields; the booster
    // voltage also into the Application page's "Actual".
    connectMonitorReadouts();

    // Thresholds and the set-point: the code shows in physical units; a
    // typed value sets the code.
    const auto spinBox = [this](const char *name) { return findChild<QSpinBox *>(QLatin1String(name)); };
    const auto lineEdit = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); };
    for (int phase : { 1, 2 }) {
        const QByteArray box = "sbBST" + QByteArray::number(phase) + "_VLIM_THR";
        const QByteArray edit = "leBST" + QByteArray::number(phase) + "_VLIM_THR_V";
        const QString field = QStringLiteral("BST%1_VLIM_THR").arg(phase);
        if (QSpinBox *sb = spinBox(box.constData())) {
            connect(sb, &QSpinBox::valueChanged, this, [this, edit](int code) {
                showText(QLatin1String(edit), thresholdText(code));
            });
        }
        if (QLineEdit *le = lineEdit(edit.constData())) {
            connect(le, &QLineEdit::editingFinished, this, [this, le, box, edit, field] {
                if (const std::optional<double> typed = typedFigure(le->text(), QLatin1StringView("mV")))
                    takeTypedCode(edit.constData(), box.constData(), field, thresholdCode(*typed));
            });
        }
    }
    if (QSpinBox *sb = spinBox("sbBST_VSETPOINT")) {
        connect(sb, &QSpinBox::valueChanged, this, [this](int code) {
            showText(QStringLiteral("leBST_VSETPOINT_V"), setpointText(code));
        });
    }
    if (QLineEdit *le = lineEdit("leBST_VSETPOINT_V")) {
        connect(le, &QLineEdit::editingFinished, this, [this, le] {
            if (const std::optional<double> typed = typedFigure(le->text(), QLatin1StringView("V")))
                takeTypedCode("leBST_VSETPOINT_V", "sbBST_VSETPOINT", QStringLiteral("BST_VSETPOINT"),
                              setpointCode(*typed));
        });
    }

    // The set-point dial: turning it changes the model only, releasing it
    // writes the set-point's address.
    if (auto *dial = findChild<QDial *>(QStringLiteral("dialVBOOST"))) {
        connect(dial, &QDial::valueChanged, this, [this](int value) {
            setField(QStringLiteral("BST_VSETPOINT"), uint(value));
            showText(QStringLiteral("leVBSTSET"), FigureText::fixed(double(setpointVolts(value)), 1));
            updateBoostCalculations();
        });
        connect(dial, &QDial::sliderReleased, this, [this] { writeMap({ 18 }); });
    }

    // Phase enables and the soft start write address 18 at once; the soft
    // start and the clock frequency only when the user picked them.
    for (int phase : { 1, 2 }) {
        if (auto *box = findChild<QAbstractButton *>(QStringLiteral("cbBST%1EN").arg(phase))) {
            connect(box, &QAbstractButton::clicked, this, [this, phase](bool checked) {
                setField(QStringLiteral("BST%1_EN").arg(phase), checked ? 1 : 0);
                writeMap({ 18 });
            });
        }
    }
    const auto pickWrites = [this](const char *name, const QString &field, quint32 address) {
        if (auto *combo = findChild<QComboBox *>(QLatin1String(name))) {
            connect(combo, &QComboBox::currentIndexChanged, this, [this, name, field, address](int index) {
                if (!focused(name) || index < 0)
                    return;
                setField(field, uint(index));
                writeMap({ address });
            });
        }
    };
    pickWrites("cmBSTSOFTSTART", QStringLiteral("BST_SOFTSTART"), 18);
    pickWrites("cmBSTSRCFREQ", QStringLiteral("BST_SRC_FREQ"), 17);

    // The clock source: the enable box and the switch write it, the
    // register page's box moves them.
    if (auto *enable = findChild<QAbstractButton *>(QStringLiteral("cb_BSTSRC_1")))
        connect(enable, &QAbstractButton::toggled, this, [this] { updateClockSource(); });
    if (auto *sw = findChild<CustomControls::MySwitch *>(QStringLiteral("switch_BSTSRC")))
        connect(sw, &CustomControls::MySwitch::signal_StateChanged, this, [this] { updateClockSource(); });
    if (auto *source = findChild<QComboBox *>(QStringLiteral("cmBST_SRC")))
        connect(source, &QComboBox::currentIndexChanged, this, [this](int index) { followSource(index); });

    if (auto *slider = findChild<QSlider *>(QStringLiteral("hsTotalOutPowerL561"))) {
        connect(slider, &QSlider::sliderMoved, this, [this](int position) {
            showText(QStringLiteral("leTotalOutPowerL561"), QString::number(position));
            updateBoostCalculations();
        });
    }
    if (auto *read = findChild<QAbstractButton *>(QStringLiteral("pbReadVBOOST"))) {
        connect(read, &QAbstractButton::clicked, this, [this] {
            // A failed read is reported by the read; the figures follow
            // whatever voltage is shown.
            readMap({ 55 });
            updateBoostCalculations();
        });
    }
}

void SpiL561::takeTypedCode(const char *edit, const char *spinBox, const QString &field, int code)
{
    if (auto *sb = findChild<QSpinBox *>(QLatin1String(spinBox)))
        sb->setValue(code);
    setField(field, uint(code));
    slot_updateControls(mapRegister());
    // The text shows the code's own value, also when the code did not change.
    if (auto *sb = findChild<QSpinBox *>(QLatin1String(spinBox))) {
        const bool threshold = field.endsWith(QLatin1String("VLIM_THR"));
        showText(QLatin1String(edit), threshold ? BoostConversions::thresholdText(sb->value())
                                                : BoostConversions::setpointText(sb->value()));
    }
}

void SpiL561::followSource(int index)
{
    Variable *enabled = itemVariable(QStringLiteral("Var_BSTSRC_1L561"));
    Variable *kind = itemVariable(QStringLiteral("Var_BSTSRC_2L561"));
    if (!enabled || !kind)
        return;
    enabled->setValue(index > 0 ? 1 : 0);
    if (index > 0)
        kind->setValue(index - 1);
    setFormProperty(QStringLiteral("frameBSTSRC"), "enabled", index > 0);
    slot_updateControls(*enabled);
    slot_updateControls(*kind);
}

void SpiL561::updateBoostCalculations()
{
    const auto number = [this](const char *name) {
        const auto *edit = findChild<QLineEdit *>(QLatin1String(name));
        return edit ? fieldValue(edit) : qQNaN();
    };
    L561Losses::Inputs in;
    in.boostVolts = number("leVBSTV");
    in.powerWatts = number("leTotalOutPowerL561");
    in.rsense1 = number("leR1");
    in.rsense2 = number("leR2");
    in.inductor1 = number("leBSTL1");
    in.inductor2 = number("leBSTL2");
    const Variable *frequency = itemVariable(QStringLiteral("BSTFREQL561"));
    in.frequencyHz = frequency ? frequency->value() : qQNaN();
    in.stage = variant.stage;
    const L561Losses::Result r = L561Losses::compute(in);
    const auto show = [this, &r](const char *name, double value, int decimals) {
        showText(QLatin1String(name), r.valid ? FigureText::fixed(value, decimals) : FigureText::noValue());
    };
    show("leRSensLoss1L561", r.rsense[0], 1);
    show("leRSensLoss2L561", r.rsense[1], 1);
    show("leIndLoss1L561", r.inductor[0], 1);
    show("leIndLoss2L561", r.inductor[1], 1);
    show("leDiodeLoss1L561", r.diode[0], 1);
    show("leDiodeLoss2L561", r.diode[1], 1);
    show("leMOSFETLoss1L561", r.mosfet[0], 1);
    show("leMOSFETLoss2L561", r.mosfet[1], 1);
    show("leDevTotalLossL561", r.device, 2);
    show("leExtTotalLossL561", r.external, 2);
    show("leTotalLossL561", r.total, 2);
    show("leEfficiencyL561", r.efficiency, 1);
}

int SpiL561::parameterBlockSize() const
{
    return DeviceParams::size(std::get<DeviceParams::BoostLayout>(L561Tables::boardParts(config.deviceCode).layout));
}

void SpiL561::showBoardParts(const BoardParts &parts)
{
    const auto show = [this](const char *edit, const QList<double> &values, int index) {
        if (index < values.size())
            showText(QLatin1String(edit), QString::number(qint64(values.at(index))));
    };
    show("leR1", parts.rsense, 0);
    show("leR2", parts.rsense, 1);
    show("leBSTL1", parts.inductors, 0);
    show("leBSTL2", parts.inductors, 1);
}

bool SpiL561::init()
{
    // The page's registers now, its rows once the window is built.
    buildInternalEepromPage(intEepromPage, variant.deviceCode);
    registerFrameItems();
    for (const QString &text : L561Tables::variableDescriptions())
        addVariable(variable(Variable(text).name()));
    slot_updateAllControls();
    return true;
}

bool SpiL561::updateClockSource()
{
    const auto focused = [this](const char *name) {
        const QWidget *widget = findChild<QWidget *>(QLatin1String(name));
        return widget && widget->hasFocus();
    };
    if (!focused("cb_BSTSRC_1") && !focused("switch_BSTSRC"))
        return true;
    Variable *source = itemVariable(QStringLiteral("BSTSRCL561"));
    const Variable *enabled = itemVariable(QStringLiteral("Var_BSTSRC_1L561"));
    const Variable *kind = itemVariable(QStringLiteral("Var_BSTSRC_2L561"));
    if (!source || !enabled || !kind)
        return true;
    // Off, or internal, external and automatic as the switch's three
    // states; the widgets' own state, which their bindings may not have
    // passed on yet.
    const auto *box = findChild<QAbstractButton *>(QStringLiteral("cb_BSTSRC_1"));
    const auto *sw = findChild<CustomControls::MySwitch *>(QStringLiteral("switch_BSTSRC"));
    const bool on = box ? box->isChecked() : enabled->value() != 0;
    const int state = sw ? sw->currentState() : int(kind->value());
    const int code = on ? qBound(0, state, 2) + 1 : 0;
    if (auto *frame = findChild<QWidget *>(QStringLiteral("frameBSTSRC")))
        frame->setEnabled(on);
    if (auto *frequency = findChild<QWidget *>(QStringLiteral("cmBSTSRCFREQ")); frequency && on)
        frequency->setEnabled(code == 1);
    source->setValue(code);
    setField(QStringLiteral("BST_SRC"), uint(code));
    const bool written = writeMap({ 17 });
    slot_updateControls(mapRegister());
    return written;
}
