#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, connects it
# through the pipe to a simulated board with one KXL40574 daughter board at
# position 3, opens the KXL40574 applet (its window is the seventh with a
# shortcut, Ctrl+6) and takes a screenshot of its Application page (needs
# Xvfb, imagemagick's import and xdotool).
#   tests/app/l574_application_under_xvfb.sh [build-directory] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
SHOT=$(readlink -f "${2:-/tmp/l574-application.png}")
PYTHON=$(command -v /usr/bin/python3 || command -v python3)
WORK=$(mktemp -d)
export TMPDIR="$WORK" LUMATRIX_FILE_DIR="$WORK" DISPLAY=:95
Xvfb :95 -screen 0 2100x1500x24 >/dev/null 2>&1 &
XPID=$!
"$BUILD/tests/support/lumatrix_simboard" --kxl40574 3 > "$WORK/pty" &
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
sleep 2
# The whole applet in view: the main window as large as the screen.
MAIN=$(xdotool search --name "Lumatrix EVK" | head -1)
xdotool windowsize "$MAIN" 2100 1500
xdotool windowfocus "$MAIN" 2>/dev/null || true
sleep 1
xdotool key ctrl+6
sleep 2
import -window root "$SHOT"
echo "screenshot in $SHOT"
