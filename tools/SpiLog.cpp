/*
 * Defines the two logging categories that the SPI code's debug output uses.
 */
#include "tools/SpiLog.h"

Q_LOGGING_CATEGORY(lcSpi, "lumatrix.spi")
Q_LOGGING_CATEGORY(lcEeprom, "lumatrix.eeprom")
