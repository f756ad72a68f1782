/*
 * Keeps a timer-driven register read going on a worker thread. make() wires the thread's started
 * and finished signals to the worker's start() and stop(), so the timer is created and deleted in
 * the thread that runs it. Each timeout goes through readFc() to readRegister(), which builds the
 * command word, gets the link's lock from takeLink() and exchanges one word.
 * PeriodicReaderThread::stop() interrupts, quits and joins the thread.
 */
#include "chips/common/PeriodicRegisterReader.h"

#include "chips/common/ChipLog.h"
#include "link/SpiWordTransfer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <bit>

PeriodicRegisterReader::PeriodicRegisterReader(QObject *parent)
    : QObject(parent)
{
}

PeriodicRegisterReader::~PeriodicRegisterReader()
{
    // stop() leaves null here, so this deletes something only when the timer was never stopped.
    delete timer;
}

void PeriodicRegisterReader::setWordTransfer(SpiWordTransfer *road)
{
    transfer = road;
}

bool PeriodicRegisterReader::readRegister(uint address, uint &value)
{
    quint16 word = quint16((address & 0x1F) << 10);
    qCDebug(lcChip).noquote() << word;
    // Bit 9 makes the number of set bits odd: address 0x11 gives 0x4400 with two bits set, so the
    // word sent is 0x4600.
    if (std::popcount(uint(word)) % 2 == 0)
        word |= 1u << 9;
    qCDebug(lcChip).noquote() << "Writting value" << QString::number(word, 16) << "for reading from register"
                              << QString::number(address, 16);
    SpiWordTransfer *road = transfer;
    if (!road)
        return false;
    QRecursiveMutex &link = road->transferLock();
    if (!takeLink(link)) {
        qCDebug(lcChip) << "Periodic read given up: the link stayed busy";
        return false;
    }
    quint16 reply = 0;
    const bool ok = road->transferWord(Channel, word, &reply);
    link.unlock();
    if (!ok)
        return false;
    value = reply;
    return true;
}

// True means the caller holds the lock and must unlock it. Short tries stand in for one long wait
// because a blocked tryLock does not notice an interruption request.
bool PeriodicRegisterReader::takeLink(QRecursiveMutex &link)
{
    QThread *self = QThread::currentThread();
    QDeadlineTimer patience(Period);
    while (!self->isInterruptionRequested()) {
        if (link.tryLock(LinkPollMs))
            return true;
        if (patience.hasExpired())
            return false;
    }
    return false;
}

// The outcome is ignored: after a failed read the next timeout simply tries again.
void PeriodicRegisterReader::readFc()
{
    uint value = 0;
    readRegister(Address, value);
}

void PeriodicRegisterReader::start()
{
    // A second start (the thread restarted) keeps one timer.
    delete timer;
    timer = new QTimer;
    connect(timer, &QTimer::timeout, this, &PeriodicRegisterReader::readFc);
    timer->start(Period);
}

void PeriodicRegisterReader::stop()
{
    if (!timer)
        return;
    timer->stop();
    delete timer;
    timer = nullptr;
}

// --- the reader's thread ------------------------------------------------------

PeriodicReaderThread::~PeriodicReaderThread()
{
    // The thread must have ended before the worker is deleted from this one.
    stop();
    delete worker;
    delete workerThread;
}

void PeriodicReaderThread::make(SpiWordTransfer *transfer)
{
    if (worker)
        return;
    // No parent, since Qt refuses to move an object that has one to another thread.
    worker = new PeriodicRegisterReader;
    worker->setWordTransfer(transfer);
    workerThread = new QThread;
    QThread::currentThread()->setObjectName(QStringLiteral("Main Thread"));
    workerThread->setObjectName(QStringLiteral("My Thread"));
    QObject::connect(workerThread, &QThread::started, worker, &PeriodicRegisterReader::start);
    QObject::connect(workerThread, &QThread::finished, worker, &PeriodicRegisterReader::stop);
    worker->moveToThread(workerThread);
    // The reads end with the event loop, before anything is deleted.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, workerThread, [this] { stop(); });
}

void PeriodicReaderThread::setWordTransfer(SpiWordTransfer *transfer)
{
    if (worker)
        worker->setWordTransfer(transfer);
}

bool PeriodicReaderThread::running() const
{
    return workerThread && workerThread->isRunning();
}

void PeriodicReaderThread::start()
{
    if (workerThread && !workerThread->isRunning())
        workerThread->start(QThread::InheritPriority);
}

void PeriodicReaderThread::stop()
{
    if (!workerThread || !workerThread->isRunning())
        return;
    // Interruption comes before quit(): the event loop can end only after a running read returns,
    // and a read waiting for the link sees the request within one poll step.
    workerThread->requestInterruption();
    workerThread->quit();
    workerThread->wait();
}
