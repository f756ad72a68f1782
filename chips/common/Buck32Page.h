#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include <memory>

#include "chips/common/CurrentGraph.h"
#include "chips/common/Map32Applet.h"

#include <QObject>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDial;
class QLineEdit;
class QSpinBox;
struct BoardParts;

namespace CustomControls {
class MySwitch;
class SpinBox;
}

// The buck page of the 32-bit map chips whose buck channels share one
// layout (the KXL40574, the two-channel KXL40568, the buck half of the
// KXL40589): a component of the family's applet (a Map32Applet), which it
// reaches only through the applet's map fields, map writes, form texts and
// variables. It holds the Application page's per-channel handlers, the
// monitor conversions, the choice boxes, the output-current plots and the
// coils of the board's parameter block.
//
// Per-channel widgets: every channel's widgets are found once, at set-up,
// by their numbered object names ("cmBCK%1FREQ" for channel %1) into a
// BuckWidgets record; a form without one of them still works. Each handler
// takes the channel as its parameter and reads that channel's record, so
// one handler serves every channel of every family.
//
// The user's edits reach the chip at once, one map address per edit: a
// pick in a box (QComboBox::activated), a click or key on a check box or a
// mode switch (clicked), a step of a spin box or the value typed into it
// (SpinBox::signal_edited, signal_activated). A control that only shows
// the model (a refresh after a Read, the pipe, a restored state) writes
// nothing, whichever widget holds the keyboard focus. Each is a control's
// write as the user's action (Map32Applet::writeControlFields under
// asUserAction): what fails shows its box, and the model and the form keep
// only what the chip holds. Everything runs in the GUI thread.
class Buck32Page : public QObject
{
    Q_OBJECT

public:
    // Map addresses of one channel: average current and range, frequency
    // and LED-voltage range, LEDCTRL mode and dimming duty, LED and input
    // voltage monitor.
    struct BuckAddresses
    {
        quint32 current = 0;
        quint32 frequency = 0;
        quint32 dimming = 0;
        quint32 monitor = 0;
    };

    // A family's buck channels: channel n at index n - 1, the address of the
    // enables and the suffix of its variable names ("L574": "IAVERAGE1L574").
    struct Layout
    {
        QList<BuckAddresses> channels;
        quint32 enableAddress = 0;
        QString suffix;
        // Full-scale average current in mA of each current-range code; empty
        // for the two ranges of BuckConversions.
        std::vector<double> currentFullScale;
        // Choice boxes the family fills itself (BuckChoices leaves them).
        QStringList ownChoiceBoxes;
        // LEDCTRL mode 2 is a voltage mode with its own check box
        // (cb_BCKnMD_1, variable Var_BCKnMD_1): the switch's third position
        // is then mode 3.
        bool voltageMode = false;
    };

    // One channel's widgets (nullptr where the form has none).
    struct BuckWidgets
    {
        QComboBox *frequency = nullptr;     // cmBCKnFREQ: writes the frequency
        QComboBox *range = nullptr;         // cmBCKnRANGE: writes the current range
        QComboBox *rangeField = nullptr;    // cmBUCKn_IRNG: the range in the model only
        CustomControls::SpinBox *rangeCode = nullptr; // sbBCKnRANGE: writes the current range (four ranges)
        QComboBox *modeBox = nullptr;       // cmLEDCTRLn_MD
        CustomControls::SpinBox *dimDuty = nullptr; // sbBCKnDIMDUTY
        QDial *dial = nullptr;              // dialBCKnAVG: Return writes its value
        QLineEdit *currentCode = nullptr;   // leBUCKn_IAVG
        QCheckBox *enable = nullptr;        // cbBUCKnEN
        QAbstractButton *ledVoltageRead = nullptr; // pbBCKnVLED
        CustomControls::MySwitch *modeSwitch = nullptr; // switch_BCKnMD
        QCheckBox *voltageMode = nullptr;   // cb_BCKnMD_1, with Layout::voltageMode
        QLineEdit *ledVoltage = nullptr;    // leVLEDn
        QLineEdit *inputVoltage = nullptr;  // leVINn
        QLineEdit *ledVoltageOn = nullptr;  // leVLEDnON
        QLineEdit *ledVoltageOff = nullptr; // leVLEDnOFF
        CurrentGraph graph;                 // plotCHn
    };

