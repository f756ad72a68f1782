/*
 * Feeds bound double values and limits into the integer QProgressBar, converting both through
 * IntegerValue on the way.
 */
#include "controls/ProgressBar.h"

#include "controls/IntegerValue.h"
#include "controls/NotKnown.h"

#include <QMouseEvent>

namespace CustomControls {

ProgressBar::ProgressBar(QWidget *parent)
    : ScriptDragging(parent)
{
    setMouseTracking(true);
    setControlType(TypeSpinBox);
}

void ProgressBar::setValue(double value)
{
    NotKnown::mark(*this, false);
    // QProgressBar ignores a value outside its range, so the range has to be set before a value
    // that needs it.
    QProgressBar::setValue(IntegerValue::truncate(value));
}

void ProgressBar::setRange(double minimum, double maximum)
{
    const QPair<int, int> range = IntegerValue::clampedRange(minimum, maximum);
    QProgressBar::setRange(range.first, range.second);
}

QString ProgressBar::bindingName(int part)
{
    return resolveBinding(part, *this);
}

bool ProgressBar::connectActivated(const char *, QObject *)
{
    m_connected = true;
    return false;
}

} // namespace CustomControls
