#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QProgressBar;
class QVBoxLayout;

// Modal progress window: a bar, a line of text and an optional 200 x 200
// picture, top to bottom. The start-up splash and the long chip operations
// use it; it is a plain QObject, so callers may deleteLater() it.
class DialogProgressBar : public QDialog
{
    Q_OBJECT
public:
    explicit DialogProgressBar(QWidget *parent = nullptr, const QImage &image = QImage());

    // Sets the maximum first and then the value, so a value above the
    // previous maximum still moves the bar.
    void setProgress(int value, int maximum);
    int value() const;
    int maximum() const;
    void setText(const QString &text);
    QString text() const;
    bool hasImage() const;
    void addWidget(QWidget *widget);

    static void sleep(int milliseconds);

private:
    QProgressBar *m_bar;
    QVBoxLayout *m_layout;
    QLabel *m_text;
    QLabel *m_image;
};
