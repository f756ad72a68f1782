#pragma once

#include <QString>

namespace CustomControls {

// The look of a bound switch, read from the text its form stores as the
// label text: "type=[/-3],mirrorX=0, mirrorY=1" (keys type, angle, mirrorX,
// mirrorY; a missing key keeps its default) or positional "[/-3],90,1"
// (type, angle, mirrorX).
struct SwitchLook
{
    int model = -1;            // MySwitch::Model, or -1 when the type names none
    double angle = 0.0;
    bool mirrorX = false;
    bool mirrorY = false;

    bool hasModel() const { return model >= 0; }

    static SwitchLook fromText(const QString &lookText);
    // "[/--]" 0 ... "[RED-GREEN]" 10, exact and case-sensitive; -1 otherwise.
    static int modelForType(const QString &type);
};

} // namespace CustomControls
