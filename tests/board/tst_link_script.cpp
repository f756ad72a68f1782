// Script mode: one interpreter process per command, started with an argument
// list, killed after its time; failures fail the transaction.
#include "board/ControlBoard.h"
#include "board/ScriptRunner.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/support/RecordingLinkHost.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Exercises script mode at two levels: ScriptRunner::run called directly, then a ControlBoard
// connected under the port name "script", with a RecordingLinkHost supplying the interpreter path
// and the script file. All Python scripts go into one temporary directory that lives as long as
// the test object; tests that need a host and a board build their own, so no link state carries
// over. The path checked is command text to interpreter argument to printed lines to reply,
// together with its failures: a non-zero exit, a time-out, a missing script and an interpreter
// that does not start.
class TstLinkScript : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The system interpreter starts fastest; wrappers on PATH can be slow.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");

    // Gives the path of the written file, or an empty string when it cannot be opened. Opening
    // with WriteOnly truncates, so repeated calls replace the text, and the local QFile closes on
    // return, before an interpreter reads the file.
    QString writeScript(const QString &name, const QByteArray &body)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(body);
        return path;
    }

    // Plays a board: answers "get A" with "A=1", a set with "<name>:ok",
    // prints "half" and exits with 3 on "fail", sleeps on "hang" (its
    // process id in the file "hang.pid" first).
    QString boardScript()
    {
        // The pid file is found through sys.argv[0], so it lands beside the script, in dir.
        // CPython closes the unnamed file object at once, which puts the pid on disk before the
        // sleep begins.
        return writeScript(QStringLiteral("board.py"),
                           "import os, sys, time\n"
                           "cmd = sys.argv[1]\n"
                           "if cmd == 'fail':\n"
                           "    print('half')\n"
                           "    sys.exit(3)\n"
                           "if cmd == 'hang':\n"
                           "    open(os.path.join(os.path.dirname(sys.argv[0]), 'hang.pid'), 'w').write(str(os.getpid()))\n"
                           "    time.sleep(10)\n"
                           "if cmd.startswith('set '):\n"
                           "    print(' '.join(i.split('=')[0] + ':ok' for i in cmd[4:].split()))\n"
                           "elif cmd.startswith('get '):\n"
                           "    print(' '.join(n + '=1' for n in cmd[4:].split()))\n"
                           "else:\n"
                           "    print('echo')\n"
                           "    print(cmd)\n");
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false\nlumatrix.link.warning=false"));
        QVERIFY(dir.isValid());
    }

    void runner_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("lines joined") << QByteArray("other") << true << QByteArray("echoother");
        // A shell would split this at the semicolon, expand $(id) and strip the quotes. Getting
        // the text back unchanged shows that none took part.
        QTest::newRow("text stays one argument") << QByteArray("x; touch pwned $(id) 'q'") << true
                                                 << QByteArray("echox; touch pwned $(id) 'q'");
        // The explicit length 11 (5 + 1 + 5) keeps the zero byte and "get B" in the array. Without
        // it the constructor would stop at the zero itself and the row would prove nothing about
        // the runner.
        QTest::newRow("up to the first zero byte") << QByteArray("get A\0get B", 11) << true << QByteArray("A=1");
        QTest::newRow("non-zero exit fails, output kept") << QByteArray("fail") << false << QByteArray("half");
    }
    void runner()
    {
        QFETCH(QByteArray, command);
        QFETCH(bool, ok);
        QFETCH(QByteArray, output);
        QByteArray out;
        QCOMPARE(ScriptRunner::run(python, boardScript(), command, &out), ok);
        QCOMPARE(out, output);
        // A child inherits the working directory by default, so a touch run by a shell would have
        // left its file here.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    }

    void runnerKillsAfterTimeout()
    {
        QElapsedTimer timer;
        timer.start();
        QString error;
        // Time enough for the interpreter to start on a busy machine.
        QVERIFY(!ScriptRunner::run(python, boardScript(), "hang", nullptr, 3000, &error));
        // The bound lies between the 3 s limit and the script's 10 s sleep, so returning in time
        // means the script was cut short, not that it finished.
        QVERIFY2(timer.elapsed() < 8000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(error.contains(QStringLiteral("timed out")));
        // Killed, not left behind.
        QFile pidFile(dir.filePath(QStringLiteral("hang.pid")));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(pidFile.readAll().toInt());
        // toInt() gives 0 for unreadable text, and kill() with 0 addresses the caller's own
        // process group, so the probe below needs a positive id.
        QVERIFY(pid > 0);
        // Signal 0 delivers nothing and only asks whether the process exists. A killed child that
        // nobody has waited for still exists, so this also requires that it was reaped.
        QVERIFY(::kill(pid, 0) != 0);
    }

    void runnerWithoutInterpreter()
    {
        // Starts non-empty so that the check below shows run() clearing the output even when no
        // process started.
        QByteArray out = "x";
        QVERIFY(!ScriptRunner::run(QStringLiteral("/nonexistent/python"), boardScript(), "get A", &out, 2000));
        QVERIFY(out.isEmpty());
    }

    void connectAsksForTheScript_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("ok");
        QTest::newRow("cancelled") << QString() << false;
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/board.py") << false;
        QTest::newRow("existing file") << QStringLiteral("board") << true;
    }
    void connectAsksForTheScript()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, ok);
        RecordingLinkHost host;
        host.options.insert(QStringLiteral("python_path"), python);
        // "board" is only a marker in the data table, replaced here by the path of a real script;
        // the empty and the missing path go to the host as they are.
        host.scriptToChoose = chosen == QLatin1String("board") ? boardScript() : chosen;
        ControlBoard board(&host);
        board.setLogComm(true);
        LinkLogRecorder rec(&board);
        QCOMPARE(board.connectBoard(QStringLiteral("script")), ok);
        QCOMPARE(board.isConnected(), ok);
        QCOMPARE(rec.connected, ok ? 1 : 0);
        QCOMPARE(rec.count(QStringLiteral("Connected to script")), ok ? 1 : 0);
    }

    void transactionsRunTheScript()
    {
        RecordingLinkHost host;
        host.options.insert(QStringLiteral("python_path"), python);
        host.scriptToChoose = boardScript();
        ControlBoard board(&host);
        QVERIFY(board.connectBoard(QStringLiteral("script")));
        QByteArray reply;
        QVERIFY(board.transaction("get A B\n", &reply));
        QCOMPARE(reply, QByteArray("A=1 B=1"));
        // The script answers a set of LED with "LED:ok".
        QVERIFY(board.set(QStringLiteral("LED"), "3"));
        int value = 0;
        QVERIFY(board.get(QStringLiteral("X"), &value));
        QCOMPARE(value, 1);
        QVERIFY(board.ping()); // no link check in script mode

        reply = "kept";
        // The script prints "half" before it exits with 3. The runner hands such output on, as
        // runner() checks, but the transaction leaves the caller's reply untouched.
        QVERIFY(!board.transaction("fail", &reply));
        QCOMPARE(reply, QByteArray("kept"));
        QCOMPARE(board.errorCount(), 1);
    }

    void interpreterComesFromTheHost_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("ok");
        QTest::newRow("the option's interpreter") << QStringLiteral("fake") << true;
        QTest::newRow("empty: python3 found on PATH") << QString() << true;
        QTest::newRow("not executable") << QStringLiteral("plain file") << false;
        QTest::newRow("missing") << QStringLiteral("/nonexistent/python") << false;
    }
    // The link starts what the host's option names, with the script and the
    // command as its two arguments; an interpreter that does not start fails
    // the transaction like a script that fails.
    void interpreterComesFromTheHost()
    {
        QFETCH(QString, option);
        QFETCH(bool, ok);

        // A stand-in interpreter: notes its arguments next to itself and
        // answers as a board would.
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString fake = bin.filePath(QStringLiteral("python3"));
        {
            // The block closes the file before it is copied and run; otherwise bytes still
            // buffered would be missing from the copy.
            QFile file(fake);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\necho A=7\n");
        }
        const QString plain = bin.filePath(QStringLiteral("plain"));
        // Copied before the execute permission is set, because QFile::copy carries permissions
        // over and this copy has to stay non-executable.
        QVERIFY(QFile::copy(fake, plain));
        QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        // Runs on every way out, including the early return for failing rows and a failed check,
        // so later tests see the old PATH.
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });

        RecordingLinkHost host;
        host.options.insert(QStringLiteral("python_path"), python);
        host.scriptToChoose = boardScript();
        ControlBoard board(&host);
        QVERIFY(board.connectBoard(QStringLiteral("script")));
        // Swapped only after the link is up with the real interpreter. The rows' results therefore
        // show that the option is read again for a transaction, not kept from the connect.
        host.options.insert(QStringLiteral("python_path"),
                            option == QLatin1String("fake")         ? fake
                            : option == QLatin1String("plain file") ? plain
                                                                    : option);

        QByteArray reply = "kept";
        QCOMPARE(board.transaction("get A  B\n", &reply), ok);
        QCOMPARE(board.errorCount(), ok ? 0 : 1);
        if (!ok) {
            QCOMPARE(reply, QByteArray("kept"));
            return;
        }
        QCOMPARE(reply, QByteArray("A=7"));
        QFile args(fake + QStringLiteral(".args"));
        QVERIFY(args.open(QIODevice::ReadOnly));
        // printf ends each argument with one line break, so "get A  B\n" here means the command
        // arrived as "get A  B": its own newline removed, its double space kept. A newline left in
        // place would show up as an empty line at the end.
        QCOMPARE(args.readAll(), QFile::encodeName(host.scriptToChoose) + "\nget A  B\n");
    }
};

QTEST_MAIN(TstLinkScript)
#include "tst_link_script.moc"
