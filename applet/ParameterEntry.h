#pragma once

#include <QList>

class Register;
class Variable;

namespace CustomControls {
class UniversalControl;
}

// One item of an applet's parameter table: the register or the variable it
// names (the applet does not own either) and the value controls bound to it,
// in binding order.
struct ParameterEntry
{
    enum Kind { None = 0, RegisterItem = 1, VariableItem = 2 };

    int kind = None;
    Register *reg = nullptr;
    Variable *var = nullptr;
    QList<CustomControls::UniversalControl *> controls;
};
