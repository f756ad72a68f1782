#include "controls/NotKnown.h"

#include <QCoreApplication>
#include <QWidget>

namespace CustomControls::NotKnown {

namespace {

// The form's own description while the mark stands in front of it.
constexpr char KeptDescription[] = "notKnownKeptDescription";

} // namespace

QString text()
{
    return QCoreApplication::translate("NotKnown", "Not known");
}

bool isMarked(const QWidget &control)
{
    // Asked on every value a control shows: only the few names set on it
    // here are looked through, not every property of its class.
    static const QByteArray kept(KeptDescription);
    return control.dynamicPropertyNames().contains(kept);
}

void mark(QWidget &control, bool notKnown)
{
    if (notKnown == isMarked(control))
        return;
    if (notKnown) {
        const QString own = control.accessibleDescription();
        control.setProperty(KeptDescription, own);
        control.setAccessibleDescription(own.isEmpty() ? text() : text() + QStringLiteral(". ") + own);
    } else {
        const QString own = control.property(KeptDescription).toString();
        control.setProperty(KeptDescription, QVariant());
        control.setAccessibleDescription(own);
    }
    control.update();
}

} // namespace CustomControls::NotKnown