    // The page of the applet's model; its widgets come with attachForm.
    Buck32Page(Map32Applet &applet, const Layout &layout);
    // Finds the widgets among the applet's children and connects the
    // handlers (once, when the applet's form is built).
    void attachForm();
    ~Buck32Page() override;

    int buckChannels() const { return int(buck.channels.size()); }
    BuckWidgets &widgets(int channel) { return *channelWidgets.at(channel - 1); }

    // Once in the applet's init(), before the controls are bound: fills the
    // choice boxes and sets the plots up.
    void setUp();
    // The coil inductances of the board's parameter block, shown in leBCKLn.
    void showBoardParts(const BoardParts &parts);

    // A further dial of the family whose Return or Enter, while it has the
    // focus, stores its value in the field and writes the address (the
    // applet's Map32Applet::addReturnDial, which also takes the channels'
    // dials).
    void addReturnDial(const QString &objectName, quint32 address, const QString &field);
    // Milliamperes of an average-current code in a range; NaN for a range
    // without a full scale.
    float averageCurrent(double code, uint range) const;

    // Each channel's LED voltage, input voltage and LED on/off voltages are
    // monitors of the applet (Map32Applet::addMonitor): until one is read or
    // given its read-outs show "-", and the LED voltage's variable keeps its
    // value. The read-outs convert the code the model holds, never the
    // monitor edit's text.
    bool ledVoltageKnown(int channel) const { return applet.monitorKnown(name("VLED%1", channel)); }

private:
    void setLayout(const Layout &layout);
    const BuckAddresses &addresses(int channel) const { return buck.channels.at(channel - 1); }
    QString name(const char *pattern, int channel) const;
    Variable *channelVariable(const char *pattern, int channel);
    bool writeField(const QString &field, uint value, quint32 address);
    void writeMode(int channel, Variable &modeVariable);

    void showLedVoltage(int channel);
    // The Application page's LED voltage, from its item where the channel
    // has one: what its get answers, "-" while withheld.
    void showLedVoltageItem(int channel);
    void showInputVoltage(int channel);
    // The read-outs of a monitor that became known, took a new code or was
    // forgotten.
    void showMonitor(const QString &field);
    void showRangedVoltage(int channel, const char *kind);
    // The average the channel's code and range set, to 0.1 mA.
    double averageSetting(int channel) const;
    // Marks the status group's Iaverage when a figure given from outside
    // stands against the setting.
    void showAverageGiven(int channel);
    // The average's read-outs beside the dial, from the codes; answers the
    // current (NaN for none).
    double showAverageCurrent(int channel);
    // The declared work of the channel's average: its read-outs and its
    // variable.
    void workOutAverage(int channel);
    void takeRange(int channel, int index);
    void followMode(int channel, int index);
    void writeEnable(int channel, bool checked);
    void writeFrequency(int channel, int index);
    // The status group's frequency (leFREQn<suffix>_2), where the form has
    // the channel's frequency box: the frequency of the code the model
    // holds while it holds the channel on, "-" while it holds it off (a
    // declared read-out of both fields).
    void showFrequency(int channel);
    void writeRange(int channel, int index);
    // Whether a value the field holds already is written again: on Return
    // it is, for a step, a typed key or leaving the box it is not.
    enum class Unchanged { Skip, Write };
    void writeDimDuty(int channel, int value, Unchanged unchanged);
    void writeRangeCode(int channel, int value, Unchanged unchanged);
    void switchMode(int channel);
    void switchVoltageMode(int channel);
    void followVoltageMode(int channel, int index);

    Map32Applet &applet;
    Layout buck;
    void followModel();

    std::vector<std::unique_ptr<BuckWidgets>> channelWidgets;
    QList<QMetaObject::Connection> handlers;
};
