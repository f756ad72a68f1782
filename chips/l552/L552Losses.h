#pragma once

#include <QString>
#include <array>

// Power losses of the KXL40552 buck channels, the chip dissipation, the
// total dissipation and the efficiency. Pure calculation: the applet fills
// the input structs from its widgets and variables and shows the texts.
class L552Losses
{
public:
    // Converter constants of the chip (fixed, shared by both channels).
    static constexpr std::array<double, 5> rangeResistance{10.24, 5.12, 2.56, 1.28, 0.64}; // Ohm
    static constexpr double slewRate = 3;            // V/ns
    static constexpr double driveVoltage = 3;        // V
    static constexpr double driveCapacitance = 700;  // pF
    static constexpr double switchCapacitance = 140; // pF
    static constexpr double gateCharge = 18;         // nC, both channels
    static constexpr double supplyVoltage = 3.3;     // V
    static constexpr double supplyCurrent = 7;       // mA
    static constexpr double auxVoltage = 5;          // V
    static constexpr double auxCurrent = 1;          // mA
    // Channel 1's asynchronous external loss always uses this diode voltage;
    // channel 2 uses the board's.
    static constexpr double channel1DiodeVoltage = 0.6; // V

    // Board parameters until the board's own block is read.
    static constexpr double defaultDcr = 120;         // mOhm
    static constexpr double defaultRdson = 13;        // mOhm
    static constexpr double defaultDiodeVoltage = 0.6; // V

    struct ChannelInputs {
        unsigned range = 0;       // current range index; 5 and above use 1 Ohm
        double junction = 0;      // degC
        double vboost = 0;        // V
        double frequency = 0;     // kHz, as shown (one decimal)
        double offTime = 0;       // us
        double onTime = 0;        // us
        double ipeak = 0;         // mA
        double iripple = 0;       // mA
        double iaverage = 0;      // mA
        int mode = 0;             // 1 is asynchronous (freewheeling diode)
        double gateCharge = L552Losses::gateCharge; // nC
        double dcr = defaultDcr;                    // mOhm
        double rdson = defaultRdson;                // mOhm
        double diodeVoltage = channel1DiodeVoltage; // V
    };

    // All four in mW.
    struct ChannelResult {
        double conduction = 0;
        double switching = 0;
        double coil = 0;
        double external = 0;
        bool valid = false; // false when any of the four is not finite
        // The values as the fields show them (whole mW); a dash when not valid.
        QString conductionText() const;
        QString switchingText() const;
        QString coilText() const;
        QString externalText() const;
        // The same values rounded as shown, which the totals add up.
        ChannelResult shown() const;
    };

    struct TotalInputs {
        ChannelResult channel1; // as shown
        ChannelResult channel2; // as shown
        int mode1 = 0;          // only channel 1's mode picks the supply terms
        double vled1 = 0;       // V
        double vled2 = 0;       // V
        double iaverage1 = 0;   // mA
        double iaverage2 = 0;   // mA
    };

    struct TotalResult {
        double outputPower = 0; // W
        double chip = 0;        // W
        double total = 0;       // W
        double efficiency = 0;  // %
        bool valid = false;     // false when a channel could not be computed
        // Two decimals, "nan" outside 0 to 100 W, a dash when not valid.
        QString chipText() const;
        QString totalText() const;
        // One decimal, "nan" outside 0 to 100 %, a dash when not valid.
        QString efficiencyText() const;
    };

    static double switchResistance(unsigned range, double junction);
    static ChannelResult channel(const ChannelInputs &in);
    static TotalResult totals(const TotalInputs &in);

    // Shown for a result that cannot be computed.
    static QString noValue();
    // Text for a summary value: fixed with the given decimals within
    // 0 to 100, "nan" outside, a dash when not finite.
    static QString summaryText(double value, int decimals);
};
