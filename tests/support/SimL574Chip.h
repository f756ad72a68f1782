#pragma once

#include "tests/support/SimMapChip.h"

// A KXL40574 as its 32-bit frames see it: the map chip with 32 cells of 20
// bits behind a 5-bit cell field.
class SimL574Chip : public SimMapChip
{
public:
    SimL574Chip()
        : SimMapChip(kxl40574())
    {
    }
};
