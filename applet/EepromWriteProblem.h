#pragma once

class Applet;

// A board-EEPROM write that failed or was refused, reported for the applet
// whose action it was: for an action the user started from a control, the
// "EEPROM error" box, which opens from the event loop once the write has
// given the link back; otherwise the text at level -1 in the applet's log.
void reportEepromWriteProblem(Applet &applet, bool interactive);
