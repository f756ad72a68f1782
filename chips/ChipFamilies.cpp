#include "chips/ChipFamilies.h"

#include "applet/ChipApplets.h"
#include "chips/l517/SpiL517.h"
#include "chips/l552/SpiL552.h"
#include "chips/l574/SpiL574.h"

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
    ChipApplets::setFactory(QStringLiteral("KXL40516"), factoryOf<SpiL517>());
    ChipApplets::setFactory(QStringLiteral("KXL40516CSTSSOP"), factoryOf<SpiL517>());
    ChipApplets::setFactory(QStringLiteral("KXL40516TSSOP"), factoryOf<SpiL517>());
    ChipApplets::setFactory(QStringLiteral("KXL40517"), factoryOf<SpiL517>());
}
