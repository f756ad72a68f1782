#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class ChipLink;

// The board's waveform outputs and digital pins as seen from one daughter-board
// position. Positions come in pairs that share their wiring (0/1, 2/3 ... 14/15);
// a position of 16 or more has no outputs. The operations pick the board output
// wired to the given daughter-board input and send it the "set" lines that
// configure it, change its frequency and duty, start or stop it, or set a pin.
//
// Each operation tells the link which outputs or pins it set
// (ChipLink::outputSet), naming each as the board does ("PWM1",
// "TCSWAVEOUT8", "TCWAVECH0OUT2", "DIO7"), once its lines were answered.
//
// Each line is one transaction of the link's board, in any thread; one
// call's lines go out together under the link's exchange lock. A failed line
// does not stop the sequence (the board link logs and counts it). Each
// operation answers whether every line it sent was answered: false as soon
// as one was not, or when there is no board; true when it had nothing to
// send (no output of that kind at the position).
class McuCommunicate
{
public:
    explicit McuCommunicate(ChipLink &link);

    // Frequency and duty (percent, above 100 counts as 100) of the output
    // driving the input. Duty 0 and frequency 0 stop a timer-wave output (a
    // PWM output gets duty 0); duty 0 alone changes only the frequency,
    // frequency 0 alone only the duty; both start a timer-wave output.
    bool setPwm(quint8 position, quint8 output, quint8 duty, quint32 frequency);
    // Configures the output driving the input with its default waveform.
    bool setTcsWave(quint8 position, quint8 output);
    // Makes the position's digital pins outputs at level 0 (the pin count,
    // 2 or 3, matters at positions 0 to 3 only).
    bool configureDio(quint8 position, quint8 pinCount);
    // Makes the board pin DIO<dio> a plain input for the position's chip
    // (a pin the chip drives, as its sync pin).
    bool configureInputPin(quint8 position, int dio);
    // Writes the level to the pin (both pins at positions 4 to 15).
    bool setDio(quint8 position, quint8 pin, quint8 level);
    // Sets one board variable: the single line "set <name>=<value>", as
    // "set L573EN=01". Answers whether the board answered it.
    bool setVariable(const QByteArray &name, const QByteArray &value);

private:
    // The lines that set one output or pin, and the board's name of it.
    struct Target
    {
        QString name;
        QList<QByteArray> lines;
    };
    // Sends every target's lines; each target whose lines were all
    // answered is announced on the link (ChipLink::outputSet) for the
    // position, -1 for a board variable set by name.
    bool send(int position, const QList<Target> &targets);

    ChipLink &link;
};
