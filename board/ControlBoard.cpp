#include "board/ControlBoard.h"
#include "board/LinkHost.h"
#include "board/LinkLog.h"
#include "board/ScriptRunner.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cctype>
#include <utility>

Q_LOGGING_CATEGORY(lcLink, "lumatrix.link")

QMutex linkMutex;

namespace {

const char *const BuildFormat = "ddd MMM d hh:mm:ss yyyy";
const int RequiredBuild = 0x1044C;
const QDate RequiredDate(2024, 8, 26);

QByteArray upToZero(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// A board that ends its lines with CR LF leaves the CR on the line's last
// value; it is no part of the value. The reply line itself keeps it.
QByteArray withoutLineEnd(QByteArray value)
{
    if (value.endsWith('\r'))
        value.chop(1);
    return value;
}

QDateTime parseBuildDate(const QString &text)
{
    return QLocale(QLocale::English).toDateTime(text.trimmed(), QString::fromLatin1(BuildFormat));
}

// Hexadecimal text with an optional "0x"; 0 when it does not read.
int readHex(QString text)
{
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))
        text = text.mid(2);
    bool ok = false;
    const int value = int(text.toUInt(&ok, 16));
    return ok ? value : 0;
}

LinkHost &defaultHost()
{
    static LinkHost host;
    return host;
}

} // namespace

bool checkProjectCompatible(const QString &type, const QString &buildNumber, const QString &buildDate)
{
    bool ok = false;
    const int number = int(buildNumber.mid(2).toUInt(&ok, 16));
    const QDate date = parseBuildDate(buildDate).date();
    qCDebug(lcLink) << "build" << buildNumber << "build_number" << number;
    qCDebug(lcLink) << "CheckProjectCompatible" << "project" << type << "build_number" << number
                    << "d(to string)" << date.toString();
    return type == QLatin1String("GENERIC") && ok && number > 0x1044B && date.isValid() && date >= RequiredDate;
}

ControlBoard::ControlBoard(LinkHost *host, QObject *parent)
    : QThread(parent), linkHost(host), identity(unknownIdentity())
{
    setObjectName(QStringLiteral("ControlBoard"));
    start(QThread::HighPriority);
}

ControlBoard::~ControlBoard()
{
    stopRequested = true;
    {
        QMutexLocker lock(&idleMutex);
        idleWake.wakeAll();
    }
    port.wakeUp();
    wait();
    port.close();
}

void ControlBoard::setHost(LinkHost *host)
{
    linkHost = host;
}

LinkHost *ControlBoard::host() const
{
    return linkHost ? linkHost : &defaultHost();
}

void ControlBoard::setTiming(const Timing &timing)
{
    QMutexLocker lock(&timingMutex);
    timingValues = timing;
}

ControlBoard::Timing ControlBoard::timing() const
{
    QMutexLocker lock(&timingMutex);
    return timingValues;
}

QString ControlBoard::currentPort() const
{
    QMutexLocker lock(&connectMutex);
    return portName;
}

bool ControlBoard::inGuiThread() const
{
    return QThread::currentThread() == thread();
}

// Runs the work in the GUI thread: at once when already there, else posted.
// The caller never waits for the GUI thread, so a worker or the port thread
// cannot deadlock against a GUI thread that waits for a transaction. Called
// only with no lock of the link held.
void ControlBoard::inGui(std::function<void()> work)
{
    if (inGuiThread())
        work();
    else
        later(std::move(work));
}

