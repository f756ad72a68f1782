/*
 * Ties chip names to functions that create the matching applet. registerChipFamilies() only fills
 * the table in ChipApplets; an applet comes into being when its factory is called with a link.
 * Several names may share one class, and for one name an option picks the class.
 */
#include "chips/ChipFamilies.h"

#include "applet/ChipApplets.h"
#include "chips/l531/SpiL531.h"
#include "chips/l537/SpiL537.h"
#include "chips/l517/SpiL517.h"
#include "chips/l552/SpiL552.h"
#include "chips/l561/SpiL561.h"
#include "chips/l561/SpiL561sepic.h"
#include "chips/l573/SpiL573.h"
#include "chips/l568/SpiL568.h"
#include "chips/l574/SpiL574.h"
#include "chips/l589/SpiL589.h"

namespace {

// A chip applet of the family, talking through the link handed in.
template <class Family>
ChipApplets::Factory factoryOf()
{
    // Family must derive from Applet and have a default constructor. The link is set before the
    // applet is handed out, so the receiver never sees it without that call made. The applet is
    // created with no parent, and the caller gets the bare pointer.
    return [](ChipLink *link) -> Applet * {
        auto *applet = new Family;
        applet->setLink(link);
        return applet;
    };
}

} // namespace

void registerChipFamilies(const ChipFamilyOptions &options)
{
    // One line per chip variant.
    ChipApplets::setFactory(QStringLiteral("KXL40552"), factoryOf<SpiL552>());
    ChipApplets::setFactory(QStringLiteral("KXL40574"), factoryOf<SpiL574>());
    ChipApplets::setFactory(QStringLiteral("KXL40531"), factoryOf<SpiL531>());
    // Same class as the name without LC, so a change to SpiL531 reaches both.
    ChipApplets::setFactory(QStringLiteral("KXL40531LC"), factoryOf<SpiL531>());
    ChipApplets::setFactory(QStringLiteral("KXL40537"), factoryOf<SpiL537>());
    ChipApplets::setFactory(QStringLiteral("KXL40561"), factoryOf<SpiL561>());
    // The SEPIC board carries the same chip: without the switch its applets
    // are plain KXL40561 ones.
    ChipApplets::setFactory(QStringLiteral("KXL40561 SEPIC"),
                            options.sepicApplet ? factoryOf<SpiL561sepic>() : factoryOf<SpiL561>());
    ChipApplets::setFactory(QStringLiteral("KXL40573"), factoryOf<SpiL573>());
    ChipApplets::setFactory(QStringLiteral("KXL40573LC"), factoryOf<SpiL573>());
    ChipApplets::setFactory(QStringLiteral("KXL40568"), factoryOf<SpiL568>());
    ChipApplets::setFactory(QStringLiteral("KXL40589"), factoryOf<SpiL589>());
    // The KXL40516 names use the SpiL517 class as well: four names in all depend on it.
    ChipApplets::setFactory(QStringLiteral("KXL40516"), factoryOf<SpiL517>());
    ChipApplets::setFactory(QStringLiteral("KXL40516CSTSSOP"), factoryOf<SpiL517>());
    ChipApplets::setFactory(QStringLiteral("KXL40516TSSOP"), factoryOf<SpiL517>());
    ChipApplets::setFactory(QStringLiteral("KXL40517"), factoryOf<SpiL517>());
}
