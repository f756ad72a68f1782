/*
 * Runs named commands through the applet and combines their outcomes.
 */
#include "chips/common/RegisterAccess.h"

#include "chips/common/ChipApplet.h"

bool RegisterAccess::runCommands(const QStringList &names)
{
    bool ok = true;
    for (const QString &command : names) {
        QVariant none = QString();
        // run() stands left of && so that it is called even after a failure.
        ok = chipApplet().run(command, none).toBool() && ok;
    }
    return ok;
}
