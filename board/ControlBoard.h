#pragma once

#include "board/SerialPort.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QRandomGenerator>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class LinkHost;
class Register;
class Variable;

// Guards the receive and transmit buffers of the board link and their line count.
extern QMutex linkMutex;

// The one link to the CVmcu board. Every board command is one text line that
// goes through transaction() (or set()/get()), from any thread, one at a time.
// The object is also the port thread: while a serial link is up that thread
// alone moves bytes between the port and the buffers, checks a quiet link with
// 0x05/0x06 and reconnects a link that stopped answering.
//
// Questions to the user (communication errors, firmware update, mock-up notice)
// go through the LinkHost and are asked only in the thread this object lives
// in (the GUI thread); from any other thread they are posted there.
//
// A connection, by hand or the port thread's automatic one, ends in the GUI
// thread: a board whose firmware is not compatible is asked about first, and
// only after the answer is the link announced (signal_connected). Until then
// the link is held: it carries no transaction, so nothing reaches the board's
// chips before the user has answered. After "No" the link is announced at
// once. After "Yes" the host opens the firmware window, and the link stays
// held until the host reports that window closed: meanwhile only the
// updater's own lines (updaterTransaction(), reset()) reach the board, and a
// link that comes up meanwhile (the board restarted by the updater) is
// identified and held as well, without a second question. When the window
// closes, the link that is up then is announced as after "No".
//
// One update question is open at a time, and only about the link that is up:
// when that link drops, the host is told to withdraw the question
// (LinkHost::withdrawFirmwareQuestion), its answer is not used, and the
// connection of a newer link waits until the withdrawn question has closed.
//
// Nothing the link asks or announces runs while it holds its locks: a box is
// never open, and a receiver of signal_connected/signal_disconnected never
// runs, while transactions of other threads wait for the link. So a receiver
// may stop a worker and wait for it even when that worker waits for the
// link. The communication-error question, which arises inside a transaction
// (often one of several the caller keeps together under exchangeLock()), and
// the drop it may lead to, wait for the GUI thread's event loop, after that
// exchange has unwound.
class ControlBoard : public QThread
{
    Q_OBJECT

public:
    enum Mode { ModeSerial = 0, ModeScript = 1, ModeMockup = 2 };
    enum LogType { LogRx = 0, LogTx = 1, LogInfo = 2, LogRxError = 3 };
    enum DisconnectReason { ReasonByUser = 0, ReasonTooManyErrors = 1, ReasonReconnect = 2 };
    Q_ENUM(DisconnectReason)

    // Waits of the port thread. Tests shorten them; the program keeps these.
    struct Timing
    {
        int linkCheckIntervalMs = 1000; // quiet time before a link check
        int reconnectTries = 10;
        int reconnectDelayMs = 1000;    // pause after each failed reconnect try
    };

    static constexpr int LevelTx = 109;
    static constexpr int LevelRx = 114;
    static constexpr int LevelInfo = 104;
    static constexpr int LevelRxError = 107;
    static constexpr int LevelMessage = 1000;

    // The host is not owned; without one a headless default is used.
    explicit ControlBoard(LinkHost *host = nullptr, QObject *parent = nullptr);
    ~ControlBoard() override;

    void setHost(LinkHost *host);
    LinkHost *host() const;

    // --- Transactions ---------------------------------------------------
    // Sends one command line and waits for its reply line (up to timeout()
    // ms). True for a non-empty reply without "err"; the reply (without its
    // line feed) is stored only then. While the link is down, and while it
    // is held for an update (isHeldForUpdate()): false at once, not counted.
    // Every other failure is counted; the 13th asks the user.
    // The reply line is given as received (a CR before the line feed stays);
    // the values that get() and getVariables() take from it do not carry it.
    bool transaction(const QByteArray &command, QByteArray *reply = nullptr);
    // A line of the firmware updater: as transaction(), and it goes also
    // while the link is held for an update, so that the firmware window can
    // write the board's flash before anything else reaches the board.
    bool updaterTransaction(const QByteArray &command, QByteArray *reply = nullptr);
    bool set(const QString &name, const QByteArray &value);
    bool set(const QString &name, int value);
    bool get(const QString &name, QByteArray *value);
    bool get(const QString &name, int *value);
    bool get(const char *name, int *value);
    static bool parseReply(const QByteArray &reply, const QString &name, QByteArray *value);

