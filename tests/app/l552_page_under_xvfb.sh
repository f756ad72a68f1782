#!/bin/sh
# Run by hand (not by CTest): starts the real program under Xvfb, connects it
# through the pipe to a simulated board with two KXL40552 daughter boards,
# opens the first KXL40552 applet from the "Application" menu, sets both
# channels to SYNC through the pipe and takes a screenshot (needs Xvfb,
# xdotool and imagemagick's import).
#   tests/app/l552_page_under_xvfb.sh [build-directory] [screenshot.png]
set -e
BUILD=$(readlink -f "${1:-build}")
SHOT=$(readlink -f "${2:-/tmp/l552-page.png}")
PYTHON=$(command -v /usr/bin/python3 || command -v python3)
WORK=$(mktemp -d)
export TMPDIR="$WORK" LUMATRIX_FILE_DIR="$WORK"
# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1600x1000x24 3>"$WORK/display" >/dev/null 2>&1 &
XPID=$!
sleep 1
export DISPLAY=":$(cat "$WORK/display")"
"$BUILD/tests/support/lumatrix_simboard" 2 9 > "$WORK/pty" &
SPID=$!
trap 'kill $APID $SPID $XPID 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 1
cd "$WORK"
"$BUILD/app/Lumatrix" 2>/dev/null &
APID=$!
sleep 2
pipe() {
    "$PYTHON" - "$WORK/Lumatrix" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall((sys.argv[2] + "\n").encode())
reply = b''
while True:
    part = s.recv(4096)
    if not part:
        break
    reply += part
print(sys.argv[2].split("\t")[1], "->", repr(reply.decode('latin-1')))
PY
}
pipe "$(printf 'run\topen\ts%s' "$(head -1 "$WORK/pty")")"
sleep 2
# A click on the first daughter board's picture opens its applet.
xdotool mousemove 340 175 click 1
sleep 2
# Channel 1 to "2. SYNC", channel 2 to "3. SYNC REV": focus each mode box
# (a click opens its list, Escape closes it) and step down.
xdotool mousemove 530 325 click 1 sleep 1 key Escape sleep 0.5 key Down Down
xdotool mousemove 530 619 click 1 sleep 1 key Escape sleep 0.5 key Down Down Down
sleep 1
import -window root "$SHOT"
echo "screenshot in $SHOT"
