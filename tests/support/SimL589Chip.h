#pragma once

#include "tests/support/SimMapChip.h"

// A KXL40589 as its 32-bit frames see it: the map chip with 32 cells of 20
// bits behind a 5-bit cell field, the same window as the KXL40574's.
class SimL589Chip : public SimMapChip
{
public:
    SimL589Chip()
        : SimMapChip(kxl40574())
    {
    }
};
