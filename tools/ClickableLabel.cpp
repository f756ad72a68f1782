/*
 * Reports a press of any mouse button on the label through the clicked() signal.
 */
#include "tools/ClickableLabel.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget *parent, Qt::WindowFlags /*flags*/)
    : QLabel(parent)
{
}

ClickableLabel::~ClickableLabel() = default;

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Comes last, so nothing here touches the label after the slots have run.
    emit clicked();
}

// Hovering changes nothing: the plain widget handling only.
void ClickableLabel::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
}

void ClickableLabel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}