    // Serialises transactions. Hold it (QMutexLocker) to keep several
    // transactions together, e.g. a whole SPI exchange (set channel data, get
    // it back); transactions of other threads wait meanwhile. Recursive.
    QRecursiveMutex &exchangeLock() { return exchange; }

    // --- Link state -----------------------------------------------------
    bool connectBoard(const QString &portName, bool reset = false);
    void disconnectBoard(DisconnectReason reason);
    bool isConnected() const { return linkUp; }
    // The link is up but not announced yet: its update question is open, or
    // the firmware window that a "Yes" opened. It carries no transaction but
    // the updater's; to its users it is as good as down.
    bool isHeldForUpdate() const { return linkUp && heldLink != NoQuestion; }
    // Counts the links that came up: the number of the link that is up, or
    // of the last one. signal_disconnected names the link it dropped, so a
    // receiver that runs later (queued) can tell a drop that a newer
    // connection has overtaken.
    int linkNumber() const { return links; }
    Mode linkMode() const { return mode; }
    QString currentPort() const;
    bool ping();
    // Sends the board its restart byte; false when it did not go out (no
    // port open, a write that failed).
    bool reset();
    QString readIDN();

    void setLogComm(bool on) { commLogging = on; }
    bool logComm() const { return commLogging; }
    int errorCount() const { return errors; }
    void setTimeout(int ms) { replyTimeout = ms; }
    int timeout() const { return replyTimeout; }
    void setTiming(const Timing &timing);
    Timing timing() const;

    void availablePorts(QStringList *ports);
    void detectBoards(const QStringList &ports, QStringList *found);

    // --- Identification results -----------------------------------------
    // Those of the last identification, from any thread: every connection
    // of a serial link identifies the board, an automatic reconnection
    // (port thread) included.
    int firmwareVersion() const;
    QString firmwareBuildText() const { return firmwareBuild(QStringLiteral("dd.MM.yyyy hh:mm")); }
    QString firmwareBuild(const QString &format) const;
    QDateTime firmwareBuildDate() const;
    QString boardType() const;
    bool isFirmwareCompatible() const;

    // --- Buffers and small helpers --------------------------------------
    bool waitForLine(int count);
    bool hasLine() const { return rxLineCount > 0; }
    void clearReceiveBuffer();
    void seedMockup();

    ControlBoard *selectPin(const char *name);
    bool writeSelectedPin(int value);
    int readSelectedPin();

    // --- Batched variables and DIO sequences -----------------------------
    bool setVariables(const QList<Variable *> &variables);
    bool getVariables(QList<Variable *> *variables);
    bool setPin(const char *pin, unsigned int value, bool send);
    bool setPinDirection(const char *pin, unsigned int value, bool send);
    bool setDioSeq1(const char *a, const char *b, const char *c, int d, int e, int f, const QByteArray &data);
    bool getDioSeq1(QByteArray *data);
    bool setDioSeq2(const char *a, int b, int c, int d);
    bool setDioSeq2Pattern(const char *name, int count, unsigned int value, const char *unit);
    bool dioSeq52(int unused, const char *a, int b, int c, QByteArray *reply);
    bool dioSeq6(const char *a, const char *b, const char *c, char mode, Register *reg);
    bool dioSeq9(const char *a, const char *b, int c, int d, int n, QList<int> *values);
    bool dioSeq(int n, const QByteArray &data, int timeoutMs, QByteArray *reply);

signals:
    void signal_log(int level, const QString &text);
    void signal_tx();
    void signal_rx();
    // The link went down: which link (linkNumber() while it was up) and why.
    // Emitted after the drop, with no lock of the link held; isConnected() is
    // false by then.
    void signal_disconnected(int link, ControlBoard::DisconnectReason reason);
    void signal_connected();

protected:
    void run() override;

private:
    QByteArray readLine();
    void log(LogType type, const QString &text);
    QByteArray mockupReply(const QByteArray &command);
    bool scriptTransaction(const QByteArray &command, QByteArray *reply);
    bool serialExchange(const QByteArray &command, QByteArray *reply);
    bool waitForReply(int timeoutMs);
    void countFailure();
    void clearBuffers();

