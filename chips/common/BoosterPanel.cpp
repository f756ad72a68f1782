#include "chips/common/BoosterPanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSpinBox>

#include <utility>

#include "chips/common/BoostConversions.h"
#include "chips/common/Map32Applet.h"
#include "chips/common/UserAction.h"
#include "controls/EditField.h"
#include "controls/MySwitch.h"
#include "model/Register.h"
#include "model/Variable.h"

namespace {

// A booster code and the edit that shows it as a figure.
struct CodeFigure
{
    const char *spinBox;
    const char *edit;
    const char *field;
    bool setpoint;   // volts of the set point, else millivolts of a threshold
};

constexpr CodeFigure codeFigures[] = {
    { "sbBST1_VLIM_THR", "leBST1_VLIM_THR_V", "BST1_VLIM_THR", false },
    { "sbBST2_VLIM_THR", "leBST2_VLIM_THR_V", "BST2_VLIM_THR", false },
    { "sbBST_VSETPOINT", "leBST_VSETPOINT_V", "BST_VSETPOINT", true },
};

QString figureText(bool setpoint, int code)
{
    return setpoint ? BoostConversions::setpointText(code) : BoostConversions::thresholdText(code);
}

} // namespace

BoosterPanel::BoosterPanel(Map32Applet &owner, const QString &familySuffix)
    : QObject(&owner)
    , applet(owner)
    , suffix(familySuffix)
{
    // Changes of the field from here on; the box and the switch start as
    // their variables' descriptions have them. The frame is a read-out of
    // the field declared with the figures, and the map's changes are told
    // as they come, whatever their road.
    const QString map = applet.mapRegister().name();
    applet.figureInputs().declare({ { QStringLiteral("booster source frame") },
                                    { map + QStringLiteral("[BST_SRC]") },
                                    {},
                                    [this] { followSource(); } });
    connect(&applet.mapRegister(), &Register::changed, this,
            [this, map] { applet.figureInputs().itemWritten(map); });
}

void BoosterPanel::attachForm()
{
    // The frame shows the box's state as the model holds it now.
    if (const Variable *on = applet.itemVariable(QStringLiteral("Var_BSTSRC_1") + suffix))
        applet.setFormProperty(QStringLiteral("frameBSTSRC"), "enabled", on->value() != 0);
    connectWrites();
    connectCodeFigures();
}

// --- the clock source -------------------------------------------------------------

// The frame is enabled while a source is on. The "clock on" box's and the
// switch's variables stand for the field themselves (the family's
// Map32Applet::addMirrorStep): off clears the box and leaves the switch, a
// source sets the box and puts the switch at its position.
void BoosterPanel::followSource()
{
    const uint source = applet.field(QStringLiteral("BST_SRC"));
    applet.setFormProperty(QStringLiteral("frameBSTSRC"), "enabled", source >= 1);
}

// Off is source 0 with the frame disabled; on, the switch's position p is
// source p + 1, and only the internal source (p = 0) takes the frequency box.
// The widgets' own state counts, which their bindings may not have passed on
// yet. A source the chip refuses is put back, and the box, the switch, the
// frame and the frequency box show the chip's again; while that runs the
// widgets' state is not the user's.
bool BoosterPanel::takeSourceFromControls()
{
    if (applet.puttingBack())
        return true;
    Variable *source = applet.itemVariable(QStringLiteral("BSTSRC") + suffix);
    if (!source)
        return true;
    const auto *box = applet.findChild<QAbstractButton *>(QStringLiteral("cb_BSTSRC_1"));
    const auto *sw = applet.findChild<CustomControls::MySwitch *>(QStringLiteral("switch_BSTSRC"));
    const auto *frequency = applet.findChild<QWidget *>(QStringLiteral("cmBSTSRCFREQ"));
    const bool frequencyEnabled = frequency && frequency->isEnabled();
    const bool on = box && box->isChecked();
    const int code = on ? qBound(0, sw ? sw->currentState() : 0, 2) + 1 : 0;
    applet.setFormProperty(QStringLiteral("frameBSTSRC"), "enabled", on);
    if (on)
        applet.setFormProperty(QStringLiteral("cmBSTSRCFREQ"), "enabled", code == 1);
    source->setValue(code);
    const bool written = applet.writeControlFields({ { QStringLiteral("BST_SRC"), uint(code) } }, { SourceAddress });
    if (!written) {
        const uint held = applet.field(QStringLiteral("BST_SRC"));
        source->setValue(int(held));
        applet.setFormProperty(QStringLiteral("frameBSTSRC"), "enabled", held >= 1);
        applet.setFormProperty(QStringLiteral("cmBSTSRCFREQ"), "enabled", frequencyEnabled);
    }
    applet.slot_updateControls(applet.mapRegister());
    return written;
}

