#include "pixelbus/PwmPhaseCalculator.h"

void PwmPhaseCalculator::reset()
{
    *this = PwmPhaseCalculator();
}

bool PwmPhaseCalculator::calculate(int /*count*/, int /*m*/, std::span<const int, Channels> /*duty*/,
                                   Values &onOut, Values &offOut, Values &trOut)
{
    onOut = on;
    offOut = off;
    trOut = tr;
    return true;
}
