#pragma once

// Small event helpers for the widget tests (offscreen platform).

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

namespace WidgetEvents {

// One wheel event with the given vertical delta (120 per notch).
inline void wheel(QWidget *w, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Replaces the text of a focused line edit by typing, as a user would.
inline void typeOver(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Counts the style changes of a widget; each one restyles it, which is
// costly under a style sheet.
class StyleChanges : public QObject
{
public:
    explicit StyleChanges(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return false;
    }
};

} // namespace WidgetEvents
