#pragma once

// Helpers for tests that act while a modal box or menu of the program is up:
// a step called from whatever event loop runs (the box's own included), a
// watch that acts on a message box while it stands and then answers it, a
// click run from an event loop of its own, a record of the windows that show,
// and a pipe client that collects its answer without blocking.

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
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

// While it lives, acts on the first modal message box that shows: `act` as
// soon as the box is up, then, `openMs` later and with the box still up,
// `look`, and the box is answered with `answer`. Later boxes are left alone.
class WhileABoxIsUp : public Ticker
{
public:
    WhileABoxIsUp(int openMs, std::function<void(QMessageBox &)> act, std::function<void()> look,
                  QMessageBox::StandardButton answer = QMessageBox::Ok)
        : Ticker([this] { tick(); })
        , m_openMs(openMs)
        , m_act(std::move(act))
        , m_look(std::move(look))
        , m_answer(answer)
    {
    }

private:
    void tick()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || m_stage == Stage::Answered)
            return;
        if (m_stage == Stage::Waiting) {
            m_stage = Stage::Acted;
            m_act(*box);
            m_sinceActed.start();
        } else if (m_sinceActed.elapsed() > m_openMs) {
            m_stage = Stage::Answered;
            m_look();
            box->done(m_answer);
        }
    }

    enum class Stage { Waiting, Acted, Answered };
    Stage m_stage = Stage::Waiting;
    QElapsedTimer m_sinceActed;
    int m_openMs;
    std::function<void(QMessageBox &)> m_act;
    std::function<void()> m_look;
    QMessageBox::StandardButton m_answer;
};

// While it lives, answers every modal message box that shows with a key, as
// a user at the keyboard would (Return takes the default button, Escape the
// escape button), and keeps what each box offered: its title and text and
// which of its standard buttons were the default and the escape button.
class KeyAnswer : public Ticker
{
public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    };

    explicit KeyAnswer(Qt::Key key)
        : Ticker([this, key] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            boxes.append(seen(*box));
            QTest::keyClick(box, key);
        })
    {
    }

    static Box seen(QMessageBox &box)
    {
        Box offered { box.windowTitle(), box.text() };
        if (QPushButton *button = box.defaultButton())
            offered.defaultButton = box.standardButton(button);
        if (QAbstractButton *button = box.escapeButton())
            offered.escapeButton = box.standardButton(button);
        return offered;
    }

    QList<Box> boxes;
};

// The rows of a data-driven test of a question before an irreversible write:
// the keys a user may press at it that must both answer No, Return (its
// default button) and Escape, in the int column "key".
inline void addAnswerNoKeyRows()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

// The rows of a data-driven test of a write that asks once when its control
// starts it: the string column "road" holds the key or button that answers
// the box ("Return", "Escape", "Yes"), or `automation`, the name of the road
// that asks nothing; the bool column "written" whether the write happens.
inline void addConfirmationRoadRows(const char *automation)
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("written");
    QTest::newRow("button, Return") << QStringLiteral("Return") << false;
    QTest::newRow("button, Escape") << QStringLiteral("Escape") << false;
    QTest::newRow("button, Yes") << QStringLiteral("Yes") << true;
    QTest::newRow(automation) << QString::fromLatin1(automation) << true;
}

// While it lives, answers every modal message box that shows by clicking its
// standard button `answer` (a box without one is left alone), and keeps what
// each box offered as KeyAnswer does.
class ButtonAnswer : public Ticker
{
public:
    explicit ButtonAnswer(QMessageBox::StandardButton answer)
        : Ticker([this, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->button(answer))
                return;
            boxes.append(KeyAnswer::seen(*box));
            box->button(answer)->click();
        })
    {
    }

    QList<KeyAnswer::Box> boxes;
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

// Calls `shown` with each window as it shows, from the thread and event loop
// that show it.
class WindowShown : public QObject
{
public:
    explicit WindowShown(std::function<void(QWidget *)> shown)
        : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~WindowShown() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow())
            m_shown(widget);
        return false;
    }

private:
    std::function<void(QWidget *)> m_shown;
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
