/*
 * Translates requests for a daughter-board position into the control board's text commands. route
 * picks the waveform output wired to an input, that Output words the lines, and send passes them
 * to the board and announces the targets that were fully answered. Digital pins go the same way,
 * but their numbers come from lowPins and sharedPins. A request that finds no output or pin sends
 * nothing and counts as success. The object holds only a reference to the link, which must outlive
 * it.
 */
#include "link/McuCommunicate.h"

#include "board/ControlBoard.h"
#include "link/ChipLink.h"
#include "link/SpiLog.h"

#include <QByteArray>
#include <QList>
#include <QMutexLocker>
#include <QString>

#include <algorithm>

#include <optional>

namespace {

// One waveform output of the board and its command words.
struct Output
{
    enum Kind { Pwm, TcsWave, TcWave };
    Kind kind;
    int number; // PWM0..2, TCSWAVEOUT1/2/4/8/9; unused for TCWAVECH0

    // The board's name of the output, as its lines start.
    QString name() const
    {
        switch (kind) {
        case Pwm: return QStringLiteral("PWM%1").arg(number);
        case TcsWave: return QStringLiteral("TCSWAVEOUT%1").arg(number);
        case TcWave: return QStringLiteral("TCWAVECH0OUT2");
        }
        return {};
    }
    QByteArray configure() const
    {
        switch (kind) {
        case Pwm: return "set PWM" + QByteArray::number(number) + "CONF";
        case TcsWave: return "set TCSWAVEOUT" + QByteArray::number(number) + "CONF";
        case TcWave: return "set TCWAVECH0OUT2CONF";
        }
        return {};
    }
    QByteArray frequency(quint32 hertz) const
    {
        const QByteArray value = QByteArray::number(hertz);
        switch (kind) {
        case Pwm: return "set PWM" + QByteArray::number(number) + "FREQ=" + value;
        // The five TCSWAVE outputs share this one frequency.
        case TcsWave: return "set TCSWAVEFREQ=" + value;
        case TcWave: return "set TCWAVECH0FREQ=" + value;
        }
        return {};
    }
    QByteArray duty(int percent) const
    {
        const QByteArray value = QByteArray::number(percent);
        switch (kind) {
        case Pwm: return "set PWM" + QByteArray::number(number) + "DUTY=" + value;
        case TcsWave: return "set TCSWAVEOUT" + QByteArray::number(number) + "DUTY=" + value;
        case TcWave: return "set TCWAVECH0OUT2DUTY=" + value;
        }
        return {};
    }
    QByteArray start() const
    {
        switch (kind) {
        case Pwm: return "set PWM" + QByteArray::number(number) + "START";
        case TcsWave: return "set TCSWAVEOUT" + QByteArray::number(number) + "START";
        case TcWave: return "set TCWAVECH0START";
        }
        return {};
    }
    // PWM outputs have no stop command.
    QByteArray stop() const
    {
        // The empty result must not be sent as a line, so setPwm and setTcsWave call stop() for
        // timer-wave outputs only.
        switch (kind) {
        case Pwm: return {};
        case TcsWave: return "set TCSWAVEOUT" + QByteArray::number(number) + "STOP";
        case TcWave: return "set TCWAVECH0STOP";
        }
        return {};
    }
};

constexpr Output pwm0 { Output::Pwm, 0 };
constexpr Output pwm1 { Output::Pwm, 1 };
constexpr Output pwm2 { Output::Pwm, 2 };
constexpr Output tcs1 { Output::TcsWave, 1 };
constexpr Output tcs2 { Output::TcsWave, 2 };
constexpr Output tcs4 { Output::TcsWave, 4 };
constexpr Output tcs8 { Output::TcsWave, 8 };
constexpr Output tcs9 { Output::TcsWave, 9 };
constexpr Output tcWave { Output::TcWave, 0 };

// Outputs 0, 1 and 2 of each position pair (pair key / 2). Pair 14/15 uses
// TCSWAVEOUT4 for every output index and is handled apart.
constexpr Output routing[7][3] = {
    { tcWave, tcs8, tcs9 }, // 0, 1
    { tcWave, tcs8, tcs9 }, // 2, 3
    { pwm0, pwm1, pwm2 },   // 4, 5
    { pwm2, pwm0, pwm1 },   // 6, 7
    { tcs1, pwm2, pwm0 },   // 8, 9 (the set-up uses TCSWAVEOUT2 for output 2)
    { tcs2, tcs1, tcs4 },   // 10, 11
    { tcs4, tcs2, tcs1 },   // 12, 13
};

// The odd position of the pair, in 8 bits; nothing when above 15.
std::optional<int> pairKey(quint8 position)
{
    // Position 8 becomes 9 and 9 stays 9. The largest even value, 254, becomes 255, so the sum
    // does not wrap round to a small key.
    const quint8 key = quint8(position + ((position % 2 == 0) ? 1 : 0));
    if (key > 15)
        return std::nullopt;
    return key;
}

// Tells setPwm (Pwm) from setTcsWave (Setup); the two routes differ for one input only, output 2
// of positions 8 and 9.
enum class Use { Pwm, Setup };

std::optional<Output> route(quint8 position, quint8 output, Use use)
{
    const std::optional<int> key = pairKey(position);
    if (!key)
        return std::nullopt;
    // Tested before the output index, so at positions 14 and 15 even an index above 2 gives
    // TCSWAVEOUT4.
    if (*key == 15)
        return tcs4;
    if (output > 2)
        return std::nullopt;
    if (*key == 9 && output == 2 && use == Use::Setup)
        return tcs2;
    // The key is odd and at most 13 here, so halving it gives rows 0 to 6: key 9 gives row 4, the
    // pair 8/9.
    return routing[*key / 2][output];
}

// Digital pins 0, 1, 2 of positions 0/1 and 2/3.
constexpr int lowPins[2][3] = { { 7, 9, 12 }, { 2, 3, 4 } };
// Positions 4 to 15 all write these same two pins, so a level set for one of them holds for the
// others too.
constexpr int sharedPins[2] = { 13, 26 };

QByteArray pinName(int dio) { return "DIO" + QByteArray::number(dio); }
QString pinText(int dio) { return QString::fromLatin1(pinName(dio)); }

QList<QByteArray> configurePin(int dio)
{
    const QByteArray name = pinName(dio);
    return { "set " + name + "CONF=00", "set " + name + "DIR=0", "set " + name + "=0" };
}

} // namespace

