// The read-outs and the dial keys the map families' forms share.
#include "chips/common/Map32Applet.h"

#include <QDial>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <memory>
#include <limits>
#include <utility>

#include "chips/common/BoostConversions.h"
#include "chips/common/BuckConversions.h"
#include "chips/common/FigureText.h"
#include "chips/common/UserAction.h"
#include "controls/AccessibleToggle.h"
#include "controls/EditField.h"
#include "controls/NotKnown.h"
#include "controls/ReadOutNames.h"
#include "model/RegisterBit.h"

namespace {

// A monitor field's line edit (source, "le" and the field) and an edit
// beside it (target) that shows the code converted.
struct MonitorReadout
{
    const char *source;
    const char *target;
    QString (*text)(double code);
};

// The chip-wide monitor codes of every map family; a form shows those it has.
const MonitorReadout chipMonitors[] = {
    { "leVINT", "leVINT_V", [](double code) { return BuckConversions::voltText(BuckConversions::volts(code, BuckConversions::VintScale)); } },
    { "leVCC", "leVCC_V", [](double code) { return BuckConversions::voltText(BuckConversions::volts(code, BuckConversions::VccScale)); } },
    { "leVDRV", "leVDRV_V", [](double code) { return BuckConversions::voltText(BuckConversions::volts(code, BuckConversions::VccScale)); } },
    { "leVTEMP", "leVTEMP_degC", [](double code) { return BuckConversions::degreeText(BuckConversions::degrees(code)); } },
    // The booster output, also as the bare figure the Application page shows.
    { "leVBST", "leVBST_V", [](double code) { return BuckConversions::voltText(BuckConversions::volts(code, BoostConversions::VbstScale)); } },
    { "leVBST", "leVBSTV", [](double code) { return FigureText::fixed(double(BuckConversions::volts(code, BoostConversions::VbstScale)), 1); } },
};

// The unit a converted box shows, by its name's ending ("leVLED1_V",
// "leVTEMP_degC", "leVBSTV").
QString unitOf(const QString &target)
{
    return target.endsWith(QLatin1String("degC")) ? QStringLiteral("°C") : QStringLiteral("V");
}

// A box beside a monitor's code that shows the code converted: no input,
// named by what it shows ("VLED1 in V, REG 0x23"), and heard as not known
// while it shows "-", as the read-outs are.
void markConvertedBox(QWidget &form, QLineEdit &box, const QString &field)
{
    box.setReadOnly(true);
    CustomControls::nameReadOut(form, box, field + QStringLiteral(" in ") + unitOf(box.objectName()));
    static constexpr char Followed[] = "notKnownFollowsText";
    if (box.property(Followed).toBool())
        return;
    box.setProperty(Followed, true);
    CustomControls::describeReadOut(box);
    const auto follow = [&box] { CustomControls::NotKnown::mark(box, box.text() == FigureText::noValue()); };
    QObject::connect(&box, &QLineEdit::textChanged, &box, follow);
    follow();
}

} // namespace

void Map32Applet::watchChipMonitors()
{
    for (const MonitorReadout &readout : chipMonitors)
        addMonitor(QLatin1String(readout.source).mid(2));
}

void Map32Applet::addMonitor(const QString &name)
{
    if (monitor(name))
        return;
    for (quint32 address = 0; address < quint32(mapBitsByAddress.size()); ++address) {
        const QList<RegisterBit *> &bits = mapBitsByAddress.at(address);
        if (std::any_of(bits.cbegin(), bits.cend(), [&name](const RegisterBit *bit) { return bit->fieldName() == name; })) {
            monitors.append({ name, address, field(name), false, {} });
            return;
        }
    }
}

Map32Applet::Monitor *Map32Applet::monitor(const QString &name)
{
    for (Monitor &watched : monitors) {
        if (watched.field == name)
            return &watched;
    }
    return nullptr;
}

bool Map32Applet::monitorKnown(const QString &name) const
{
    return std::any_of(monitors.cbegin(), monitors.cend(),
                       [&name](const Monitor &watched) { return watched.field == name && watched.known; });
}

double Map32Applet::boosterVolts() const
{
    if (!monitorKnown(QStringLiteral("VBST")))
        return std::numeric_limits<double>::quiet_NaN();
    return double(BuckConversions::volts(field(QStringLiteral("VBST")), BoostConversions::VbstScale));
}

void Map32Applet::markKnown(Monitor &watched)
{
    if (std::exchange(watched.known, true))
        return;
    // The report follows: its get, its saved state and its bound controls.
    figureFields().written(spiMap->name() + u'[' + watched.field + u']', true);
    for (const std::function<void()> &show : std::as_const(watched.shows))
        show();
    emit monitorKnownChanged(watched.field);
}

void Map32Applet::takeMonitorCode(Monitor &watched)
{
    if (!watched.known) {
        markKnown(watched);
        return;
    }
    for (const std::function<void()> &show : std::as_const(watched.shows))
        show();
    emit monitorCodeChanged(watched.field);
}

