#!/bin/sh
# Run by hand (not by CTest): times the automation pipe of the real program
# under an X display with the accessibility bridge on, as when a screen
# reader or another assistive tool runs. Starts Xvfb, a session bus and the
# accessibility bus, the simulated board with a KXL40531 daughter board at
# position 2 and the program with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and
# opens the board through the pipe. Then an AT-SPI client (python3-pyatspi)
# shows the log window (Project > Logs) and opens the KXL40531 window
# (Application menu), as a user would.
#
# Each round, with the log window shown and then hidden, the client first
# reads the whole accessible tree, as a screen reader's review or an
# inspector does: every node, with every row of every list (the log's rows
# among them). Then it reports the time of a batch of plain gets (an item
# that answers its value), of withheld gets (an item whose read-out shows
# "-", answered err) and of unknown gets (a name that names nothing,
# answered err and logged), each with the time a second client's single
# get, sent once the batch is out, waited for its answer.
#
# Last, with the log shown, it reports the program's memory (VmRSS) before
# and while 200,000 unknown gets are logged in batches, reading the tree
# again at each quarter: once the log holds its bound, memory stays flat.
#
# Installs what it needs from Debian's packages when missing, and builds the
# program and the simulated board when the build directory lacks them.
#   scripts/bench_pipe_display.sh [build-directory] [offscreen]
# "offscreen" runs the same program offscreen, without the display, the
# bridge and the tree reads (no window is shown), for comparison. LINES
# (4000), ROUNDS (2), MEMORY_LINES (200000) and TIMEOUT (seconds a batch may
# take, 300) change the run.
set -e
ROOT=$(readlink -f "$(dirname "$0")/..")
BUILD=$(readlink -f "${1:-$ROOT/build}")
MODE=${2:-display}

if [ -z "$BENCH_ON_SESSION_BUS" ]; then
    missing=""
    for p in xvfb dbus at-spi2-core python3 python3-pyatspi; do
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

# Debian's interpreter: python3-pyatspi is installed for it.
"$PYTHON" - "$WORK/Lumatrix" "$APID" "$MODE" "${LINES:-4000}" "${ROUNDS:-2}" "${TIMEOUT:-300}" \
    "${MEMORY_LINES:-200000}" <<'PY'
import socket, sys, threading, time

path, pid, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3]
lines, rounds, timeout, memory_lines = int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6]), int(sys.argv[7])
display = mode != 'offscreen'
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

def memory():
    """The program's resident memory in MB."""
    with open('/proc/%d/status' % pid) as status:
        for field in status:
            if field.startswith('VmRSS:'):
                return int(field.split()[1]) / 1024.0
    return float('nan')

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

if display:
    import gi
    gi.require_version('Atspi', '2.0')
    from gi.repository import Atspi
    import pyatspi

    application = None
    deadline = time.time() + 30
    while application is None and time.time() < deadline:
        for candidate in pyatspi.Registry.getDesktop(0):
            if candidate is not None and candidate.get_process_id() == pid:
                application = candidate
        if application is None:
            time.sleep(0.5)
    if application is None:
        sys.exit('the program is not on the accessibility bus: no bench')
    # Every read asks the program, as a client that has cached nothing.
    application.set_cache_mask(Atspi.Cache.NONE)
    ROWS = {pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM}
    LISTS = {pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE}

    def nodes_below(accessible, rows=True):
        """The accessible and every node below it, depth first; without the
        rows of lists and tables unless `rows`."""
        stack = [accessible]
        while stack:
            node = stack.pop()
            yield node
            if not rows and node.getRole() in LISTS:
                continue
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None:
                    stack.append(child)

    def read_tree():
        """Reads every node's role and name; returns the nodes, the rows of
        lists and tables, and the seconds it took."""
        start = time.perf_counter()
        nodes = rows = 0
        for node in nodes_below(application):
            nodes += 1
            role = node.getRole()
            node.name
            rows += role in ROWS
        return nodes, rows, time.perf_counter() - start

    def menu_item(menu, text):
        """The enabled entry of a menu bar menu whose name holds `text`."""
        for node in nodes_below(application, rows=False):
            if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == menu:
                for item in nodes_below(node, rows=False):
                    if (item.getRole() == pyatspi.ROLE_MENU_ITEM and text in item.name
                            and item.getState().contains(pyatspi.STATE_ENABLED)):
                        return item
        sys.exit('no menu entry %r under %r: no bench' % (text, menu))

    def press(item):
        action = item.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == 'Press':
                action.doAction(i)
                return
        sys.exit('%r cannot be pressed: no bench' % item.name)

    def window_shown(title):
        for node in nodes_below(application, rows=False):
            if node.getRole() == pyatspi.ROLE_FRAME and title in node.name:
                return node.getState().contains(pyatspi.STATE_VISIBLE)
        return False

    def show_log(shown):
        if window_shown('Logs') != shown:
            press(menu_item('Project', 'Logs'))
        deadline = time.time() + 10
        while window_shown('Logs') != shown and time.time() < deadline:
            time.sleep(0.2)
        if window_shown('Logs') != shown:
            sys.exit('the log window is not %s: no bench' % ('shown' if shown else 'hidden'))

    press(menu_item('Application', '(KXL40531)'))
    deadline = time.time() + 10
    while not window_shown('(KXL40531)') and time.time() < deadline:
        time.sleep(0.2)
    if not window_shown('(KXL40531)'):
        sys.exit('the KXL40531 window did not open: no bench')
    print('KXL40531 window shown', flush=True)

def batch(name, line):
    """A batch, and right after it was sent another client's single plain get."""
    done = {}
    sent = threading.Event()
    def run():
        done['batch'] = exchange(line * lines, sent=sent)
    worker = threading.Thread(target=run)
    worker.start()
    sent.wait(timeout)
    reply, seconds = exchange(PLAIN)
    worker.join()
    reply_all, batch_seconds = done['batch']
    if reply_all is None or reply is None:
        print('%-8s %d gets: not answered within %.0f s' % (name, lines, timeout), flush=True)
        sys.exit(1)
    print('%-8s %d gets: %6.2f s%s; a second client\'s get waited %.2f s%s'
          % (name, lines, batch_seconds, '' if reply_all == expected[line] * lines else ' (other answers)',
             seconds, '' if reply == expected[PLAIN] else ' (other answer)'), flush=True)

def tree_read(label):
    if display:
        nodes, rows, seconds = read_tree()
        print('%stree read: %d nodes, %d of them list or table rows, in %.1f s' % (label, nodes, rows, seconds),
              flush=True)

for round in range(1, rounds + 1):
    for shown in ((True, False) if display else (None,)):
        if display:
            show_log(shown)
            print('round %d, log %s' % (round, 'shown' if shown else 'hidden'), flush=True)
        else:
            print('round %d' % round, flush=True)
        tree_read('')
        batch('plain', PLAIN)
        batch('withheld', WITHHELD)
        batch('unknown', UNKNOWN)

if memory_lines > 0:
    if display:
        show_log(True)
    print('memory: %.1f MB before %d logged lines (unknown gets)' % (memory(), memory_lines), flush=True)
    logged = 0
    quarter = max(lines, memory_lines // 4)
    while logged < memory_lines:
        reply, seconds = exchange(UNKNOWN * lines)
        if reply is None:
            sys.exit('unknown gets not answered within %.0f s' % timeout)
        logged += lines
        if logged % quarter < lines or logged >= memory_lines:
            print('memory: %.1f MB after %d lines (last batch %.2f s)' % (memory(), logged, seconds), flush=True)
            tree_read('  ')
PY
