#include "controls/ProgressBar.h"

#include "controls/IntegerValue.h"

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
    QProgressBar::setValue(IntegerValue::truncate(value));
}

void ProgressBar::setRange(double minimum, double maximum)
{
    const QPair<int, int> range = IntegerValue::clampedRange(minimum, maximum);
    QProgressBar::setRange(range.first, range.second);
}

QString ProgressBar::bindingName(int part)
{
    return resolveBinding(part, accessibleName(), objectName());
}

bool ProgressBar::connectActivated(const char *, QObject *)
{
    m_connected = true;
    return false;
}

} // namespace CustomControls
