#pragma once

#include <QLabel>

// A label that reports any mouse press as clicked(). It knows nothing of what
// it shows: the board page keeps the position in the dynamic property
// "position" and reads it from the sender. A press is swallowed (no text
// selection or link handling, nothing for the parent); everything else is a
// plain QLabel. A double click emits twice (the base double-click handling
// presses again).
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    // The flags are not used: the label is always a plain child widget.
    explicit ClickableLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~ClickableLabel() override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