McuCommunicate::McuCommunicate(ChipLink &owner)
    : link(owner)
{
}

bool McuCommunicate::send(int position, const QList<Target> &targets)
{
    // An empty list also satisfies all_of, so a request with nothing to send succeeds even when
    // there is no board.
    if (std::all_of(targets.cbegin(), targets.cend(), [](const Target &t) { return t.lines.isEmpty(); }))
        return true;
    ControlBoard *board = link.board();
    if (!board)
        return false;
    // Keeps one operation's lines together; a failed line does not stop
    // the sequence (the board link logs and counts it).
    QMutexLocker lock(&link.exchangeLock());
    bool answered = true;
    for (const Target &target : targets) {
        bool all = true;
        for (const QByteArray &line : target.lines) {
            qCDebug(lcOutputs) << line;
            // The transaction stands left of the && so that it runs even after an earlier line
            // failed; swapped, the remaining lines would be skipped.
            all = board->transaction(line) && all;
        }
        // A target without lines would pass with all still true, hence the second test. The
        // announcement is made while the exchange lock is still held.
        if (all && !target.lines.isEmpty())
            link.announceOutput(position, target.name);
        answered = all && answered;
    }
    return answered;
}

bool McuCommunicate::setPwm(quint8 position, quint8 output, quint8 duty, quint32 frequency)
{
    const int percent = qMin<int>(duty, 100);
    const std::optional<Output> target = route(position, output, Use::Pwm);
    if (!target)
        return true;
    QList<QByteArray> lines;
    // A PWM output has no stop line, so duty 0 with frequency 0 falls into the second branch and
    // sends just the duty, for example "set PWM0DUTY=0".
    if (target->kind == Output::Pwm) {
        if (percent == 0 && frequency != 0) {
            lines << target->frequency(frequency);
        } else if (frequency == 0) {
            lines << target->duty(percent);
        } else {
            lines << target->frequency(frequency) << target->duty(percent);
        }
    } else {
        // The case with both zero has to come first, or it would be taken for a mere frequency
        // change. Position 0, output 1, duty 150 and frequency 2000 send "set TCSWAVEFREQ=2000",
        // "set TCSWAVEOUT8DUTY=100" and "set TCSWAVEOUT8START"; the first line also changes the
        // other TCSWAVE outputs.
        if (percent == 0 && frequency == 0)
            lines << target->stop();
        else if (percent == 0)
            lines << target->frequency(frequency);
        else if (frequency == 0)
            lines << target->duty(percent);
        else
            lines << target->frequency(frequency) << target->duty(percent) << target->start();
    }
    return send(position, { { target->name(), lines } });
}

