#!/usr/bin/python3
"""The assistive tool of zkgetmachid_atspi.sh: finds the program on the AT-SPI bus, checks
its tree against the X window, presses the copy button through its action, hears the hint
box as an alert and presses its OK.

Usage: atspi_client.py APP TITLE X Y WIDTH HEIGHT CLIPBOARD-HEX
Prints ok/FAIL per check; exits with the number of failures (at most 100)."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

app_name, title = sys.argv[1], sys.argv[2]
win = tuple(int(v) for v in sys.argv[3:7])
expected_clipboard = sys.argv[7]
failures = 0


def check(what, condition, detail=""):
    global failures
    print(("ok: " if condition else "FAIL: ") + what + ("" if condition else " " + str(detail)))
    if not condition:
        failures += 1
    return condition


def until(seconds, probe):
    """The probe's first true answer within the time, else None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        answer = probe()
        if answer:
            return answer
        time.sleep(0.1)
    return None


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def states(node):
    return set(node.getState().getStates())


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and
            inner[0] + inner[2] <= outer[0] + outer[2] and inner[1] + inner[3] <= outer[1] + outer[3])


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.name == app_name:
            return app
    return None


def clipboard_hex():
    try:
        data = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                              capture_output=True, timeout=5).stdout
    except subprocess.TimeoutExpired:
        return ""
    return data.hex()


app = until(15, find_app)
if not check("the application is on the bus by its name", app is not None):
    sys.exit(1)
check("... as an application", app.getRole() == pyatspi.ROLE_APPLICATION, app.getRoleName())
windows = children(app)
check("one window", len(windows) == 1, len(windows))
dialog = windows[0]
check("the dialog by its title", dialog.name == title and dialog.getRole() == pyatspi.ROLE_DIALOG,
      (dialog.name, dialog.getRoleName()))
check("... active, showing, visible, enabled",
      {pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE,
       pyatspi.STATE_ENABLED} <= states(dialog), states(dialog))
check("... where the X window is", extents(dialog) == win, (extents(dialog), win))

parts = children(dialog)
by_role = {}
for node in parts:
    by_role.setdefault(node.getRole(), []).append(node)
labels = by_role.get(pyatspi.ROLE_LABEL, [])
buttons = by_role.get(pyatspi.ROLE_PUSH_BUTTON, [])
bars = by_role.get(pyatspi.ROLE_MENU_BAR, [])
status = by_role.get(pyatspi.ROLE_STATUS_BAR, [])
check("two static texts with text", len(labels) == 2 and all(l.name for l in labels),
      [l.name for l in labels])
check("one push button", len(buttons) == 1, [b.name for b in buttons])
check("a menu bar", len(bars) == 1)
check("a status bar", len(status) == 1)
if len(bars) == 1:
    items = children(bars[0])
    check("the menu bar's one item 'OK'",
          [(i.name, i.getRole()) for i in items] == [("OK", pyatspi.ROLE_MENU_ITEM)],
          [(i.name, i.getRoleName()) for i in items])
    check("... with a click action", items and items[0].queryAction().nActions == 1)
if len(status) == 1:
    status_parts = children(status[0])
    check("status parts, each inside the bar", len(status_parts) >= 1 and
          all(inside(extents(p), extents(status[0])) for p in status_parts),
          [(p.name, extents(p)) for p in status_parts])
for node in parts:
    check("'%s' lies inside the dialog" % node.name, inside(extents(node), win),
          (extents(node), win))
if len(buttons) != 1:
    sys.exit(min(failures, 100))
button = buttons[0]
check("the button: focused, focusable, enabled, sensitive, default",
      {pyatspi.STATE_FOCUSED, pyatspi.STATE_FOCUSABLE, pyatspi.STATE_ENABLED,
       pyatspi.STATE_SENSITIVE, pyatspi.STATE_IS_DEFAULT} <= states(button), states(button))
action = button.queryAction()
check("... whose one action is 'click'", action.nActions == 1 and action.getName(0) == "click")

# Pressing the button copies; the hint box comes up as an alert that the tool hears.
heard = []


def on_window(event):
    source = event.source
    if source is not None and source.getRole() == pyatspi.ROLE_ALERT:
        texts = [c.name for c in children(source) if c.getRole() == pyatspi.ROLE_LABEL]
        heard.append((event.type, source.name, texts))
        pyatspi.Registry.stop()


def press():
    check("the button's action is taken", action.doAction(0))
    return False


def give_up():
    pyatspi.Registry.stop()
    return False


pyatspi.Registry.registerEventListener(on_window, "window:activate", "window:create")
GLib.idle_add(press)
GLib.timeout_add_seconds(15, give_up)
pyatspi.Registry.start()
pyatspi.Registry.deregisterEventListener(on_window, "window:activate", "window:create")
check("the hint box is heard as an alert", len(heard) >= 1, heard)
if heard:
    kind, name, texts = heard[0]
    check("... with its text", any(t.startswith("Hinweis: Die Maschinenkennung") and
                                   t.endswith("kopiert.") for t in texts), texts)
check("the clipboard holds the ID and a line feed",
      until(10, lambda: clipboard_hex() == expected_clipboard), clipboard_hex())

alerts = [w for w in children(app) if w.getRole() == pyatspi.ROLE_ALERT]
if check("the alert is among the windows", len(alerts) == 1):
    ok = [c for c in children(alerts[0]) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check("... its OK is focused and default", len(ok) == 1 and ok[0].name == "OK" and
          {pyatspi.STATE_FOCUSED, pyatspi.STATE_IS_DEFAULT} <= states(ok[0]))
    check("... and pressed through its action", len(ok) == 1 and ok[0].queryAction().doAction(0))
    check("the box is gone from the tree", until(10, lambda: app.childCount == 1))
    check("the dialog is active again",
          until(10, lambda: pyatspi.STATE_ACTIVE in states(children(app)[0])))
sys.exit(min(failures, 100))
