#pragma once

#include <QLoggingCategory>

// Debug output of the board page and its helpers: board outputs per position
// ("lumatrix.boardpage") and the chip internal-EEPROM maps ("lumatrix.inteeprom").
Q_DECLARE_LOGGING_CATEGORY(lcBoardPage)
Q_DECLARE_LOGGING_CATEGORY(lcIntEeprom)