// --- the Application page's writes ---------------------------------------------------

// Only the user's own actions write (a click, a key, a pick): a control
// that shows the model writes nothing, whichever widget has the focus.
void BoosterPanel::connectWrites()
{
    if (auto *box = applet.findChild<QAbstractButton *>(QStringLiteral("cb_BSTSRC_1"))) {
        connect(box, &QAbstractButton::clicked, this,
                [this] { asUserAction(applet, [this] { return takeSourceFromControls(); }); });
    }
    if (auto *sw = applet.findChild<CustomControls::MySwitch *>(QStringLiteral("switch_BSTSRC"))) {
        connect(sw, &CustomControls::MySwitch::signal_clicked, this,
                [this] { asUserAction(applet, [this] { return takeSourceFromControls(); }); });
    }
    // A phase's enable writes at once.
    for (int phase : { 1, 2 }) {
        if (auto *box = applet.findChild<QAbstractButton *>(QStringLiteral("cbBST%1EN").arg(phase))) {
            connect(box, &QAbstractButton::clicked, this, [this, phase](bool checked) {
                asUserAction(applet, [this, phase, checked] {
                    return applet.writeControlFields({ { QStringLiteral("BST%1_EN").arg(phase), checked ? 1u : 0u } },
                                                     { ControlAddress });
                });
            });
        }
    }
    // The soft start and the clock frequency only when the user picked them.
    const auto pickWrites = [this](const char *name, const QString &field, quint32 address) {
        if (auto *combo = applet.findChild<QComboBox *>(QLatin1String(name))) {
            connect(combo, &QComboBox::activated, this, [this, field, address](int index) {
                if (index < 0)
                    return;
                asUserAction(applet, [this, field, index, address] {
                    return applet.writeControlFields({ { field, uint(index) } }, { address });
                });
            });
        }
    };
    pickWrites("cmBSTSOFTSTART", QStringLiteral("BST_SOFTSTART"), ControlAddress);
    pickWrites("cmBSTSRCFREQ", QStringLiteral("BST_SRC_FREQ"), SourceAddress);
}

// --- codes and their figures -----------------------------------------------------

void BoosterPanel::connectCodeFigures()
{
    for (const CodeFigure &figure : codeFigures) {
        auto *box = applet.findChild<QSpinBox *>(QLatin1String(figure.spinBox));
        auto *edit = applet.findChild<QLineEdit *>(QLatin1String(figure.edit));
        if (!box || !edit)
            continue;
        const bool setpoint = figure.setpoint;
        connect(box, &QSpinBox::valueChanged, edit, [edit, setpoint](int code) {
            edit->setText(figureText(setpoint, code));
            edit->setStyleSheet(QString());
        });
        edit->installEventFilter(this);
    }
}

bool BoosterPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut || CustomControls::EditField::isReturnKey(event))
        takeTypedFigure(watched);
    return QObject::eventFilter(watched, event);
}

// Only text the user changed converts: the figure the program wrote (with
// its unit, rounded) is left alone, however often the edit gets and loses
// the focus. The figure may carry the unit the edit shows; text that is no
// finite number changes nothing and stays, in the bound edits' error style,
// until the user changes it or the program shows the code's figure. The
// code, truncated and kept within the box's range, goes to the spin box and
// its figure back into the edit; a threshold also goes into its field (the
// map only, no frame). The set point's box, set by the program, leaves its
// field as it is until the user confirms the box.
void BoosterPanel::takeTypedFigure(QObject *watched)
{
    for (const CodeFigure &figure : codeFigures) {
        if (watched->objectName() != QLatin1String(figure.edit))
            continue;
        auto *edit = qobject_cast<QLineEdit *>(watched);
        auto *box = applet.findChild<QSpinBox *>(QLatin1String(figure.spinBox));
        if (!edit || !box || !edit->isModified())
            return;
        using namespace BoostConversions;
        const std::optional<double> value =
            typedFigure(edit->text(), figure.setpoint ? QLatin1StringView("V") : QLatin1StringView("mV"));
        if (!value) {
            edit->setStyleSheet(QString::fromLatin1(CustomControls::EditField::ErrorStyle));
            return;
        }
        const int code = figure.setpoint ? setpointCode(*value) : thresholdCode(*value);
        box->setValue(code);
        // Also when the code did not change: the edit shows the code's own figure.
        edit->setText(figureText(figure.setpoint, box->value()));
        edit->setStyleSheet(QString());
        if (!figure.setpoint)
            applet.setField(QLatin1String(figure.field), uint(box->value()));
        return;
    }
}
