#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "chips/common/BuckLosses.h"
#include "chips/common/BuckTiming.h"
#include "chips/common/CurrentGraph.h"
#include "chips/common/CurrentWave.h"

class ChipApplet;
class QComboBox;
class QDial;
class QLineEdit;
class QSlider;
class QWidget;
class Word16Applet;
struct BoardParts;

// The "Application" page of a 16-bit buck family whose channels regulate a
// peak current with a constant off-time (the KXL40552, the KXL40531): the
// converter model of each channel (switching times, frequency, losses and
// the coil-current graph), the chip totals, and the peak dial, range box,
// ripple slider, ripple code and mode box that write the chip's registers.
//
// A family hands in its layout (register fields, variable names, the
// numbered widget names and its numbers); the page finds every channel's
// widgets once by name ("leVLED%1" for channel %1, counted from 1) into a
// Channel record and connects its handlers to them. A form without one of
// the widgets still works: what it would show is not shown, an input it
// would give counts as no value.
//
// The average beside a peak is the mean of the drawn wave: mid-way between
// valley and peak while the current stays above zero, and while it stops
// at zero (the ripple at the peak) the mean over the working point, which
// only a channel running at a known working point has; without one the
// average is withheld (the applet's FigureFields: its field shows "-", a
// get of it answers no value) and no loss, total or plot is worked out
// from it.
//
// What each channel's figures are worked out from is declared with the
// applet's FigureInputs: the peak current from the threshold and range
// codes, the ripple from the peak and from the off-time code, the average
// from the peak, the ripple and the mode fields (and, only where the
// current stops at zero, from the working point: the coil, the off-time
// constant and the voltages), and the times, frequency, losses and plot
// from all those, the average as it stands, the board's parts and the
// junction; a channel switched off has no average. A new code sets the peak whatever road wrote it (the dial, the
// range box, a Read, the pipe, a register file, a copy), window or not,
// active or suspended; a write that leaves a channel's codes as they were
// leaves its figures, one given from outside among them. A Write command of
// the peak registers (and of the layout's peakWriteRegisters) sets the peak
// from the codes it sent, whatever it showed. A restored state that holds
// the peak keeps it: the state shows the figures it holds, the peak it was
// saved with among them. The losses and the plot take the range from the
// model too, never from a display's text. The dial and the range and
// threshold displays follow every write of their registers, the ripple
// codes and sliders the off-time register, and the mode boxes the enable,
// low-side and zero-current fields, once the page exists (followCodes);
// the page shows them from the model when it is set up.
//
// The page is part of the window; what its model needs before the window
// exists the applet sets up from its construction (prepareApplet).
//
// The page reaches the chip only through the applet's model items (set,
// get, the register of an address) and its register write; everything runs
// in the GUI thread.
class PeakBuckPage : public QObject
{
    Q_OBJECT

public:
    // What the wave of a channel is drawn from.
    struct WaveInputs
    {
        unsigned range = 0;    // current range index (low 8 bits count)
        double onTime = 0;     // us
        double offTime = 0;    // us
        double ipeak = 0;      // mA
        double iripple = 0;    // mA
        double iaverage = 0;   // mA
        int mode = 0;          // index of the mode box
        double inductance = 0; // uH
        double vled = 0;       // V
    };