// Runs the work from the GUI thread's event loop, also when called there:
// after whatever exchange the caller is in has unwound.
void ControlBoard::later(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// --- Traffic log ---------------------------------------------------------

void ControlBoard::log(LogType type, const QString &text)
{
    static std::atomic<qint64> lastLogged { 0 };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qint64 expected = 0;
    lastLogged.compare_exchange_strong(expected, now);
    if (!commLogging)
        return;
    qint64 d = now - lastLogged.load();
    QString unit = QStringLiteral("ms");
    if (d > 1000) {
        d /= 1000;
        unit = QStringLiteral("s");
    }
    const QString clock = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    QString line;
    int level = 0;
    switch (type) {
    case LogTx:
        line = QStringLiteral("TX(%1):%2").arg(clock, text);
        level = LevelTx;
        break;
    case LogRx:
        line = QStringLiteral("RX(+%1%2):%3").arg(d).arg(unit, text);
        level = LevelRx;
        break;
    case LogInfo:
        line = QStringLiteral("INF(%1):%2").arg(clock, text);
        level = LevelInfo;
        break;
    case LogRxError:
        line = QStringLiteral("RX_ERR(+%1%2):%3").arg(d).arg(unit, text);
        level = LevelRxError;
        break;
    }
    emit signal_log(level, line);
    lastLogged = now;
}

// --- Buffers ---------------------------------------------------------------

QByteArray ControlBoard::readLine()
{
    QMutexLocker lock(&linkMutex);
    auto trimFront = [this] {
        qsizetype i = 0;
        while (i < rxBuffer.size() && (rxBuffer.at(i) == '\n' || rxBuffer.at(i) == '\r'))
            ++i;
        rxBuffer.remove(0, i);
    };
    if (rxBuffer.startsWith('\n'))
        trimFront();
    QByteArray line;
    const qsizetype end = rxBuffer.indexOf('\n');
    if (end >= 0) {
        line = rxBuffer.left(end);
        rxBuffer.remove(0, end);
        trimFront();
    }
    rxLineCount = int(rxBuffer.count('\n'));
    return line;
}

void ControlBoard::clearBuffers()
{
    QMutexLocker lock(&linkMutex);
    rxBuffer.clear();
    rxLineCount = 0;
}

// Waits for a transaction in flight, so its reply is never thrown away.
void ControlBoard::clearReceiveBuffer()
{
    QMutexLocker exchangeLocker(&exchange);
    QMutexLocker lock(&linkMutex);
    rxBuffer.clear();
    rxLineCount = 0;
}

bool ControlBoard::waitForLine(int count)
{
    QMutexLocker lock(&linkMutex);
    QDeadlineTimer deadline(qMax(0, count));
    while (rxLineCount <= 0 && !deadline.hasExpired())
        rxArrived.wait(&linkMutex, deadline);
    return rxLineCount > 0;
}

// --- Transactions ------------------------------------------------------------

bool ControlBoard::transaction(const QByteArray &command, QByteArray *reply)
{
    return exchangeLine(command, reply, false);
}

bool ControlBoard::updaterTransaction(const QByteArray &command, QByteArray *reply)
{
    return exchangeLine(command, reply, true);
}

bool ControlBoard::exchangeLine(const QByteArray &command, QByteArray *reply, bool updater)
{
    emit signal_tx();
    const auto refused = [this, updater] {
        return !linkUp || dropping || (!updater && heldLink != NoQuestion);
    };
    if (refused())
        return false; // without waiting for the lock: a reconnection may hold it
    QMutexLocker exchangeLocker(&exchange);
    if (refused())
        return false;
    log(LogTx, QString::fromLatin1(upToZero(command)));

    QByteArray answer;
    bool ok = false;
    switch (mode.load()) {
    case ModeScript:
        ok = scriptTransaction(command, &answer);
        break;
    case ModeMockup:
        answer = mockupReply(command);
        ok = true;
        break;
    case ModeSerial:
        ok = serialExchange(command, &answer);
        break;
    }
    if (ok) {
        if (reply)
            *reply = answer;
        log(LogRx, QString::fromLatin1(answer));
        return true;
    }
    log(LogRxError, QString::fromLatin1(answer));
    exchangeLocker.unlock();
    countFailure();
    return false;
}

void ControlBoard::countFailure()
{
    if (++errors <= 12)
        return;
    errors = 0;
    disconnectBoard(ReasonTooManyErrors);
}

bool ControlBoard::serialExchange(const QByteArray &command, QByteArray *reply)
{
    if (command.isEmpty())
        return false;
    QByteArray line = command;
    if (!line.endsWith('\n'))
        line += '\n';
    {
        // A late reply to an earlier command must never answer this one.
        QMutexLocker lock(&linkMutex);
        rxBuffer.clear();
        rxLineCount = 0;
    }
    // The exchange lock makes this the only writer; the line goes out from
    // the caller's thread, with no hand-over to the port thread, and the
    // caller alone reads the reply (see waitForReply).
    const bool byCaller = QThread::currentThread() != this;
    if (byCaller)
        callerReading = true;
    const auto handBack = qScopeGuard([this, byCaller] {
        if (byCaller)
            callerReading = false;
    });
    if (port.write(line) != line.size()) {
        log(LogRxError, QStringLiteral("TX: Line not sent"));
        return false;
    }
    if (!waitForReply(replyTimeout)) {
        log(LogRxError, QStringLiteral("RX: No answer"));
        return false;
    }
    QByteArray last;
    while (rxLineCount > 0)
        last = readLine();
    *reply = last;
    return !last.isEmpty() && !last.contains("err");
}

// The caller moves the reply's bytes itself, as soon as they come, rather
// than waiting to be woken by the port thread, which leaves the port alone
// meanwhile. Short waits keep a drop or a close in another thread from
// waiting on this one.
bool ControlBoard::waitForReply(int timeoutMs)
{
    QDeadlineTimer deadline(qMax(0, timeoutMs));
    bool lost = false;
    while (rxLineCount <= 0 && !lost && !deadline.hasExpired()) {
        if (QThread::currentThread() != this && (!linkUp || dropping))
            break;
        movePortBytes(int(qMin<qint64>(deadline.remainingTime(), 10)), &lost);
    }
    return rxLineCount > 0;
}

// set, get and the batched lines need not empty the receive buffer
// themselves: every serial transaction does so under the exchange lock.
bool ControlBoard::set(const QString &name, const QByteArray &value)
{
    const QString line = QStringLiteral("set %1=%2\n").arg(name, QString::fromLatin1(upToZero(value)));
    QByteArray reply;
    return transaction(line.toLatin1(), &reply);
}

bool ControlBoard::set(const QString &name, int value)
{
    return set(name, QByteArray::number(value));
}

bool ControlBoard::get(const QString &name, QByteArray *value)
{
    const QByteArray line = QStringLiteral("get %1").arg(name).toLatin1();
    QByteArray reply;
    const bool ok = transaction(line, &reply);
    QByteArray found;
    const bool parsed = parseReply(reply, name, &found);
    found = withoutLineEnd(found);
    if (value && !found.isEmpty())
        *value = found;
    return ok && parsed;
}

bool ControlBoard::get(const QString &name, int *value)
{
    QByteArray text;
    const bool ok = get(name, &text);
    if (value && !text.isEmpty())
        *value = text.toInt();
    return ok;
}

bool ControlBoard::get(const char *name, int *value)
{
    return get(QString::fromLatin1(name), value);
}

bool ControlBoard::parseReply(const QByteArray &reply, const QString &name, QByteArray *value)
{
    if (!value || reply.isEmpty())
        return false;
    const QByteArray key = name.toLatin1();
    for (const QByteArray &word : reply.split(' ')) {
        if (word.isEmpty())
            continue;
        const qsizetype eq = word.indexOf('=');
        if (eq < 0 || word.left(eq) != key)
            continue; // a bare name carries no value
        const qsizetype next = word.indexOf('=', eq + 1);
        *value = next < 0 ? word.mid(eq + 1) : word.mid(eq + 1, next - eq - 1);
        return true;
    }
    return false;
}

void ControlBoard::seedMockup()
{
    QMutexLocker lock(&mockupMutex);
    mockupRandom.seed(100);
}

QByteArray ControlBoard::mockupReply(const QByteArray &command)
{
    QByteArray text = command;
    QByteArray reply;
    if (command.contains("set")) {
        text.replace("set ", "").replace("\n", "");
        for (const QByteArray &item : text.trimmed().split(' ')) {
            const qsizetype eq = item.indexOf('=');
            reply += (eq < 0 ? item : item.left(eq)) + ":ok ";
        }
        return reply;
    }
    text.replace("get ", "").replace("\n", "");
    QMutexLocker lock(&mockupMutex);
    for (const QByteArray &name : text.trimmed().split(' ')) {
        int number = int(mockupRandom.bounded(32768));
        if (name.contains("DIO"))
            number = 0;
        else if (name.contains("AIN"))
            number %= 1023;
        reply += ' ' + name + '=' + QByteArray::number(number);
    }
    return reply.trimmed();
}

bool ControlBoard::scriptTransaction(const QByteArray &command, QByteArray *reply)
{
    QByteArray line = command;
    line.replace('\n', QByteArray());
    // The host only names the interpreter; one process per command, so
    // transactions of several threads never share one.
    QString interpreter = host()->option(QStringLiteral("python_path")).toString();
    if (interpreter.isEmpty())
        interpreter = QStringLiteral("python3");
    return ScriptRunner::run(interpreter, scriptPath, line, reply);
}

// --- Pin proxy --------------------------------------------------------------

ControlBoard *ControlBoard::selectPin(const char *name)
{
    pinName = QByteArray(name);
    return this;
}

bool ControlBoard::writeSelectedPin(int value)
{
    if (!pinName.startsWith("DIO"))
        return false;
    return set(QString::fromLatin1(pinName), value);
}

int ControlBoard::readSelectedPin()
{
    if (!pinName.startsWith("DIO"))
        return 0;
    int value = 0;
    get(QString::fromLatin1(pinName), &value);
    return value;
}

// --- Port thread --------------------------------------------------------------

void ControlBoard::interruptibleSleep(int ms, bool whileIdle)
{
    QMutexLocker lock(&idleMutex);
    // Checked under idleMutex: a link that came up just now is not slept through.
    const bool idle = mode != ModeSerial || !linkUp || dropping;
    if (!stopRequested && (!whileIdle || idle))
        idleWake.wait(&idleMutex, QDeadlineTimer(qMax(0, ms)));
}

// One pass of byte moving: waits up to waitMs for input (a queued command
// wakes it early), writes the transmit buffer and drains the input. Returns
// whether bytes were received; *lost is set when the port failed.
bool ControlBoard::movePortBytes(int waitMs, bool *lost)
{
    port.waitForReadyRead(waitMs);
    if (!linkMutex.tryLock(100))
        return false;
    if (callerReading && QThread::currentThread() == this) {
        // Another thread's exchange reads its own reply.
        linkMutex.unlock();
        return false;
    }
    // readAll gives what is waiting, 0 when nothing is, -1 when the device
    // failed or went away.
    int batches = 0;
    for (;;) {
        QByteArray bytes;
        const int n = port.readAll(&bytes);
        if (n < 0)
            *lost = true;
        if (n <= 0)
            break;
        ++batches;
        rxBuffer += bytes;
    }
    rxLineCount = int(rxBuffer.count('\n'));
    if (rxLineCount > 0)
        rxArrived.wakeAll();
    linkMutex.unlock();
    for (int i = 0; i < batches; ++i)
        emit signal_rx();
    return batches > 0;
}

void ControlBoard::run()
{
    QElapsedTimer quiet;
    quiet.start();
    bool active = false;
    while (!stopRequested) {
        if (mode != ModeSerial || !linkUp || dropping) {
            active = false;
            interruptibleSleep(500, true);
            continue;
        }
        if (!active) {
            active = true;
            quiet.restart();
        }
        if (callerReading) {
            interruptibleSleep(1);
            continue;
        }
        const int epoch = linkEpoch;
        const int interval = timing().linkCheckIntervalMs;
        const int wait = int(qBound(qint64(1), qint64(interval) - quiet.elapsed(), qint64(50)));
        bool lost = false;
        if (movePortBytes(wait, &lost))
            quiet.restart();
        if (quiet.elapsed() > interval && exchange.tryLock()) {
            // Only between transactions, so a check never eats a reply.
            if (linkUp && !dropping && epoch == linkEpoch) {
                quiet.restart();
                lost = !ping();
            }
            exchange.unlock();
        }
        // A port closed by a drop in another thread is no lost link.
        if (lost && !stopRequested && !dropping && epoch == linkEpoch)
            reconnect(epoch);
    }
}

bool ControlBoard::ping()
{
    if (mode != ModeSerial)
        return true;
    if (!port.isOpen())
        return false;
    QByteArray dropped;
    while (port.readAll(&dropped) > 0) {
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (port.write(QByteArray(1, '\x05')) != 1)
            return false;
        for (int i = 0; i < 10; ++i) {
            QByteArray byte;
            if (port.read(&byte, 1) == 1 && byte.at(0) == '\x06')
                return true;
            QThread::msleep(1);
        }
    }
    return false;
}

bool ControlBoard::reset()
{
    QMutexLocker exchangeLocker(&exchange); // not in the middle of a transaction
    log(LogInfo, QStringLiteral("Board reset"));
    if (port.write(QByteArray(1, '\x18')) != 1) {
        log(LogRxError, QStringLiteral("Board reset not sent"));
        return false;
    }
    QThread::msleep(100);
    QByteArray dropped;
    while (port.readAll(&dropped) > 0) {
    }
    return true;
}

void ControlBoard::reconnect(int epoch)
{
    QString name;
    int dropped = 0;
    {
        QMutexLocker exchangeLocker(&exchange);
        QMutexLocker connectLocker(&connectMutex);
        // Someone dropped or replaced the link meanwhile: not ours to mend.
        if (epoch != linkEpoch || !linkUp || mode != ModeSerial)
            return;
        log(LogInfo, QStringLiteral("Reconnect"));
        dropped = dropLink();
        epoch = linkEpoch;
        name = portName;
    }
    announceDrop(dropped, ReasonReconnect);
    log(LogInfo, QStringLiteral("Auto reconnecting..."));
    const Timing t = timing();
    for (int attempt = 0; attempt < t.reconnectTries && !stopRequested; ++attempt) {
        bool up = false;
        UpdateOffer offer;
        {
            QMutexLocker exchangeLocker(&exchange);
            QMutexLocker connectLocker(&connectMutex);
            if (epoch != linkEpoch)
                return;
            up = connectLocked(name, false, true, QString(), &offer);
        }
        // The board that answers now may carry another firmware: it is
        // identified as on a connect by hand, and the connection ends the
        // same way, in the GUI thread: its question first, then the link
        // is announced and the applets take up their work.
        completeConnect(name, offer, up, epoch);
        if (up)
            return;
        interruptibleSleep(t.reconnectDelayMs);
    }
    if (stopRequested || epoch != linkEpoch || linkUp)
        return;
    disconnectBoard(ReasonTooManyErrors);
}

// --- Connecting and dropping ------------------------------------------------------

// Whatever connecting asks the user (the script, the mock-up notice, the
// firmware update) is asked before the link is locked or after it is
// unlocked, and the drop of a link that is up is announced before the new
// one is made.
bool ControlBoard::connectBoard(const QString &name, bool resetBoard)
{
    QString chosenScript;
    if (name == QLatin1String("script")) {
        if (inGuiThread())
            chosenScript = host()->askScriptPath();
    } else if (name == QLatin1String("mockup") && !host()->quietMode()) {
        const QString notice = QStringLiteral("Software is in Mock-up mode. \n Communication is simulated!");
        inGui([this, notice] { host()->showMockupNotice(notice); });
    }

    UpdateOffer offer;
    bool up = false;
    int epoch = 0;
    for (;;) {
        QMutexLocker exchangeLocker(&exchange);
        QMutexLocker connectLocker(&connectMutex);
        ++linkEpoch; // stops an automatic reconnection still under way
        if (!linkUp) {
            up = connectLocked(name, resetBoard, false, chosenScript, &offer);
            epoch = linkEpoch;
            break;
        }
        // A new port replaces the link: the old one is dropped properly first.
        log(LogInfo, QStringLiteral("Disconnect by user"));
        const int dropped = dropLink();
        connectLocker.unlock();
        exchangeLocker.unlock();
        announceDrop(dropped, ReasonByUser);
    }
    completeConnect(name, offer, up, epoch);
    // In the GUI thread the question has been answered by now; a link
    // dropped meanwhile is no success to report.
    return up && linkUp && epoch == linkEpoch;
}

// Connects with exchange and connectMutex held. A serial link is identified
// on every connection, the automatic reconnection's included: the port
// thread carries the bytes of its own transactions, and the update offer,
// which needs the user, is left to the caller.
bool ControlBoard::connectLocked(const QString &name, bool resetBoard, bool automatic, const QString &chosenScript,
                                 UpdateOffer *offer)
{
    if (name == QLatin1String("mockup")) {
        mode = ModeMockup;
        seedMockup();
        portName = name;
        linkUp = true;
        ++links;
        if (updating)
            heldLink = int(linkEpoch);
        clearBuffers();
        return true;
    }
    if (name == QLatin1String("script")) {
        mode = ModeScript;
        const QString chosen = automatic ? scriptPath : chosenScript;
        const bool ok = !chosen.isEmpty() && QFileInfo(chosen).isFile();
        if (ok) {
            scriptPath = chosen;
            portName = name;
            linkUp = true;
            ++links;
            if (updating)
                heldLink = int(linkEpoch);
        }
        clearBuffers();
        return ok;
    }

    mode = ModeSerial;
    if (name.isEmpty() || !port.open(name)) {
        clearBuffers();
        return false;
    }
    if (!ping()) {
        // No board behind the port: nothing to identify, nothing to offer.
        port.close();
        clearBuffers();
        return false;
    }
    if (resetBoard)
        reset();
    portName = name;
    const int epoch = linkEpoch;
    linkUp = true;
    ++links;
    {
        QMutexLocker lock(&idleMutex);
        idleWake.wakeAll(); // start moving bytes now, not after the idle sleep
    }
    clearBuffers();
    checkFirmware(offer);
    clearBuffers();
    if (!linkUp || epoch != linkEpoch)
        return false;
    // Until the user has answered the update question, and while the
    // firmware window is open, the link carries nothing but the updater's
    // lines: a board called incompatible is not driven before the update.
    if ((offer && offer->due) || updating)
        heldLink = epoch;
    return true;
}

// The end of every connection, in the GUI thread (posted there from any
// other): the update question that identification left comes first, and
// the link is announced (signal_connected, on which the applets resume) only
// once it is answered, after "Yes" only once the firmware window has closed,
// and only while that link is still up. Until then the link is held: it
// carries no transaction but the updater's, so nothing reaches the board
// before the answer, and an update goes before anything else. A link that
// did not come up, or went down meanwhile, is neither asked about nor
// announced.
void ControlBoard::completeConnect(const QString &name, const UpdateOffer &offer, bool up, int epoch)
{
    if (!up)
        return;
    inGui([this, name, offer, epoch] {
        if (questionLink != NoQuestion) {
            // The open question is about a link that has gone (its drop
            // withdraws it): this one goes on once that box has closed, so
            // that one question is open at a time.
            waitingForQuestion = [this, name, offer, epoch] { continueConnect(name, offer, epoch); };
            return;
        }
        continueConnect(name, offer, epoch);
    });
}

// In the GUI thread, with no question open.
void ControlBoard::continueConnect(const QString &name, const UpdateOffer &offer, int epoch)
{
    if (!linkUp || epoch != linkEpoch)
        return;
    if (updating) {
        // The firmware window is open: the board it restarted, or another
        // one, is held until it closes, and asked nothing more.
        if (holdForWindow(name, epoch) && offer.due)
            emit signal_log(LevelMessage, QStringLiteral("Incompatible version of CVMCU FW detected"));
        return;
    }
    if (offer.due && offerUpdate(offer, name, epoch))
        return;
    releaseLink(name, epoch);
}

// In the GUI thread. The answer applies to the link it was asked about and
// to nothing once that link has gone (the box was withdrawn). The question's
// text goes to the log after the answer, then the verdict. True when the
// link waits for the firmware window that a "Yes" opened.
bool ControlBoard::offerUpdate(const UpdateOffer &offer, const QString &name, int epoch)
{
    questionLink = epoch;
    const bool update = host()->askFirmwareUpdate(offer.text, offer.info);
    questionLink = NoQuestion;
    if (waitingForQuestion)
        later(std::exchange(waitingForQuestion, {}));
    if (!linkUp || epoch != linkEpoch) {
        // Written whether or not the traffic is logged, as the question's
        // other lines are: the user saw a box close without an answer.
        emit signal_log(LevelMessage, QStringLiteral("Firmware question withdrawn: its link went down"));
        return true;
    }
    emit signal_log(LevelMessage, offer.text);
    const bool waits = update && holdForWindow(name, epoch);
    if (waits) {
        // The window reports its close once; the link it finds up then is
        // announced. A window that never shows reports at once.
        const QPointer<ControlBoard> self(this);
        host()->updateFirmware([self] {
            if (self)
                self->updateWindowClosed();
        });
    }
    emit signal_log(LevelMessage, QStringLiteral("Incompatible version of CVMCU FW detected"));
    return waits;
}

// In the GUI thread: the link stays held while the firmware window is open,
// and is the one announced when it closes. False when it has gone already.
bool ControlBoard::holdForWindow(const QString &name, int epoch)
{
    QMutexLocker connectLocker(&connectMutex);
    if (!linkUp || epoch != linkEpoch)
        return false;
    updating = true; // every link that comes up from now on is held
    heldLink = epoch;
    windowLinkName = name;
    windowLink = epoch;
    return true;
}

// In the GUI thread, when the firmware window has closed: the link that
// waited for it is announced, if it is still up; a link whose connection
// has not reached the GUI thread yet is announced by it.
void ControlBoard::updateWindowClosed()
{
    QString name;
    int epoch = NoQuestion;
    {
        QMutexLocker connectLocker(&connectMutex);
        updating = false;
        name = std::exchange(windowLinkName, QString());
        epoch = std::exchange(windowLink, NoQuestion);
    }
    if (epoch != NoQuestion)
        releaseLink(name, epoch);
}

// In the GUI thread: the link carries every transaction again and is
// announced, while it is the link that is up.
void ControlBoard::releaseLink(const QString &name, int epoch)
{
    {
        QMutexLocker connectLocker(&connectMutex);
        if (!linkUp || epoch != linkEpoch)
            return;
        heldLink = NoQuestion;
    }
    finishConnect(name);
}

// In the GUI thread, after a drop: an update question about a link that has
// gone is closed, so that it never stays open over the next one.
void ControlBoard::withdrawStaleQuestion()
{
    if (questionLink != NoQuestion && questionLink != linkEpoch)
        host()->withdrawFirmwareQuestion();
}

void ControlBoard::finishConnect(const QString &name)
{
    log(LogInfo, QStringLiteral("Connected to ") + name);
    emit signal_connected();
}

// The drop itself, with exchange and connectMutex held; the caller announces
// it (announceDrop) once it has given both back. Returns the dropped link's
// number.
int ControlBoard::dropLink()
{
    dropping = true;
    if (mode == ModeSerial)
        port.close(); // waits until no read or write is in flight
    {
        QMutexLocker lock(&linkMutex);
        rxBuffer.clear();
        rxLineCount = 0;
        rxArrived.wakeAll();
    }
    ++linkEpoch;
    heldLink = NoQuestion;
    linkUp = false;
    dropping = false;
    return links;
}

// With no lock of the link held: receivers may suspend applets and wait for
// their workers, which may be waiting for the link.
void ControlBoard::announceDrop(int link, DisconnectReason reason)
{
    emit signal_disconnected(link, reason);
    inGui([this] { withdrawStaleQuestion(); });
}

void ControlBoard::disconnectBoard(DisconnectReason reason)
{
    switch (reason) {
    case ReasonByUser:
    case ReasonReconnect: {
        int dropped = 0;
        {
            QMutexLocker exchangeLocker(&exchange);
            QMutexLocker connectLocker(&connectMutex);
            log(LogInfo, reason == ReasonByUser ? QStringLiteral("Disconnect by user") : QStringLiteral("Reconnect"));
            dropped = dropLink();
        }
        announceDrop(dropped, reason);
        return;
    }
    case ReasonTooManyErrors:
        dropAfterErrors(linkEpoch);
        return;
    }
}

// The 13th failure arises inside a transaction, often while its caller holds
// the exchange lock around a whole exchange. The question (or, in quiet mode,
// the drop) therefore waits for the GUI thread's event loop; the answer then
// applies to the link the question was about, and to nothing when the link
// was dropped or replaced meanwhile. One question at a time: failures while
// it is on its way or open ask nothing more.
void ControlBoard::dropAfterErrors(int epoch)
{
    if (errorsPending.exchange(true))
        return;
    later([this, epoch] {
        const auto asked = qScopeGuard([this] { errorsPending = false; });
        if (epoch != linkEpoch)
            return;
        const bool quiet = host()->quietMode();
        if (!quiet && host()->askContinueAfterErrors())
            return;
        int dropped = 0;
        {
            QMutexLocker exchangeLocker(&exchange);
            QMutexLocker connectLocker(&connectMutex);
            if (epoch != linkEpoch)
                return;
            if (quiet)
                log(LogRxError, QStringLiteral("Disconnect due to errors"));
            else
                log(LogInfo, QStringLiteral("Disconnect by user"));
            dropped = dropLink();
        }
        announceDrop(dropped, ReasonTooManyErrors);
    });
}

// --- Identification ---------------------------------------------------------------

int ControlBoard::firmwareVersion() const
{
    QMutexLocker lock(&identityMutex);
    return identity.version;
}

QString ControlBoard::firmwareBuild(const QString &format) const
{
    return firmwareBuildDate().toString(format);
}

QDateTime ControlBoard::firmwareBuildDate() const
{
    QMutexLocker lock(&identityMutex);
    return identity.build;
}

QString ControlBoard::boardType() const
{
    QMutexLocker lock(&identityMutex);
    return identity.type;
}

bool ControlBoard::isFirmwareCompatible() const
{
    QMutexLocker lock(&identityMutex);
    return identity.compatible;
}

// What the fields hold before an identification has read anything.
ControlBoard::Identity ControlBoard::unknownIdentity()
{
    return { QStringLiteral("UNKNOWN"), 0, parseBuildDate(QStringLiteral("Mon Jan 1 01:01:01 1900")), false };
}

void ControlBoard::setIdentity(const Identity &found)
{
    QMutexLocker lock(&identityMutex);
    identity = found;
}

// The identification, with the link locked: an update offer is left to the
// caller, which makes it once the link is unlocked.
bool ControlBoard::checkFirmware(UpdateOffer *offer)
{
    Identity found = unknownIdentity();
    setIdentity(found);

    QByteArray reply;
    transaction("*IDN?", &reply);
    reply.clear();
    const bool ok = transaction("*IDN?", &reply);
    const QString line = QString::fromLatin1(reply);
    qCDebug(lcLink) << "IDN (Version check):" << ok << "idn:" << line;

    static const QRegularExpression form2(QStringLiteral("Corvane Devices,(\\w+),(\\w+),([\\d\\.]+)\\s*(\\[V2\\])*"));
    static const QRegularExpression form1(QStringLiteral("Corvane Devices,(\\w+),(\\w+),(.*)"));
    QRegularExpressionMatch match = form2.match(line);
    if (match.hasMatch()) {
        qCDebug(lcLink) << "IDN format v2";
    } else {
        match = form1.match(line);
        if (match.hasMatch())
            qCDebug(lcLink) << "IDN format v1";
    }
    if (!match.hasMatch()) {
        qCDebug(lcLink) << "error reading IDN";
        emit signal_log(LevelMessage, QStringLiteral("Error reading IDN"));
    } else {
        const bool compatible = checkProjectCompatible(match.captured(1), match.captured(2), match.captured(3));
        qCDebug(lcLink) << (compatible ? "Compatible" : "Not compatible");
        found.type = match.captured(1);
        found.version = readHex(match.captured(2));
        found.build = parseBuildDate(match.captured(3));
        found.compatible = compatible;
        setIdentity(found);
        if (compatible)
            return ok;
    }

    if (!host()->option(QStringLiteral("ignore_version")).toBool()) {
        const QString text = QStringLiteral("CVMCU FW version not compatible!");
        const QString info = QStringLiteral(
            "Current version of Firmware might not be compatible with this Control Software.\n"
            "\t\tRequired \t\tCurrent\n\tType:\t%1\t\t\t%2\n\tVer.:\t0x%3\t\t0x%4\n\tBuild:\t%5\t\t%6\n\n"
            "You may continue to use this SW or perform update.\nDo you want to update CVMCU Firmware now?")
            .arg(QStringLiteral("GENERIC"), found.type)
            .arg(RequiredBuild, 8, 16, QLatin1Char('0'))
            .arg(uint(found.version), 8, 16, QLatin1Char('0'))
            .arg(RequiredDate.toString(Qt::TextDate), found.build.date().toString(Qt::TextDate));
        if (offer) {
            *offer = { true, text, info };
            return ok;
        }
    }
    emit signal_log(LevelMessage, QStringLiteral("Incompatible version of CVMCU FW detected"));
    return ok;
}

QString ControlBoard::readIDN()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        clearReceiveBuffer();
        QByteArray reply;
        if (transaction("\n*IDN?\n", &reply))
            return QString::fromLatin1(reply);
        qCDebug(lcLink) << "**************************MISS" << reply;
    }
    return {};
}

