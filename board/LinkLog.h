#pragma once

#include <QLoggingCategory>

// Debug output of the board link (port, protocol, identification, beeper).
Q_DECLARE_LOGGING_CATEGORY(lcLink)
