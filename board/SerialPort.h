#pragma once

#include <QByteArray>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

// A serial device opened raw (8N1) over POSIX termios. Works on real serial
// ports and on pseudo-terminals. Reads and writes wait with poll(): a read of n
// bytes gives up after n + 10 ms, a write of n bytes after n + 10 ms.
//
// Any thread may read or write; close() waits until no read, write or wait is
// in flight on the descriptor, so a descriptor is never closed (and its number
// reused) under a call that still uses it.
class SerialPort
{
public:
    SerialPort();
    SerialPort(const QString &path, int rate);
    ~SerialPort();

    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    bool open(const QString &path);
    bool close();
    bool isOpen() const;

    int write(const QByteArray &data, int unused = 0);
    int read(QByteArray *data, int count);
    int readAll(QByteArray *data);
    int bytesAvailable();
    bool flush();

    // Waits up to timeoutMs until bytes can be read. Returns early (false) when
    // wakeUp() is called from another thread or the port is closed.
    bool waitForReadyRead(int timeoutMs);
    void wakeUp();

    bool setBaudRate(int rate, int setting1 = 0, int setting2 = 0);
    int baudRate() const { return rate; }
    QString devicePath() const;
    void setDevicePath(const QString &path);

    // Serial devices present on this machine: /dev/ttyS* that have hardware
    // behind them, then /dev/ttyUSB*, then /dev/ttyACM*.
    static int enumeratePorts(QStringList *ports);

    static constexpr int ReadChunk = 2048;

private:
    void drainWake();

    mutable QReadWriteLock fdLock; // read side: calls using fd; write side: open/close
    int fd = -1;
    int wakeFd = -1;
    int rate = 115200;
    int lineSetting1 = 0;
    int lineSetting2 = 0;
    QString path;
};