// --- Port list ----------------------------------------------------------------

void ControlBoard::availablePorts(QStringList *ports)
{
    if (!ports)
        return;
    SerialPort::enumeratePorts(ports);
    ports->append(QStringLiteral("mockup"));
    ports->append(QStringLiteral("script"));
}

void ControlBoard::detectBoards(const QStringList &ports, QStringList *found)
{
    if (!found)
        return;
    QMutexLocker exchangeLocker(&exchange);
    QMutexLocker connectLocker(&connectMutex);
    if (linkUp)
        return;
    for (const QString &name : ports) {
        if (name == QLatin1String("script") || name == QLatin1String("mockup")) {
            found->append(name);
            continue;
        }
        if (!port.open(name))
            continue;
        mode = ModeSerial;
        if (ping())
            found->append(name);
        port.close();
    }
}

// --- Batched variables and DIO sequences ----------------------------------------

namespace {

// Pin items collected over several calls; one line each for the program.
QByteArray pinLine;
QByteArray directionLine;

QByteArray hexDigitsOnly(const QByteArray &text)
{
    QByteArray digits;
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits.append(c);
    }
    return digits;
}

QByteArray decodeHex(const QByteArray &text)
{
    return QByteArray::fromHex(hexDigitsOnly(text));
}

// The value of "NAME=value" when the reply has that form, else the reply.
QByteArray replyValue(const QByteArray &reply, const QString &name)
{
    QByteArray value;
    return ControlBoard::parseReply(reply, name, &value) ? value : reply;
}

