#pragma once

#include <QObject>
#include <QPointer>

class QRecursiveMutex;
class QThread;
class QTimer;
class SpiWordTransfer;

// The periodic register reader: once a second it reads register 0x11 of the
// chip on SPI channel 5 and drops the reply. It lives in a thread of its own
// ("My Thread", see PeriodicReaderThread); start() and stop() run there when
// the thread starts and ends, so the timer and every read belong to that
// thread.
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
class PeriodicRegisterReader : public QObject
{
    Q_OBJECT

public:
    static constexpr int Period = 1000; // ms
    static constexpr uint Address = 0x11;
    static constexpr int Channel = 5;
    static constexpr int LinkPollMs = 10; // steps of the wait for the link

    explicit PeriodicRegisterReader(QObject *parent = nullptr);
    ~PeriodicRegisterReader() override;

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

// The reader and its thread ("My Thread"), as an applet owns them: made once
// by make(), started and stopped as often as the applet wants, stopped when
// the application is about to quit and at destruction. Used from the GUI
// thread only.
class PeriodicReaderThread
{
public:
    PeriodicReaderThread() = default;
    ~PeriodicReaderThread();
    PeriodicReaderThread(const PeriodicReaderThread &) = delete;
    PeriodicReaderThread &operator=(const PeriodicReaderThread &) = delete;

    // Makes the reader and its thread (once; later calls do nothing).
    void make(SpiWordTransfer *transfer);
    // The road of the reads (set before the thread starts).
    void setWordTransfer(SpiWordTransfer *transfer);

    void start();
    // Asks the reader to stop and waits for it; a read that waits for the
    // link gives up, so this never waits on whoever holds the link.
    void stop();
    bool running() const;

    PeriodicRegisterReader *reader() const { return worker; }
    QThread *thread() const { return workerThread; }

private:
    PeriodicRegisterReader *worker = nullptr;
    QThread *workerThread = nullptr;
};
