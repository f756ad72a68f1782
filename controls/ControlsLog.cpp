/*
 * Defines the controls' logging category in one source file; a second definition would clash at
 * link time.
 */
#include "controls/ControlsLog.h"

Q_LOGGING_CATEGORY(lcControls, "lumatrix.controls")
