#pragma once

#include "applet/Applet.h"
#include "applet/AppletRegistry.h"

// The first applet of the class in appletRegistry; null when none is there.
template <class T>
T *registeredApplet()
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        if (T *applet = qobject_cast<T *>(appletRegistry.at(i)))
            return applet;
    }
    return nullptr;
}
