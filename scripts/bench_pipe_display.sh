#!/bin/sh
# Run by hand (not by CTest): times the automation pipe of the real program
# under an X display with the accessibility bridge on, as when a screen
# reader or another assistive tool runs. Starts Xvfb, a session bus and the
# accessibility bus, the simulated board with a KXL40531 daughter board at
# position 2 and the program with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, opens
# the board through the pipe (no chip window is opened) and reports, for
# each round, the time of a batch of plain gets (an item that answers its
# value), of withheld gets (an item whose read-out shows "-", answered err)
# and of unknown gets (a name that names nothing, answered err and logged),
# then the time of a second client's single get sent during a withheld and
# during an unknown batch. Installs what it needs from Debian's packages
# when missing, and builds the program and the simulated board when the
# build directory lacks them.
#   scripts/bench_pipe_display.sh [build-directory] [offscreen]
# "offscreen" runs the same program offscreen, without the display and the
# bridge, for comparison. LINES (4000), ROUNDS (2) and TIMEOUT (seconds a
# batch may take, 300) change the run.
set -e
ROOT=$(readlink -f "$(dirname "$0")/..")
BUILD=$(readlink -f "${1:-$ROOT/build}")
MODE=${2:-display}

if [ -z "$BENCH_ON_SESSION_BUS" ]; then
    missing=""
    for p in xvfb dbus at-spi2-core python3; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
    fi
    if [ ! -x "$BUILD/app/Lumatrix" ] || [ ! -x "$BUILD/tests/support/lumatrix_simboard" ]; then
        [ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
        cmake --build "$BUILD" -j "$(nproc)" --target Lumatrix lumatrix_simboard
    fi
    # A session bus of its own, which the accessibility bus announces itself on.
    BENCH_ON_SESSION_BUS=1 exec dbus-run-session -- "$0" "$BUILD" "$MODE"
fi

if [ "$MODE" = offscreen ]; then
    export QT_QPA_PLATFORM=offscreen
    unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
else
    unset QT_QPA_PLATFORM
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    BUS_PID=$!
fi
# start_session (Xvfb, the simulated board, the program), pipe and open_board.
. "$ROOT/tests/app/xvfb_session.sh"
start_session 1366x768 --board KXL40531:2
trap 'kill $APID $SPID $XPID $BUS_PID 2>/dev/null; rm -rf "$WORK"' EXIT
trap 'exit 1' HUP INT TERM
open_board
echo "mode: $MODE"

"$PYTHON" - "$WORK/Lumatrix" "${LINES:-4000}" "${ROUNDS:-2}" "${TIMEOUT:-300}" <<'PY'
import socket, sys, threading, time

path, lines, rounds, timeout = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
PLAIN = b'get\tSpiBuck531_0.REG01L531[]\n'
WITHHELD = b'get\tSpiBuck531_0.IAVERAGE1L531\n'
UNKNOWN = b'get\tNOSUCH.X\n'

def exchange(batch, limit=timeout, sent=None):
    """Sends one batch (and ends the sending), returns the reply and the seconds
    until the program closed the connection; None for the reply after the limit.
    Sets the event `sent`, when given, once the batch is out."""
    s = socket.socket(socket.AF_UNIX)
    s.settimeout(limit)
    start = time.perf_counter()
    s.connect(path)
    s.sendall(batch)
    s.shutdown(socket.SHUT_WR)
    if sent:
        sent.set()
    reply = b''
    try:
        while True:
            part = s.recv(65536)
            if not part:
                break
            reply += part
    except socket.timeout:
        reply = None
    s.close()
    return reply, time.perf_counter() - start

def answer(line):
    return exchange(line, 5)[0] or b''

# The applet answers once the board is open and its daughter board bound.
deadline = time.time() + 60
while answer(PLAIN).startswith(b'err') and time.time() < deadline:
    time.sleep(0.5)
# Each line's one answer, as a batch must repeat it.
expected = {}
for line, withheld in ((PLAIN, False), (WITHHELD, True), (UNKNOWN, True)):
    expected[line] = answer(line)
    if expected[line].startswith(b'err') != withheld:
        sys.exit('%r answered %r: no bench' % (line.strip(), expected[line]))

def batch(name, line):
    reply, seconds = exchange(line * lines)
    if reply is None:
        print('%-8s %d gets: not answered within %.0f s' % (name, lines, timeout), flush=True)
        sys.exit(1)
    print('%-8s %d gets: %6.2f s%s' % (name, lines, seconds,
          '' if reply == expected[line] * lines else ' (other answers)'), flush=True)

def second_client(name, line):
    """A batch, and right after it was sent another client's single plain get."""
    done = {}
    sent = threading.Event()
    def run():
        done['batch'] = exchange(line * lines, sent=sent)
        done['end'] = time.perf_counter()
    worker = threading.Thread(target=run)
    worker.start()
    sent.wait(timeout)
    reply, seconds = exchange(PLAIN)
    single_end = time.perf_counter()
    worker.join()
    if reply is None or done['batch'][0] is None:
        print('second client during %s gets: not answered within %.0f s' % (name, timeout), flush=True)
        sys.exit(1)
    print('second client\'s get during %s gets: answered in %.2f s, %.3f s after the batch (%.2f s)%s'
          % (name, seconds, max(0.0, single_end - done['end']), done['batch'][1],
             '' if reply == expected[PLAIN] else ' (other answer)'), flush=True)

for round in range(1, rounds + 1):
    print('round %d' % round, flush=True)
    batch('plain', PLAIN)
    batch('withheld', WITHHELD)
    batch('unknown', UNKNOWN)
    second_client('withheld', WITHHELD)
    second_client('unknown', UNKNOWN)
PY
