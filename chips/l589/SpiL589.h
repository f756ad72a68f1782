#pragma once

#include "chips/common/BoosterPanel.h"
#include "chips/common/Buck32Page.h"
#include "chips/common/InternalEepromPage.h"
#include "chips/common/Map32Applet.h"

class PowerSlider;
class QLineEdit;

namespace Ui {
class SpiL589;
}

// The applet of the booster-buck controller KXL40589 ("SpiBuckBoost589_0",
// "SpiBuckBoost589_1"): two buck channels fed by a two-phase booster. Its
// 64-address map "SPI_MAPL589", the frame registers and the 25 variables
// of the board outputs and the application page, and its commands. Frames,
// map transfers, the internal-EEPROM protocol, the board-EEPROM copy, the
// default set-up and the output rows are the 32-bit layers'; the buck
// channels are the buck page component (Buck32Page). The chip's tables are
// in L589Tables.
//
// Sync (direction 0; reads are not served): "*" reads the descriptor and the
// parameter block, gives switched-off buck channels and booster phases a
// default set-up (bound and not on the mock-up link only) and sets the
// board outputs up: pin DIO8, the booster clock and both LEDCTRL outputs,
// which are then turned off. "SPI_MAPL589" mirrors BST_SRC and the LEDCTRL
// modes into their variables; LEDCTRLnL589 drives LEDCTRLn on pin n - 1,
// PWMnL589 as PWM at FREQL589, BSTSYNCL589 the booster clock.
class SpiL589 : public Map32Applet
{
    Q_OBJECT

public:
    explicit SpiL589(QWidget *parent = nullptr);
    ~SpiL589() override;

    bool init() override;

    static QList<quint32> controlRegisterAddresses();

    InternalEepromPage &internalEepromPage() { return intEepromPage; }
    // Where the "Int. EEPROM" page puts its buttons.
    QWidget *internalEepromToolbar();

    // The form; its first use builds the window.
    WindowForm<Ui::SpiL589> ui { this };

    // The application page; its widgets are the window's, which it builds.
    Buck32Page &buckPage()
    {
        ensureWindow();
        return *page;
    }

    // The loss groups of the Application page, from the map and the page's
    // edits; a figure that cannot be computed shows "-".
    void updateBuckCalculations();
    void updateBoostCalculations();

protected:
    // Data bytes of the buck-boost parameter block, kept clear of by the
    // EEPROM copy.
    int parameterBlockSize() const override;
    void showBoardParts(const BoardParts &parts) override;
    // The window: the form, the buck page over it and the widgets' first
    // state.
    void buildWindow() override;

private:
    // The Application page's booster side: choices, handlers, calculators.
    void setUpApplicationPage();
    // The number in an edit of the page; NaN when it holds none. Only for
    // the values the user types that no register holds (parts, battery
    // voltage), told as the losses' named inputs.
    static double number(const QLineEdit *edit);
    void tellEdit(const char *objectName);
    // What the losses are worked out from (FigureInputs), and the
    // monitors' voltages told as they stand.
    void declareLosses();
    void tellMonitors();
    // A named input for the work running; NaN for none.
    double told(const QString &input) const;
    static QString phaseEdit(const char *pattern, int n);
    static constexpr const char *BuckPartEdits[] = { "leBCKL1", "leBCKL2", "leRLBCK1", "leRLBCK2" };
    static constexpr const char *BoostPartEdits[] = {
        "leVBATV",         "leBSTL1",         "leBSTL2",         "leR1",           "leR2",
        "leRLBST1",        "leRLBST2",        "leVFD1",          "leVFD2",         "leRDSONBST1",
        "leRDSONBST2",     "leQGSBST1",       "leQGSBST2",       "leQGDBST1",      "leQGDBST2",
        "leQGTOTALBST1",   "leQGTOTALBST2",   "leDRIVERRESDBST1", "leDRIVERRESDBST2", "leGATERESDBST1",
        "leGATERESDBST2" };

    Buck32Page *page = nullptr;
    // The booster's output power, from its slider and edit.
    PowerSlider *power = nullptr;
    // The Application page's widgets are set up: the calculators may show.
    bool pageReady = false;
    InternalEepromPage intEepromPage { this };
    BoosterPanel *booster = nullptr;
};
