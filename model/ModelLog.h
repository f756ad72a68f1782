#pragma once

#include <QLoggingCategory>

// Errors of use in the register model ("lumatrix.model").
Q_DECLARE_LOGGING_CATEGORY(lcModel)
