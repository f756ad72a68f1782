// The read-outs and the dial keys the map families' forms share.
#include "chips/common/Map32Applet.h"

#include <QDial>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>

#include "chips/common/BoostConversions.h"
#include "chips/common/BuckConversions.h"
#include "chips/common/FigureText.h"
#include "chips/common/UserAction.h"

namespace {

// A monitor field's line edit (source) and an edit beside it (target) that
// shows the code converted.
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

} // namespace

void Map32Applet::connectMonitorReadouts()
{
    for (const MonitorReadout &readout : chipMonitors) {
        auto *edit = findChild<QLineEdit *>(QLatin1String(readout.source));
        if (!edit)
            continue;
        connect(edit, &QLineEdit::textChanged, this, [this, edit, readout] {
            showText(QLatin1String(readout.target), readout.text(fieldValue(edit)));
        });
    }
}

void Map32Applet::addReturnDial(const QString &objectName, quint32 address, const QString &field)
{
    if (returnDials.isEmpty())
        installEventFilter(this);
    returnDials.append({ objectName, address, field });
}

bool Map32Applet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || returnDials.isEmpty() || event->type() != QEvent::KeyPress)
        return Frame32Applet::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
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
