/*
 * Defines the four logging categories of the chip link's debug output.
 */
#include "link/SpiLog.h"

Q_LOGGING_CATEGORY(lcSpi, "lumatrix.spi")
Q_LOGGING_CATEGORY(lcEeprom, "lumatrix.eeprom")
Q_LOGGING_CATEGORY(lcOutputs, "lumatrix.outputs")
Q_LOGGING_CATEGORY(lcPixelBus, "lumatrix.pixelbus")
