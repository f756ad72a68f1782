#pragma once

#include <QLoggingCategory>

// Trace lines of the chip applets.
Q_DECLARE_LOGGING_CATEGORY(lcChip)
