#pragma once

#include <QLoggingCategory>

// Debug output of the custom controls ("lumatrix.controls").
Q_DECLARE_LOGGING_CATEGORY(lcControls)
