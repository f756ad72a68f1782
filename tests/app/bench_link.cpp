// Run by hand: what one board transaction costs on the way a user's work
// takes, against the line round trip itself, all in one run over the same
// simulated board on its pseudo-terminal. The program is brought up as
// main() brings it up (its style, its tools, its log, its pipe server) with
// a KXL40552 daughter board, and the board is opened through the pipe.
//
//   raw pty   "set X=1" / "get X" written to the board's terminal and its
//             answer read back by this process alone, with the program's
//             link closed: the floor any way through the program stands on;
//   bare      the same lines through the program's board link;
//   chip      "run SpiBuck552_0.WriteREG05L552" through the pipe, a batch of
//             ChipWrites requests in one connection;
//   raw pipe  one pipe batch of RawTransfers x (set SpiRaw.SpiIn[], run
//             SpiRaw.Transfer), the raw SPI tool on the chip's channel.
//
// Each figure is the time per board transaction (the lines the board
// received), the least of Rounds rounds; the ratios are against the raw pty
// floor. Exit code 0 when every request was
// answered as expected, 2 otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include "app/MainApp.h"
#include "board/ControlBoard.h"
#include "chips/common/Word16Applet.h"
#include "tests/app/ProgramLook.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimL552Chip.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

constexpr int Rounds = 3;
constexpr int BareRoundTrips = 300;
constexpr int ChipWrites = 100;
constexpr int RawTransfers = 300;
constexpr int BoardPosition = 4; // its chip answers on SPI channel 3
constexpr int ChipChannel = BoardPosition - 1;

struct Figure
{
    const char *name;
    double bestMs = std::numeric_limits<double>::infinity(); // per board transaction
    int lines = 0;                                           // board lines per round
    int units = 0;                                           // writes or transfers per round
    bool ok = true;

    void take(double elapsedMs, int seenLines, int count, bool answered)
    {
        ok = ok && answered && seenLines > 0;
        lines = seenLines;
        units = count;
        if (seenLines > 0)
            bestMs = std::min(bestMs, elapsedMs / seenLines);
    }
};

double milliseconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// One line out on the terminal, its answer line back; false on a silent or
// broken terminal.
bool rawRoundTrip(int fd, const QByteArray &line, QByteArray *answer)
{
    const QByteArray out = line + '\n';
    if (::write(fd, out.constData(), size_t(out.size())) != out.size())
        return false;
    answer->clear();
    char buffer[256];
    while (!answer->endsWith('\n')) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 1000) <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        answer->append(buffer, n);
    }
    return true;
}

// The board's terminal straight from this process: the program closes its
// link first and opens it again afterwards, through the pipe as a script
// would, so no one else reads the answers.
void measureRawPty(ProgramBench &bench, Figure *figure)
{
    if (pipeRequest("run\tclose\n") != "i1") {
        figure->take(0, 0, BareRoundTrips, false);
        return;
    }
    const int fd = ::open(QFile::encodeName(bench.board.devicePath()).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    bool answered = fd >= 0;
    termios tio {};
    answered = answered && ::tcgetattr(fd, &tio) == 0;
    if (answered) {
        ::cfmakeraw(&tio);
        answered = ::tcsetattr(fd, TCSANOW, &tio) == 0;
    }
    const int before = bench.board.lineCount();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; answered && i < BareRoundTrips; ++i) {
        QByteArray value;
        answered = rawRoundTrip(fd, "set X=1", &value) && value.startsWith("X:ok");
        answered = answered && rawRoundTrip(fd, "get X", &value) && value.startsWith("X=1");
    }
    figure->take(milliseconds(clock), bench.board.lineCount() - before, BareRoundTrips, answered);
    if (fd >= 0)
        ::close(fd);
    const QByteArray reopened = pipeRequest("run\topen\ts" + bench.board.devicePath().toLatin1() + '\n');
    figure->ok = figure->ok && reopened == "i1";
}

