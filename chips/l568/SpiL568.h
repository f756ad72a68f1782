#pragma once

#include "chips/common/Buck32Page.h"
#include "chips/common/InternalEepromPage.h"
#include "chips/common/Map32Applet.h"

namespace Ui {
class SpiL568;
}

// The applet of the two-channel buck controller KXL40568 ("SpiBuck568_0" to
// "SpiBuck568_2"): its 64-address map "SPI_MAPL568", the frame registers,
// the 16 variables of the board outputs and the application page, and its
// commands. Frames, map transfers, the internal-EEPROM window, the
// board-EEPROM copy, the default set-up and the LEDCTRL output steps are the
// 32-bit layers'; the application page is the buck page component
// (Buck32Page). The chip's tables are in L568Tables.
//
// Sync (direction 0; reads are not served): "*" reads the descriptor and the
// coil values, gives switched-off channels a default set-up and configures
// the two LEDCTRL outputs; "SPI_MAPL568" mirrors the LEDCTRL modes into
// BCKnMDL568; LEDCTRLnL568 and PWMnL568 drive channel n's output (channel 1
// board output 1, channel 2 output 0).
class SpiL568 : public Map32Applet
{
    Q_OBJECT

public:
    explicit SpiL568(QWidget *parent = nullptr);
    ~SpiL568() override;

    bool init() override;

    InternalEepromPage &internalEepromPage() { return intEepromPage; }
    // Where the "Int. EEPROM" page puts its buttons.
    QWidget *internalEepromToolbar();

    // The form; its first use builds the window.
    WindowForm<Ui::SpiL568> ui { this };

    // The application page; its widgets are the window's, which it builds.
    Buck32Page &buckPage()
    {
        ensureWindow();
        return *page;
    }

protected:
    // Data bytes of the buck parameter block, kept clear of by the EEPROM copy.
    int parameterBlockSize() const override { return DeviceParams::size(DeviceParams::BuckLayout::L568); }
    void showBoardParts(const BoardParts &parts) override;
    // The form and everything over it: the buck page, the "Int. EEPROM"
    // page and the widgets' first state.
    void buildWindow() override;

private:

    Buck32Page *page = nullptr;
    InternalEepromPage intEepromPage { this };
};