bool addPinItem(QByteArray *line, const QByteArray &item)
{
    if (!line->startsWith("set"))
        line->prepend("set ");
    line->append(item);
    return true;
}

} // namespace

bool ControlBoard::setVariables(const QList<Variable *> &variables)
{
    if (variables.isEmpty())
        return false;
    QByteArray line = "set ";
    for (const Variable *v : variables) {
        const QByteArray name = v->name().toLatin1();
        switch (v->type()) {
        case Variable::Integer:
            line += name + '=' + QByteArray::number(qint64(v->value())) + ' ';
            break;
        case Variable::Real:
            line += name + '=' + QString::asprintf("%g", v->value()).toLatin1() + ' ';
            break;
        case Variable::String:
            line += name + '=' + upToZero(v->text()) + ' ';
            break;
        default:
            break;
        }
    }
    QByteArray reply;
    if (!transaction(line, &reply))
        return false;
    for (const Variable *v : variables) {
        if (!reply.contains(v->name().toLatin1()))
            return false;
    }
    return true;
}

// A name the reply does not carry, or a number that does not read, leaves
// that Variable as it was and makes the result false.
bool ControlBoard::getVariables(QList<Variable *> *variables)
{
    if (!variables || variables->isEmpty())
        return false;
    QByteArray line = "get ";
    for (const Variable *v : *variables)
        line += v->name().toLatin1() + ' ';
    QByteArray reply;
    if (!transaction(line, &reply))
        return false;
    bool result = true;
    for (Variable *v : *variables) {
        QByteArray text;
        if (!parseReply(reply, v->name(), &text)) {
            result = false;
            continue;
        }
        text = withoutLineEnd(text);
        bool ok = true;
        switch (v->type()) {
        case Variable::Integer: {
            const int number = text.toInt(&ok);
            if (ok)
                v->setValue(number);
            break;
        }
        case Variable::Real: {
            const double number = text.toDouble(&ok);
            if (ok)
                v->setValue(number);
            break;
        }
        case Variable::String:
            v->setValue(text);
            break;
        default:
            break;
        }
        result = result && ok;
    }
    return result;
}

