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
#   open_board [seconds]
# connects the program to the simulated board through the pipe, prints the
# reply and waits (2 seconds unless given).
#   set_map APPLET.MAP FIELD=VALUE...
# sets fields of an applet's register map in one batch.
#   read_lists APPLET 'ADDRESS;LIST'...
# runs the applet's Read of each address list, printing each reply.
#   main_window_over_screen
# puts the main window (its id in WIN) over the whole screen and activates it.
#   click X Y [seconds]
# clicks at a place of the screen and waits (1 second unless given).
#   open_applet TITLE
# opens the applet window whose title holds TITLE (e.g. "KXL40574") from the
# Application menu, whatever its place there and its Ctrl number, and puts
# the main window over the screen first (WIN).

# The interpreter itself: a launcher script in front of it would add its own
# start time to what a script measures.
PYTHON=$(command -v /usr/bin/python3 || command -v python3)

start_session() {
    SCREEN=$1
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

open_board() {
    echo "open: $(pipe "run\topen\ts$PTY\n")"
    sleep "${1:-2}"
}

set_map() {
    _map=$1
    shift
    _batch=""
    for _item in "$@"; do
        _batch="${_batch}set\t$_map[${_item%%=*}]\ti${_item#*=}\n"
    done
    pipe "$_batch"
}

read_lists() {
    _applet=$1
    shift
    for _list in "$@"; do
        echo "read $_list: $(pipe "run\t$_applet.Read\ts$_list\n")"
    done
}

main_window_over_screen() {
    WIN=$(xdotool search --name "Corvane Lumatrix" | head -1)
    xdotool windowmove --sync "$WIN" 0 0 windowsize --sync "$WIN" "${SCREEN%x*}" "${SCREEN#*x}"
    xdotool windowactivate --sync "$WIN" 2>/dev/null || true
}

click() {
    xdotool mousemove "$1" "$2" sleep 0.3 click 1
    sleep "${3:-1}"
}

# Walks the Application menu's entries with the keyboard. Each entry shows
# its window; F1 then opens that window's help panel, a window of its own
# titled "HELP:" and the applet's title, which tells whose window came up.
# The panel is taken off the screen again, and a window that is not the one
# wanted is hidden again by its entry.
open_applet() {
    main_window_over_screen
    for _entry in $(seq 0 40); do
        _keys="Home"
        for _ in $(seq "$_entry"); do _keys="$_keys Down"; done
        # The keys go to the window that has the focus (no window manager
        # gives it): the main window's menu, then the applet's window.
        xdotool windowfocus --sync "$WIN" key alt+a sleep 0.5 key $_keys Return
        sleep 1
        xdotool key F1
        sleep 1
        _help=$(xdotool search --onlyvisible --name '^HELP:' | tail -1)
        [ -n "$_help" ] || continue
        _title=$(xdotool getwindowname "$_help")
        xdotool windowunmap "$_help"
        case "$_title" in
        *"$1"*)
            echo "opened ${_title#HELP:}"
            return 0
            ;;
        esac
        xdotool windowfocus --sync "$WIN" key alt+a sleep 0.5 key $_keys Return
        sleep 0.5
    done
    echo "no applet window titled $1 in the Application menu" >&2
    return 1
}
