#include "chips/ChipFamilies.h"

#include "chips/l552/SpiL552.h"
#include "chips/l574/SpiL574.h"
#include "tools/ChipApplets.h"

void registerChipFamilies()
{
    // One line per chip variant, e.g.
    // ChipApplets::setFactory(QStringLiteral("KXL40552"), [] { return new SpiL552; });
    ChipApplets::setFactory(QStringLiteral("KXL40552"), [] { return new SpiL552; });
    ChipApplets::setFactory(QStringLiteral("KXL40574"), [] { return new SpiL574; });
}
