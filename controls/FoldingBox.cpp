/*
 * A group box whose check state sets its height. The base class handles each mouse release first,
 * and the resulting state then drives the folding.
 */
#include "controls/FoldingBox.h"


#include <QInputDialog>
#include <QMouseEvent>

namespace CustomControls {

FoldingBox::FoldingBox(QWidget *parent)
    : ScriptDragging(parent)
{
    setMouseTracking(true);
}

FoldingBox::~FoldingBox() = default;

void FoldingBox::fold(bool checked)
{
    if (!isCheckable())
        return;
    // Taken once, before the first height change; read after a fold it would be the folded 20.
    if (m_unfoldedHeight == -1)
        m_unfoldedHeight = height();
    setChecked(checked);
    setFixedHeight(checked ? m_unfoldedHeight : FoldedHeight);
    emit signal_resized();
}

void FoldingBox::mousePressEvent(QMouseEvent *event)
{
    QGroupBox::mousePressEvent(event);
    if (m_dragEnabled && event->button() == Qt::LeftButton
        && event->modifiers() == Qt::ControlModifier)
        emit signal_dragdrop();
}

void FoldingBox::mouseReleaseEvent(QMouseEvent *event)
{
    QGroupBox::mouseReleaseEvent(event);
    // Runs after the base has toggled the check box, so isChecked() is the new state.
    fold(isChecked());
}

void FoldingBox::mouseDoubleClickEvent(QMouseEvent *)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, QString(), QString(), QLineEdit::Normal,
                                               title(), &ok);
    // Cancelling keeps the title; accepting an empty text clears it.
    if (ok)
        setTitle(text);
}

} // namespace CustomControls
