#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// A CVmcu board played by a test, on a pseudo-terminal. Open devicePath() with
// the link as if it were the board's serial port. The board answers on its own
// thread, like the firmware:
//
//   0x05            -> 0x06 (link check), unless setAnswerPing(false)
//   0x18            -> counted as a board reset, no answer
//   "*IDN?"         -> the identification line (setIdentification)
//   "get A B"       -> "A=1 B=2"   (values from the variable store; an unknown
//                                   name answers "A=err")
//   "set A=1 B=2"   -> "A:ok B:ok" (stored in the variable store)
//   anything else   -> "err"
// Empty lines are ignored; a carriage return before the line feed is dropped.
//
// Replies end in a line feed, or in CR LF after setLineEnd("\r\n").
//
// Faults: queueFault() changes the answer to the next command line (one fault
// per line, in queue order); setAnswerLines(false) leaves every line
// unanswered; setAnswerPing(false) stops the link check answers.
//
// Extension point: later features (SPI devices behind "SPILEDCS<n>DATA", a
// 25xx EEPROM, flash records "set flash=...") register a Handler for a name
// prefix with addHandler(). For each name in a get or set line, the handler
// with the longest prefix that the name starts with answers it; names no
// handler claims go to the variable store. Handlers run on the board thread,
// one line at a time, so a handler needs no lock of its own for its state
// while the test only reads it after the exchange. Whole-line commands that
// are neither get nor set (like "*IDN?") can be added with addCommand().
class SimulatedBoard
{
public:
    class Handler
    {
    public:
        virtual ~Handler();
        // One "name=value" item of a set line. Returns the reply item,
        // normally name + ":ok" (or name + ":err" to report an error).
        virtual QByteArray set(SimulatedBoard &board, const QByteArray &name, const QByteArray &value);
        // One name of a get line. Returns the value; a null array makes the
        // reply item "name=err".
        virtual QByteArray get(SimulatedBoard &board, const QByteArray &name);
    };
    // A whole command line (without line feed) -> the reply line (without
    // line feed); a null array sends no reply.
    using Command = std::function<QByteArray(SimulatedBoard &board, const QByteArray &line)>;

    enum class Fault {
        Silent,   // no reply at all
        Err,      // "err" instead of the reply
        Split,    // the reply in three pieces, delayMs apart (default 20 ms)
        TwoLines, // an extra complete line "stale=1" and the reply, in one write
        Late,     // the reply after delayMs
        Garbage,  // binary bytes without a line feed instead of the reply
    };

    SimulatedBoard();
    ~SimulatedBoard();
    SimulatedBoard(const SimulatedBoard &) = delete;
    SimulatedBoard &operator=(const SimulatedBoard &) = delete;

    // Opens the pseudo-terminal and starts answering; false when no pty.
    bool start();
    // Stops answering and closes the pty (the link sees the device vanish).
    void stop();
    QString devicePath() const { return slavePath; }

    void setIdentification(const QByteArray &line);
    void setValue(const QByteArray &name, const QByteArray &value);
    QByteArray value(const QByteArray &name) const;

    void addHandler(const QByteArray &prefix, std::shared_ptr<Handler> handler);
    void addCommand(const QByteArray &prefix, Command command);

    // Ends every reply line with these bytes: "\n" (the default), or "\r\n"
    // for a board that ends its lines with CR LF.
    void setLineEnd(const QByteArray &end);

    void queueFault(Fault fault, int delayMs = 20);
    void setAnswerLines(bool on);
    void setAnswerPing(bool on);
    // Writes bytes to the link unasked.
    void sendRaw(const QByteArray &bytes);

    // What the board has seen.
    QList<QByteArray> receivedLines() const;
    int lineCount() const;
    int pingCount() const { return pings; }
    int resetCount() const { return resets; }
    bool waitForLines(int count, int timeoutMs) const;
    bool waitForPings(int count, int timeoutMs) const;
    void clearReceived();

private:
    struct PendingFault
    {
        Fault fault;
        int delayMs;
    };

    void loop();
    void handleBytes(const QByteArray &bytes);
    void handleLine(const QByteArray &line);
    QByteArray answer(const QByteArray &line);
    void writeAll(const QByteArray &bytes);
    Handler *handlerFor(const QByteArray &name) const;
    void noteSeen();

    int masterFd = -1;
    int wakeFd = -1;
    QString slavePath;
    std::thread worker;
    std::atomic<bool> stopping { false };
    std::atomic<bool> answerLines { true };
    std::atomic<bool> answerPing { true };
    std::atomic<int> pings { 0 };
    std::atomic<int> resets { 0 };

    mutable std::mutex mutex;
    mutable std::condition_variable seen;
    QByteArray identification = "Corvane Devices,GENERIC,0x1044C,Mon Aug 26 10:00:00 2024";
    QByteArray lineEnd = "\n";
    QHash<QByteArray, QByteArray> store;
    std::map<QByteArray, std::shared_ptr<Handler>> handlers;
    std::map<QByteArray, Command> commands;
    std::deque<PendingFault> faults;
    QList<QByteArray> lines;
    QByteArray partial;
};
