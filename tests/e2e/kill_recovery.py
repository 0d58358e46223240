#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Unsaved work survives a kill. Each round starts the real program, makes notes and types into
them as a person would, kills the program with SIGKILL at a random moment, starts it again,
restores the work through the dialog at start, saves and quits. The saved file
(quillery-tool text) must hold everything done up to 5 seconds before the kill, and nothing
that was never on screen. The first round works on an untitled document; the rest on the file
the first round saved, so that Save must write to it without asking for a name.
usage (inside session.sh): kill_recovery.py PROGRAM TOOL WORKDIR
The number of rounds comes from QUILLERY_KILL_ROUNDS_E2E (default 6), the seed from E2E_SEED.
Exits with 75 when the desktop did not answer in time, 1 when work was lost."""
import os, random, signal, subprocess, sys, threading, time, traceback
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import session
import pyatspi as P

PROGRAM, TOOL, WORK = begin("failure")
ROUNDS = int(os.environ.get("QUILLERY_KILL_ROUNDS_E2E", "6"))
SEED = int(os.environ.get("E2E_SEED", str(int(time.time()))))
# What the journal must hold: everything done this long before the kill.
GRACE = 5.0
DOC = os.path.join(WORK, "notes.qvx")
rng = random.Random(SEED)


class Killed(Exception):
    """The program under the script went away (the kill we sent)."""


def still_there():
    # A killed program makes every question fail: stop at once rather than time out.
    if session.current is not None and session.current.poll() is not None:
        raise Killed()


guard(still_there)


def showing_dialog(app):
    return showing(app, P.ROLE_DIALOG)


def shown_text(editor):
    """The editor's text without the end of its last paragraph; spaces count."""
    return text_of(editor).rstrip("\n\u2029\r")


def saved_text(path):
    """Note path -> text, as quillery-tool text prints a file."""
    out = tool_text(path)
    notes = {}
    for line in out.splitlines():
        name, _, text = line.partition(": ")
        notes.setdefault(name, []).append(text)
    return {name: "\n".join(lines).rstrip("\n") for name, lines in notes.items()}


class Session:
    """The script's actions on one running program, and the document after each of them."""

    def __init__(self, app, state, first_number):
        self.app = app
        self.tree = notes_tree(app)
        self.editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
        self.state = dict(state)
        # Notes the script made, each with its path: the ones it types into.
        self.ours = [p for p in state if p.rsplit("/", 1)[-1].startswith("n")]
        self.number = first_number
        # (time the action was seen done, the document after it)
        self.history = [(time.time(), dict(self.state))]
        # The document as the action under way will leave it.
        self.intended = dict(self.state)

    def pick(self, wanted):
        """Clicks a row in view, as a person would, among those whose path wanted accepts;
        returns its path, or None when none is in view."""
        by_caption = {p.rsplit("/", 1)[-1]: p for p in self.state if not p.endswith("New Notice")}
        cells = wait_for(lambda: find_all(self.tree, P.ROLE_TABLE_CELL), "the tree's rows")
        shown = [c for c in cells if c.getState().contains(P.STATE_SHOWING)]
        # Rows at the edges of the view may be cut off: only those well inside.
        inner = [c for c in (shown[1:-1] or shown) if c.name in by_caption and wanted(by_caption[c.name])]
        if not inner:
            return None
        target = rng.choice(inner)
        path = by_caption[target.name]
        click(target)
        wait_for(lambda: target.getState().contains(P.STATE_SELECTED), "row %r selected" % target.name)
        if path in self.ours:
            wait_for(lambda: shown_text(self.editor) == self.state[path], "the text of %r shown" % target.name)
        else:
            time.sleep(0.3)
        return path

    def new_note(self):
        parent = self.pick(lambda path: True)
        expect(parent is not None, "no row in view")
        self.number += 1
        caption = "n%d" % self.number
        if rng.random() < 0.5:
            act(wait_for(lambda: find(self.app, P.ROLE_PUSH_BUTTON, "New Subnote"), "New Subnote"))
            path = parent + "/" + caption
        else:
            press_menu(self.app, "Note", "New Mainnote")
            path = caption
        self.intended[path] = ""
        wait_cell(self.tree, "New Notice")
        time.sleep(0.3)
        type_text(caption)
        key("Return")
        wait_cell(self.tree, caption)
        self.state[path] = ""
        self.ours.append(path)
        self.done()

    def type_word(self):
        path = self.pick(lambda path: path in self.ours)
        if path is None:
            return self.new_note()
        click(self.editor)
        xkey("ctrl+End")
        self.number += 1
        word = "w%d" % self.number
        typed = (" " if self.state[path] else "") + word
        expected = self.state[path] + typed
        self.intended[path] = expected
        type_text(typed)
        wait_for(lambda: shown_text(self.editor) == expected, "%r typed into %r" % (word, path))
        self.state[path] = expected
        self.done()

    def done(self):
        self.history.append((time.time(), dict(self.state)))

    def act_randomly(self):
        # Fewer new notes in a large tree: each look at the tree costs more.
        (self.new_note if rng.random() < (0.35 if len(self.ours) < 25 else 0.1) else self.type_word)()


def check_restored(restored, history, intended, killed_at):
    """restored holds everything of the last document seen done GRACE seconds before the kill,
    and nothing that was never on screen: each note is one the script made (or began to make)
    with a text the script typed, or the start of it."""
    due = [state for seen, state in history if seen <= killed_at - GRACE]
    must = due[-1] if due else history[0][1]
    for path, text in must.items():
        expect(path in restored, "note %r lost; restored %r" % (path, restored))
        expect(text is None or restored[path].startswith(text), "text of %r lost: %r, expected at least %r"
               % (path, restored[path], text))
    for path, text in restored.items():
        if path in intended:
            # Text typed at the kill may be there in part.
            expect(intended[path] is None or intended[path].startswith(text),
                   "text of %r: %r, typed %r" % (path, text, intended[path]))
        else:
            # The note being made at the kill, not yet named.
            expect(("/" not in path or path.rsplit("/", 1)[0] in intended) and path.endswith("New Notice"), "a note never made: %r" % path)
    return must


