#pragma once

#include <QString>
#include <array>

// Power losses of the channels of a buck controller with internal current
// switches (KXL40552 and its kin), the chip dissipation, the total
// dissipation and the efficiency. Pure calculation: the chip's numbers come
// in as Constants, the applet fills the input structs from its widgets and
// variables and shows the texts.
class BuckLosses
{
public:
    // Converter constants of a chip (fixed, shared by its channels).
    struct Constants {
        // Switch resistance of each current range at 160 degC; a range
        // beyond the list uses 1 Ohm.
        std::array<double, 5> rangeResistance{}; // Ohm
        double slewRate = 0;          // V/ns
        double driveVoltage = 0;      // V
        double driveCapacitance = 0;  // pF
        double switchCapacitance = 0; // pF
        double supplyVoltage = 0;     // V
        double supplyCurrent = 0;     // mA
        double auxVoltage = 0;        // V
        double auxCurrent = 0;        // mA
        // The diode path of an asynchronous channel: the peak edge lasts
        // VBOOST x diodeEdge, its capacitive term uses the two capacitances,
        // its drive the gate charge.
        double diodeEdge = 0;                  // ns/V
        double diodeDriveCapacitance = 0;      // pF
        double diodeSwitchCapacitance = 0;     // pF
        double diodeGateCharge = 0;            // nC
    };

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
        double gateCharge = 0;    // nC
        double dcr = 0;           // mOhm
        double rdson = 0;         // mOhm
        double diodeVoltage = 0;  // V
    };

    // All four in mW.
    struct ChannelResult {
        double conduction = 0;
        double switching = 0;
        double coil = 0;
        double external = 0;
        bool valid = false; // false when any of the four is not finite
        // The values as the fields show them (whole mW, a loss below 1 mW
        // with the digits it needs, FigureText::figure); a dash when not
        // valid.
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
        // A board that runs channel 2 alone: channel 1 counts for nothing,
        // valid or not.
        bool channel2Only = false;
    };

    struct TotalResult {
        double outputPower = 0; // W
        double chip = 0;        // W
        double total = 0;       // W
        double efficiency = 0;  // %
        bool valid = false;     // false when a channel could not be computed
        // Two decimals within 0 to 100 W, else a dash (also when not valid).
        QString chipText() const;
        QString totalText() const;
        // One decimal within 0 to 100 %, else a dash (also when not valid).
        QString efficiencyText() const;
    };

    static double switchResistance(const Constants &chip, unsigned range, double junction);
    static ChannelResult channel(const Constants &chip, const ChannelInputs &in);
    static TotalResult totals(const Constants &chip, const TotalInputs &in);

    // Text for a summary value: a figure with the given decimals
    // (FigureText::figure) within 0 to 100, a dash outside and when not
    // finite.
    static QString summaryText(double value, int decimals);
};
