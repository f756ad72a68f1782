/*
 * Defines the two logging categories, each switchable by its name string.
 */
#include "chips/common/ChipLog.h"

Q_LOGGING_CATEGORY(lcChip, "lumatrix.chip")
Q_LOGGING_CATEGORY(lcIntEeprom, "lumatrix.inteeprom")