    // One channel's model items: the variables of its currents, its
    // threshold register (written whole), and the register fields of its
    // range, off-time code and mode ("REG03L552[5:3]").
    struct ChannelItems
    {
        QString peak, rippleCurrent, average;
        QString thresholdRegister;
        quint32 thresholdAddress = 0;
        QString thresholdField;
        // The field the dial's code goes to; empty: the whole threshold
        // register.
        QString dialField;
        // The range field; when it lies in the threshold register, one
        // write of that register carries both.
        QString rangeField;
        QString offField;
        // The enable bit; a channel without a mode box is switched off
        // (no frequency, losses or plot, nothing in the totals) while it
        // reads 0 in the model.
        QString enableField, noZeroCurrentField, lowSideField;
        // A named input (FigureInputs) the applet tells 0 where the board
        // it sits on does not have the channel (a one-channel look), and 1
        // where it has; none told counts as had. Empty: every board has
        // the channel. A channel the board does not have runs whatever its
        // enable bit says: no average, frequency, losses or plot, nothing
        // in the totals, and its average takes no value from outside.
        QString boardInput;
        // A field the mode sets to sharedEnableValue while enabled (or 0).
        QString sharedEnableField;
        uint sharedEnableValue = 0;
        // A diode voltage this channel's losses always use, in place of the
        // board's.
        std::optional<double> fixedDiodeVoltage;
        // Which ripple steps keep the ripple in whole mA (truncated): after
        // a new peak, a new off-time constant, a new coil.
        struct WholeRipple
        {
            bool onPeak = false, onOffConstant = false, onCoil = false;
        } wholeRipple;
    };
    // The items both families name alike for channel 1 or 2: the current
    // variables ("IPEAK1L552", "IRIPPLE1L552", "IAVERAGE1L552") and the
    // threshold register at the channel's address ("REG01L552", 0x01).
    static ChannelItems channelItems(const QString &suffix, int channel);

    // Object names of one channel's widgets, "%1" standing for its number.
    struct WidgetNames
    {
        QString vled = QStringLiteral("leVLED%1");
        QString inductance = QStringLiteral("leL%1");
        QString offConstant = QStringLiteral("leRIPPLE%1Curr");
        QString frequency = QStringLiteral("leIFREQ%1");
        QString range = QStringLiteral("leRANGE%1");
        QString threshold = QStringLiteral("leTHR%1");
        QString rippleCode = QStringLiteral("leRIPPLE%1");
        QString conduction = QStringLiteral("leConduction%1");
        QString switching = QStringLiteral("leSwitching%1");
        QString coil = QStringLiteral("leInductor%1");
        QString external = QStringLiteral("leMOSFET%1");
        QString mode = QStringLiteral("cmMODE%1");
        QString rangeBox = QStringLiteral("cmRange%1");
        QString dial = QStringLiteral("dialPeak%1");
        QString ripple = QStringLiteral("hsRIPPLE%1");
        QString plot = QStringLiteral("plotCH%1");
        // The bound edits of the channel's current variables.
        QString peakEdit, rippleCurrentEdit, averageEdit;
    };

    // Object names of the page's chip-wide widgets.
    struct PageNames
    {
        QString vboost = QStringLiteral("leVBOOST");
        QString junction = QStringLiteral("leJunction");
        QString junctionMax = QStringLiteral("leJunctionMax");
        QString chipLosses = QStringLiteral("leDevice");
        QString totalLosses = QStringLiteral("leApplication");
        QString totalLossesMax = QStringLiteral("lePowerLossesMax");
        QString efficiency = QStringLiteral("leEfficiency");
        QString schematic = QStringLiteral("background");
    };

    // A family's page.
    struct Layout
    {
        QList<ChannelItems> channels;
        WidgetNames widgets;
        PageNames page;
        quint32 rangeAddress = 0;   // written before a threshold held apart from it
        quint32 offAddress = 0;     // the off-time codes
        quint32 modeAddress = 0;    // low-side and zero-current bits
        quint32 enableAddress = 0;  // enable bits, written after them
        int offCodeBits = 5;
        // The mode of a channel whose form has no mode box (1: asynchronous,
        // a freewheeling diode).
        int modeWithoutBox = 0;
        // Whether a valid single-phase board (descriptor and parameter
        // block valid, phases 0) runs channel 2 alone, so the totals count
        // only channel 2.
        bool singlePhaseRunsChannel2 = false;
        unsigned thresholdMax = 0;
        unsigned rangeMax = 0;
        // Registers besides the channels' threshold and range registers
        // whose Write command sets the peak currents from their codes (a
        // chip whose Write of its off-time register puts the peaks in line
        // too); other roads that write them leave the peaks.
        QStringList peakWriteRegisters;
        // Peak current in mA of a threshold code in a range; none when the
        // chip defines none.
        std::function<std::optional<double>(unsigned threshold, unsigned range)> peakCurrent;
        // The off-time constant a code stands for, as shown.
        std::function<QString(int code)> offConstantText;
        std::function<CurrentWave(const WaveInputs &)> wave;
        // Style sheet of the schematic for the first two channels' modes.
        std::function<QString(int mode1, int mode2)> schematicStyle;
        const BuckLosses::Constants *losses = nullptr;
        // Channel inputs with the chip's numbers and the board defaults.
        BuckLosses::ChannelInputs lossDefaults;
    };

