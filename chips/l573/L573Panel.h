#pragma once

#include <QString>

#include <array>

#include "chips/common/CurrentGraph.h"

class FigureFields;
class QComboBox;
class QDial;
class QLineEdit;
class QSlider;
class SpiL573;

// The three buck channels of the KXL40573's Application page: per channel
// the average-current code and range, the ripple code and the coil, the
// currents and frequency worked out from them and the plot of the coil
// current. The applet keeps the channel's settings here, so the pipe, the
// register commands and the board's parts work on them without a window;
// the page's widgets show them once the window is built (attachForm).
//
// Turning the dial or moving the slider changes the model only; letting
// go of either, a range pick and a finished ripple-code edit write the
// channel's register once.
//
// A channel's currents, frequency and plot are worked out only from inputs
// the program has: VINn and VLEDn once an ADC reading, the user (the field,
// the pipe) or a restored state gave them, and IAVERAGEn once the channel's
// code gave it (the dial, a range pick, any write of its current register)
// or it was set the same ways. Until then, and while the inputs
// give no working point (see L573Model::compute), IPEAKn and IRIPPLEn keep
// their values and their fields, the frequency and the plot show nothing
// ("-", an empty plot). A channel switched off (its enable bit BUCKn_EN
// in the model's register 0x01 is 0: the bit the chip is written and the
// box shows) runs no current either: its peak, ripple, frequency and plot
// show nothing, while what its settings give (the average of its code and
// range, the range and threshold, the ripple code and its constant, the
// coil) keeps showing. The input fields show "-" until their item is
// given, as does the average field while its item is not given or below 0:
// the panel enters these items among the applet's withheld figures
// (ChipApplet::figureFields), which follow every write of an item; the
// averages as figures that are none below zero (addNeverNegative).
class L573Panel
{
public:
    static constexpr int Channels = 3;

    explicit L573Panel(SpiL573 &applet);

    // Finds the widgets by their numbered object names, shows the kept
    // settings and connects the widgets' signals.
    void attachForm();

    // --- the widgets' actions (channel 0 to 2) --------------------------------
    void dialMoved(int c, int code);
    void dialReleased(int c);
    // An index outside 0 to 4 (no item) is ignored.
    void rangePicked(int c, int index);
    void sliderMoved(int c, int position);
    void sliderReleased(int c);
    // A ripple code of 0 to 127; other text is refused (false): nothing is
    // stored or sent.
    bool rippleEdited(int c, const QString &text);
    // A whole number of uH above 0; anything else restores 100.
    void inductanceEdited(int c, const QString &text);
    // The channel's named input of FigureInputs ("coil 1", "off constant 2").
    static QString input(const char *name, int c);

    // What each channel's figures are worked out from, declared with the
    // applet's FigureInputs once its model is made: the average from the
    // current code and range; the peak, ripple, frequency and plot from the
    // average, the input and LED voltages, the enable bit, the range, the
    // off-time code and the zero-current detection bit (and the coil, as
    // its field tells). A change of one works out again only what comes
    // from it, whatever road made it.
    void declareFigures();

    // The channel's model: IRIPPLE, IPEAK, the frequency and the plot.
    void update(int c);
    void updateAll();

    // After every write of a register the page shows (the enables 0x01, a
    // channel's current and off-time registers), whatever its road (a Read,
    // a Write, the pipe, a restored state, a register file, a copy), window
    // or not, active or suspended: the widgets follow the fields without
    // their handlers (the figures follow their declared inputs). Nothing is
    // written or sent.
    void registerFollowed(quint32 address);

    // The coils of the board (uH), as their fields show them.
    void setInductance(int c, double microhenry);
    int inductance(int c) const;
    QString frequencyText(int c) const { return channels[c].frequency; }

private:
    struct Channel
    {
        int code = 0;
        int range = 0; // -1: the combo shows no item
        int ripple = 0; // slider position 0 to 65
        QString rippleText = QStringLiteral("0");
        QString frequency = QStringLiteral("-");
        // The enable bit the channel was last worked out with.
        bool on = false;
        QDial *dial = nullptr;
        QComboBox *rangeBox = nullptr;
        QSlider *slider = nullptr;
        QLineEdit *rippleEdit = nullptr;
        QLineEdit *coilEdit = nullptr;
        CurrentGraph graph;
    };

    static quint32 currentAddress(int c) { return 0x02 + 4 * quint32(c); }
    static quint32 offTimeAddress(int c) { return 0x03 + 4 * quint32(c); }
    QString field(int c, const char *name, bool offTime) const;
    // The channel's enable bit in the model.
    bool switchedOn(int c) const;
    uint fieldValue(int c, const char *name, bool offTime) const;
    void setField(int c, const char *name, bool offTime, uint value);
    void writeRegister(quint32 address);
    void show(int c, const char *pattern, const QString &text);
    // Puts the channel's settings into its widgets without their signals.
    void showSettings(int c);
    void showRippleText(int c, const QString &text);

    // The channel's variable of that pattern ("VIN%1L573").
    static QString item(const char *pattern, int c) { return QString::fromLatin1(pattern).arg(c + 1); }

    SpiL573 &applet;
    std::array<Channel, Channels> channels;
    FigureFields &figures;
    bool attached = false;
};
