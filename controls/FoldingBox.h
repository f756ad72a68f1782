#pragma once

#include "controls/ScriptDrag.h"
#include <QGroupBox>

namespace CustomControls {

// A checkable group box that folds to its title line when the user clears
// its check box and unfolds to its former height when it is checked again.
// A double click renames it; with drag enabled, Ctrl+left press asks the
// owner to start a drag.
class FoldingBox : public ScriptDragging<QGroupBox>
{
    Q_OBJECT

public:
    static constexpr int FoldedHeight = 20;

    explicit FoldingBox(QWidget *parent = nullptr);
    ~FoldingBox() override;

    void fold(bool checked);
    int unfoldedHeight() const { return m_unfoldedHeight; }
    int foldedHeight() const { return FoldedHeight; }
    void setDragEnabled(bool enabled) { m_dragEnabled = enabled; }
    bool isDragEnabled() const { return m_dragEnabled; }

signals:
    void signal_resized();
    void signal_dragdrop();

protected:
    // The owner drags the box (signal_dragdrop); it carries no snippet.
    void mousePressEvent(QMouseEvent *event) override;
    int scriptDragFlags() const override { return 0; }
    bool scriptOverlayShown() const override { return m_dragEnabled; }
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_dragEnabled = false;
    int m_unfoldedHeight = -1;
};

} // namespace CustomControls
