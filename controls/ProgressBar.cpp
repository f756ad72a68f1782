#include "controls/ProgressBar.h"

#include "controls/IntegerValue.h"
#include "controls/ScriptDrag.h"

#include <QMouseEvent>

namespace CustomControls {

ProgressBar::ProgressBar(QWidget *parent)
    : QProgressBar(parent)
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

void ProgressBar::mousePressEvent(QMouseEvent *event)
{
    if (ScriptDrag::handleMousePress(this, this, event, ScriptDrag::Get))
        return;
    QWidget::mousePressEvent(event);
}

void ProgressBar::mouseMoveEvent(QMouseEvent *)
{
    repaint();
}

void ProgressBar::leaveEvent(QEvent *)
{
    repaint();
}

void ProgressBar::paintEvent(QPaintEvent *event)
{
    QProgressBar::paintEvent(event);
    ScriptDrag::paintOverlay(this);
}

} // namespace CustomControls
