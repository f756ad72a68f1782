#pragma once

#include "chips/common/Buck32Page.h"
#include "chips/common/InternalEepromPage.h"
#include "chips/common/Map32Applet.h"
#include "model/Register.h"
#include "model/Variable.h"

namespace Ui {
class SpiL574;
}

// The applet of the three-channel buck controller KXL40574 ("SpiBuck574_0",
// "SpiBuck574_1"): its 64-address map "SPI_MAPL574", the frame registers,
// the 24 variables of the board outputs and the application page, and its
// commands. Frames, map transfers, the internal-EEPROM protocol, the
// board-EEPROM copy, the default set-up and the LEDCTRL output steps are the
// 32-bit layers'; the application page is the buck page component
// (Buck32Page). The chip's tables are in L574Tables.
//
// Sync (direction 0; reads are not served): "*" reads the descriptor and the
// coil values, gives switched-off channels a default set-up and configures
// the three LEDCTRL outputs; "SPI_MAPL574" mirrors the LEDCTRL modes into
// BCKnMDL574; LEDCTRLnL574 and PWMnL574 drive channel n's output.
class SpiL574 : public Map32Applet
{
    Q_OBJECT

public:
    explicit SpiL574(QWidget *parent = nullptr);
    ~SpiL574() override;

    bool init() override;

    static QList<quint32> controlRegisterAddresses();

    InternalEepromPage &internalEepromPage() { return intEepromPage; }
    // Where the "Int. EEPROM" page puts its buttons.
    QWidget *internalEepromToolbar();

    // The form; its first use builds the window.
    WindowForm<Ui::SpiL574> ui { this };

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
    void buildWindow() override;

private:
    void setUpInternalEepromPage();

    Buck32Page *page = nullptr;
    InternalEepromPage intEepromPage { this };
};
