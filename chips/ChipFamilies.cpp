#include "chips/ChipFamilies.h"

#include "applet/ChipApplets.h"
#include "chips/l552/SpiL552.h"
#include "chips/l574/SpiL574.h"
#include "chips/l589/SpiL589.h"

namespace {

// A chip applet of the family, talking through the link handed in.
template <class Family>
ChipApplets::Factory factoryOf()
{
    return [](ChipLink *link) -> Applet * {
        auto *applet = new Family;
        applet->setLink(link);
        return applet;
    };
}

} // namespace

void registerChipFamilies()
{
    // One line per chip variant.
    ChipApplets::setFactory(QStringLiteral("KXL40552"), factoryOf<SpiL552>());
    ChipApplets::setFactory(QStringLiteral("KXL40574"), factoryOf<SpiL574>());
    ChipApplets::setFactory(QStringLiteral("KXL40589"), factoryOf<SpiL589>());
}
