#pragma once

#include "controls/UniversalControl.h"

namespace CustomControls {

// A control whose interface text does nothing (push button, line edit, combo
// box...): the label or content belongs to the form, not to the binding.
// Deriving from this instead of UniversalControl keeps the widget's own
// setText()/text() reachable: add `using QPushButton::setText;` and
// `using QPushButton::text;` (or the base of your widget) to the class so
// calls from forms and applets still reach the Qt widget, while calls through
// the interface reach these empty bodies.
class TextlessControl : public UniversalControl
{
public:
    void setText(const QString &) override {}
    QString text() const override { return {}; }

protected:
    TextlessControl() = default;
    ~TextlessControl() = default;
};

} // namespace CustomControls