bool McuCommunicate::setTcsWave(quint8 position, quint8 output)
{
    const std::optional<Output> target = route(position, output, Use::Setup);
    if (!target)
        return true;
    switch (target->kind) {
    // Started at duty 0, because setPwm sends no start line to a PWM output; raising the duty
    // later is then enough.
    case Output::Pwm:
        return send(position,
                    { { target->name(), { target->configure(), target->frequency(8000), target->duty(0), target->start() } } });
    case Output::TcsWave:
        // Prepared but stopped; the shared frequency goes back to 1000 Hz.
        return send(position,
                    { { target->name(), { target->configure(), target->frequency(1000), target->duty(50), target->stop() } } });
    // Unlike the TCSWAVE outputs, this one is left running at 50 percent as soon as it is set up.
    case Output::TcWave:
        return send(position,
                    { { target->name(), { target->configure(), target->frequency(300000), target->duty(50), target->start() } } });
    }
    return true;
}

bool McuCommunicate::configureDio(quint8 position, quint8 pinCount)
{
    const std::optional<int> key = pairKey(position);
    if (!key)
        return true;
    QList<Target> pins;
    // Keys from 5 up are positions 4 to 15, where the pin count is ignored. Below that, a count
    // other than 2 or 3 leaves the list empty and nothing is sent.
    if (*key >= 5) {
        for (int dio : sharedPins)
            pins.append({ pinText(dio), configurePin(dio) });
    } else if (pinCount == 2 || pinCount == 3) {
        for (int i = 0; i < pinCount; ++i)
            pins.append({ pinText(lowPins[*key / 2][i]), configurePin(lowPins[*key / 2][i]) });
    }
    return send(position, pins);
}

// The position serves only the announcement: it is not checked against the pin, and the line is
// sent for a position above 15 as well.
bool McuCommunicate::configureInputPin(quint8 position, int dio)
{
    const QByteArray name = pinName(dio);
    return send(position, { { pinText(dio), { "set " + name + "CONF=00", "set " + name + "DIR=1" } } });
}

bool McuCommunicate::setDio(quint8 position, quint8 pin, quint8 level)
{
    const std::optional<int> key = pairKey(position);
    if (!key)
        return true;
    const QByteArray value = QByteArray::number(level);
    QList<Target> pins;
    if (*key >= 5) {
        for (int dio : sharedPins)
            pins.append({ pinText(dio), { "set " + pinName(dio) + "=" + value } });
    } else if (pin < 3) {
        // Key 1 gives row 0 and key 3 row 1, so position 2 with pin 1 writes DIO3. The test above
        // keeps the column within the three pins.
        const int dio = lowPins[*key / 2][pin];
        pins.append({ pinText(dio), { "set " + pinName(dio) + "=" + value } });
    }
    return send(position, pins);
}

bool McuCommunicate::setVariable(const QByteArray &name, const QByteArray &value)
{
    // No daughter-board position belongs to a variable, so -1 goes to the announcement.
    return send(-1, { { QString::fromLatin1(name), { "set " + name + '=' + value } } });
}
