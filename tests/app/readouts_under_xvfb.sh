#!/bin/sh
# Run by hand (not by CTest): what a screen reader hears of the chips'
# reports before and after a read. Starts the real program under Xvfb with
# the accessibility bridge on, against a simulated board with a KXL40573
# board at position 5 and a KXL40531 board at position 2, connects through
# the pipe, opens both windows from the Application menu through an AT-SPI
# client (python3-pyatspi) and prints, as the client reads them, the
# KXL40573's regulation-status boxes ("Status registers" page) and the
# Diagnostic lamps of both windows: role, name, states, description and
# the text shown. Then it runs the status reads through the pipe (the
# KXL40573's "Read All" of the page and its TOP copies, the KXL40531's
# ReadREGTOP) and prints them again.
#   tests/app/readouts_under_xvfb.sh [build-directory]
set -e
BUILD=$(readlink -f "${1:-build}")
if [ -z "$READOUTS_ON_SESSION_BUS" ]; then
    READOUTS_ON_SESSION_BUS=1 exec dbus-run-session -- "$0" "$BUILD"
fi
unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately &
BUS_PID=$!
. "$(dirname "$(readlink -f "$0")")/xvfb_session.sh"
start_session 1920x1200 --board kxl40573:5 --board kxl40531:2
trap 'kill $APID $SPID $XPID $BUS_PID 2>/dev/null; rm -rf "$WORK"' EXIT
open_board 4

heard() {
    "$PYTHON" - "$APID" "$1" <<'PY'
import sys, time
import pyatspi

pid, when = int(sys.argv[1]), sys.argv[2]
application = None
for _ in range(60):
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.get_process_id() == pid:
            application = candidate
    if application is not None:
        break
    time.sleep(0.5)
if application is None:
    sys.exit('the program is not on the accessibility bus')

def below(node):
    stack = [node]
    while stack:
        node = stack.pop()
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                stack.append(child)

def press(node, names=('Press',)):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in names:
            action.doAction(i)
            return True
    return False

def frame(title):
    for node in below(application):
        if node.getRole() == pyatspi.ROLE_FRAME and title in node.name:
            return node
    return None

def open_window(title):
    window = frame(title)
    if window is not None and window.getState().contains(pyatspi.STATE_VISIBLE):
        return window
    for node in below(application):
        if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == 'Application':
            for item in below(node):
                if item.getRole() == pyatspi.ROLE_MENU_ITEM and title in item.name:
                    press(item)
    for _ in range(20):
        window = frame(title)
        if window is not None and window.getState().contains(pyatspi.STATE_VISIBLE):
            return window
        time.sleep(0.5)
    sys.exit('no window %s' % title)

def show_page(window, name):
    for node in below(window):
        if node.getRole() == pyatspi.ROLE_PAGE_TAB and node.name == name:
            press(node, ('Press', 'Switch', 'click'))
    time.sleep(1)

STATES = [(pyatspi.STATE_CHECKED, 'checked'), (pyatspi.STATE_INDETERMINATE, 'indeterminate (mixed)'),
          (pyatspi.STATE_READ_ONLY, 'read-only'), (pyatspi.STATE_ENABLED, 'enabled'),
          (pyatspi.STATE_FOCUSABLE, 'focusable')]

def spoken(node):
    states = node.getState()
    said = [node.getRoleName(), repr(node.name)]
    said.append('[' + ', '.join(text for state, text in STATES if states.contains(state)) + ']')
    if node.description:
        said.append('description %r' % node.description)
    try:
        text = node.queryText()
        said.append('text %r' % text.getText(0, text.characterCount))
    except NotImplementedError:
        pass
    return ' '.join(said)

print('==', when)
w573 = open_window('(KXL40573)')
show_page(w573, 'Status registers')
print('  KXL40573, Status registers page: the regulation-status boxes')
for node in below(w573):
    # Named by the item shown, or while none shows by the binding.
    if node.getRole() == pyatspi.ROLE_COMBO_BOX and 'REGSTATUS' in node.name + node.description:
        print('   ', spoken(node))
show_page(w573, 'Application')
print('  KXL40573, Application page: the Diagnostic lamps and the chip flags')
for node in below(w573):
    if node.getRole() == pyatspi.ROLE_CHECK_BOX and node.parent is not None and (
            node.parent.name == 'Diagnostic' or node.name in ('TW', 'TSD', 'SPIERR', 'HWR')):
        print('   ', spoken(node))
w531 = open_window('(KXL40531)')
show_page(w531, 'Application')
print('  KXL40531, Application page: the Diagnostic lamps and the chip flags')
for node in below(w531):
    if node.getRole() == pyatspi.ROLE_CHECK_BOX and node.parent is not None and (
            node.parent.name == 'Diagnostic' or node.name in ('TW', 'TSD', 'SPIERR', 'HWR')):
        print('   ', spoken(node))
PY
}

heard "before any read"
echo "status reads: $(pipe "run\tSpiBuck573_0.ReadSRALL\nrun\tSpiBuck573_0.ReadREGTOP\nrun\tSpiBuck531_0.ReadREGTOP\n")"
sleep 1
heard "after the status reads"