bool ControlBoard::setPin(const char *pin, unsigned int value, bool send)
{
    addPinItem(&pinLine, QByteArray(pin) + '=' + QByteArray::number(value) + ' ');
    if (!send)
        return false;
    const QByteArray line = pinLine;
    pinLine.clear();
    return transaction(line);
}

bool ControlBoard::setPinDirection(const char *pin, unsigned int value, bool send)
{
    addPinItem(&directionLine, QByteArray(pin) + "DIR=" + QByteArray::number(value) + ' ');
    if (!send)
        return false;
    const QByteArray line = directionLine;
    directionLine.clear();
    return transaction(line);
}

bool ControlBoard::setDioSeq1(const char *a, const char *b, const char *c, int d, int e, int f, const QByteArray &data)
{
    const QByteArray line = "set DIOSEQ1=" + QString::asprintf("%s,%s,%s,%1d,%04d,%04d,", a, b, c, d, e, f).toLatin1()
        + data.toHex();
    return transaction(line);
}

bool ControlBoard::getDioSeq1(QByteArray *data)
{
    QByteArray reply;
    const bool ok = transaction("get DIOSEQ1", &reply);
    if (ok && data)
        *data = decodeHex(replyValue(reply, QStringLiteral("DIOSEQ1")));
    return ok;
}

