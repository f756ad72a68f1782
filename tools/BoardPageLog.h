#pragma once

#include <QLoggingCategory>

// Debug output of the board page and its helpers: board outputs per position
// ("lumatrix.boardpage").
Q_DECLARE_LOGGING_CATEGORY(lcBoardPage)
