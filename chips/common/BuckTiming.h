#pragma once

#include <QString>
#include <optional>

// Timing of one channel of a constant-off-time buck controller (KXL40552,
// KXL40531): off-time from the off-time constant, on-time from the coil
// current, and the switching frequency. Pure calculation; the applet reads
// the widgets into BuckTiming::Inputs and shows what comes back. The chip's
// numbers (its ripple limits) come in as parameters.
class BuckTiming
{
public:
    // Channel modes as the mode combo boxes number them.
    enum Mode { Disabled = 0, Async = 1, Sync = 2, SyncRev = 3 };

    struct Inputs {
        double vboost = 0;      // V
        double vled = 0;        // V
        double inductance = 0;  // uH
        double offConstant = 0; // us x V
        int mode = Disabled;
        double ipeak = 0;       // mA
        double iripple = 0;     // mA
    };

    struct Result {
        double offTime = 0;   // us
        double onTime = 0;    // us
        double frequency = 0; // kHz
        // False when an input would divide by zero or give a result that
        // is not a finite, positive period (VLED <= 0, L <= 0, VBOOST <= VLED).
        // The applet then shows frequencyText() and skips losses and plot.
        bool valid = false;
        QString frequencyText() const;
    };

    static double offTime(double offConstant, double vled);
    // The current the on-phase ramps over: the ripple in mode 3, else the
    // smaller of peak and ripple compared as whole mA (the peak when equal).
    static double rampCurrent(int mode, double ipeak, double iripple);
    static double onTime(double inductance, double current, double vboost, double vled);
    static Result compute(const Inputs &in);
    // Frequency from a pair of times that may have been computed apart
    // (a VBOOST change recomputes only the on-time).
    static Result fromTimes(const Inputs &in, double offTimeUs, double onTimeUs);

    // New ripple current after the off-time constant changed.
    struct RippleUpdate {
        enum Action {
            Skip,        // constant / L is not finite: leave the ripple alone
            StoreRipple, // store `ripple` and derive the average from it
            ClampToPeak  // the ripple reached the peak: store `ripple` (the peak,
                         // as whole mA where that is not above it)
        };
        Action action = Skip;
        double ripple = 0; // mA, within the variable's limits
    };
    // rippleMin and rippleMax are the limits of the chip's ripple variable.
    // wholeMa keeps the ripple in whole mA, truncated; a quotient too
    // large for any word is still above the peak, never wrapped below it.
    static RippleUpdate rippleUpdate(double offConstant, double inductance, int mode,
                                     double ipeak, double rippleMin, double rippleMax,
                                     bool wholeMa = false);

    // The off-time constant (us x V) of a TOFF code: 50 at code 0, each
    // code `ratio` times the one below; shown with two decimals.
    static double offTimeConstant(int code, double ratio);
    static QString offTimeConstantText(int code, double ratio);

    // VBOOST after the user finished editing one of the three voltages:
    // raised to half a volt above the larger LED voltage when either LED
    // voltage reaches it, otherwise nothing.
    static std::optional<double> clampedBoost(double vboost, double vled1, double vled2);
    static QString boostText(double vboost);
};
