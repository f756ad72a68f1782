#include "applet/AppletLog.h"

// Debug lines ("REG.add(...)") are off unless the category is switched on.
Q_LOGGING_CATEGORY(lcApplet, "lumatrix.applet", QtInfoMsg)
