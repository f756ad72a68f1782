/*
 * Each step of a run, from start through bounded wait to exit code, can leave a message in one
 * local string, and that string alone decides the log line, the error text and the return value.
 */
#include "board/ScriptRunner.h"
#include "board/LinkLog.h"

#include <QProcess>

bool ScriptRunner::run(const QString &program, const QString &script, const QByteArray &command,
                       QByteArray *output, int timeoutMs, QString *error)
{
    // A process argument ends at its first NUL byte, so the command is cut there: "ab\0cd" goes
    // out as "ab".
    const qsizetype zero = command.indexOf('\0');
    const QByteArray text = zero < 0 ? command : command.left(zero);

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, { script, QString::fromLatin1(text) }, QIODevice::ReadWrite);
    QString failure;
    if (!process.waitForStarted(timeoutMs)) {
        failure = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
    } else {
        // The script sees end of file on its standard input, so one that reads it does not sit
        // there until the timeout.
        process.closeWriteChannel();
        if (!process.waitForFinished(timeoutMs)) {
            failure = QStringLiteral("script timed out after %1 ms").arg(timeoutMs);
            process.kill();
            // Reaps the killed process, which can add up to a second to the call.
            process.waitForFinished(1000);
        } else if (process.exitStatus() != QProcess::NormalExit) {
            failure = QStringLiteral("script crashed");
        } else if (process.exitCode() != 0) {
            failure = QStringLiteral("script exited with code %1").arg(process.exitCode());
        }
    }
    if (output) {
        QByteArray out = process.readAllStandardOutput();
        out.replace('\n', QByteArray()).replace('\r', QByteArray());
        *output = out;
    }
    if (!failure.isEmpty())
        qCWarning(lcLink).noquote() << failure;
    // On success this clears the caller's string, so an old message never survives.
    if (error)
        *error = failure;
    return failure.isEmpty();
}