void Map32Applet::forgetMonitor(Monitor &watched)
{
    // The code the model holds now is no new code.
    watched.seen = field(watched.field);
    if (!std::exchange(watched.known, false))
        return;
    figureFields().withhold(spiMap->name() + u'[' + watched.field + u']');
    for (const std::function<void()> &show : std::as_const(watched.shows))
        show();
    emit monitorKnownChanged(watched.field);
}

void Map32Applet::forgetMonitors()
{
    for (Monitor &watched : monitors)
        forgetMonitor(watched);
}

bool Map32Applet::takesTypedCode(const QString &ref) const
{
    if (!spiMap || !ref.startsWith(spiMap->name() + u'[') || !ref.endsWith(u']'))
        return false;
    const QString name = ref.sliced(spiMap->name().size() + 1).chopped(1);
    return std::any_of(monitors.cbegin(), monitors.cend(), [&name](const Monitor &watched) { return watched.field == name; });
}

void Map32Applet::connectMonitorReadouts()
{
    // A code the user types that the model already holds (0 before any
    // read) changes nothing in the model, yet the user gave it: once the
    // field has applied the text, the monitor is known when the text is the
    // code the model holds. The check waits until the field's binding has
    // run; the program's own text in the field gives nothing.
    for (Monitor &watched : monitors) {
        auto *edit = findChild<QLineEdit *>(QStringLiteral("le") + watched.field);
        if (!edit)
            continue;
        // Heard by what it shows, not by its binding.
        CustomControls::nameReadOut(*this, *edit);
        if (auto *converted = findChild<QLineEdit *>(edit->objectName() + QStringLiteral("_V")))
            markConvertedBox(*this, *converted, watched.field);
        // The edit itself: "-" until the monitor is known, then the code.
        if (auto *control = dynamic_cast<CustomControls::UniversalControl *>(edit)) {
            watched.shows.append([this, control, name = watched.field] {
                if (!showInControl(spiMap->name(), control))
                    control->setValue(double(field(name)));
            });
        }
        const auto typed = std::make_shared<bool>(false);
        connect(edit, &QLineEdit::textEdited, this, [typed] { *typed = true; });
        const auto applied = [this, edit, typed, name = watched.field] {
            if (!std::exchange(*typed, false))
                return;
            Monitor *given = monitor(name);
            if (given && fieldValue(edit) == double(field(name)))
                markKnown(*given);
        };
        connect(edit, &QLineEdit::returnPressed, this, applied, Qt::QueuedConnection);
        connect(edit, &QLineEdit::editingFinished, this, applied, Qt::QueuedConnection);
    }
    for (const MonitorReadout &readout : chipMonitors) {
        Monitor *watched = monitor(QLatin1String(readout.source).mid(2));
        if (!watched || !findChild<QLineEdit *>(QLatin1String(readout.source)))
            continue;
        // The code the model holds, never the edit's text: a text the field
        // refused (no number, out of the field's range) is no code.
        if (auto *converted = findChild<QLineEdit *>(QLatin1String(readout.target)))
            markConvertedBox(*this, *converted, watched->field);
        const auto show = [this, readout, name = watched->field] {
            showText(QLatin1String(readout.target),
                     monitorKnown(name) ? readout.text(double(field(name))) : FigureText::noValue());
        };
        watched->shows.append(show);
        show();
    }
}

bool Map32Applet::showInControl(const QString &key, CustomControls::UniversalControl *control)
{
    if (!spiMap || key != spiMap->name())
        return Frame32Applet::showInControl(key, control);
    auto *edit = dynamic_cast<CustomControls::EditField *>(control);
    const QString name = control->bindingName(CustomControls::UniversalControl::RangePart);
    if (!edit || !monitor(name) || monitorKnown(name))
        return Frame32Applet::showInControl(key, control);
    // The user's typing is shown as the code it applies: whether it makes
    // the monitor known is told once applied (connectMonitorReadouts).
    if (edit->isModified())
        return false;
    // Quietly: the program's "-" is no edit of the code.
    const QSignalBlocker quiet(edit);
    edit->showNotKnown();
    return true;
}

void Map32Applet::addReturnDial(const QString &objectName, quint32 address, const QString &field)
{
    if (returnDials.isEmpty())
        installEventFilter(this);
    returnDials.append({ objectName, address, field });
}

bool Map32Applet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || returnDials.isEmpty() || !CustomControls::EditField::isReturnKey(event))
        return Frame32Applet::eventFilter(watched, event);
    for (const ReturnDial &dial : std::as_const(returnDials)) {
        const auto *widget = findChild<QDial *>(dial.objectName);
        if (widget && widget->hasFocus()) {
            QList<QPair<QString, uint>> fields;
            if (!dial.field.isEmpty())
                fields.append({ dial.field, uint(widget->value()) });
            asUserAction(*this, [this, &dial, &fields] { return writeControlFields(fields, { dial.address }); });
            break;
        }
    }
    // Consumed whether or not a dial had the focus.
    return true;
}
