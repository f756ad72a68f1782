#include "chips/ChipFamilies.h"

#include "tools/ChipApplets.h"

void registerChipFamilies()
{
    // One line per chip variant, e.g.
    // ChipApplets::setFactory(QStringLiteral("KXL40552"), [] { return new SpiL552; });
}
