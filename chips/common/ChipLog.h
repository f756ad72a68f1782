#pragma once

#include <QLoggingCategory>

// Trace lines of the chip applets, and the warnings about chip
// internal-EEPROM maps and pages.
Q_DECLARE_LOGGING_CATEGORY(lcChip)
Q_DECLARE_LOGGING_CATEGORY(lcIntEeprom)