void measureBare(ProgramBench &bench, Figure *figure)
{
    ControlBoard *link = bench.app->board();
    const int before = bench.board.lineCount();
    bool answered = true;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < BareRoundTrips; ++i) {
        QByteArray value;
        answered = link->set(QStringLiteral("X"), QByteArray("1")) && answered;
        answered = link->get(QStringLiteral("X"), &value) && value == "1" && answered;
    }
    figure->take(milliseconds(clock), bench.board.lineCount() - before, BareRoundTrips, answered);
}

// Sends the batch; true when the answer is exactly the expected one.
bool timedBatch(ProgramBench &bench, const QByteArray &batch, const QByteArray &expected, Figure *figure,
                int count)
{
    const int before = bench.board.lineCount();
    QElapsedTimer clock;
    clock.start();
    const QByteArray answer = pipeRequest(batch);
    const double elapsed = milliseconds(clock);
    const bool answered = answer == expected;
    if (!answered)
        std::fprintf(stderr, "%s: unexpected answer %s\n", figure->name, answer.left(80).constData());
    figure->take(elapsed, bench.board.lineCount() - before, count, answered);
    return answered;
}

void measureChipWrite(ProgramBench &bench, Figure *figure)
{
    QByteArray batch;
    QByteArray expected;
    for (int i = 0; i < ChipWrites; ++i) {
        batch += "run\tSpiBuck552_0.WriteREG05L552\n";
        expected += "i1";
    }
    timedBatch(bench, batch, expected, figure, ChipWrites);
}

void measureRawPipe(ProgramBench &bench, Figure *figure)
{
    QByteArray batch;
    QByteArray expected;
    for (int i = 0; i < RawTransfers; ++i) {
        // Read requests of the chip's 32 registers, one after the other,
        // each with its parity: a word with a bad one would latch the
        // chip's SPI error flag, and every reply after it would carry it.
        const int request = Word16Applet::readRequest(quint32(i % 32));
        batch += "set\tSpiRaw.SpiIn[]\ti" + QByteArray::number(request) + '\n';
        batch += "run\tSpiRaw.Transfer\n";
        expected += "ok\ni1";
    }
    timedBatch(bench, batch, expected, figure, RawTransfers);
}

void print(const Figure &figure, const Figure &floor)
{
    std::printf("%-28s %8.4f ms per board transaction  (%d lines for %d",
                figure.name, figure.bestMs, figure.lines, figure.units);
    if (&figure != &floor)
        std::printf(", %.2f per unit, %.4f ms per unit)  ratio %.2f\n",
                    double(figure.lines) / figure.units, figure.bestMs * figure.lines / figure.units,
                    figure.bestMs / floor.bestMs);
    else
        std::printf(" round trips)\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    applyProgramLook(application);
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));

    ProgramBench bench;
    auto chip = std::make_shared<SimL552Chip>();
    bench.placeBoard(BoardPosition, boardDescriptor(1, 2, 1), chip); // a KXL40552 buck board
    const QString failure = bench.start();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "bench_link: %s\n", qPrintable(failure));
        bench.stop();
        return 1;
    }
    const QByteArray channel = "set\tSpiRaw.SPIChannel\ti" + QByteArray::number(ChipChannel) + '\n';
    if (pipeRequest(channel) != "ok\n") {
        std::fprintf(stderr, "bench_link: the raw SPI tool took no channel\n");
        bench.stop();
        return 1;
    }

    Figure rawPty { "raw pty set/get round trip" };
    Figure bare { "board link set/get" };
    Figure chipWrite { "chip register write (pipe)" };
    Figure rawPipe { "raw SPI pipe batch" };
    for (int round = 0; round < Rounds; ++round) {
        measureRawPty(bench, &rawPty);
        measureBare(bench, &bare);
        measureChipWrite(bench, &chipWrite);
        measureRawPipe(bench, &rawPipe);
    }
    std::printf("least of %d rounds, over the simulated board on %s\n", Rounds,
                qPrintable(bench.board.devicePath()));
    print(rawPty, rawPty);
    print(bare, rawPty);
    print(chipWrite, rawPty);
    print(rawPipe, rawPty);
    const bool ok = rawPty.ok && bare.ok && chipWrite.ok && rawPipe.ok;
    if (!ok)
        std::printf("some requests were not answered as expected\n");
    bench.stop();
    return ok ? 0 : 2;
}
