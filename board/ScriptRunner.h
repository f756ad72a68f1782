#pragma once

#include <QByteArray>
#include <QString>

// Runs one interpreter process for one board command in the calling thread:
// program <script> <command>, started with an argument list (no shell), so the
// command text never changes what runs. The process is killed when the time
// runs out.
class ScriptRunner
{
public:
    static constexpr int DefaultTimeoutMs = 30000;

    // True when the program started, ended within timeoutMs and exited with
    // code 0. The output (standard output, line feeds and carriage returns
    // removed) is stored also on failure, as far as it was read.
    static bool run(const QString &program, const QString &script, const QByteArray &command,
                    QByteArray *output, int timeoutMs = DefaultTimeoutMs, QString *error = nullptr);
};
