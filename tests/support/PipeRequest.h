#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QString>

// One batch over the program's pipe, as a script client sends it; the reply
// is everything until the server closes the connection. The event loop keeps
// running meanwhile, so the program under test in this process answers.
// Tests that include this link Qt Network (through lumatrix_app).
inline QByteArray pipeRequest(const QByteArray &batch,
                              const QString &name = QStringLiteral("Lumatrix"))
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(2000))
        return "no connection";
    socket.write(batch);
    socket.flush();
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() != QLocalSocket::UnconnectedState && clock.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        reply += socket.readAll();
    }
    return reply + socket.readAll();
}
