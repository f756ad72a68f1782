#pragma once

#include <QLoggingCategory>

// Debug output of the applet framework ("lumatrix.applet").
Q_DECLARE_LOGGING_CATEGORY(lcApplet)
