#pragma once

#include <QStringList>

class Applet;
class QWidget;

// Checks of an applet's form that hold for every applet: each bound custom
// control names something the applet has, and each on_ slot found a signal.
namespace FormCheck {

// Custom controls of a set-up applet (only those under `within`, when given)
// whose binding names no register field, variable or command, as
// "objectName: binding".
QStringList unresolvedBindings(Applet &applet, QWidget *within = nullptr);

// The applet's on_<object>_<signal> slots that matched no signal at set-up.
QStringList unmatchedSlots(const Applet &applet);

}