    // One channel: its widgets (nullptr where the form has none), its
    // items, the board's parts and the model's switching times.
    struct Channel
    {
        QLineEdit *vled = nullptr, *inductance = nullptr, *offConstant = nullptr, *frequency = nullptr;
        QLineEdit *range = nullptr, *threshold = nullptr, *rippleCode = nullptr;
        QLineEdit *conduction = nullptr, *switching = nullptr, *coil = nullptr, *external = nullptr;
        QLineEdit *average = nullptr;
        QComboBox *mode = nullptr, *rangeBox = nullptr;
        QDial *dial = nullptr;
        QSlider *ripple = nullptr;
        CurrentGraph graph;
        ChannelItems items;
        // Switching times in us; they start at the times the form's start
        // values give, so a loss run before the first recalculation matches
        // the frequency the form shows.
        double offTime = 0, onTime = 0;
        bool timingValid = false;
    };

    // For the applet's constructor, before any window: enters each
    // channel's average as a running figure, which takes no value from
    // outside while the channel is switched off, and among the applet's
    // withheld figures, the form's
    // start average given only to a channel switched on, beside start
    // currents that stay above zero (where they stop at zero the average
    // waits for a working point); has
    // every write of a threshold or range register (and of the layout's
    // peakWriteRegisters) set the channel's peak current from the codes the
    // model holds (a range the chip defines no current for leaves it; a
    // restored state that holds the peak keeps its own) and bring the
    // page's peak controls in line once it exists; and has a change of a
    // peak or ripple current build
    // the window, where the page works it out, so what follows is the same
    // whether the window was built before or not.
    static void prepareApplet(ChipApplet &applet, const Layout &layout);

    // Finds the widgets among the applet's children, connects the handlers,
    // takes the switching times of the form's start values and shows the
    // model's peak settings. Enters the averages and the peak settings'
    // following as prepareApplet does where the applet has not.
    PeakBuckPage(Word16Applet &applet, const Layout &layout);

    int channelCount() const { return int(chan.size()); }
    Channel &channel(int index) { return chan[index]; }
    const Channel &channel(int index) const { return chan[index]; }
    // The board's parts the losses take (FigureInputs' named inputs).
    double diodeVoltage() const;
    double dcr(int channel) const;

    // Once the form's controls are bound: sets the graphs up, colours the
    // limit fields and shows the ripple codes and modes the model holds.
    void setUp();
    // The board's parts: the coils into the inductance fields, the
    // resistances and the diode voltage told as the losses' inputs; a part
    // the same as before reworks nothing.
    void setBoardParts(const BoardParts &parts);

    // --- converter model -----------------------------------------------------
    // Inputs are read from the page's texts and the current variables when
    // a step runs; outputs are written as the texts the later steps read.
    // An input that has no finite result (VLED 0, L 0, VBOOST at or below
    // VLED, a zero period, a voltage not yet read or typed: its field shows
    // "-") shows a dash and skips that channel's losses and plot; so does a
    // disabled channel, which counts for nothing in the totals (no channel
    // running: no totals). The frequency, losses and plot of a channel
    // (recalculate, calcFrequency) take its average as it stands; the
    // totals follow on their own (calcTotalLosses).
    void calcOffTime(int channel);
    void calcOnTime(int channel);
    void calcFrequency(int channel);
    void calcLosses(int channel);
    void calcTotalLosses();
    void plotCurrent(int channel);
    void recalculate(int channel);
    // Raises VBOOST half a volt above the larger LED voltage when either
    // LED voltage reaches it.
    void clampBoostVoltage();
    void updateSchematicImage();

