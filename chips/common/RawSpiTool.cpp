/*
 * Shows the window of the first registered applet whose class is SpiRaw or inherits it.
 */
#include "chips/common/RawSpiTool.h"

#include "applet/Applet.h"
#include "applet/AppletRegistry.h"

void RawSpiTool::show()
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        if (Applet *applet = appletRegistry.at(i); applet && applet->inherits("SpiRaw")) {
            applet->showWindow();
            return;
        }
    }
}
