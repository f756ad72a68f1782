#!/bin/sh
# Run by hand (not by CTest): what a screen reader does and hears through
# the accessibility bridge, on the real program under Xvfb. Starts a session
# bus and the accessibility bus, the simulated board and the program with
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and opens the board through the pipe.
# Then an AT-SPI client (python3-pyatspi), as a user would.
#
# First session: a KXL40573 at position 1, a KXL40589 at position 3 whose
# chip refuses every write of address 1 (BUCK1_IAVG), a KXL40531 at
# position 7, the pixel-bus tools on, and a workspace "walk" whose block
# sets REG04L531 to 0:
# - the KXL40573's BUCK2_REGSTATUS and the KXL40589's BUCK1_REGSTATUS
#   lists: heard "Not known" before a read, the state the chip reported
#   after one;
# - presses "OTP ZAP" (KXL40531), "Load CSV" (KXL40507) and the EEPROM
#   editor's "Write EEPROM" (the descriptor of position 7 read first): each Press
#   returns at once, the dialog it opens is read while open and closed by
#   its No or Cancel; while the OTP question is open, "Write All control registers", "Write
#   REG09" and "OTP ZAP" beneath it offer no Press, and the presses sent
#   all the same open nothing and write nothing;
# - presses the menu items "About", "Config > Load config" and "Config >
#   Save config": each returns at once, its dialog is read and closed;
# - the KXL40589's and the KXL40573's Read and Write buttons are heard by
#   what they act on ("Read address 32", "Write REG02"), none by its label
#   alone;
# - a map Write the chip refuses, from the pipe and from the window (the
#   field typed in with the keyboard, the map's Write pressed): i0, `get`
#   and the field show the chip's word, the log row names the register, the
#   word sent and the word held;
# - `set BUCKEN1L531 i1`, then the workspace loaded from the Config menu:
#   its row says REG04L531 waits for a Write and names nothing as put over
#   by a set-up or the chip.
# - then the status bar's Disconnect and Connect: the KXL40589's resume
#   stops at address 1, and each of its rows reads whole on its own.
# Second session: a KXL40531 on a one-channel board (the KXL40519 look) at
# position 7: with channel 1's enable set and a peak given, `get` of its
# average answers err, and the window shows no average, frequency or
# losses for channel 1.
# Prints each step with what it heard and ends with "screen reader: ok", or
# names the step that failed and exits 1.
#
# Installs what it needs from Debian's packages when missing.
#   tests/app/screenreader_under_xvfb.sh [build-directory]
set -e
ROOT=$(readlink -f "$(dirname "$0")/../..")
BUILD=$(readlink -f "${1:-$ROOT/build}")

if [ -z "$SCREENREADER_ON_SESSION_BUS" ]; then
    missing=""
    for p in xvfb dbus at-spi2-core python3 python3-pyatspi xdotool; do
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
STEPS=$(mktemp -d)
# start_session points TMPDIR into its scratch directory: the next one is
# made where the first was.
SCRATCH=${TMPDIR:-/tmp}

cat > "$STEPS/walk.py" <<'PY'
import socket, subprocess, sys, time

path, pid, session = sys.argv[1], int(sys.argv[2]), sys.argv[3]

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

def asked(line):
    """Sends one pipe request, prints it with its answer and returns the answer."""
    answer = request(line + '\n')
    print('  pipe %s -> %s' % (line.replace('\t', ' '), answer), flush=True)
    return answer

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
        # A node that went away while walked (a dialog closing) is passed.
        try:
            role, count = node.getRole(), node.childCount
        except Exception:
            continue
        yield node
        if role in LISTS:
            continue
        for i in range(count):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                child = None
            if child is not None:
                stack.append(child)

def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)

def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None

def menu_item(menu, text):
    for node in nodes_below(application):
        if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == menu:
            for item in nodes_below(node):
                if (item.getRole() == pyatspi.ROLE_MENU_ITEM and text in item.name
                        and item.getState().contains(pyatspi.STATE_ENABLED)):
                    return item
    fail('no menu entry %r under %r' % (text, menu))

def press(item, name='Press'):
    """Presses the item; returns the seconds the call took."""
    action = item.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            start = time.perf_counter()
            action.doAction(i)
            return time.perf_counter() - start
    fail('%r offers no %s' % (item.name, name))

