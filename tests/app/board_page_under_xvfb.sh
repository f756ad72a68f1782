#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, connects it
# through the pipe to a simulated board with two KXL40552 daughter boards and
# takes a screenshot of the board page (needs Xvfb and imagemagick's import).
#   tests/app/board_page_under_xvfb.sh [build-directory] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
SHOT=$(readlink -f "${2:-/tmp/board-page.png}")
PYTHON=$(command -v /usr/bin/python3 || command -v python3)
WORK=$(mktemp -d)
export TMPDIR="$WORK" LUMATRIX_FILE_DIR="$WORK" DISPLAY=:93
Xvfb :93 -screen 0 1600x1000x24 >/dev/null 2>&1 &
XPID=$!
"$BUILD/tests/support/lumatrix_simboard" 2 9 > "$WORK/pty" &
SPID=$!
trap 'kill $APID $SPID $XPID 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 1
cd "$WORK"
"$BUILD/app/Lumatrix" 2>/dev/null &
APID=$!
sleep 2
"$PYTHON" - "$WORK/Lumatrix" "$(head -1 "$WORK/pty")" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall(("run\topen\ts%s\n" % sys.argv[2]).encode())
reply = b''
while True:
    part = s.recv(4096)
    if not part:
        break
    reply += part
print("open:", repr(reply.decode('latin-1')))
PY
sleep 3
import -window root "$SHOT"
echo "screenshot in $SHOT"
