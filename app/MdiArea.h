#pragma once

#include <QMdiArea>

// The MDI area of the main window. Behind the sub-windows it paints the
// program identifier in light gray, sized to the area's width.
class MdiArea : public QMdiArea
{
public:
    explicit MdiArea(QWidget *parent = nullptr);
    ~MdiArea() override;

    // Pixel size and baseline origin of the watermark for a viewport size.
    static int fontPixelSize(int width);
    static QPoint textOrigin(int width, int height);

protected:
    void paintEvent(QPaintEvent *event) override;
};
