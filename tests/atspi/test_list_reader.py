#!/usr/bin/python3
# The window program as a screen reader meets it, over the real
# accessibility bus: a private X server and session bus, the bus launcher
# and registry of AT-SPI, the program with accessibility on, and pyatspi
# reading the due-today notice's lines, then the list's rows as a table:
# a row's title, deadline and colour class, the focus and the selection
# moving with the keyboard, the progress chart in words, and the find
# bar's field and the row it finds.
#
# usage: test_list_reader.py HIBINOTE MAKE_READER_SCHEDULE
# Runs under Debian's /usr/bin/python3, which has python3-pyatspi.

import ctypes
import datetime
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE = 90  # seconds for the whole run; ctest allows 120
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

started = []  # (Popen, name), stopped in reverse order


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def start(args, env, name, **kwargs):
    # Each in a session of its own, so that stopping it stops what it spawned.
    proc = subprocess.Popen(args, env=env, start_new_session=True, **kwargs)
    started.append((proc, name))
    return proc


def stop_all():
    # The program first, the servers it talks to last, each ended before the next.
    for proc, _ in reversed(started):
        try:
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(timeout=5)
        except ProcessLookupError:
            pass
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def read_line(fd, what):
    data = b""
    end = time.monotonic() + 20
    while not data.endswith(b"\n"):
        if time.monotonic() > end:
            fail("no answer from " + what)
        chunk = os.read(fd, 256)
        if not chunk:
            fail(what + " ended early")
        data += chunk
    return data.decode().strip()


def wait_for(what, probe, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump()
        try:
            found = probe()
        except Exception:  # the tree changes under us while windows open
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def pump():
    if "GLib" in globals():
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def find(root, role, name=None):
    for node in walk(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def start_x_server(env, tmp):
    # A display number of the server's own choosing; "-displayfd" writes it
    # once the server listens. A server that cannot keep its display (one
    # taken beside it in another namespace) is replaced by the next one.
    for attempt in range(3):
        log = open(os.path.join(tmp, "xvfb-%d.log" % attempt), "w")
        read_fd, write_fd = os.pipe()
        server = start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                       env, "Xvfb", pass_fds=(write_fd,), stderr=log)
        os.close(write_fd)
        display = ":" + read_line(read_fd, "Xvfb")
        os.close(read_fd)
        probe = subprocess.run(["xdpyinfo", "-display", display], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        if probe.returncode == 0 and server.poll() is None:
            return display
        log.close()
        print("Xvfb on %s did not serve:\n%s" % (display, open(log.name).read()), file=sys.stderr)
    fail("no X server would start")


def focus_x_window(display, title):
    # The top-level window of that title, found as xwininfo lists it.
    tree = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], capture_output=True,
                          text=True, check=True).stdout
    window = None
    for line in tree.splitlines():
        parts = line.split(None, 1)
        if len(parts) == 2 and parts[0].startswith("0x") and parts[1].startswith('"%s"' % title):
            window = int(parts[0], 16)
            break
    if window is None:
        fail("no X window titled " + title)
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XRaiseWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        fail("cannot open the display " + display)
    x11.XRaiseWindow(connection, window)
    x11.XSetInputFocus(connection, window, 2, 0)  # RevertToParent, CurrentTime
    x11.XCloseDisplay(connection)


