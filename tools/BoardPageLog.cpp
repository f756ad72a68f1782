/*
 * Defines, once for the program, the logging category the header declares.
 */
#include "tools/BoardPageLog.h"

Q_LOGGING_CATEGORY(lcBoardPage, "lumatrix.boardpage")
