#pragma once

#include <QtGlobal>

class ControlBoard;

// The board's waveform outputs and digital pins as seen from one daughter-board
// position. Positions come in pairs that share their wiring (0/1, 2/3 ... 14/15);
// a position of 16 or more has no outputs. The operations pick the board output
// wired to the given daughter-board input and send it the "set" lines that
// configure it, change its frequency and duty, start or stop it, or set a pin.
//
// Each command goes through ControlBoard::transaction of the board set with
// setBoard(); a failed command does not stop the sequence (the link logs and
// counts it), and with the link down nothing is sent. One call's commands go
// out together: the link's exchange lock is held across them.
class McuCommunicate
{
public:
    McuCommunicate() = delete;

    // The link every operation uses (set by the shell once the link exists,
    // cleared before it is deleted). Without one the operations do nothing.
    static void setBoard(ControlBoard *board);
    static ControlBoard *board();

    // Frequency and duty (percent, above 100 counts as 100) of the output
    // driving the input. Duty 0 and frequency 0 stop a timer-wave output (a
    // PWM output gets duty 0); duty 0 alone changes only the frequency,
    // frequency 0 alone only the duty; both start a timer-wave output.
    static void setPwm(quint8 position, quint8 output, quint8 duty, quint32 frequency);
    // Configures the output driving the input with its default waveform.
    static void setTcsWave(quint8 position, quint8 output);
    // Makes the position's digital pins outputs at level 0 (the pin count,
    // 2 or 3, matters at positions 0 to 3 only).
    static void configureDio(quint8 position, quint8 pinCount);
    // Writes the level to the pin (both pins at positions 4 to 15).
    static void setDio(quint8 position, quint8 pin, quint8 level);
};
