// Run by hand: what start-up costs, up to the first answered pipe request,
// and what each further chip instance adds. The program is brought up as
// main() brings it up (its look, its tools, its board page, its pipe) over
// the simulated board, in this process.
//
//   phases     by the program's own log lines ("Register custom devices" of
//              the board page), from the start of main();
//   total      from the process's start (the kernel's start time) to the
//              first answered pipe request, and from main() on;
//   CPU        the process's CPU time until then (less sensitive to a
//              busy machine than the wall clock);
//   RSS        of the process once that request is answered;
//   instances  Extra further KXL40552 applets, made and set up as the board
//              page and start-up make them (benchmark only): time and RSS
//              per instance;
//   first show the first showing of a chip window, for each family with a
//              second instance.
//
// Options: --pixelbus (the pixel-bus tools switch on), --extra N (30).
// Exit code 0 when the pipe answered, 2 otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>

#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "applet/Applet.h"
#include "applet/AppletRegistry.h"
#include "applet/ChipApplets.h"
#include "chips/common/ChipApplet.h"
#include "tests/app/ProgramLook.h"
#include "tests/support/ProgramBench.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

QElapsedTimer sinceMain;
QMutex marksLock;
QList<std::pair<double, QString>> marks;

double milliseconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

void markLogLine(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (qstrcmp(context.category, "lumatrix.boardpage") != 0)
        return;
    QMutexLocker lock(&marksLock);
    marks.append({ milliseconds(sinceMain), text });
}

double markOf(const QString &text)
{
    for (const auto &[at, line] : std::as_const(marks)) {
        if (line.contains(text))
            return at;
    }
    return -1;
}

// Resident set in MB, from the kernel's status of the process.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Milliseconds from the process's start to now (clock-tick resolution).
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command's closing parenthesis; the start time is
    // field 22, the 20th after it.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// The process's CPU time so far (all threads): on a loaded machine the
// wall-clock figures grow, this one hardly.
double cpuMilliseconds()
{
    timespec used {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Shows the named applet's window and answers how long it took
// until its window's events were handled; -1 without such an applet.
double firstShow(const QString &name)
{
    Applet *applet = MainApp::findApplet(name, MainApp::ByName);
    if (!applet)
        return -1;
    QElapsedTimer clock;
    clock.start();
    applet->showWindow();
    settle();
    if (QWidget *box = applet->container())
        box->grab();
    const double elapsed = milliseconds(clock);
    applet->hideWindow();
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    sinceMain.start();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    applyProgramLook(application);
    const QStringList arguments = QCoreApplication::arguments();
    const bool pixelBus = arguments.contains(QStringLiteral("--pixelbus"));
    const int extraAt = int(arguments.indexOf(QStringLiteral("--extra")));
    const int extra = extraAt > 0 ? arguments.value(extraAt + 1).toInt() : 30;

    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false\n"
                                                    "lumatrix.boardpage.debug=true"));
    qInstallMessageHandler(markLogLine);

    ProgramBench bench;
    if (pixelBus)
        bench.options.append({ QStringLiteral("pixelbus_tools"), QStringLiteral("true") });
    const double beforeLaunch = milliseconds(sinceMain);
    const QString failure = bench.launch();
    const double launched = milliseconds(sinceMain);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "start-up failed: %s\n", qPrintable(failure));
        return 2;
    }
    // A global item: answered once start-up has ended, with or without a board.
    const QByteArray answer = pipeRequest("get\tversion\n");
    const double answered = milliseconds(sinceMain);
    const double fromProcessStart = sinceProcessStart();
    const double cpuAtAnswer = cpuMilliseconds();
    const double rss = residentMegabytes();
    const int applets = appletRegistry.count();

    // Further instances, as the board page and start-up make them.
    const ChipApplets::Factory make = ChipApplets::factory(QStringLiteral("KXL40552"));
    const ChipApplets::Variant *variant = nullptr;
    for (const ChipApplets::Variant &v : ChipApplets::variants()) {
        if (qstrcmp(v.key, "KXL40552") == 0)
            variant = &v;
    }
    double perInstanceMs = -1;
    double perInstanceMb = -1;
    const auto *first = qobject_cast<ChipApplet *>(MainApp::findApplet(QStringLiteral("SpiBuck552_0"), MainApp::ByName));
    ChipLink *link = first ? first->link() : nullptr;
    if (make && variant && extra > 0) {
        settle();
        const double rssBefore = residentMegabytes();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < extra; ++i) {
            Applet *applet = make(link);
            const int number = variant->instances + i;
            applet->setName(ChipApplets::objectName(*variant, number));
            applet->setWindowTitle(ChipApplets::title(*variant, number));
            ChipApplets::setKey(applet, QLatin1String(variant->key), number);
            appletRegistry.append(applet);
            applet->setup();
            bench.app->mainWindow()->addApplet(MainWindow::MenuApplication, applet, true);
        }
        settle();
        perInstanceMs = milliseconds(clock) / extra;
        perInstanceMb = (residentMegabytes() - rssBefore) / extra;
    }
    // The second instance of each family: the first may have been shown by
    // a test of the form before.
    QList<std::pair<QString, double>> shows;
    for (const ChipApplets::Variant &v : ChipApplets::variants()) {
        if (!ChipApplets::factory(QLatin1String(v.key)) || v.instances < 2)
            continue;
        shows.append({ QLatin1String(v.key), firstShow(ChipApplets::objectName(v, 1)) });
    }

    const double registerStart = markOf(QStringLiteral("Register custom devices"));
    const double registerEnd = markOf(QStringLiteral("End register custom devices"));
    std::printf("start-up%s, %d applets\n", pixelBus ? " (pixel-bus tools on)" : "", applets);
    std::printf("  %-44s %8.1f ms\n", "main() to launch (application, look)", beforeLaunch);
    std::printf("  %-44s %8.1f ms\n", "launch to \"Register custom devices\"", registerStart - beforeLaunch);
    std::printf("  %-44s %8.1f ms\n", "register custom devices", registerEnd - registerStart);
    std::printf("  %-44s %8.1f ms\n", "rest of init and start (set-up, windows)", launched - registerEnd);
    std::printf("  %-44s %8.1f ms\n", "first pipe request", answered - launched);
    std::printf("  %-44s %8.1f ms  (%.1f ms from main)\n", "total from process start to first answer",
                fromProcessStart, answered);
    std::printf("  %-44s %8.1f ms\n", "CPU time of the process until then", cpuAtAnswer);
    std::printf("  %-44s %8.1f MB\n", "RSS", rss);
    std::printf("  %-44s %8.2f ms %6.2f MB  (%d extra KXL40552)\n", "per further instance", perInstanceMs,
                perInstanceMb, extra);
    std::printf("  first show of a chip window\n");
    for (const auto &[key, elapsed] : std::as_const(shows))
        std::printf("    %-42s %8.1f ms\n", qPrintable(key), elapsed);
    std::printf("  answer %s\n", answer.constData());

    qInstallMessageHandler(nullptr);
    bench.stop();
    return answer.isEmpty() || answer == "no connection" ? 2 : 0;
}
