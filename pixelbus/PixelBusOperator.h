#pragma once

#include <QPointer>

class Applet;
class OperatorPrompts;
class PixelBus;

// The operator's side of the pixel-bus core, which whoever makes the
// pixel-bus applets hands it once:
// - the OTP confirmation: an action started from a control
//   (Applet::InteractiveScope::innermost) asks the question "OTP write"
//   through the prompts, and No sends nothing; a pipe or script request is
//   itself the confirmation, and the applet it addressed (else logTo, else
//   the debug log) logs that it was taken as confirmed;
// - the CRC notice: a beep and a box with the text.
// Null prompts are the shared standard ones. GUI thread only.
void attachOperator(PixelBus &bus, OperatorPrompts *prompts, Applet *logTo = nullptr);

// Hands a view of the core its core (null: none): the view keeps it in held
// and shows its items again whenever the core changed the frame tables.
void handBus(Applet &view, QPointer<PixelBus> &held, PixelBus *bus);
