#pragma once

#include <QList>

#include <array>

#include "chips/common/Frame32Applet.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tools/DeviceParams.h"
#include "tools/InternalEepromPage.h"

namespace Ui {
class SpiL574;
}

// The applet of the three-channel buck controller KXL40574 ("SpiBuck574_0",
// "SpiBuck574_1"): its 64-address map "SPI_MAPL574", the frame registers,
// the 24 variables of the board outputs and the application page, and its
// commands. Frames, map transfers, the internal-EEPROM protocol and the
// board-EEPROM copy are the 32-bit base's.
class SpiL574 : public Frame32Applet
{
    Q_OBJECT

public:
    explicit SpiL574(QWidget *parent = nullptr);
    ~SpiL574() override;

    bool init() override;
    bool sync(int direction, const QString &name) override;
    void refresh() override;
    void closeApplet() override;

    static QStringList controlRegisterAddresses();

    InternalEepromPage &internalEepromPage() { return intEepromPage; }
    BuckParams deviceParams() const { return m_params; }

    Ui::SpiL574 *ui;

protected:
    // Data bytes of the buck parameter block, kept clear of by the EEPROM copy.
    int parameterBlockSize() const override { return 27; }

private:
    bool setOutput(int channel, bool frequency);

    BuckParams m_params;
    std::array<Variable, 24> variables;
    Register SPI_IN_WR_TL574;
    Register SPI_OUT_WR_TL574;
    Register SPI_CRC_EXT_TL574;
    Register SPI_OUT_RD_TL574;
    Register SPI_MAPL574;
    InternalEepromPage intEepromPage { this };
};
