#include "tools/BoardPageLog.h"

Q_LOGGING_CATEGORY(lcBoardPage, "lumatrix.boardpage")
Q_LOGGING_CATEGORY(lcIntEeprom, "lumatrix.inteeprom")