def main():
    if len(sys.argv) != 3:
        fail("usage: test_list_reader.py HIBINOTE MAKE_READER_SCHEDULE")
    app_path, maker = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGALRM, lambda *_: fail("the run took longer than %d s" % DEADLINE))
    signal.alarm(DEADLINE)

    tmp = tempfile.mkdtemp(prefix="hibinote-reader-")
    env = {k: v for k, v in os.environ.items()
           if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY")}
    for name in ("XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "HOME"):
        path = os.path.join(tmp, name.lower())
        os.makedirs(path, mode=0o700)
        env[name] = path
    try:
        # An X server on a display number of its own choosing.
        env["DISPLAY"] = start_x_server(env, tmp)
        # A private session bus, and the accessibility bus beside it.
        bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env, "dbus-daemon",
                    stdout=subprocess.PIPE)
        env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout.fileno(), "dbus-daemon")
        start([LAUNCHER, "--launch-immediately"], env, "at-spi-bus-launcher")

        today = datetime.date.today()
        schedule = os.path.join(tmp, "reader.scd")
        subprocess.run([maker, schedule, today.isoformat()], env=env, check=True)

        # The reader lives in this process: it finds the buses through these.
        os.environ.update(env)
        global GLib
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import GLib
        import pyatspi

        app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program = start([app_path, schedule], app_env, "hibinote")

        def the_app():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and child.get_process_id() == program.pid:
                    return child
            return None

        app = wait_for("the program on the bus", the_app)

        # The notice: its list is named by its prompt and reads its lines.
        notice = wait_for("the due-today notice", lambda: find(app, pyatspi.ROLE_LIST, "今日、期限となる項目です。"))
        lines = [notice.getChildAtIndex(i).name for i in range(notice.childCount)]
        if lines != ["　「本日の報告」"]:
            fail("notice lines: %r" % lines)
        acknowledge = find(app, pyatspi.ROLE_PUSH_BUTTON, "了解")
        if acknowledge is None:
            fail("no 了解 button in the notice")
        acknowledge.queryAction().doAction(0)
        wait_for("the notice to close", lambda: find(app, pyatspi.ROLE_LIST, "今日、期限となる項目です。") is None)

        # The list as a table.
        table_node = wait_for("the list table", lambda: find(app, pyatspi.ROLE_TABLE))
        table = table_node.queryTable()
        if (table.nRows, table.nColumns) != (2, 7):
            fail("table of %d rows and %d columns" % (table.nRows, table.nColumns))
        headers = [table.getColumnHeader(c).name for c in range(1, 7)]
        if headers != ["優先度", "期限", "進捗", "ﾒﾓ", "責任者", "処理事項"]:
            fail("headers: %r" % headers)

        def deadline(day):
            return "%02d.%2d.%2d" % (day.year % 100, day.month, day.day)

        later = today + datetime.timedelta(days=40)
        expected = [
            (["A", deadline(today), "10", " ", "山田", "本日の報告"], "本日期限"),
            (["B", deadline(later), " 0", "*", "佐藤", "来月の計画"], ""),
        ]
        for row, (cells, word) in enumerate(expected):
            seen = [table.getAccessibleAt(row, c).name for c in range(1, 7)]
            if seen != cells:
                fail("row %d cells: %r" % (row, seen))
            if table.getRowDescription(row) != word:
                fail("row %d class: %r" % (row, table.getRowDescription(row)))
            if table.getAccessibleAt(row, 6).description != word:
                fail("row %d cell description: %r" % (row, table.getAccessibleAt(row, 6).description))

        # The keyboard: the focus row is the focused cell, and Down moves it.
        focused = []
        pyatspi.Registry.registerEventListener(
            lambda e: focused.append(e.source.name) if e.detail1 else None, "object:state-changed:focused")
        # No window manager runs here: give the window the input focus as
        # one would, then the list the keyboard focus.
        frame = wait_for("the document window", lambda: find(app, pyatspi.ROLE_FRAME))
        focus_x_window(env["DISPLAY"], frame.name)
        wait_for("the window to be active", lambda: frame.getState().contains(pyatspi.STATE_ACTIVE))
        table_node.queryComponent().grabFocus()

        def has_focus(row):
            return table.getAccessibleAt(row, 6).getState().contains(pyatspi.STATE_FOCUSED)

        wait_for("the first row to take the focus", lambda: has_focus(0))
        pyatspi.Registry.generateKeyboardEvent(0xFF54, None, pyatspi.KEY_SYM)  # Down
        wait_for("the focus to reach the second row", lambda: has_focus(1) and not has_focus(0))
        wait_for("the focus event of the second row", lambda: "来月の計画" in focused)
        # Space selects the focus row: its cells turn selected, its mark checked.
        selected = []
        pyatspi.Registry.registerEventListener(
            lambda e: selected.append(e.source.name) if e.detail1 else None, "object:state-changed:selected")
        pyatspi.Registry.generateKeyboardEvent(0x20, None, pyatspi.KEY_SYM)  # space
        wait_for("the second row to be selected",
                 lambda: table.getAccessibleAt(1, 6).getState().contains(pyatspi.STATE_SELECTED)
                 and table.getAccessibleAt(1, 0).getState().contains(pyatspi.STATE_CHECKED))
        if table.getAccessibleAt(0, 6).getState().contains(pyatspi.STATE_SELECTED):
            fail("the first row was selected too")
        if list(table.getSelectedRows()) != [1]:
            fail("selected rows: %r" % list(table.getSelectedRows()))
        wait_for("the selection event of the second row", lambda: "来月の計画" in selected)

        # Ctrl+P charts the selected item: the chart's one trace point in words.
        control = 37  # Control_L's key code in the server's default map
        pyatspi.Registry.generateKeyboardEvent(control, None, pyatspi.KEY_PRESS)
        pyatspi.Registry.generateKeyboardEvent(0x70, None, pyatspi.KEY_SYM)  # p
        pyatspi.Registry.generateKeyboardEvent(control, None, pyatspi.KEY_RELEASE)
        chart = wait_for("the progress chart", lambda: find(app, pyatspi.ROLE_DIALOG, "進捗管理図"))
        week_ago = today - datetime.timedelta(days=7)
        words = "%d/%d 予定 0%% 実績 0%%" % (week_ago.month, week_ago.day)
        if chart.description != words:
            fail("chart description: %r, not %r" % (chart.description, words))
        title = find(chart, pyatspi.ROLE_TEXT, "処理事項")
        if title is None or title.queryText().getText(0, -1) != "来月の計画":
            fail("the chart's title field is not named or not the item's")
        pyatspi.Registry.generateKeyboardEvent(0xFF1B, None, pyatspi.KEY_SYM)  # Escape
        wait_for("the chart to close", lambda: find(app, pyatspi.ROLE_DIALOG, "進捗管理図") is None)

        # Ctrl+F: the find bar's field, named, takes the keyboard; the row it
        # finds is heard as the focus row while the field keeps the keyboard.
        # The closed dialog hands the input focus back as a window manager would.
        focus_x_window(env["DISPLAY"], frame.name)
        wait_for("the window to be active again", lambda: frame.getState().contains(pyatspi.STATE_ACTIVE))
        pyatspi.Registry.generateKeyboardEvent(control, None, pyatspi.KEY_PRESS)
        pyatspi.Registry.generateKeyboardEvent(0x66, None, pyatspi.KEY_SYM)  # f
        pyatspi.Registry.generateKeyboardEvent(control, None, pyatspi.KEY_RELEASE)
        field = wait_for("the find field", lambda: [node for node in [find(app, pyatspi.ROLE_TEXT, "検索")]
                                                    if node is not None
                                                    and node.getState().contains(pyatspi.STATE_FOCUSED)])[0]
        del focused[:]
        field.queryEditableText().setTextContents("本日")
        wait_for("the found row to be the focus row", lambda: has_focus(0) and not has_focus(1))
        wait_for("the focus event of the found row", lambda: "本日の報告" in focused)
        if not field.getState().contains(pyatspi.STATE_FOCUSED):
            fail("the find field lost the keyboard")
        pyatspi.Registry.generateKeyboardEvent(0xFF1B, None, pyatspi.KEY_SYM)  # Escape
        wait_for("the list to take the keyboard back", lambda: table_node.getState().contains(pyatspi.STATE_FOCUSED))
        if not has_focus(0):
            fail("the focus row left the match when the bar closed")
        print("ok: notice lines, table cells, classes, focus, selection, chart and find read over the bus")
    finally:
        stop_all()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
