#pragma once

#include "chips/common/Word16Applet.h"

class QComboBox;
class QCustomPlot;
class QDial;
class QLineEdit;
class QSlider;
class CurrentGraph;

namespace Ui {
class SpiL552;
}

// The applet of the two-channel buck controller KXL40552 (16-bit SPI words).
//
// The register commands, the ADC reads and poll, the OTP zap, the board
// parameters, the LEDCTRL output rows and the sync steps are the 16-bit
// toolkit's (Word16Applet, ChipApplet), filled with this chip's tables
// (L552Tables); what stays here is the glue of the form: the converter
// model of the "Application" page and the peak, ripple, range and mode
// controls.
//
// Editing a register item changes only the model: a register reaches the
// chip through a Write command ("WriteREG05L552", "WriteCRALL", a Write
// button, a script, the pipe). The sync steps set up the board around the
// chip (reset pin, the two LEDCTRL outputs), read the board's descriptor
// and buck parameter block, and start or stop the periodic register reader;
// they never write a chip register.
//
// Every command answers its real outcome: true only when all of its
// transfers worked. A failed read leaves its register as it was, and a step
// that depends on a failed read is not made.
//
// The periodic reader ("My Thread") runs while PERIODICALLYL552 was last
// synced as 1 and the applet is active and bound; suspend, unbinding and
// the destructor stop it and wait for it.
class SpiL552 : public Word16Applet
{
    Q_OBJECT

public:
    explicit SpiL552(QWidget *parent = nullptr);
    ~SpiL552() override;

    void refresh() override;
    bool init() override;

    // The change check of the ADC poll: true when the readings (VBOOST,
    // VLED1, VLED2) moved out of their bands (4, 7, 7 counts) since the
    // model's previous ones; a previous reading of 1 never counts as moved.
    static bool adcMoved(const quint32 previous[3], const quint32 current[3]);
    // Reads the three ADC registers and answers adcMoved against the model;
    // stores nothing, and answers false when a read failed.
    bool adcRead();

    Ui::SpiL552 *ui;

    double dcr1 = 120, dcr2 = 120;
    double rdson1 = 13, rdson2 = 13;
    double diodeVoltage = 0.6;

    // --- converter model of the "Application" page -------------------------
    // Inputs are read from the page's texts and the current variables when
    // a step runs; outputs are written as the texts the later steps read.
    // An input that has no finite result (VLED 0, L 0, VBOOST at or below
    // VLED, a zero period) shows a dash and skips that channel's losses and
    // plot.
    //
    // Switching times in us; they start at the times the form's start values
    // give, so a loss run before the first recalculation matches the
    // frequency the form shows.
    double offTime1 = 0, onTime1 = 0, offTime2 = 0, onTime2 = 0;

    void calcOffTime1() { calcOffTime(0); }
    void calcOffTime2() { calcOffTime(1); }
    void calcOnTime1() { calcOnTime(0); }
    void calcOnTime2() { calcOnTime(1); }
    void calcFrequency1() { calcFrequency(0); }
    void calcFrequency2() { calcFrequency(1); }
    void calcLosses1() { calcLosses(0); }
    void calcLosses2() { calcLosses(1); }
    void calcTotalLosses();
    // Raises VBOOST half a volt above the larger LED voltage when either
    // LED voltage reaches it.
    void clampBoostVoltage();

    void setupGraph();
    void plotCurrent1() { plotCurrent(0); }
    void plotCurrent2() { plotCurrent(1); }
    void updateSchematicImage();

    // Puts dial, range display and range box in line with the threshold and
    // range fields (after a register write).
    void updatePeak1Controls() { updatePeakControls(0); }
    void updatePeak2Controls() { updatePeakControls(1); }

    // False while a channel's inputs give no finite switching period.
    bool timingValid(int channel) const { return chan[channel].timingValid; }
    CurrentGraph *currentGraph(int channel) const { return chan[channel].graph; }

private slots:
    void checkHighJunc();
    void checkHighPower();

    // Converter model
    void on_leRIPPLE1Curr_textChanged(const QString &text) { rippleConstantChanged(0, text); }
    void on_leRIPPLE2Curr_textChanged(const QString &text) { rippleConstantChanged(1, text); }
    void on_leVLED1_textChanged(const QString &) { recalculate(0); }
    void on_leVLED2_textChanged(const QString &) { recalculate(1); }
    void on_leIAVERAGE1L552_textChanged(const QString &) { recalculate(0); }
    void on_leIAVERAGE2L552_textChanged(const QString &) { recalculate(1); }
    void on_leVBOOST_textChanged(const QString &);
    void on_leVBOOST_editingFinished() { clampBoostVoltage(); }
    void on_leVLED1_editingFinished() { clampBoostVoltage(); }
    void on_leVLED2_editingFinished() { clampBoostVoltage(); }
    void on_leJunction_textChanged(const QString &);

