#include "tests/support/FormCheck.h"

#include <QWidget>

#include "applet/Applet.h"
#include "applet/ParameterEntry.h"
#include "controls/UniversalControl.h"
#include "model/Register.h"

using CustomControls::UniversalControl;

namespace {

bool isUnder(const QObject *object, const QWidget *within)
{
    for (const QObject *o = object; o; o = o->parent())
        if (o == within)
            return true;
    return false;
}

bool registerHasItem(Register *reg, const QString &binding)
{
    if (!binding.contains(u'['))
        return true;    // the whole register
    QString field;
    // A computed item is named though describeField answers false for it.
    return reg->describeField(&field, nullptr, binding.toLatin1()) || !field.isEmpty();
}

bool resolves(Applet &applet, UniversalControl *control)
{
    const QString name = control->bindingName(UniversalControl::NamePart);
    if (control->controlType() == UniversalControl::TypePushButton)
        return applet.functionHelpTexts().contains(name);
    const ParameterEntry *entry = applet.parameter(name);
    if (!entry)
        return false;
    if (entry->kind == ParameterEntry::RegisterItem)
        return registerHasItem(entry->reg, control->bindingName(UniversalControl::FullText));
    return entry->kind == ParameterEntry::VariableItem;
}

}

namespace FormCheck {

QStringList unresolvedBindings(Applet &applet, QWidget *within)
{
    QStringList unresolved;
    const QList<UniversalControl *> controls = applet.customControls();
    for (UniversalControl *control : controls) {
        auto *widget = dynamic_cast<QWidget *>(control);
        if (!widget || (within && !isUnder(widget, within)))
            continue;
        if (!resolves(applet, control))
            unresolved.append(QStringLiteral("%1: %2").arg(
                widget->objectName(), control->bindingName(UniversalControl::FullText)));
    }
    return unresolved;
}

QStringList unmatchedSlots(const Applet &applet)
{
    return applet.unmatchedSlots();
}

}
