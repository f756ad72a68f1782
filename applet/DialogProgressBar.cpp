#include "applet/DialogProgressBar.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

DialogProgressBar::DialogProgressBar(QWidget *parent, const QImage &image)
    : QDialog(parent)
    , m_bar(new QProgressBar(this))
    , m_layout(new QVBoxLayout(this))
    , m_text(new QLabel(this))
    , m_image(new QLabel(this))
{
    setModal(true);
    m_layout->addWidget(m_bar);
    m_layout->addWidget(m_text);
    if (!image.isNull()) {
        m_image->setPixmap(QPixmap::fromImage(image));
        m_image->setFixedSize(200, 200);
    }
    // The picture row is there also when it stays empty.
    m_layout->addWidget(m_image);
}

void DialogProgressBar::setProgress(int value, int maximum)
{
    // QProgressBar ignores a value outside its current range; taking the new
    // maximum first keeps e.g. 150 of 200 from being dropped on a fresh bar.
    m_bar->setMaximum(maximum);
    m_bar->setValue(value);
}

int DialogProgressBar::value() const
{
    return m_bar->value();
}

int DialogProgressBar::maximum() const
{
    return m_bar->maximum();
}

void DialogProgressBar::setText(const QString &text)
{
    m_text->setText(text);
}

QString DialogProgressBar::text() const
{
    return m_text->text();
}

bool DialogProgressBar::hasImage() const
{
    return !m_image->pixmap().isNull();
}

void DialogProgressBar::addWidget(QWidget *widget)
{
    m_layout->addWidget(widget);
}

void DialogProgressBar::sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(qMax(0, milliseconds)));
}
