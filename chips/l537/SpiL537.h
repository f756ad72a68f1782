#pragma once

#include "chips/common/BoardParts.h"
#include "chips/common/CurrentGraph.h"
#include "chips/common/Word16Applet.h"
#include "chips/common/WordAdc.h"
#include "chips/l537/L537Model.h"

#include <QHash>

#include <array>
#include <cmath>
#include <optional>

namespace Ui {
class SpiL537;
}

// The applet of the buck-boost controller KXL40537 (one boost stage feeding
// two buck channels; 16-bit SPI words).
//
// The register commands, the ADC readings, the board-EEPROM copy, the board
// parameters and the board outputs are the 16-bit toolkit's (Word16Applet,
// ChipApplet), filled with this chip's tables (L537Tables). The chip takes
// every written word twice; a write is good only when both transfers
// worked, and the reply register takes the whole reply word.
//
// Editing a register item changes only the model: a register reaches the
// chip through a Write command, "WriteCRALL" or the start-up sequence. The
// sync steps (all of them on resume, in this order) read the board's
// descriptor, set up the booster clock (output 0 of position 3, wherever
// the applet sits) and the two LEDCTRL outputs, read the board's parts,
// start the booster and both bucks, take the chip out of the daisy chain
// and read the ADCs.
//
// The Application page is the converter model (L537Model) with the chip's
// controls: the applet keeps the model's inputs (the boost and LED voltages,
// the thresholds, the ripple codes, the board's parts), so commands, ADC
// reads and sync steps recalculate the currents, losses and plots the same
// whether the window was ever shown or not. The page's fields feed the
// inputs: a text that is not a number is refused and changes nothing; a
// figure that cannot be computed shows "-", writes no variable and clears
// its plot. A threshold edit shows its code's threshold; a figure typed
// into it (Return, or leaving the field) is a position of the dial beside
// it: the nearest code, written as the dial's release writes it, and one
// outside the codes' thresholds is refused. The channel works with the
// code the model holds, never with the edit's text. The page's controls and
// inputs follow their registers on every road that writes them (a Read, a
// Write, the pipe, a restored state, a register file, a copy), active or
// suspended, and send nothing (followRegister); the thresholds and ripple
// codes keep the form's start figures until their field changes or a Write
// sends it.
//
// The measured fields (VBAT, VBOOST, VLED1, VLED2, the junction) show "-"
// until read or typed: a reading of 0 counts is no measurement (the chip
// measured nothing yet; a powered chip never reads its supply or its boost
// output at 0 V), so it shows "-" too. The peak and ripple currents come
// from the chip's settings alone; the ripple is the swing the wave draws,
// the peak itself when the current stops at zero. The average comes from
// the settings while the current stays above zero, otherwise from the
// working point; it has none before the channel is worked out and switched
// on. A current the page shows as "-" is withheld (figureFields): get()
// answers it with no value, window or not. The on- and off-times, the
// losses and the plots need the boost and LED voltages: without them they
// show "-" and the plots are empty. A buck channel switched off
// (BUCKn_EN) shows no average, no losses and no plot, and carries nothing
// through the boost stage. The boost stage's losses need BOOST_EN, at least
// one channel on, the working point of each channel on and a VBOOST at
// which the stage boosts (L537Model::boostLosses); all but the diode's also
// need a boost coil current that never stops.
//
// After a write of 0x01 to 0x06 the Application page's controls follow the
// register; a combo box (or the booster enable box) that moves that way
// stores its field and writes the register once more, so the chip and the
// page agree.
class SpiL537 : public Word16Applet
{
    Q_OBJECT

public:
    explicit SpiL537(QWidget *parent = nullptr);
    ~SpiL537() override;

    void refresh() override;
    bool init() override;

    // The board's parts the converter model works with (the defaults until
    // a valid parameter block was read).
    const BoardParts &boardParts() const { return parts; }

    // The inputs of the converter model, as the Application page shows them
    // (a voltage not yet read or typed is none). The applet's FigureInputs
    // holds them, each a named input its road tells with its value.
    struct PageInputs
    {
        std::optional<double> vboost;                // V
        std::array<std::optional<double>, 2> vled;   // V
        std::array<double, 2> threshold { 136, 136 }; // mV
        std::array<int, 2> rippleCode { 0, 0 };
    };
    PageInputs pageInputs() const;
    L537Model::Parts modelParts() const;

    // The form; its first use builds the window.
    WindowForm<Ui::SpiL537> ui { this };

protected:
    QStringList replyRegisterNames() const override;
    QString logPrefix() const override;
    QList<Register *> eepromRegisters() const override;
    int bytesPerRegister() const override { return 2; }
    int parameterBlockSize() const override;
    void buildWindow() override;
    // The board's parts (or the defaults) into the model, whether the
    // window is built or not; the fields follow.
    void takeBoardParts(const BoardParts &taken) override;

private:
    void buildModel();
    void buildSyncSteps();
    void buildCommands();