    // The firmware update that identification leaves to offer, once the
    // link is unlocked.
    struct UpdateOffer
    {
        bool due = false;
        QString text;
        QString info;
    };

    struct Identity
    {
        QString type;
        int version = 0;
        QDateTime build;
        bool compatible = false;
    };
    static Identity unknownIdentity();
    void setIdentity(const Identity &found);

    bool connectLocked(const QString &name, bool reset, bool automatic, const QString &chosenScript,
                       UpdateOffer *offer);
    bool checkFirmware(UpdateOffer *offer);
    bool exchangeLine(const QByteArray &command, QByteArray *reply, bool updater);
    void completeConnect(const QString &name, const UpdateOffer &offer, bool up, int epoch);
    void continueConnect(const QString &name, const UpdateOffer &offer, int epoch);
    bool offerUpdate(const UpdateOffer &offer, const QString &name, int epoch);
    bool holdForWindow(const QString &name, int epoch);
    void updateWindowClosed();
    void releaseLink(const QString &name, int epoch);
    void finishConnect(const QString &name);
    void withdrawStaleQuestion();
    int dropLink();
    void announceDrop(int link, DisconnectReason reason);
    void dropAfterErrors(int epoch);
    void reconnect(int epoch);
    bool movePortBytes(int waitMs, bool *lost);
    void interruptibleSleep(int ms, bool whileIdle = false);
    bool inGuiThread() const;
    void inGui(std::function<void()> work);
    void later(std::function<void()> work);

    LinkHost *linkHost = nullptr;
    QByteArray pinName;
    mutable QMutex identityMutex;
    Identity identity;
    std::atomic<bool> commLogging { false };
    std::atomic<int> replyTimeout { 1000 };
    QString scriptPath;
    QString portName;
    std::atomic<Mode> mode { ModeSerial };
    std::atomic<int> errors { 0 };
    QByteArray rxBuffer;
    std::atomic<bool> stopRequested { false };
    std::atomic<int> rxLineCount { 0 };
    std::atomic<bool> linkUp { false };
    std::atomic<bool> callerReading { false }; // an exchange of another thread reads the port itself
    SerialPort port;

    QWaitCondition rxArrived;          // with linkMutex: a line came in or the link dropped
    QRecursiveMutex exchange;          // one transaction (or held exchange) at a time
    mutable QRecursiveMutex connectMutex; // connecting and dropping; taken after exchange
    std::atomic<int> linkEpoch { 0 };  // changes on every connect by a caller and every drop
    std::atomic<int> links { 0 };      // linkNumber()
    std::atomic<bool> dropping { false };
    std::atomic<bool> errorsPending { false }; // the 13th failure's question is on its way
    static constexpr int NoQuestion = -1;
    // linkEpoch of the link held for an update: its question is open, or the
    // firmware window it opened. Set under connectMutex; the drop clears it.
    std::atomic<int> heldLink { NoQuestion };
    // The firmware window that a "Yes" opened is open (set and cleared in
    // the GUI thread under connectMutex): every link that comes up is held.
    std::atomic<bool> updating { false };
    // GUI thread only: the update question that is open (the linkEpoch it is
    // about), a connection that waits for it to close, and the connection
    // that waits for the firmware window.
    int questionLink = NoQuestion;
    std::function<void()> waitingForQuestion;
    QString windowLinkName;
    int windowLink = NoQuestion;
    QMutex idleMutex;
    QWaitCondition idleWake;           // wakes the idle port thread and its sleeps
    mutable QMutex timingMutex;
    Timing timingValues;
    QMutex mockupMutex;
    QRandomGenerator mockupRandom { 100 };
};

// The compatibility rule of the board firmware: project "GENERIC", build number
// (hexadecimal after a two-character prefix) above 0x1044B and a build date
// ("ddd MMM d hh:mm:ss yyyy", English) not before 26 August 2024.
bool checkProjectCompatible(const QString &type, const QString &buildNumber, const QString &buildDate);
