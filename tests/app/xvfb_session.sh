# Sourced by the hand-run screenshot scripts (needs Xvfb, python3, xdotool and
# imagemagick's import). Expects BUILD, the build directory.
#   start_session WIDTHxHEIGHT [simulated-board arguments...]
# starts Xvfb on a free display, the simulated board on a pseudo-terminal
# (its path in PTY) and the program in a scratch directory (WORK), and stops
# them all when the script exits. OPTIONS_INI, when set, is written to the
# program's options.ini before it starts (e.g. "[General]\npixelbus_tools=true").
#   pipe 'request\tline\n...'
# sends one batch (\t and \n as escapes) to the program's pipe and prints the
# reply.
PYTHON=$(command -v /usr/bin/python3 || command -v python3)

start_session() {
    WORK=$(mktemp -d)
    export TMPDIR="$WORK" LUMATRIX_FILE_DIR="$WORK"
    [ -n "$OPTIONS_INI" ] && printf "$OPTIONS_INI\n" > "$WORK/options.ini"
    # Xvfb picks a free display number and writes it to fd 3.
    Xvfb -displayfd 3 -screen 0 "$1x24" 3>"$WORK/display" >/dev/null 2>&1 &
    XPID=$!
    shift
    trap 'kill $APID $SPID $XPID 2>/dev/null; rm -rf "$WORK"' EXIT
    # On a busy machine the server may take a few seconds to come up.
    for _ in $(seq 50); do
        [ -s "$WORK/display" ] && break
        sleep 0.2
    done
    export DISPLAY=":$(cat "$WORK/display")"
    "$BUILD/tests/support/lumatrix_simboard" "$@" > "$WORK/pty" &
    SPID=$!
    for _ in $(seq 50); do
        [ -s "$WORK/pty" ] && break
        sleep 0.2
    done
    PTY=$(head -1 "$WORK/pty")
    (cd "$WORK" && exec "$BUILD/app/Lumatrix" 2>/dev/null) &
    APID=$!
    # Up once its pipe is served.
    for _ in $(seq 100); do
        [ -S "$WORK/Lumatrix" ] && break
        sleep 0.2
    done
    sleep 2
}

pipe() {
    "$PYTHON" - "$WORK/Lumatrix" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall(sys.argv[2].encode().decode('unicode_escape').encode('latin-1'))
reply = b''
while True:
    part = s.recv(4096)
    if not part:
        break
    reply += part
print(repr(reply.decode('latin-1')))
PY
}
