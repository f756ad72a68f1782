#pragma once

#include <QLoggingCategory>

// Debug output of the chip link: exchanges on the SPI channels
// ("lumatrix.spi"), the daughter-board EEPROM routines ("lumatrix.eeprom"),
// the lines that drive the board's outputs ("lumatrix.outputs") and the
// frames of the pixel bus ("lumatrix.pixelbus").
Q_DECLARE_LOGGING_CATEGORY(lcSpi)
Q_DECLARE_LOGGING_CATEGORY(lcEeprom)
Q_DECLARE_LOGGING_CATEGORY(lcOutputs)
Q_DECLARE_LOGGING_CATEGORY(lcPixelBus)
