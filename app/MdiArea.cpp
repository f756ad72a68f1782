#include "app/MdiArea.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>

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
    QPoint at(0, 0);
    for (QPoint candidate(0, 0);
         candidate.x() + size.width() <= area.width() && candidate.y() + size.height() <= area.height();
         candidate += QPoint(step, step)) {
        if (!isTaken(candidate)) {
            at = candidate;
            break;
        }
    }
    sub->setGeometry(QRect(at, size));
}