    // Peak, ripple, range and mode controls
    void on_dialPeak1_valueChanged(int value) { peakDialChanged(0, value); }
    void on_dialPeak2_valueChanged(int value) { peakDialChanged(1, value); }
    void on_dialPeak1_sliderReleased() { writePeakRegisters(0); }
    void on_dialPeak2_sliderReleased() { writePeakRegisters(1); }
    void on_cmRange1_currentIndexChanged(int index) { rangeChanged(0, index); }
    void on_cmRange2_currentIndexChanged(int index) { rangeChanged(1, index); }
    void on_hsRIPPLE1_valueChanged(int value) { rippleSliderMoved(0, value); }
    void on_hsRIPPLE2_valueChanged(int value) { rippleSliderMoved(1, value); }
    void on_hsRIPPLE1_sliderReleased() { rippleSliderReleased(0); }
    void on_hsRIPPLE2_sliderReleased() { rippleSliderReleased(1); }
    void on_leRIPPLE1_textEdited(const QString &text) { rippleCodeTyped(0, text); }
    void on_leRIPPLE2_textEdited(const QString &text) { rippleCodeTyped(1, text); }
    void on_leL1_textChanged(const QString &) { inductanceChanged(0); }
    void on_leL2_textChanged(const QString &) { inductanceChanged(1); }
    void on_leIPEAK1L552_textChanged(const QString &) { peakCurrentChanged(0); }
    void on_leIPEAK2L552_textChanged(const QString &) { peakCurrentChanged(1); }
    void on_leIRIPPLE1L552_textChanged(const QString &) { rippleCurrentChanged(0); }
    void on_leIRIPPLE2L552_textChanged(const QString &) { rippleCurrentChanged(1); }
    void on_cmMODE1_currentIndexChanged(int index) { modeChanged(0, index); }
    void on_cmMODE2_currentIndexChanged(int index) { modeChanged(1, index); }
    void on_cbBANK_SEL_clicked();
    void on_cbREG06L552_0_toggled(bool checked);
    void on_pbRunSpiRaw_clicked();

protected:
    QStringList replyRegisterNames() const override;
    QString logPrefix() const override;
    QList<Register *> eepromRegisters() const override;
    int bytesPerRegister() const override { return 2; }
    int parameterBlockSize() const override;
    void showBoardParts(const BoardParts &parts) override;
    // Runs the ADC poll and, when the readings moved, the four ADC commands.
    void adcPoll() override;

private:
    void buildModel();
    void buildCommands();

    void afterPeakWrite(quint32 address);
    void afterRippleWrite();
    bool readVTempComp();
    // The LEDCTRL output of a row: channel 1 on output 0 and channel 2 on
    // output 1, swapped on release 2 boards.
    quint8 boardOutput(const OutputChannel &channel) const override;
    void buildSyncSteps();
    void decodeModes();

    // The widgets and items of one buck channel (index 0 and 1).
    struct Channel {
        QLineEdit *vled, *inductance, *offConstant, *frequency, *range, *threshold, *rippleCode;
        QLineEdit *conduction, *switching, *coil, *external;
        QComboBox *mode, *rangeBox;
        QDial *dial;
        QSlider *ripple;
        CurrentGraph *graph;
        QString peak, rippleCurrent, average; // variable names
        QString thresholdRegister;            // "REG01L552" / "REG02L552"
        quint32 thresholdAddress;
        QString rangeField, offField;         // register fields
        bool timingValid;
    };
    Channel chan[2];

    void buildChannels();
    double variableValue(const QString &name);
    int modeOf(int channel) const;

    void calcOffTime(int channel);
    void calcOnTime(int channel);
    void calcFrequency(int channel);
    void calcLosses(int channel);
    void plotCurrent(int channel);
    void recalculate(int channel);
    void updatePeakControls(int channel);

    void rippleConstantChanged(int channel, const QString &text);
    void applyRipple(int channel, bool deriveAverage);
    void peakDialChanged(int channel, int value);
    void writePeakRegisters(int channel);
    void rangeChanged(int channel, int index);
    void rippleSliderMoved(int channel, int value);
    void rippleSliderReleased(int channel);
    void rippleCodeTyped(int channel, const QString &text);
    void inductanceChanged(int channel);
    void peakCurrentChanged(int channel);
    void rippleCurrentChanged(int channel);
    void modeChanged(int channel, int index);
    void setLevelImage(int channel, const char *image);
    bool writeRegister(quint32 address);

    QList<Register *> chipRegisters;
};