def frame(title):
    for node in nodes_below(application):
        if node.getRole() == pyatspi.ROLE_FRAME and title in node.name and showing(node):
            return node
    return None

def wait_for(find, seconds=10):
    deadline = time.time() + seconds
    found = find()
    while found is None and time.time() < deadline:
        time.sleep(0.2)
        found = find()
    return found

def open_window(entry, title=None):
    """Opens the window from the Application menu (its entry shows and
    hides it: pressed once) and returns its frame, titled as the entry
    unless told."""
    title = title or entry
    press(menu_item('Application', entry))
    window = wait_for(lambda: frame(title))
    if window is None:
        fail('the %s window did not open' % title)
    print('%s window shown' % window.name, flush=True)
    return window

def shown_button(window, names):
    for node in nodes_below(window):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name in names and showing(node):
            return node
    return None

def on_its_page(window, find):
    """What find() finds in the window, each page tab shown pressed in turn
    until it is shown, as a user looks through the window's pages."""
    found = wait_for(find, 3)
    if found is None:
        for tab in [node for node in nodes_below(window)
                    if node.getRole() == pyatspi.ROLE_PAGE_TAB and showing(node)]:
            press(tab)
            found = wait_for(find, 1)
            if found is not None:
                print('found on page %r' % tab.name, flush=True)
                break
    return found

def open_dialog():
    for node in nodes_below(application):
        if node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_FILE_CHOOSER) and showing(node):
            return node
    return None

def press_and_read(target, closers=('No', '&No', 'Cancel'), meanwhile=None):
    """Presses a button or menu item whose click opens a dialog: the Press
    returns at once, the dialog is read while open (meanwhile(dialog) runs
    then, when given) and closed by the first of closers it has. Returns
    the dialog's texts."""
    took = press(target)
    print('Press of %r returned in %.2f s' % (target.name, took), flush=True)
    if took >= 1:
        fail('the Press of %r did not return at once' % target.name)
    dialog = wait_for(open_dialog)
    if dialog is None:
        fail('no dialog after the Press of %r' % target.name)
    texts = [node.name for node in nodes_below(dialog)
             if node.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_CHECK_BOX) and node.name]
    print('dialog %r reads: %s' % (dialog.name, ' | '.join(texts)), flush=True)
    if not texts:
        fail('the dialog cannot be read')
    if meanwhile is not None:
        meanwhile(dialog)
    closer = None
    for name in closers:
        closer = closer or next((node for node in nodes_below(dialog)
                                 if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name), None)
    if closer is None:
        fail('the dialog of %r has none of %r' % (target.name, closers))
    name = closer.name
    press(closer)
    if wait_for(lambda: None if open_dialog() else True) is None:
        fail('the dialog did not close')
    print('dialog closed by %r' % name, flush=True)
    return texts

def log_list():
    """The log's rows: its window opened by the status bar's "Log" toggle."""
    logs = frame('Logs')
    if logs is None:
        toggle = next((node for node in nodes_below(application)
                       if node.getRole() == pyatspi.ROLE_CHECK_BOX and node.name == 'Log' and showing(node)), None)
        if toggle is None:
            fail('no "Log" toggle in the status bar')
        press(toggle, 'Toggle')
        logs = wait_for(lambda: frame('Logs'))
        if logs is None:
            fail('the log did not open')
    rows = next((node for node in nodes_below(logs) if node.getRole() == pyatspi.ROLE_LIST), None)
    if rows is None:
        fail('the log shows no list of rows')
    return rows

def log_rows(rows, start=0):
    return [rows.getChildAtIndex(i).name for i in range(start, rows.childCount)]

