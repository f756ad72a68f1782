#!/bin/sh
# Run by hand (not by CTest): what a screen reader does and hears through
# the accessibility bridge, on the real program under Xvfb. Starts a session
# bus and the accessibility bus, the simulated board with a KXL40573 at
# position 5 and a KXL40531 at position 2, and the program with
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and opens the board through the pipe.
# Then an AT-SPI client (python3-pyatspi), as a user would:
# - opens the KXL40573 window (Application menu) and reads its
#   BUCK2_REGSTATUS list: heard "Not known" before a read, the state the
#   chip reported (its list's text) after the window's Read;
# - opens the KXL40531 window and presses "OTP ZAP" (else "Write to
#   EEPROM"): the Press returns at once, the question the click asks is
#   read through the bridge while open, and its "No" closes it.
# Prints each step and ends with "screen reader: ok", or names the step
# that failed and exits 1.
#
# Installs what it needs from Debian's packages when missing.
#   tests/app/screenreader_under_xvfb.sh [build-directory]
set -e
ROOT=$(readlink -f "$(dirname "$0")/../..")
BUILD=$(readlink -f "${1:-$ROOT/build}")

if [ -z "$SCREENREADER_ON_SESSION_BUS" ]; then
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
    # A session bus of its own, which the accessibility bus announces itself on.
    SCREENREADER_ON_SESSION_BUS=1 exec dbus-run-session -- "$0" "$BUILD"
fi

unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately &
BUS_PID=$!
# start_session (Xvfb, the simulated board, the program), pipe and open_board.
. "$ROOT/tests/app/xvfb_session.sh"
start_session 1366x768 --board KXL40573:5 --board KXL40531:2
trap 'kill $APID $SPID $XPID $BUS_PID 2>/dev/null; rm -rf "$WORK"' EXIT
trap 'exit 1' HUP INT TERM
open_board 3

# Debian's interpreter: python3-pyatspi is installed for it.
"$PYTHON" - "$WORK/Lumatrix" "$APID" <<'PY'
import socket, sys, time

path, pid = sys.argv[1], int(sys.argv[2])

def request(line):
    s = socket.socket(socket.AF_UNIX)
    s.settimeout(20)
    s.connect(path)
    s.sendall(line.encode('latin-1'))
    s.shutdown(socket.SHUT_WR)
    reply = b''
    while True:
        part = s.recv(4096)
        if not part:
            break
        reply += part
    return reply.decode('latin-1').strip()

import gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
import pyatspi

def fail(what):
    print('FAILED: ' + what, flush=True)
    sys.exit(1)

application = None
deadline = time.time() + 30
while application is None and time.time() < deadline:
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.get_process_id() == pid:
            application = candidate
    if application is None:
        time.sleep(0.5)
if application is None:
    fail('the program is not on the accessibility bus')
# Every read asks the program, as a client that has cached nothing.
application.set_cache_mask(Atspi.Cache.NONE)
LISTS = {pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE}

def nodes_below(accessible):
    stack = [accessible]
    while stack:
        node = stack.pop()
        yield node
        if node.getRole() in LISTS:
            continue
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                stack.append(child)

def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)

def menu_item(menu, text):
    for node in nodes_below(application):
        if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == menu:
            for item in nodes_below(node):
                if (item.getRole() == pyatspi.ROLE_MENU_ITEM and text in item.name
                        and item.getState().contains(pyatspi.STATE_ENABLED)):
                    return item
    fail('no menu entry %r under %r' % (text, menu))

def press(item):
    """Presses the item; returns the seconds the call took."""
    action = item.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == 'Press':
            start = time.perf_counter()
            action.doAction(i)
            return time.perf_counter() - start
    fail('%r offers no Press' % item.name)

def frame(title):
    for node in nodes_below(application):
        if node.getRole() == pyatspi.ROLE_FRAME and title in node.name and showing(node):
            return node
    return None

def open_window(title):
    press(menu_item('Application', title))
    deadline = time.time() + 10
    while frame(title) is None and time.time() < deadline:
        time.sleep(0.2)
    if frame(title) is None:
        fail('the %s window did not open' % title)
    print('%s window shown' % title, flush=True)

def wait_for(find, seconds=10):
    deadline = time.time() + seconds
    found = find()
    while found is None and time.time() < deadline:
        time.sleep(0.2)
        found = find()
    return found

# The KXL40573's regulation status list of channel 2, before and after a read.
open_window('(KXL40573)')
def status_list():
    for node in nodes_below(application):
        if node.getRole() == pyatspi.ROLE_COMBO_BOX and node.description.endswith('BUCK2_REGSTATUS[2:0], SPI Register 0x26'):
            return node
    return None
found = wait_for(status_list)
if found is None:
    fail('no list described as BUCK2_REGSTATUS')
print('before a read: heard %r (%s)' % (found.name, found.description), flush=True)
if found.name != 'Not known':
    fail('the list is not heard as not known before a read')
labels = [target.name for relation in found.getRelationSet()
          if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
          for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
print('labelled by %r' % labels, flush=True)
print('read: %s' % request('run\tSpiBuck573_0.ReadREG26L573\n'), flush=True)
time.sleep(1)
found = status_list()
print('after a read: heard %r' % found.name, flush=True)
if found.name in ('', 'Not known', '-') or found.name.startswith('BUCK2_REGSTATUS'):
    fail('the list is not heard by the state it shows')

# A press whose click opens a question: the call returns at once, and the
# question is read while open.
open_window('(KXL40531)')
def button(name):
    def find():
        for node in nodes_below(application):
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name and showing(node):
                return node
        return None
    return find
def any_target():
    return button('OTP ZAP')() or button('Write to EEPROM')()
target = wait_for(any_target, 3)
# On a page not chosen: each page tab shown, pressed in turn, as a user
# looks through the window's pages.
if target is None:
    for tab in [node for node in nodes_below(application)
                if node.getRole() == pyatspi.ROLE_PAGE_TAB and showing(node)]:
        press(tab)
        target = wait_for(any_target, 1)
        if target is not None:
            print('found on page %r' % tab.name, flush=True)
            break
if target is None:
    shown = sorted({node.name for node in nodes_below(application)
                    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(node)})
    fail('no "OTP ZAP" or "Write to EEPROM" button shown among %r' % shown)
took = press(target)
print('Press of %r returned in %.2f s' % (target.name, took), flush=True)
if took > 2:
    fail('the Press did not return at once')
def question():
    for node in nodes_below(application):
        if node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and showing(node):
            return node
    return None
dialog = wait_for(question)
if dialog is None:
    fail('no dialog after the Press')
texts = [node.name for node in nodes_below(dialog) if node.getRole() == pyatspi.ROLE_LABEL and node.name]
print('dialog %r reads: %s' % (dialog.name, ' | '.join(texts)), flush=True)
if not texts:
    fail('the dialog cannot be read')
no = None
for name in ('No', '&No', 'Cancel'):
    no = no or wait_for(lambda: next((node for node in nodes_below(dialog)
                                       if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name), None), 1)
if no is None:
    fail('the dialog has no "No" or "Cancel"')
closer = no.name
press(no)
if wait_for(lambda: None if question() else True) is None:
    fail('the dialog did not close')
print('dialog closed by %r' % closer, flush=True)
print('screen reader: ok', flush=True)
PY
