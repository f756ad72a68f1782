#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, reports the
# time from process start until the main window is up and the pipe answers,
# and takes screenshots: the main window at start, a second instance finding
# the pipe in use, the mock-up connection notice and the connected window
# (needs Xvfb, imagemagick's import and xdotool).
#   tests/app/run_under_xvfb.sh [path/to/Lumatrix] [output-directory]
set -e
# PYTHON and pipe from the screenshot scripts' session; this script starts
# its own display and program.
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
BIN=$(readlink -f "${1:-build-shell/app/Lumatrix}")
OUT=$(readlink -f "${2:-/tmp/lumatrix-shots}")
DISPLAY_NUM=:91
mkdir -p "$OUT"
WORK=$(mktemp -d)
export TMPDIR="$WORK" LUMATRIX_FILE_DIR="$WORK" DISPLAY=$DISPLAY_NUM
Xvfb $DISPLAY_NUM -screen 0 1400x900x24 >/dev/null 2>&1 &
XPID=$!
trap 'kill $XPID 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 1
cd "$WORK"

START=$(date +%s%N)
"$BIN" >"$WORK/first.log" 2>&1 &
PID=$!
${PYTHON:-python3} - "$WORK/Lumatrix" "$START" <<'PY'
import socket, sys, time
path, start = sys.argv[1], int(sys.argv[2])
while True:
    try:
        s = socket.socket(socket.AF_UNIX)
        s.connect(path)
        s.sendall(b'get\tversion\n')
        if s.recv(16) == b'i1':
            break
    except OSError:
        time.sleep(0.002)
print('start to main window shown and pipe answering: %.0f ms' % ((time.time_ns() - start) / 1e6))
PY
sleep 1
import -window root "$OUT/main-window.png"

# A second program on the same pipe name.
"$BIN" >"$WORK/second.log" 2>&1 &
SECOND=$!
sleep 2
import -window root "$OUT/second-instance.png"
kill $SECOND 2>/dev/null || true

# The mock-up connection: the link's notice box over the main window.
( pipe 'run\topen\tsmockup\n' >"$WORK/open.reply" ) &
sleep 1.5
import -window root "$OUT/mockup-notice.png"
# OK on the notice: connected, the board page opens.
xdotool key Return
sleep 1
import -window root "$OUT/connected.png"
cat "$WORK/open.reply"

# Pipe throughput against the connected program: 1,000 gets of a tool
# applet's variable in one connection, then 1,000 connections of one get.
${PYTHON:-python3} - "$WORK/Lumatrix" <<'PY'
import socket, sys, time
path = sys.argv[1]
def exchange(batch):
    s = socket.socket(socket.AF_UNIX)
    s.connect(path)
    s.sendall(batch)
    reply = b''
    while True:
        part = s.recv(65536)
        if not part:
            return reply
        reply += part
line = b'get\tSpiRaw.SPIChannel\n'
t = time.perf_counter()
reply = exchange(line * 1000)
one = time.perf_counter() - t
print('1000 gets in one connection: %.0f requests/s (%d bytes of replies)' % (1000 / one, len(reply)))
t = time.perf_counter()
for _ in range(1000):
    assert exchange(line).startswith(b'f')
many = time.perf_counter() - t
print('1000 connections of one get: %.0f requests/s' % (1000 / many))
PY
kill $PID
wait $PID 2>/dev/null || true
echo "screenshots in $OUT"
