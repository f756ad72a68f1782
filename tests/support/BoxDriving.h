#pragma once

// Helpers for tests that act while a modal box or menu of the program is up:
// a step called from whatever event loop runs (the box's own included), a
// click run from an event loop of its own, a record of the windows that show,
// and a pipe client that collects its answer without blocking.

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QEventLoop>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Calls the step every 10 ms while it lives, from whatever event loop runs
// (a box's own loop included).
class Ticker : public QObject
{
public:
    explicit Ticker(std::function<void()> step)
        : m_step(std::move(step))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { m_step(); });
        m_timer.start(10);
    }

private:
    std::function<void()> m_step;
    QTimer m_timer;
};

// Runs the step from an event loop of its own, as the running program runs
// a click from its main loop; a box the step opens runs a loop inside it.
inline void fromEventLoop(const std::function<void()> &step)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        step();
        loop.quit();
    });
    loop.exec();
}

// The windows that show while it records.
class WindowRecorder : public QObject
{
public:
    WindowRecorder() { qApp->installEventFilter(this); }
    ~WindowRecorder() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow())
            shown.append(QString::fromLatin1(widget->metaObject()->className()));
        return false;
    }
};

// A pipe client that sends its batch and collects the answer without
// blocking, so the test can look at it while a box is up.
struct PipeClient
{
    QLocalSocket socket;
    QByteArray reply;

    bool send(const QByteArray &batch)
    {
        QObject::connect(&socket, &QLocalSocket::readyRead, [this] { reply += socket.readAll(); });
        socket.connectToServer(QStringLiteral("Lumatrix"));
        if (!socket.waitForConnected(2000))
            return false;
        socket.write(batch);
        return socket.flush();
    }
    bool closed() const { return socket.state() == QLocalSocket::UnconnectedState; }
};
