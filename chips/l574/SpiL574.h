#pragma once

#include <QList>

#include <array>

#include "chips/common/Frame32Applet.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "link/DeviceParams.h"
#include "tools/InternalEepromPage.h"

namespace Ui {
class SpiL574;
}

// The applet of the three-channel buck controller KXL40574 ("SpiBuck574_0",
// "SpiBuck574_1"): its 64-address map "SPI_MAPL574", the frame registers,
// the 24 variables of the board outputs and the application page, and its
// commands. Frames, map transfers, the internal-EEPROM protocol, the
// board-EEPROM copy and the LEDCTRL output steps are the 32-bit base's.
//
// Sync (direction 0; reads are not served): "*" reads the descriptor and the
// coil values, gives switched-off channels a default set-up and configures
// the three LEDCTRL outputs; "SPI_MAPL574" mirrors the LEDCTRL modes into
// BCKnMDL574; LEDCTRLnL574 and PWMnL574 drive channel n's output.
//
// The application page writes each edit to the chip at once, one address
// per edit; change handlers act only while their own widget has the focus,
// so a refresh of the controls from the model never reaches the chip.
// Widgets are found by object name, so a form without one still works.
class SpiL574 : public Frame32Applet
{
    Q_OBJECT

public:
    explicit SpiL574(QWidget *parent = nullptr);
    ~SpiL574() override;

    bool init() override;
    void refresh() override;
    void closeApplet() override;

    static QStringList controlRegisterAddresses();

    InternalEepromPage &internalEepromPage() { return intEepromPage; }
    // Where the "Int. EEPROM" page puts its buttons.
    QWidget *internalEepromToolbar();
    BuckParams deviceParams() const { return m_params; }

    Ui::SpiL574 *ui;

public slots:
    // Average current of a channel from its code edit and range bit.
    void calculateBUCK1_I_AVG() { showAverageCurrent(1); }
    void calculateBUCK2_I_AVG() { showAverageCurrent(2); }
    void calculateBUCK3_I_AVG() { showAverageCurrent(3); }
    // A LEDCTRL mode switch changed state.
    void slot_VariableUpdate();

private slots:
    void on_leVINT_textChanged(const QString &text);
    void on_leVCC_textChanged(const QString &text);
    void on_leVDRV_textChanged(const QString &text);
    void on_leVTEMP_textChanged(const QString &text);
    void on_leVLED1_textChanged(const QString &text) { showLedVoltage(1, text); }
    void on_leVLED2_textChanged(const QString &text) { showLedVoltage(2, text); }
    void on_leVLED3_textChanged(const QString &text) { showLedVoltage(3, text); }
    void on_leVIN1_textChanged(const QString &text) { showInputVoltage(1, text); }
    void on_leVIN2_textChanged(const QString &text) { showInputVoltage(2, text); }
    void on_leVIN3_textChanged(const QString &text) { showInputVoltage(3, text); }
    void on_leVLED1ON_textChanged(const QString &text) { showRangedVoltage(1, "ON", text); }
    void on_leVLED2ON_textChanged(const QString &text) { showRangedVoltage(2, "ON", text); }
    void on_leVLED3ON_textChanged(const QString &text) { showRangedVoltage(3, "ON", text); }
    void on_leVLED1OFF_textChanged(const QString &text) { showRangedVoltage(1, "OFF", text); }
    void on_leVLED2OFF_textChanged(const QString &text) { showRangedVoltage(2, "OFF", text); }
    void on_leVLED3OFF_textChanged(const QString &text) { showRangedVoltage(3, "OFF", text); }

    void on_cmBUCK1_IRNG_currentIndexChanged(int index) { takeRange(1, index); }
    void on_cmBUCK2_IRNG_currentIndexChanged(int index) { takeRange(2, index); }
    void on_cmBUCK3_IRNG_currentIndexChanged(int index) { takeRange(3, index); }
    void on_cmLEDCTRL1_MD_currentIndexChanged(int index) { followMode(1, index); }
    void on_cmLEDCTRL2_MD_currentIndexChanged(int index) { followMode(2, index); }
    void on_cmLEDCTRL3_MD_currentIndexChanged(int index) { followMode(3, index); }

    void on_cbBUCK1EN_clicked(bool checked) { writeEnable(1, checked); }
    void on_cbBUCK2EN_clicked(bool checked) { writeEnable(2, checked); }
    void on_cbBUCK3EN_clicked(bool checked) { writeEnable(3, checked); }
    void on_cmBCK1FREQ_currentIndexChanged(int index) { writeFrequency(1, index); }
    void on_cmBCK2FREQ_currentIndexChanged(int index) { writeFrequency(2, index); }
    void on_cmBCK3FREQ_currentIndexChanged(int index) { writeFrequency(3, index); }
    void on_cmBCK1RANGE_currentIndexChanged(int) { writeRange(1); }
    void on_cmBCK2RANGE_currentIndexChanged(int) { writeRange(2); }
    void on_cmBCK3RANGE_currentIndexChanged(int) { writeRange(3); }
    void on_sbBCK1DIMDUTY_valueChanged(int value) { writeDimDuty(1, value, false); }
    void on_sbBCK2DIMDUTY_valueChanged(int value) { writeDimDuty(2, value, false); }
    void on_sbBCK3DIMDUTY_valueChanged(int value) { writeDimDuty(3, value, false); }
    void on_sbBCK1DIMDUTY_editingFinished() { writeDimDuty(1, -1, true); }
    void on_sbBCK2DIMDUTY_editingFinished() { writeDimDuty(2, -1, true); }
    void on_sbBCK3DIMDUTY_editingFinished() { writeDimDuty(3, -1, true); }
    void on_pbBCK1VLED_clicked() { readLedVoltage(1); }
    void on_pbBCK2VLED_clicked() { readLedVoltage(2); }
    void on_pbBCK3VLED_clicked() { readLedVoltage(3); }

protected:
    // Return or Enter on a focused average-current dial writes its value.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Data bytes of the buck parameter block, kept clear of by the EEPROM copy.
    int parameterBlockSize() const override { return 27; }

private:
    void setupControls();
    void readDeviceParameters();
    bool setOutput(int channel, bool frequency);

    // Application page.
    void showLedVoltage(int channel, const QString &text);
    void showInputVoltage(int channel, const QString &text);
    void showRangedVoltage(int channel, const char *kind, const QString &text);
    void showAverageCurrent(int channel);
    void takeRange(int channel, int index);
    void followMode(int channel, int index);
    void writeEnable(int channel, bool checked);
    void writeFrequency(int channel, int index);
    void writeRange(int channel);
    void writeDimDuty(int channel, int value, bool finished);
    void readLedVoltage(int channel);

    bool widgetHasFocus(const QString &objectName) const;
    void showText(const QString &objectName, const QString &text);
    uint field(const QString &name);
    void store(const QString &name, uint value);
    void writeAddress(int address);
    Variable *item(const QString &name);

    BuckParams m_params;
    std::array<Variable, 24> variables;
    Register SPI_IN_WR_TL574;
    Register SPI_OUT_WR_TL574;
    Register SPI_CRC_EXT_TL574;
    Register SPI_OUT_RD_TL574;
    Register SPI_MAPL574;
    InternalEepromPage intEepromPage { this };
};
