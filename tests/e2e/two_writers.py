#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""One file, two writers, under a private headless desktop (session.sh): two real programs open
the same file; the second is told who holds it and opens it read-only, cannot change or save
it, and saves its own work under another name; each file then holds exactly the work of its
own program. A lock written on "another computer" is asked about and left as it was; a killed
program's lock is taken over by the next start without a word.
usage (inside session.sh): two_writers.py PROGRAM TOOL WORKDIR"""
import hashlib, os, signal, subprocess, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("locks-failure")
DOC = os.path.join(WORK, "shared.qvx")
COPY = os.path.join(WORK, "mine.qvx")


def lock_of(path):
    return os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".lock")


def caption(app):
    frame = find(app, P.ROLE_FRAME)
    return frame.name if frame else None


def enabled(acc):
    return acc.getState().contains(P.STATE_SENSITIVE)


def tool(*args):
    return subprocess.run([TOOL, *args], capture_output=True, text=True, check=True).stdout


def lock_text(path):
    with open(lock_of(path), encoding="utf-8", errors="replace") as f:
        return f.read()


def lock_pid(path):
    for line in lock_text(path).splitlines():
        if line.startswith("pid="):
            return int(line[4:])
    return None


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def new_main_note(app, name):
    """A new top-level note, named in place. Two programs share the screen: the click puts the
    keyboard into this one before the name is confirmed."""
    tree = notes_tree(app)
    press_menu(app, "Note", "New Mainnote")
    editor = wait_for(lambda: find(tree.parent, P.ROLE_TEXT, "Note caption"), "the in-place editor")
    editor.queryEditableText().setTextContents(name)
    click(editor)
    wait_for(lambda: editor.getState().contains(P.STATE_FOCUSED), "the keyboard in the in-place editor")
    key("Return")
    wait_for(lambda: name in tree_cells(tree), "the note " + name)


def save_as(app, path):
    press_menu(app, "File", "Save as...", wait=False)
    save_in_dialog(app, path)


def lock_question(app):
    """The question the program asks when another program holds the file: its text and buttons."""
    box = wait_for(lambda: next((d for d in find_all(app, P.ROLE_ALERT) + find_all(app, P.ROLE_DIALOG)
                                 if find(d, P.ROLE_PUSH_BUTTON, "Open read-only")), None),
                   "the question who holds the file")
    text = " ".join(l.name for l in find_all(box, P.ROLE_LABEL))
    return box, text


subprocess.run([TOOL, "convert", "--new", DOC], check=True)

step("the first program opens the file and holds it")
first, app1 = start(DOC)
wait_for(lambda: caption(app1) == "Quillery - " + DOC, "the first program's caption")
wait_for(lambda: os.path.exists(lock_of(DOC)) and lock_pid(DOC) == first.pid, "the first program's lock")
expect("state: held" in tool("lock", DOC), "the tool sees the lock held: %r" % tool("lock", DOC))
new_main_note(app1, "From the first")

step("the second program is told who holds the file and opens it read-only")
second, app2 = start(DOC)
box, text = lock_question(app2)
expect("is open in another program" in text and "(process %d)" % first.pid in text,
       "the question names the holder: %r" % text)
shot("locks-question")
act(find(box, P.ROLE_PUSH_BUTTON, "Open read-only"))
wait_for(lambda: caption(app2) == "Quillery - " + DOC + " (read-only)", "the read-only caption")
save = wait_for(lambda: menu_item(app2, "File", "Save"), "Save in the second program")
expect(not enabled(save), "Save is off while read-only")
expect(enabled(menu_item(app2, "File", "Save as...")), "Save as stays")
expect(not enabled(wait_for(lambda: find(app2, P.ROLE_PUSH_BUTTON, "New Subnote"), "New Subnote")),
       "no new note while read-only")
editor = wait_for(lambda: find(app2, P.ROLE_TEXT, "Editor"), "the second program's editor")
before = text_of(editor)
click(editor)
wait_for(lambda: editor.getState().contains(P.STATE_FOCUSED), "the keyboard in the read-only editor")
type_text("typed into a read-only note")
time.sleep(0.5)
expect(text_of(editor) == before, "typing changes nothing: %r" % text_of(editor))
shot("locks-read-only")
expect(lock_pid(DOC) == first.pid, "the lock is still the first program's")

step("the second program keeps its work under another name")
save_as(app2, COPY)
wait_for(lambda: caption(app2) == "Quillery - " + COPY, "the second program bound to its copy")
wait_for(lambda: os.path.exists(lock_of(COPY)) and lock_pid(COPY) == second.pid, "the copy's lock")
expect(lock_pid(DOC) == first.pid, "the first program's lock stays")
new_main_note(app2, "From the second")
press_menu(app2, "File", "Save")
wait_for(lambda: "From the second" in tool("text", COPY), "the second program's note saved")

step("the first program saves its own file")
press_menu(app1, "File", "Save")
wait_for(lambda: "From the first" in tool("text", DOC), "the first program's note saved")
shared, mine = tool("text", DOC), tool("text", COPY)
expect("From the second" not in shared, "the shared file holds no work of the second: %r" % shared)
expect("From the first" not in mine, "the copy holds no work of the first: %r" % mine)
quit_program(first, app1)
quit_program(second, app2)
expect(not os.path.exists(lock_of(DOC)) and not os.path.exists(lock_of(COPY)), "both locks given up")

step("a lock written on another computer is asked about and left as it was")
foreign = ("Quillery lock 1\nuser=colleague\nhost=far-away-laptop\nmachine=0123456789abcdef0123456789abcdef\n"
           "boot=b\npid=4242\nstart=1\npidns=\ntime=2024-05-01T10:20:30Z\ntoken=theirs\n")
with open(lock_of(DOC), "w") as f:
    f.write(foreign)
saved = digest(DOC)
third, app3 = start(DOC)
box, text = lock_question(app3)
expect("colleague" in text and "far-away-laptop" in text and "4242" in text, "the other computer named: %r" % text)
act(find(box, P.ROLE_PUSH_BUTTON, "Open read-only"))
wait_for(lambda: caption(app3) == "Quillery - " + DOC + " (read-only)", "read-only for the other computer")
quit_program(third, app3)
expect(lock_text(DOC) == foreign, "the other computer's lock left as it was")
fourth, app4 = start(DOC)
box, text = lock_question(app4)
act(find(box, P.ROLE_PUSH_BUTTON, "Cancel"))
wait_for(lambda: caption(app4) == "Quillery - ", "Cancel at start: a new document instead")
quit_program(fourth, app4)
expect(lock_text(DOC) == foreign and digest(DOC) == saved, "neither the file nor the lock touched")

step("open anyway, killed: the next start takes the stale lock over without a word")
fifth, app5 = start(DOC)
box, text = lock_question(app5)
act(find(box, P.ROLE_PUSH_BUTTON, "Open anyway"))
wait_for(lambda: caption(app5) == "Quillery - " + DOC, "opened anyway, writable")
wait_for(lambda: lock_pid(DOC) == fifth.pid, "the lock taken over")
fifth.send_signal(signal.SIGKILL)
fifth.wait(15)
expect(lock_pid(DOC) == fifth.pid, "a killed program leaves its lock")
expect("stale" in tool("lock", DOC), "the tool calls it stale: %r" % tool("lock", DOC))
sixth, app6 = start(DOC)
wait_for(lambda: caption(app6) == "Quillery - " + DOC, "the next start opens it writable")
wait_for(lambda: lock_pid(DOC) == sixth.pid, "the stale lock taken over")
expect(not find_all(app6, P.ROLE_ALERT), "no question about a stale lock")
quit_program(sixth, app6)
expect(not os.path.exists(lock_of(DOC)), "the lock given up at exit")
print("two writers run passed")
