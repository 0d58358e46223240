# SPDX-License-Identifier: GPL-3.0-or-later
"""What every end-to-end script shares: its command line, steps and checks, a screenshot when it
fails, the program started and quit, and the program's own shapes (tree rows, menu entries, the
file dialog) as a script meets them. atspi.py stays the accessibility layer alone.

A script begins with
    PROGRAM, TOOL, WORK = session.begin("name-failure")
and then uses the names below (`from session import *`)."""
import os, subprocess, sys, time
import atspi
from atspi import act, act_nowait, find, find_all, text_of
import pyatspi as P

__all__ = ["begin", "guard", "step", "shot", "expect", "wait_for", "xkey", "start", "notes_tree", "cell", "wait_cell",
           "menu_item", "press_menu", "showing", "save_in_dialog", "quit_program", "tool_text",
           "make_document"]

# Set by begin().
PROGRAM = TOOL = WORK = None
SHOTS = os.environ.get("E2E_SHOTS", "")
# The program the script started last; see start().
current = None
# What the script waited for last, for its report when something goes wrong.
waiting = ""
_failure_shot = "failure"
_guard = None


def begin(failure_shot, more=()):
    """Reads PROGRAM TOOL WORKDIR (and the names in more) from the command line, makes WORKDIR,
    and has every failure leave a screenshot called failure_shot. Gives the values read."""
    global PROGRAM, TOOL, WORK, _failure_shot
    names = ["PROGRAM", "TOOL", "WORKDIR", *more]
    if len(sys.argv) < 1 + len(names):
        sys.exit("usage (inside session.sh): %s %s" % (os.path.basename(sys.argv[0]), " ".join(names)))
    values = sys.argv[1:1 + len(names)]
    PROGRAM, TOOL, WORK = values[:3]
    os.makedirs(WORK, exist_ok=True)
    _failure_shot = failure_shot
    sys.excepthook = _on_failure
    return values


def _on_failure(kind, value, trace):
    shot(_failure_shot)
    sys.__excepthook__(kind, value, trace)


def step(text):
    print("--", text, flush=True)


def shot(name):
    if SHOTS:
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, name + ".png")], check=False)


def expect(condition, what):
    if not condition:
        shot(_failure_shot)
        raise AssertionError(what)


def guard(check):
    """check() runs before every look of wait_for and may raise to end the wait at once (the
    program under the script killed on purpose, say); None takes it away."""
    global _guard
    _guard = check


def wait_for(fn, what, timeout=20.0):
    """atspi.wait_for with the time a loaded machine needs: every wait gives it 20 seconds."""
    global waiting
    waiting = what
    if _guard is None:
        return atspi.wait_for(fn, what, timeout)
    end = time.time() + timeout
    while True:
        _guard()
        try:
            r = fn()
            if r:
                return r
        except Exception:  # the object vanished or is not ready yet
            pass
        if time.time() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def xkey(*keys):
    """Keys as X sees them, with modifiers ("ctrl+End", "shift+Return")."""
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def start(*args):
    """Starts the program with args and gives it with its accessible application, once that is
    on the bus. The program is also `session.current` until the next start."""
    global current
    proc = subprocess.Popen([PROGRAM, *args])
    current = proc
    app = wait_for(lambda: next((a for a in P.Registry.getDesktop(0)
                                 if a and a.name == "Quillery" and a.get_process_id() == proc.pid), None),
                   "the program on the accessibility bus")
    return proc, app


def notes_tree(app):
    return wait_for(lambda: find(app, P.ROLE_TREE, "Notes"), "notes tree")


def cell(tree, name):
    return next((c for c in find_all(tree, P.ROLE_TABLE_CELL) if c.name == name), None)


def wait_cell(tree, name):
    return wait_for(lambda: cell(tree, name), "tree row " + repr(name))


def menu_item(app, menu, name):
    """The entry of one menu of the menu bar (several menus have entries of the same name); the
    accelerator mark does not count."""
    for item in find_all(app, P.ROLE_MENU_ITEM):
        if item.name.replace("&", "") == name and item.parent and item.parent.parent and \
                item.parent.parent.name == menu:
            return item
    return None


def press_menu(app, menu, name, wait=True):
    """Presses a menu entry; wait=False when it opens a modal dialog or question."""
    item = wait_for(lambda: menu_item(app, menu, name), f"menu entry {menu}/{name}")
    (act if wait else act_nowait)(item)


def showing(app, role):
    """The first object of role that is shown (a dialog, a message box)."""
    return next((d for d in find_all(app, role) if d.getState().contains(P.STATE_SHOWING)), None)


def save_in_dialog(app, path):
    """Answers the file dialog that asks where to save: the name set as a whole (typing would
    open the name completer over the buttons), then its Save."""
    dialog = wait_for(lambda: next((d for d in find_all(app, P.ROLE_DIALOG)
                                    if d.getState().contains(P.STATE_SHOWING) and
                                    find(d, P.ROLE_PUSH_BUTTON, "Save")), None), "save dialog")
    name = wait_for(lambda: next((t for t in find_all(dialog, P.ROLE_TEXT)
                                  if t.getState().contains(P.STATE_FOCUSED)), None), "file name field")
    name.queryEditableText().setTextContents(path)
    wait_for(lambda: text_of(name) == path, "the file name entered")
    act_nowait(wait_for(lambda: find(dialog, P.ROLE_PUSH_BUTTON, "Save"), "the dialog's Save"))


def quit_program(proc, app, answer=None):
    """File, Exit; answer ("No", "Yes") is the button pressed in the question about saving, if
    one is expected. Waits for the program to end."""
    press_menu(app, "File", "Exit", wait=answer is None)
    if answer:
        act(wait_for(lambda: next((b for d in find_all(app, P.ROLE_ALERT) + find_all(app, P.ROLE_DIALOG)
                                   for b in find_all(d, P.ROLE_PUSH_BUTTON) if b.name == answer), None),
                     answer + " to saving"))
    proc.wait(15)


def tool_text(path):
    """What quillery-tool text prints of a data file."""
    return subprocess.run([TOOL, "text", path], capture_output=True, text=True, check=True).stdout


def make_document(path, xml):
    """A data file made by the tool from the plain XML text xml."""
    source = path + ".xml"
    with open(source, "w", encoding="utf-8") as f:
        f.write(xml)
    subprocess.run([TOOL, "convert", "--from-xml", source, path], check=True)
    os.remove(source)
    return path