bool ControlBoard::setDioSeq2(const char *a, int b, int c, int d)
{
    return transaction("set DIOSEQ2=" + QString::asprintf("%s,%04d,%1d,%02d", a, b, c, d).toLatin1());
}

bool ControlBoard::setDioSeq2Pattern(const char *name, int count, unsigned int value, const char *unit)
{
    QByteArray line = "set DIOSEQ2=" + QByteArray(name) + (qstrcmp(unit, "ms") == 0 ? ",1," : ",0,");
    const QByteArray item = QString::asprintf("%2x", value).toLatin1();
    for (int i = 0; i < count; ++i)
        line += item;
    return transaction(line);
}

bool ControlBoard::dioSeq52(int, const char *a, int b, int c, QByteArray *reply)
{
    QMutexLocker exchangeLocker(&exchange);
    const bool sent = transaction("set DIOSEQ52=" + QString::asprintf("%s,%04d,%04d", a, b, c).toLatin1());
    QByteArray answer;
    const bool read = transaction("get DIOSEQ52", &answer);
    if (read && reply)
        *reply = answer;
    return sent && read;
}

bool ControlBoard::dioSeq6(const char *a, const char *b, const char *c, char seqMode, Register *reg)
{
    if (!reg)
        return false;
    QMutexLocker exchangeLocker(&exchange);
    const QByteArray line = seqMode == 'r'
        ? QString::asprintf("set DIOSEQ6=%s,%s,%s,%04d,read", a, b, c, reg->size()).toLatin1()
        : QString::asprintf("set DIOSEQ6=%s,%s,%s,%04d,", a, b, c, reg->size()).toLatin1()
            + reg->toHex(true, false).toLatin1();
    transaction(line);
    QByteArray reply;
    if (!transaction("get DIOSEQ6", &reply))
        return false;
    const QByteArray hex = hexDigitsOnly(replyValue(reply, QStringLiteral("DIOSEQ6")));
    if (hex.isEmpty())
        return false; // nothing that reads as data: the register keeps its bits
    reg->setHex(QString::fromLatin1(hex), -1, 1, false);
    return true;
}

bool ControlBoard::dioSeq9(const char *a, const char *b, int c, int d, int n, QList<int> *values)
{
    QMutexLocker exchangeLocker(&exchange);
    set(QStringLiteral("DIOSEQ9"), QString::asprintf("%s,%s,%02d,%02d,%04d", a, b, c, d, n).toLatin1());
    QByteArray value;
    const bool ok = get(QStringLiteral("DIOSEQ9"), &value);
    const QByteArray bytes = decodeHex(value);
    if (ok && values && bytes.size() == n) {
        for (const char byte : bytes)
            values->append(int(qint8(byte)));
    }
    return ok;
}

bool ControlBoard::dioSeq(int n, const QByteArray &data, int timeoutMs, QByteArray *reply)
{
    QMutexLocker exchangeLocker(&exchange);
    replyTimeout = timeoutMs;
    const QString name = QStringLiteral("DIOSEQ%1").arg(n);
    if (!set(name, data))
        return false;
    if (!reply)
        return true;
    QByteArray value;
    if (!get(name, &value))
        return false;
    *reply = decodeHex(value);
    return true;
}