def regstatus_heard(title, ending, read, heard_after):
    """A read-out list heard before and after the read of its register."""
    def status_list():
        for node in nodes_below(application):
            if node.getRole() == pyatspi.ROLE_COMBO_BOX and node.description.endswith(ending):
                return node
        return None
    found = wait_for(status_list)
    if found is None:
        fail('no list described as %s' % ending)
    print('%s before a read: heard %r (%s)' % (title, found.name, found.description), flush=True)
    if found.name != 'Not known':
        fail('the %s list is not heard as not known before a read' % title)
    labels = [target.name for relation in found.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    print('labelled by %r' % labels, flush=True)
    if asked(read) != 'i1':
        fail('the read of the %s list failed' % title)
    time.sleep(1)
    found = status_list()
    print('%s after a read: heard %r (%s)' % (title, found.name, found.description), flush=True)
    if found.name in ('', 'Not known', '-') or found.name.startswith(ending.split(',')[0]):
        fail('the %s list is not heard by the state it shows' % title)
    if heard_after and found.name != heard_after:
        fail('the %s list heard %r, not %r' % (title, found.name, heard_after))

def first_session():
    print('-- step 2: the regulation status lists before and after a read', flush=True)
    open_window('0. SpiBuck (KXL40573)')
    regstatus_heard('KXL40573 BUCK2_REGSTATUS', 'BUCK2_REGSTATUS[2:0], SPI Register 0x26',
                    'run\tSpiBuck573_0.ReadREG26L573', None)
    map_window = open_window('0. SpiBuckBoost (KXL40589)')
    regstatus_heard('KXL40589 BUCK1_REGSTATUS', 'BUCK1_REGSTATUS [1:0], REG 0x21',
                    'run\tSpiBuckBoost589_0.Read\ts33', None)
    asked('get\tSpiBuckBoost589_0.SPI_MAPL589[BUCK1_REGSTATUS]')

    print('-- step 1: presses whose click opens a dialog', flush=True)
    window = open_window('0. SpiBuck (KXL40531)')
    target = on_its_page(window, lambda: shown_button(window, ('OTP ZAP',)))
    if target is None:
        fail('no "OTP ZAP" button shown')

    def behind_the_question(dialog):
        """While the OTP question is open: the window beneath offers no
        Press, and a Press sent all the same opens nothing more."""
        for name in ('Write All control registers', 'Write REG09', 'OTP ZAP'):
            button = shown_button(window, (name,))
            if button is None:
                fail('no %r shown beside "OTP ZAP"' % name)
            action = button.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            print('behind the question, %r offers %r' % (name, names), flush=True)
            if 'Press' in names:
                fail('%r offers a Press while the question blocks its window' % name)
            for i in range(action.nActions):
                action.doAction(i)
        time.sleep(1)
        dialogs = [node for node in nodes_below(application)
                   if node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and showing(node)]
        print('dialogs open after the presses behind it: %d' % len(dialogs), flush=True)
        if len(dialogs) != 1:
            fail('a press behind the OTP question opened another dialog')

    seen_rows = log_list()
    before = seen_rows.childCount
    press_and_read(target, meanwhile=behind_the_question)
    told = log_rows(seen_rows, before)
    print('log while the question was open and after its No: %r' % told, flush=True)
    if any('Write' in row and 'REG' in row and 'not done' not in row for row in told):
        fail('a write was told while the OTP question blocked the window')

    print('-- step 1b: menu items whose action opens a dialog', flush=True)
    for menu, entry, closers in (('Service', 'About', ('OK', '&OK')),
                                 ('Config', 'Load config', ('Cancel', '&Cancel')),
                                 ('Config', 'Save config', ('Cancel', '&Cancel'))):
        press_and_read(menu_item(menu, entry), closers)

    print('-- step 1c: the Read and Write buttons heard by what they act on', flush=True)
    for title, shown_names in (('0. SpiBuckBoost (KXL40589)', ('Read address 32', 'Write address 5')),
                               ('0. SpiBuck (KXL40573)', ('Read REG26', 'Write REG02'))):
        # Opened in step 2; its buttons are read whether or not it is on top.
        heard = next((node for node in nodes_below(application)
                      if node.getRole() == pyatspi.ROLE_FRAME and title in node.name), None)
        if heard is None:
            fail('no %s window' % title)
        names = [node.name for node in nodes_below(heard) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        alike = sorted({name for name in names if names.count(name) > 1})
        print('%s: %d buttons, %d names heard more than once %r, e.g. %r'
              % (title, len(names), len(alike), alike[:6], [n for n in names if n in shown_names]), flush=True)
        if 'Read' in names or 'Write' in names:
            fail('a button of %s is heard as "Read" or "Write" alone' % title)
        for name in shown_names:
            if name not in names:
                fail('no button of %s heard as %r' % (title, name))

    window = open_window('KXL40507')
    target = on_its_page(window, lambda: shown_button(window, ('Load CSV',)))
    if target is None:
        fail('no "Load CSV" button shown')
    press_and_read(target)

    # The EEPROM editor: the descriptor of position 7 (the KXL40531's)
    # read, its Config page's Write pressed.
    window = open_window('External EEPROM Device configuration')
    channel = next((node for node in nodes_below(window)
                    if node.getRole() == pyatspi.ROLE_TEXT and node.name == 'SPI channel'), None)
    if channel is None or not channel.queryEditableText().setTextContents('7'):
        fail('the EEPROM editor\'s channel cannot be given')
    reader = next((node for node in nodes_below(window) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON
                   and node.name == 'Read Tabs'), None)
    if reader is None:
        fail('no Read of the EEPROM editor\'s pages')
    print('Press of %r returned in %.2f s' % (reader.name, press(reader)), flush=True)
    time.sleep(2)
    if open_dialog() is not None:
        fail('the descriptor read opened a dialog')
    config = next((node for node in nodes_below(window)
                   if node.getRole() == pyatspi.ROLE_PAGE_TAB and node.name == 'Config'), None)
    press(config)
    device = wait_for(lambda: next((node for node in nodes_below(window) if node.getRole() == pyatspi.ROLE_COMBO_BOX
                                    and showing(node) and 'KXL40' in node.name), None), 3)
    print('descriptor read: device %r' % (device.name if device else None), flush=True)
    target = wait_for(lambda: shown_button(window, ('Write EEPROM',)), 3)
    if target is None:
        fail('no "Write EEPROM" on the EEPROM editor\'s Config page')
    press_and_read(target)

    # The windows of step 1 hidden again by their entries, as a user puts
    # them away: the KXL40589 window is then on top, for the click below.
    for title in ('External EEPROM Device configuration', 'KXL40507', '0. SpiBuck (KXL40531)'):
        press(menu_item('Application', title))
    time.sleep(1)

    print('-- step 3: a map write the chip refuses', flush=True)
    rows = log_list()
    if asked('run\tSpiBuckBoost589_0.Read\ts1') != 'i1':
        fail('the read of address 1 failed')
    held = asked('get\tSpiBuckBoost589_0.SPI_MAPL589[BUCK1_IAVG]')
    if not held.startswith('i') or held == 'i41':
        fail('the chip\'s BUCK1_IAVG is not known after a read')
    held_word = int(held[1:])
    seen = rows.childCount
    asked('set\tSpiBuckBoost589_0.SPI_MAPL589[BUCK1_IAVG]\ti41')
    if asked('run\tSpiBuckBoost589_0.Write\ts1') != 'i0':
        fail('the refused pipe Write did not answer i0')
    if asked('get\tSpiBuckBoost589_0.SPI_MAPL589[BUCK1_IAVG]') != held:
        fail('get does not answer the chip\'s word after the refused pipe Write')
    told = log_rows(rows, seen)
    print('log after the pipe Write: %r' % told, flush=True)
    expected = 'the chip refused 0x29 and holds 0x%x' % held_word
    if not any('register 0x01' in row and expected in row for row in told):
        fail('no log row names register 0x01, the word sent and the word held')

    window = map_window
    print('the KXL40589 window %s showing' % ('is' if showing(window) else 'is not'), flush=True)
    field = on_its_page(window, lambda: next((node for node in nodes_below(window)
                                              if node.getRole() == pyatspi.ROLE_TEXT and showing(node)
                                              and node.name == 'SPI_MAPL589[BUCK1_IAVG]'), None))
    if field is None:
        fields = [(node.name, showing(node)) for node in nodes_below(window) if 'BUCK1_IAVG' in node.name]
        tabs = [(node.name, showing(node)) for node in nodes_below(window) if node.getRole() == pyatspi.ROLE_PAGE_TAB]
        fail('no BUCK1_IAVG field shown in the KXL40589 window (%s shown: %s; fields %r; tabs %r)'
             % (window.name, showing(window), fields, tabs))
    labels = [target.name for relation in field.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    print('field heard %r, labelled by %r, shows %r' % (field.name, labels, text_of(field)), flush=True)
    box = field.parent
    write = next((box.getChildAtIndex(i) for i in range(box.childCount)
                  if box.getChildAtIndex(i).name == 'Write address 1'), None)
    if write is None:
        fail('no Write beside the BUCK1_IAVG field')
    # The text given through the bridge's EditableText alone, then the
    # map's Write pressed: what the Write sends is recorded.
    field.queryEditableText().setTextContents('41')
    print('field given "41" through EditableText: shows %r' % text_of(field), flush=True)
    asked('get\tSpiBuckBoost589_0.SPI_MAPL589[BUCK1_IAVG]')
    seen = rows.childCount
    texts = press_and_read(write, ('OK',))
    if asked('get\tSpiBuckBoost589_0.SPI_MAPL589[BUCK1_IAVG]') != held:
        fail('get does not answer the chip\'s word after the window\'s Write')
    print('field shows %r' % text_of(field), flush=True)
    if '0x29' not in ' '.join(texts):
        print('NOTE: the text given through EditableText was not what the Write sent', flush=True)
    # Typed as a user types: the field clicked, its text replaced by keys,
    # Enter, then the map's Write.
    # No window manager gives the program's window the keyboard: it is
    # given it first.
    main = subprocess.run(['xdotool', 'search', '--name', 'Corvane Lumatrix'], check=True,
                          capture_output=True, text=True).stdout.split()[0]
    subprocess.run(['xdotool', 'windowfocus', '--sync', main], check=True)
    extents = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(['xdotool', 'mousemove', str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), 'click', '1'], check=True)
    time.sleep(0.5)
    if not field.getState().contains(pyatspi.STATE_FOCUSED):
        fail('the BUCK1_IAVG field did not take the focus (window %s showing)'
             % ('is' if showing(window) else 'is not'))
    subprocess.run(['xdotool', 'key', 'ctrl+a', 'type', '41'], check=True)
    subprocess.run(['xdotool', 'key', 'Return'], check=True)
    time.sleep(0.5)
    print('field typed "41" and Enter: shows %r' % text_of(field), flush=True)
    if asked('get\tSpiBuckBoost589_0.SPI_MAPL589[BUCK1_IAVG]') != 'i41':
        fail('the typed value did not reach the model')
    seen = rows.childCount
    texts = press_and_read(write, ('OK',))
    if not any('register 0x01' in text and expected in text for text in texts):
        fail('the window\'s box does not name the register, the word sent and the word held')
    shown = text_of(field)
    print('field shows %r' % shown, flush=True)
    if shown != str(held_word):
        fail('the field does not show the chip\'s word after the refused Write')
    if asked('get\tSpiBuckBoost589_0.SPI_MAPL589[BUCK1_IAVG]') != held:
        fail('get does not answer the chip\'s word after the window\'s Write')
    told = log_rows(rows, seen)
    print('log after the window\'s Write: %r' % told, flush=True)
    if not any('register 0x01' in row and expected in row for row in told):
        fail('no log row names register 0x01, the word sent and the word held')

    print('-- step 4: a load after a set', flush=True)
    if asked('set\tSpiBuck531_0.BUCKEN1L531\ti1') != 'ok':
        fail('the set of BUCKEN1L531 was refused')
    asked('get\tSpiBuck531_0.REG04L531[]')
    seen = rows.childCount
    entry = menu_item('Config', 'walk')
    print('Config entry %r pressed in %.2f s' % (entry.name, press(entry)), flush=True)
    time.sleep(2)
    told = log_rows(rows, seen)
    print('log after the load: %r' % told, flush=True)
    asked('get\tSpiBuck531_0.BUCKEN1L531')
    asked('get\tSpiBuck531_0.REG04L531[]')
    whole = ' '.join(told)
    if 'REG04L531 waits for a Write' not in whole:
        fail('the load\'s row does not say that REG04L531 waits for a Write')
    if 'BUCKEN1L531' in whole or 'over what was loaded or set' in whole:
        fail('the load\'s row names BUCKEN1L531 or something as put over what was loaded or set')

    print('-- step 6: a stopped resume read row by row', flush=True)
    # The chip at position 3 refuses every write of address 1: the
    # KXL40589's resume after a reconnection stops there. Its rows are read
    # as a screen reader reads the log, each on its own.
    if asked('set\tSpiBuckBoost589_0.SPI_MAPL589[BUCK1_IAVG]\ti41') != 'ok':
        fail('the set of BUCK1_IAVG was refused')
    seen = rows.childCount
    for label in ('Disconnect', 'Connect'):
        toggle = wait_for(lambda: next((node for node in nodes_below(application)
                                        if node.getRole() in (pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_PUSH_BUTTON,
                                                              pyatspi.ROLE_CHECK_BOX)
                                        and node.name == label and showing(node)), None))
        if toggle is None:
            fail('no %r toggle in the status bar' % label)
        print('%r pressed in %.2f s' % (label, press(toggle, 'Toggle' if 'Toggle' in actions(toggle) else 'Press')),
              flush=True)
        time.sleep(4)
    told = [row for row in log_rows(rows, seen) if 'KXL40589' in row or row.startswith('SPI')]
    for row in told:
        print('  row: %s' % row, flush=True)
    resumed = [row for row in log_rows(rows, seen) if '(KXL40589)' in row]
    if not resumed:
        fail('no row tells the KXL40589\'s resume')
    for row in resumed:
        body = row.split(' C(')[0].rstrip()
        if body.endswith(',') or body.split(': ', 1)[-1][:1].isdigit():
            fail('a resume row does not read whole on its own: %r' % row)
    if not any('address 1' in row or 'addresses 1' in row or 'BUCK1_IAVG' in row for row in resumed):
        fail('the resume\'s rows do not name what its refused write left')

def actions(node):
    action = node.queryAction()
    return [action.getName(i) for i in range(action.nActions)]

def single_session():
    print('-- step 5: a one-channel board\'s channel 1', flush=True)
    for line in ('set\tSpiBuck531_0.BUCKEN1L531\ti1', 'set\tSpiBuck531_0.IPEAK1L531\tf1500'):
        if asked(line) != 'ok':
            fail('refused: %s' % line)
    asked('get\tSpiBuck531_0.BUCKEN1L531')
    if asked('get\tSpiBuck531_0.IAVERAGE1L531') != 'err':
        fail('the missing channel\'s average is answered')
    asked('set\tSpiBuck531_0.IAVERAGE1L531\tf1000')
    # The window first: the log's dock narrows the windows' area.
    # Titled by the chip it is, not as its entry.
    window = open_window('0. SpiBuck (KXL40519)', 'KXL40519')
    rows = log_list()
    print('log: %r' % log_rows(rows, max(0, rows.childCount - 4)), flush=True)
    for name in ('Iaverage', 'Frequency', 'Conduction losses', 'Switching losses', 'Inductor losses',
                 'External loss'):
        for channel in (1, 2):
            node = next((node for node in nodes_below(window) if node.getRole() == pyatspi.ROLE_TEXT
                         and node.name == '%s of channel %d' % (name, channel)), None)
            if node is None:
                print('%s of channel %d: none' % (name, channel), flush=True)
                continue
            state = 'shown' if showing(node) else 'not shown'
            print('%s of channel %d: %r, %s' % (name, channel, text_of(node), state), flush=True)
            if channel == 1 and showing(node) and text_of(node) not in ('', '-'):
                fail('the window shows channel 1\'s %s' % name)

{'first': first_session, 'single': single_session}[session]()
PY

# The first session's program finds a workspace "walk" in its working
# directory at start (its Config menu lists it): start_session's scratch
# directory gets it when made.
mktemp() {
    _made=$(command mktemp "$@") || return
    printf 'SpiBuck531_0\n{\nREG04L531:0x0\n}\n' > "$_made/walk.bench"
    echo "$_made"
}
OPTIONS_INI="[General]\npixelbus_tools=true"
start_session 1366x768 --board KXL40573:1 --board KXL40589:3 --board KXL40531:7 --damage-writes 3:1
unset -f mktemp
unset OPTIONS_INI
trap 'kill $APID $SPID $XPID $BUS_PID 2>/dev/null; rm -rf "$WORK" "$STEPS"' EXIT
trap 'exit 1' HUP INT TERM
open_board 3
"$PYTHON" "$STEPS/walk.py" "$WORK/Lumatrix" "$APID" first

kill $APID $SPID $XPID 2>/dev/null
wait $APID $SPID $XPID 2>/dev/null || true
rm -rf "$WORK"
export TMPDIR="$SCRATCH"
start_session 1366x768 --board kxl40531single:7
trap 'kill $APID $SPID $XPID $BUS_PID 2>/dev/null; rm -rf "$WORK" "$STEPS"' EXIT
open_board 3
"$PYTHON" "$STEPS/walk.py" "$WORK/Lumatrix" "$APID" single
echo "screen reader: ok"
