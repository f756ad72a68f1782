/*
 * Supplies the shared buck loss model with this chip's constants and with starting inputs for a
 * channel. Both are plain data; the loss calculation itself is done by the model.
 */
#include "chips/l552/L552Losses.h"

namespace L552Losses {

const BuckLosses::Constants &constants()
{
    // Built on the first call and kept until the program ends, so buckPage() can store its
    // address.
    static const BuckLosses::Constants chip = [] {
        BuckLosses::Constants c;
        c.rangeResistance = { 10.24, 5.12, 2.56, 1.28, 0.64 };
        c.slewRate = 3;
        c.driveVoltage = 3;
        c.driveCapacitance = 700;
        c.switchCapacitance = 140;
        c.supplyVoltage = 3.3;
        c.supplyCurrent = 7;
        c.auxVoltage = 5;
        c.auxCurrent = 1;
        c.diodeEdge = 0.5;
        c.diodeDriveCapacitance = 500;
        c.diodeSwitchCapacitance = 100;
        c.diodeGateCharge = 2;
        return c;
    }();
    return chip;
}

BuckLosses::ChannelInputs channelInputs()
{
    BuckLosses::ChannelInputs in;
    in.gateCharge = gateCharge;
    in.dcr = defaultDcr;
    in.rdson = defaultRdson;
    // Starts from channel 1's fixed diode voltage, which has the same value as the board default.
    in.diodeVoltage = channel1DiodeVoltage;
    return in;
}

} // namespace L552Losses