    bool runBoost();
    bool leaveDaisyChain();
    bool driveBoostClock();
    // The Application page's controls and inputs of a register follow
    // every write of it, whatever its road (a Read, a Write, the pipe, a
    // restored state, a register file, a copy), window or not; nothing is
    // sent. The page shows the rest from the model when it is built.
    void followRegister(quint32 address);
    // The combo boxes and the booster enable box (those of the register;
    // none: all) show the model, without their handlers, once the window
    // is built.
    void showControls(std::optional<quint32> address = std::nullopt);
    // After a Write of the register: a field of those controls whose value
    // differs from the one last sent for it is sent once more.
    void sendAgain(quint32 address);
    // A control's field into the model, then its register to the chip: the
    // figures of the bits it changed follow, no Write's whole rework.
    void writeField(const QString &field, uint value, quint32 address);

    // The converter model, from its declared inputs. What each figure is
    // worked out from is declared once (declareFigures, FigureInputs): the
    // page's thresholds and ripple codes from their fields, a channel's
    // peak from its threshold and sense resistor, its ripple from its
    // swing, its average, losses and plot from its settings, its enable,
    // its parts and its working point, the boost stage's losses from both
    // channels, the booster's parts, enable and clock; a change of one
    // input works out again what comes from it alone. The works read the
    // named inputs (the page's voltages, thresholds and ripple codes, the
    // board's parts) only from FigureInputs.
    void declareFigures();
    // The board's parts as named inputs ("coil 1", "DCR 1", "sense 1",
    // "diode", "boost coil", ...): each reworks what it feeds only when it
    // changed.
    void tellParts(const L537Model::Parts &model);
    static QStringList buckPartInputs(int channel);
    static QStringList boostPartInputs();
    // A named input's value (NaN for none), and the parts of a channel (or
    // both), and of the boost stage, from the named inputs.
    double held(const QString &input) const;
    L537Model::Parts partsIn(std::optional<int> channel, bool boost) const;
    void setPeak(int channel);
    void setRipple(int channel);
    void channelAverage(int channel);
    void channelLosses(int channel);
    void boostLosses();
    // The channels' averages and every loss, as the window is built.
    void showLosses();
    std::optional<CoilSwing::Swing> swingOf(int channel) const;
    // The swing of a channel whose peak and ripple stand; none otherwise.
    std::optional<CoilSwing::Swing> currentSwing(int channel) const;
    // The channel's working point at the swing, from the boost and LED
    // voltages (invalid without them).
    L537Model::BuckChannel workingPoint(int channel, const CoilSwing::Swing &swing) const;
    // The variable's figure; none while it is withheld.
    std::optional<double> heldFigure(const QString &item) const;
    // The average the losses take: the one the variable holds, beside a
    // working point the settings give; none otherwise.
    std::optional<double> averageTaken(int channel) const;
    void plot(int channel);
    // Whether a buck channel (BUCKn_EN) or the boost stage (BOOST_EN) is on,
    // as the model's registers hold it.
    bool channelOn(int channel) const;
    bool boostOn() const;
    // An ADC reading into its field, and told as the named input it feeds
    // (name, if any): a count of 0 is no measurement and shows "-".
    bool readAdc(const WordAdc::Reading &reading, const QString &name);
    // The page's controls and fields that feed the model.
    void connectModelInputs();
    void moveRipple(int channel, int code);
    void writeRipple(int channel);
    // A channel's comparator threshold: its code's field, the code shown
    // (its threshold in the edit, the dial's position) and worked out from,
    // the register written as the dial's release writes it, and a figure
    // typed into the edit taken as the nearest code.
    static QString thresholdField(int channel);
    static QString rippleField(int channel);
    uint fieldValue(const QString &field) const;
    void showThreshold(int channel, int code);
    void moveThreshold(int channel, int code);
    void writeThreshold(int channel);
    void takeThreshold(int channel);

    QList<Register *> chipRegisters;
    BoardParts parts;
    // Each channel's currents from the settings (none when they cannot be
    // computed, or its peak or ripple is withheld) and its working point
    // (the plots draw it), as its losses were last worked out. A channel
    // whose losses were not worked out yet has none.
    std::array<std::optional<CoilSwing::Swing>, 2> swings {};
    // Whether the settings and working point gave the channel an average
    // when it was last worked out.
    std::array<bool, 2> averageKnown { false, false };
    std::array<L537Model::BuckChannel, 2> channels {};
    std::array<CurrentGraph, 2> graphs { CurrentGraph(), CurrentGraph() };
    // By field of the Application page's combo boxes and booster enable
    // box, the value last sent for it by its control or a Write (0 before
    // any): a Write that carries another value sends its register once
    // more (sendAgain), whether the window is built or not.
    QHash<QString, uint> sentFields;
};