def round_(number, state):
    titled = number > 0
    step("round %d: %s, seed %d" % (number + 1, "the saved file" if titled else "an untitled document", SEED))
    proc, app = start(*([DOC] if titled else []))
    wait_for(lambda: find(app, P.ROLE_FRAME).name == "Quillery - " + (DOC if titled else ""), "the document open")
    killed_at = []

    def still_running():
        try:
            proc.wait(2)
            return False
        except subprocess.TimeoutExpired:
            return True

    def ended_by_itself():
        # Only the kill may end the program: anything else is a crash of its own.
        expect(False, "the program ended by itself (exit status %s)" % proc.returncode)

    try:
        actions = Session(app, state, 1000 * (number + 1))
        # The kill comes at a random moment once the first action is old enough to be due:
        # every round has work to restore.
        actions.act_randomly()
    except Exception:
        if still_running():
            raise
        ended_by_itself()
    delay = rng.uniform(GRACE + 0.5, 14.0)

    def kill():
        killed_at.append(time.time())
        os.kill(proc.pid, signal.SIGKILL)
    timer = threading.Timer(delay, kill)
    timer.start()
    try:
        while True:
            actions.act_randomly()
    except Exception as failure:
        if not killed_at:
            # Not the kill: a failure of the script, or the program ended on its own.
            timer.cancel()
            if still_running():
                proc.kill()
                raise
            if not killed_at:
                ended_by_itself()
        # The bus may tell of the kill before the program can be waited for.
        proc.wait(15)
        if not isinstance(failure, Killed):
            # A question to the program as it went away, outside a wait.
            print("   the kill came during: %s" % failure, flush=True)
    timer.join()
    proc.wait(15)
    print("   killed after %.1f s and %d actions, waiting for %s" % (delay, len(actions.history) - 1,
                                                                  session.waiting),
          flush=True)

    # The shell's view: one journal of a program that is gone, which the tool restores.
    listing = subprocess.run([TOOL, "recovery", "list"], capture_output=True, text=True, check=True).stdout
    lines = [line for line in listing.splitlines() if line.strip()]
    expect(len(lines) == 1 and (DOC if titled else "untitled") in lines[0], "recovery list: %r" % listing)
    by_tool = os.path.join(WORK, "by-tool-%d.qvx" % number)
    subprocess.run([TOOL, "recovery", "restore", "1", by_tool], check=True)

    proc, app = start(*([DOC] if titled else []))
    dialog = wait_for(lambda: showing_dialog(app), "the dialog that offers the unsaved work")
    rows = wait_for(lambda: find_all(dialog, P.ROLE_TABLE_CELL) or find_all(dialog, P.ROLE_LIST_ITEM), "its rows")
    expect(any(r.name == (DOC if titled else "untitled") for r in rows), "the document in the dialog: %r"
           % [r.name for r in rows])
    if number < 2:
        shot("kill-recovery-dialog-%s" % ("file" if titled else "untitled"))
    act_nowait(wait_for(lambda: find(dialog, P.ROLE_PUSH_BUTTON, "Restore"), "Restore"))
    wait_for(lambda: showing_dialog(app) is None, "the dialog closed")
    tree = wait_for(lambda: find(app, P.ROLE_TREE, "Notes"), "notes tree")
    last = actions.history[-1][1]
    wait_for(lambda: any(cell(tree, p.rsplit("/", 1)[-1]) for p in last), "the restored notes")
    if titled:
        before = os.stat(DOC).st_mtime_ns
        wait_for(lambda: find(app, P.ROLE_FRAME).name == "Quillery - " + DOC, "the restored work bound to its file")
        press_menu(app, "File", "Save")
        wait_for(lambda: os.stat(DOC).st_mtime_ns != before, "the file saved without a question")
    else:
        press_menu(app, "File", "Save", wait=False)
        save_in_dialog(app, DOC)
        wait_for(lambda: os.path.exists(DOC), "the saved file")
    wait_for(lambda: find(app, P.ROLE_FRAME).name == "Quillery - " + DOC, "the saved document's caption")
    quit_program(proc, app)

    restored = saved_text(DOC)
    must = check_restored(restored, actions.history, actions.intended, killed_at[0])
    expect(saved_text(by_tool) == restored, "the tool restored %r, the program %r" % (saved_text(by_tool), restored))
    listing = subprocess.run([TOOL, "recovery", "list"], capture_output=True, text=True, check=True).stdout
    expect(listing.strip() == "", "journals left after the save: %r" % listing)
    print("   restored %d notes; %d were due" % (len(restored), len(must)), flush=True)
    return restored


def main():
    # The new document's note, whose text the script does not know until a save.
    state = {"Welcome": None}
    for number in range(ROUNDS):
        state = round_(number, state)
    print("kill recovery passed: %d rounds, seed %d" % (ROUNDS, SEED))


try:
    main()
except Exception as failure:
    if session.current is not None and session.current.poll() is None:
        session.current.kill()
    traceback.print_exc()
    print("seed", SEED, file=sys.stderr)
    # A desktop too slow to answer is no lost work: run.sh may try once more for it, never
    # for work that went missing.
    sys.exit(75 if str(failure).startswith("timed out waiting") else 1)
