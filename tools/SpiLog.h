#pragma once

#include <QLoggingCategory>

// Debug output of the SPI tools: frames on the SPI channels ("lumatrix.spi")
// and the daughter-board EEPROM routines ("lumatrix.eeprom").
Q_DECLARE_LOGGING_CATEGORY(lcSpi)
Q_DECLARE_LOGGING_CATEGORY(lcEeprom)
