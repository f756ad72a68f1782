#pragma once

#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <QRect>

class QMdiSubWindow;

// The MDI area of the main window. Behind the sub-windows it paints the
// program identifier in light gray, sized to the area's width.
//
// A sub-window opens where it can be seen: the first time it shows, it is
// made no larger than the work area (its form scrolls inside it) and put at
// the first free step of a cascade from the top-left corner, so the title
// of every window opened before stays in view. A window as large as the
// work area is made smaller from its step on, down to half the area, so
// that it does not cover the one opened before it. A window whose place was set before it
// first showed (a restored window state) keeps that place.
class MdiArea : public QMdiArea
{
public:
    explicit MdiArea(QWidget *parent = nullptr);
    ~MdiArea() override;

    // Pixel size and baseline origin of the watermark for a viewport size.
    static int fontPixelSize(int width);
    static QPoint textOrigin(int width, int height);

    // The sub-window is placed as above when it first shows.
    void placeWhenFirstShown(QMdiSubWindow *sub);
    // The form a sub-window shows (inside its scroll area), or null.
    static QWidget *formOf(QMdiSubWindow *sub);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(QMdiSubWindow *sub);

    // Sub-windows not shown yet, with the geometry they were made with and
    // the connection that forgets one destroyed before it showed.
    struct Unplaced
    {
        QRect made;
        QMetaObject::Connection forget;
    };
    QHash<QMdiSubWindow *, Unplaced> m_unplaced;
    // The window placed last: when every step is taken the next one opens
    // one step on from it.
    QPointer<QMdiSubWindow> m_lastPlaced;
};
