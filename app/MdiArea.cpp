#include "app/MdiArea.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>

#include <optional>

namespace {

double textSize(int width)
{
    return width / 1.5 / 10 * 1.76;
}

} // namespace

MdiArea::MdiArea(QWidget *parent)
    : QMdiArea(parent)
{
}

MdiArea::~MdiArea()
{
    // The sub-windows go only after this object's own part is gone (in the
    // base class's destructor): none may call back into it then.
    for (const Unplaced &unplaced : std::as_const(m_unplaced))
        disconnect(unplaced.forget);
}

int MdiArea::fontPixelSize(int width)
{
    return int(textSize(width));
}

QPoint MdiArea::textOrigin(int width, int height)
{
    return QPoint(width / 4, int(height / 2 + textSize(width) / 2));
}

void MdiArea::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int pixels = fontPixelSize(width);
    if (pixels <= 0)
        return;
    QPainter painter(viewport());
    QFont font = painter.font();
    font.setPixelSize(pixels);
    painter.setFont(font);
    painter.setPen(QColor(167, 167, 167));
    painter.drawText(textOrigin(width, height), QStringLiteral("Lumatrix"));
}

void MdiArea::placeWhenFirstShown(QMdiSubWindow *sub)
{
    if (!sub || m_unplaced.contains(sub))
        return;
    const auto forget = connect(sub, &QObject::destroyed, this, [this, sub] { m_unplaced.remove(sub); });
    m_unplaced.insert(sub, Unplaced{sub->geometry(), forget});
    sub->installEventFilter(this);
}

QWidget *MdiArea::formOf(QMdiSubWindow *sub)
{
    if (!sub)
        return nullptr;
    QWidget *content = sub->widget();
    if (auto *scroller = qobject_cast<QScrollArea *>(content))
        return scroller->widget();
    return content;
}

bool MdiArea::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *sub = qobject_cast<QMdiSubWindow *>(watched);
        const auto it = sub ? m_unplaced.constFind(sub) : m_unplaced.constEnd();
        if (it != m_unplaced.constEnd()) {
            // A form built on first use sizes its window just before it
            // shows: only a move counts as a place given.
            const bool givenAPlace = sub->pos() != it->made.topLeft();
            disconnect(it->forget);
            m_unplaced.erase(it);
            if (!givenAPlace)
                place(sub);
        }
    }
    return QMdiArea::eventFilter(watched, event);
}

void MdiArea::place(QMdiSubWindow *sub)
{
    const QRect area = viewport()->rect();
    if (area.isEmpty())
        return;
    const QSize size = sub->size().boundedTo(area.size()).expandedTo(sub->minimumSize());
    // A window as large as the work area gives up room for the cascade: it
    // keeps at least half the area (or its own least size) from its step on.
    const QSize room = size.boundedTo(area.size() / 2).expandedTo(sub->minimumSize());
    // One step shows the title bar of the window beneath.
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) + 8;
    QList<QPoint> taken;
    for (QMdiSubWindow *other : subWindowList()) {
        if (other != sub && other->isVisible())
            taken.append(other->pos());
    }
    const auto isTaken = [&taken, step](const QPoint &at) {
        for (const QPoint &p : taken) {
            if (qAbs(p.x() - at.x()) < step && qAbs(p.y() - at.y()) < step)
                return true;
        }
        return false;
    };
    const auto fits = [&area, &room](const QPoint &at) {
        return at.x() + room.width() <= area.width() && at.y() + room.height() <= area.height();
    };
    std::optional<QPoint> at;
    for (QPoint candidate(0, 0); fits(candidate); candidate += QPoint(step, step)) {
        if (!isTaken(candidate)) {
            at = candidate;
            break;
        }
    }
    if (!at) {
        // Every step is taken: one step on from the window opened last, or
        // back to the corner when that leaves no room.
        const QPoint next = m_lastPlaced && m_lastPlaced->isVisible() ? m_lastPlaced->pos() + QPoint(step, step)
                                                                       : QPoint(0, 0);
        at = fits(next) ? next : QPoint(0, 0);
    }
    sub->setGeometry(QRect(*at, size.boundedTo(area.size() - QSize(at->x(), at->y())).expandedTo(sub->minimumSize())));
    m_lastPlaced = sub;
}
