#pragma once

#include <QList>
#include <QtGlobal>

#include <cmath>
#include <utility>

// What the simulated chips measure until a test sets a reading of its own: a
// working bench with a supply of 13.5 V, a booster at 40 V feeding the buck
// channels, LEDs of 12 V on every channel (9.6 V across them while they are
// off) and the chip at room temperature. Each chip turns these into the
// codes of its family's own ADC conversion, so that its applet shows these
// figures (SimReadings); a test sets any other reading through the chip's
// register setter, or every reading to code 0 at once.
namespace BenchReadings {

constexpr double SupplyVolts = 13.5;
constexpr double BoosterVolts = 40.0;
constexpr double LedVolts = 12.0;
constexpr double LedOffVolts = 9.6;
constexpr double Degrees = 25.0;
// The 32-bit chips' own supplies: the internal rail, VCC and the gate drive.
constexpr double InternalVolts = 3.3;
constexpr double VccVolts = 5.0;
constexpr double DriveVolts = 5.0;

// The code that a conversion value = (code - offset) * factor / divisor
// turns into the value, to the nearest code.
inline quint32 code(double value, double factor, double offset = 0, double divisor = 1)
{
    return quint32(std::lround(value * divisor / factor + offset));
}

} // namespace BenchReadings

// A simulated chip's ADC and monitor registers with the codes the working
// bench reads there. The chip reads them from the start; a test that needs
// a chip that has measured nothing (every reading code 0) clears them.
class SimReadings
{
public:
    // Register address and its content on the working bench.
    using Codes = QList<std::pair<int, quint32>>;

    virtual ~SimReadings() = default;

    // Every ADC and monitor register as the working bench reads.
    void setBenchReadings()
    {
        for (const auto &[address, value] : codes)
            setReading(address, value);
    }
    // Every ADC and monitor register at code 0.
    void clearReadings()
    {
        for (const auto &[address, value] : codes)
            setReading(address, 0);
    }

protected:
    explicit SimReadings(Codes bench)
        : codes(std::move(bench))
    {
    }
    // Stores a register's content as the chip reads it.
    virtual void setReading(int address, quint32 value) = 0;

private:
    Codes codes;
};