    // --- after a register write ------------------------------------------------
    // Run after every write of their registers, whatever its road, and
    // when the page is set up (setUp): the page shows what the model holds.
    // Puts the ripple codes and sliders in line with the off-time fields
    // (the off-time constants and what follows them with them; nothing is
    // written).
    void showRippleCodes();
    // Puts the mode boxes in line with the mode fields (no write), works
    // each channel out again in its mode and shows the schematic of the
    // modes.
    void decodeModes();
    // The boxes and the schematic alone: after a write of a mode field,
    // whose channel the field's declared inputs work out again.
    void showModes();

    // The channel's average as the page shows it; none while it shows "-".
    std::optional<double> average(int channel) const;

private:
    QLineEdit *edit(const QString &name) const;
    double variableValue(const QString &name) const;
    int modeOf(int channel) const;
    uint modelField(const QString &field) const;
    bool writeRegister(quint32 address);
    // A page field's number told as the named input it holds.
    void tellField(const QString &input, const QLineEdit *field);
    // A named input as FigureInputs holds it (NaN for none): the works read
    // the page's fields only so.
    double told(const QString &input) const;
    void findChannel(Channel &c, int number);
    void connectChannel(int index);

    void checkJunction();
    void checkPower();
    enum class RippleSource { Peak, OffConstant, Coil };
    static QString dialField(const ChannelItems &items);
    static void enterAverages(ChipApplet &applet, const Layout &layout);
    // The threshold and range codes the model holds for the channel; none
    // beyond the codes the page shows.
    struct PeakSetting
    {
        unsigned threshold = 0, range = 0;
    };
    static std::optional<PeakSetting> peakSetting(const ChipApplet &applet, const Layout &layout,
                                                  const ChannelItems &items);
    static void followPeakSettings(ChipApplet &applet, const Layout &layout);
    // Has every write of the off-time register put the ripple codes and
    // sliders in line (showRippleCodes), and every write of a mode box's
    // fields the mode boxes (decodeModes), once the page exists; nothing is
    // written or sent.
    static void followCodes(ChipApplet &applet, const Layout &layout);
    // Dial, range and threshold displays and range box in line with the
    // model's codes, without their handlers: showing them writes nothing.
    void showPeakSetting(int channel);
    void applyRipple(int channel, RippleSource source);
    bool channel2Only() const;
    void peakDialChanged(int channel, int value);
    void writePeakRegisters(int channel);
    void rangeChanged(int channel, int index);
    void rippleSliderMoved(int channel, int value);
    void rippleSliderReleased(int channel);
    void rippleCodeTyped(int channel, const QString &text);
    // The channel's mode as its fields give it, whatever wrote them; a
    // channel the board does not have (its boardInput) is switched off.
    static int modeOf(const ChipApplet &applet, const Layout &layout, const ChannelItems &items);
    // The mode as the fields alone give it, where the board is not asked
    // (the ripple, whose cap only the fields' mode lifts).
    static int fieldMode(const ChipApplet &applet, const Layout &layout, const ChannelItems &items);
    static bool onTheBoard(const ChipApplet &applet, const ChannelItems &items);
    // The fields and inputs the mode is read from (the board's input among
    // them).
    static QStringList modeFieldsOf(const ChannelItems &items);
    // The channel's average, from what it is declared to read in the
    // branch it takes (followCodes).
    static void workAverage(ChipApplet &applet, const Layout &layout, int channel);
    // The switching times of the channel's working point, and whether it
    // has one; nothing is shown.
    BuckTiming::Result workTimes(int channel);
    // Whether the channel's drawn current stops at zero, and the mean of
    // that wave at the channel's working point (none without one, or with
    // the channel switched off).
    static bool stopsAtZero(const ChipApplet &applet, const Layout &layout, const ChannelItems &items);
    bool stopsAtZero(int channel) const;
    std::optional<double> waveMean(int channel) const;
    // Where the current stops at zero: the wave's mean at the working point
    // into the average, or "-" in its field.
    void showWaveMean(int channel);
    void modeChanged(int channel, int index);

    Word16Applet &applet;
    Layout layout;
    std::vector<Channel> chan;
    QLineEdit *vboost = nullptr, *junction = nullptr, *junctionMax = nullptr;
    QLineEdit *chipLosses = nullptr, *totalLosses = nullptr, *totalLossesMax = nullptr, *efficiency = nullptr;
    QWidget *schematic = nullptr;
};
