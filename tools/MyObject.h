#pragma once

#include <QObject>
#include <QPointer>

class QRecursiveMutex;
class QTimer;
class SpiWordTransfer;

// The periodic register reader: once a second it reads register 0x11 of the
// chip on SPI channel 5 and drops the reply. It lives in a thread of its own
// ("My Thread"); start() and stop() run there when the thread starts and
// ends, so the timer and every read belong to that thread.
//
// Each read is one word exchange of the transfer handed in by the applet
// that owns the reader (its chip link), which holds the link's exchange
// lock, so it never interleaves with a transfer of the GUI thread. It
// touches no widget: whoever follows the link refreshes its own controls
// through the GUI thread.
//
// A read waits for the link only while its thread is wanted: when the
// thread is asked to stop (QThread::requestInterruption) or the link stays
// busy for a whole period, the read gives up and fails, so stopping the
// reader never waits on whoever holds the link.
class MyObject : public QObject
{
    Q_OBJECT

public:
    static constexpr int Period = 1000; // ms
    static constexpr uint Address = 0x11;
    static constexpr int Channel = 5;
    static constexpr int LinkPollMs = 10; // steps of the wait for the link

    explicit MyObject(QObject *parent = nullptr);
    ~MyObject() override;

    // One read of a register (address cut to 5 bits) on channel 5; the whole
    // reply word into value on success, value untouched otherwise.
    bool readRegister(uint address, uint &value);

    // The road of the reads, set before the thread starts; without one
    // every read fails.
    void setWordTransfer(SpiWordTransfer *transfer);

public slots:
    void readFc();
    void start();
    void stop();

private:
    bool takeLink(QRecursiveMutex &link);

    QTimer *timer = nullptr;
    SpiWordTransfer *transfer = nullptr;
};
