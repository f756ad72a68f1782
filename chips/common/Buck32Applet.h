#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "chips/common/CurrentGraph.h"
#include "chips/common/Map32Applet.h"
#include "link/DeviceParams.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDial;
class QLineEdit;
class QSpinBox;

namespace CustomControls {
class MySwitch;
}

// Buck layer of the 32-bit map chips whose buck channels share one layout
// (the KXL40574, the two-channel KXL40568, the buck half of the KXL40589):
// the coils from the descriptor's buck block, the Application page's
// per-channel handlers, the monitor conversions, the choice boxes and the
// output-current plots.
//
// Per-channel widgets: every channel's widgets are found once, at set-up,
// by their numbered object names ("cmBCK%1FREQ" for channel %1) into a
// BuckWidgets record; a form without one of them still works. Each handler
// takes the channel as its parameter and reads that channel's record, so
// one handler serves every channel of every family.
//
// Edits reach the chip at once, one map address per edit, and only while
// the edit's own widget has the focus, so a refresh of the controls from the
// model never reaches the chip. Everything runs in the GUI thread.
class Buck32Applet : public Map32Applet
{
    Q_OBJECT

public:
    // Map addresses of one channel: average current and range, frequency
    // and LED-voltage range, LEDCTRL mode and dimming duty, LED and input
    // voltage monitor.
    struct BuckAddresses
    {
        int current = 0;
        int frequency = 0;
        int dimming = 0;
        int monitor = 0;
    };

    // A family's buck channels: channel n at index n - 1, the address of the
    // enables, the suffix of its variable names ("L574": "IAVERAGE1L574")
    // and the layout of its buck parameter block.
    struct BuckLayout
    {
        QList<BuckAddresses> channels;
        int enableAddress = 0;
        QString suffix;
        DeviceParams::BuckLayout parameterBlock = DeviceParams::BuckLayout::L568;
    };

    // One channel's widgets (nullptr where the form has none).
    struct BuckWidgets
    {
        QComboBox *frequency = nullptr;     // cmBCKnFREQ: writes the frequency
        QComboBox *range = nullptr;         // cmBCKnRANGE: writes the current range
        QComboBox *rangeField = nullptr;    // cmBUCKn_IRNG: the range in the model only
        QComboBox *modeBox = nullptr;       // cmLEDCTRLn_MD
        QSpinBox *dimDuty = nullptr;        // sbBCKnDIMDUTY
        QDial *dial = nullptr;              // dialBCKnAVG: Return writes its value
        QLineEdit *currentCode = nullptr;   // leBUCKn_IAVG
        QCheckBox *enable = nullptr;        // cbBUCKnEN
        QAbstractButton *ledVoltageRead = nullptr; // pbBCKnVLED
        CustomControls::MySwitch *modeSwitch = nullptr; // switch_BCKnMD
        QLineEdit *ledVoltage = nullptr;    // leVLEDn
        QLineEdit *inputVoltage = nullptr;  // leVINn
        QLineEdit *ledVoltageOn = nullptr;  // leVLEDnON
        QLineEdit *ledVoltageOff = nullptr; // leVLEDnOFF
        CurrentGraph graph;                 // plotCHn
    };

    explicit Buck32Applet(QWidget *parent = nullptr);
    ~Buck32Applet() override;

    int buckChannels() const { return int(buck.channels.size()); }
    BuckParams deviceParams() const { return params; }

protected:
    // Once, in the constructor after the form exists: finds the widgets and
    // connects the handlers.
    void setBuckLayout(const BuckLayout &buckLayout);
    // Once in init(), before the controls are bound: fills the choice boxes
    // and sets the plots up.
    void setUpBuckControls();
    // The descriptor and, for a valid one, the buck block with the coil
    // inductances (shown in leBCKLn). An invalid descriptor leaves the panel
    // and the coils as they were.
    void readBuckParameters(const QString &chipName);

    // Return or Enter on a focused average-current dial writes its value.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const BuckAddresses &addresses(int channel) const { return buck.channels.at(channel - 1); }
    BuckWidgets &widgets(int channel) { return *channelWidgets.at(channel - 1); }
    QString name(const char *pattern, int channel) const;
    Variable *channelVariable(const char *pattern, int channel);
    void writeAddress(int address);

    void showLedVoltage(int channel);
    void showInputVoltage(int channel);
    void showRangedVoltage(int channel, const char *kind, const QLineEdit *edit);
    void showAverageCurrent(int channel);
    void takeRange(int channel, int index);
    void followMode(int channel, int index);
    void writeEnable(int channel, bool checked);
    void writeFrequency(int channel, int index);
    void writeRange(int channel);
    void writeDimDuty(int channel, int value, bool finished);
    void switchMode(int channel);
    void connectMonitors();

    BuckLayout buck;
    std::vector<std::unique_ptr<BuckWidgets>> channelWidgets;
    QList<QMetaObject::Connection> handlers;
    BuckParams params;
};
