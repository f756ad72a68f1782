/*
 * Reads a chip register on a repeating timer and drops the value. start makes the timer, each tick
 * runs readFc, and readRegister builds the command word and exchanges it under the lock that
 * takeLink obtains. stop must run in the thread that ran start, because a QTimer can only be
 * stopped from its own thread.
 */
#include "tools/MyObject.h"

#include "link/SpiWordTransfer.h"
#include "tools/BoardPageLog.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <bit>

MyObject::MyObject(QObject *parent)
    : QObject(parent)
{
}

MyObject::~MyObject()
{
    delete timer;
}

void MyObject::setWordTransfer(SpiWordTransfer *road)
{
    transfer = road;
}

bool MyObject::readRegister(uint address, uint &value)
{
    quint16 word = quint16((address & 0x1F) << 10);
    qCDebug(lcBoardPage).noquote() << word;
    // Bit 9 makes the count of ones odd: address 0x11 gives 0x4400 with two ones, so 0x4600 is
    // sent.
    if (std::popcount(uint(word)) % 2 == 0)
        word |= 1u << 9;
    qCDebug(lcBoardPage).noquote() << "Writting value" << QString::number(word, 16) << "for reading from register"
                                   << QString::number(address, 16);
    SpiWordTransfer *road = transfer;
    if (!road)
        return false;
    QRecursiveMutex &link = road->transferLock();
    if (!takeLink(link)) {
        qCDebug(lcBoardPage) << "Periodic read given up: the link stayed busy";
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

bool MyObject::takeLink(QRecursiveMutex &link)
{
    QThread *self = QThread::currentThread();
    QDeadlineTimer patience(Period);
    while (!self->isInterruptionRequested()) {
        // Waiting in short steps lets an interruption request be noticed within about LinkPollMs.
        if (link.tryLock(LinkPollMs))
            return true;
        if (patience.hasExpired())
            return false;
    }
    return false;
}

void MyObject::readFc()
{
    uint value = 0;
    readRegister(Address, value);
}

void MyObject::start()
{
    // A second start (the thread restarted) keeps one timer.
    delete timer;
    timer = new QTimer;
    connect(timer, &QTimer::timeout, this, &MyObject::readFc);
    timer->start(Period);
}

void MyObject::stop()
{
    if (!timer)
        return;
    timer->stop();
    delete timer;
    timer = nullptr;
}
