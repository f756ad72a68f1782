#pragma once

#include <QString>

#include <functional>

#include "chips/common/BoosterPanel.h"
#include "chips/common/InternalEepromPage.h"
#include "chips/common/Map32Applet.h"
#include "chips/l561/L561Losses.h"

class PowerSlider;

// The applet of the two-phase booster KXL40561 ("SpiBoost561_0", and on a
// SEPIC board "SpiBoost561_SEPIC_0"): its 64-address map "SPI_MAPL561", the
// frame registers, the six variables of the booster sync signal and the clock
// source, and its commands. Frames, map transfers, the internal-EEPROM window,
// the board-EEPROM copy, the default set-up and the output steps are the
// 32-bit layers'; the chip's tables are in L561Tables.
//
// The applet reaches its widgets by object name only: a variant supplies
// another form with the same object names, its window title and the device
// code whose internal-EEPROM map it shows until a descriptor is read.
//
// Sync (direction 0; reads are not served): "*" reads the descriptor and the
// board's parts, gives switched-off booster phases a default set-up and sets
// up the board outputs of the position; "SPI_MAPL561" mirrors BST_SRC into
// BSTSRCL561; BSTSYNCL561 switches the sync signal on output 0.
class SpiL561 : public Map32Applet
{
    Q_OBJECT

public:
    explicit SpiL561(QWidget *parent = nullptr);
    ~SpiL561() override;

    bool init() override;

    InternalEepromPage &internalEepromPage() { return intEepromPage; }

    // The losses of the booster from the Application page's figures (the
    // actual booster voltage, the power, the sense resistors, the coils and
    // the sync frequency) into its loss fields; a dash where a figure cannot
    // be worked out.
    void updateBoostCalculations();

protected:
    // What a variant of the applet brings: a form builder that sets its
    // widgets up on the applet, the applet's name until the board page names
    // it, the window title, the device code of the internal-EEPROM map shown
    // before a descriptor is read, the stage its loss figures are worked out
    // for and the help text of "setBSTFREQ".
    struct Variant
    {
        std::function<void(QWidget *)> setUpForm;
        QString defaultName;
        QString title;
        int deviceCode = 0;
        L561Losses::Stage stage = L561Losses::Stage::Boost;
        QString frequencyHelp;
    };
    SpiL561(const Variant &variant, QWidget *parent);

    // Data bytes of the board's parameter block, kept clear of by the copy.
    int parameterBlockSize() const override;
    // Rsense and coils into leR1/2 and leBSTL1/2.
    void showBoardParts(const BoardParts &parts) override;

    // The variant's form, the Int. EEPROM page's place in it; tab 0 first.
    void buildWindow() override;

private:
    // The handlers of the Application page that are the booster's own
    // (from buildWindow): the set-point dial, the power slider and the
    // booster voltage's read. The booster voltage ("Actual") is the VBST
    // monitor's conversion: "-" until it was read or given, and so are the
    // losses worked out from it.
    void connectHandlers();
    // What the losses are worked out from (FigureInputs).
    void declareLosses();
    // The page's part fields, each a named input of the losses.
    static constexpr const char *PartEdits[] = { "leR1", "leR2", "leBSTL1", "leBSTL2" };

    const Variant variant;
    InternalEepromPage intEepromPage { this };
    BoosterPanel *booster = nullptr;
    // The output power, from the Application page's slider and edit.
    PowerSlider *power = nullptr;
};
