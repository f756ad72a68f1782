#include "app/MdiArea.h"

#include <QPainter>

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

MdiArea::~MdiArea() = default;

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
