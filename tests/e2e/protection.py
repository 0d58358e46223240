#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A protected document through the real windows: protect it with File, Password protection...,
quit, start again and enter the password, type a word, get killed, start again, restore the
work from the journal (the password asked again), save and quit. The saved file holds the typed
word, and no file under the home, the temporary folders or beside the document holds it, or
the note's caption, in clear: not in its bytes, and not inside any zlib stream in them.
usage (inside session.sh): protection.py PROGRAM TOOL WORKDIR"""
import os, random, signal, subprocess, sys, time, zlib
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("protection-failure")
BEGUN = time.time()
# Words nobody else writes: the note's caption, what was in it, and what is typed.
TAG = "%06d" % random.Random().randrange(10**6)
CAPTION, BODY, TYPED = "Tagebuch" + TAG, "Geheimnis" + TAG, "Zauberwort" + TAG
PASSWORD = "correct horse battery"
DOC = os.path.join(WORK, "diary.qvx")
PASSFILE = os.path.join(WORK, "password")

XML = ('<?xml version="1.0" encoding="UTF-8"?>\n<Quillery V="V3.0"><NoticeRoot ID="2"><NoticeList ID="-1">'
       '<Notice ID="3"><ParameterList ID="-2"><Parameter Name="Caption" Value="%s"/>'
       '<Parameter Name="Note" Value="{\\rtf1\\ansi %s\\par}"/></ParameterList></Notice>'
       '</NoticeList></NoticeRoot></Quillery>\n' % (CAPTION, BODY))


def holds_in_clear(data, words):
    """The words found in data, in clear or inside a zlib stream that starts anywhere in it."""
    found = {w for w in words if w.encode() in data}
    for at in range(len(data) - 1):
        if data[at] != 0x78 or ((data[at] << 8) | data[at + 1]) % 31 != 0:
            continue
        try:
            plain = zlib.decompressobj().decompress(data[at:], 256 << 20)
        except zlib.error:
            continue
        found |= {w for w in words if w.encode() in plain}
    return found


def files_in_clear(words):
    """Every file the program may have written that holds one of words in clear."""
    home = os.environ.get("E2E_HOME", os.path.expanduser("~"))
    found = []
    for top in {home, WORK, "/tmp", "/var/tmp", "/dev/shm"}:
        for folder, _, names in os.walk(top):
            for name in names:
                path = os.path.join(folder, name)
                if path in (PASSFILE, DOC + ".xml") or not os.path.isfile(path) or os.path.islink(path):
                    continue
                try:
                    info = os.stat(path)
                    # Beyond the session's own folders only what was written while it ran.
                    if not path.startswith((home, WORK)) and (info.st_mtime < BEGUN or info.st_size > 64 << 20):
                        continue
                    with open(path, "rb") as f:
                        data = f.read()
                except OSError:
                    continue
                if holds_in_clear(data, words):
                    found.append(path)
    return found


def password_dialog(app):
    return next((d for d in find_all(app, P.ROLE_DIALOG) if d.getState().contains(P.STATE_SHOWING)
                 and find(d, P.ROLE_PASSWORD_TEXT)), None)


def enter_password(app, fields=1):
    """Types the password into the dialog's password fields (one to open, two to set) and OK."""
    dialog = wait_for(lambda: password_dialog(app), "the password dialog")
    boxes = wait_for(lambda: [b for b in find_all(dialog, P.ROLE_PASSWORD_TEXT)
                              if b.getState().contains(P.STATE_SHOWING)][:fields] or None, "its fields")
    for box in boxes:
        box.queryEditableText().setTextContents(PASSWORD)
    shot("protection-password-dialog-%d" % fields)
    act_nowait(wait_for(lambda: find(dialog, P.ROLE_PUSH_BUTTON, "OK"), "the dialog's OK"))
    wait_for(lambda: password_dialog(app) is None, "the password dialog closed")


def caption(app):
    return find(app, P.ROLE_FRAME).name


def open_note(app):
    tree = notes_tree(app)
    click(wait_cell(tree, CAPTION))
    editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
    wait_for(lambda: BODY in text_of(editor), "the note's text in the editor")
    return editor


step("a document in clear, protected through File, Password protection...")
make_document(DOC, XML)
with open(PASSFILE, "w") as f:
    f.write(PASSWORD + "\n")
proc, app = start(DOC)
open_note(app)
press_menu(app, "File", "Password protection...", wait=False)
enter_password(app, fields=2)
wait_for(lambda: open(DOC, "rb").read(8) == b"\x89QVSEAL\n", "the file sealed")
# The version and the backup kept in clear were sealed too, and the program says so.
said = wait_for(lambda: next((a for a in find_all(app, P.ROLE_ALERT) + find_all(app, P.ROLE_DIALOG)
                              if a.getState().contains(P.STATE_SHOWING) and find(a, P.ROLE_PUSH_BUTTON, "OK")),
                             None), "the note on the copies kept in clear")
act_nowait(find(said, P.ROLE_PUSH_BUTTON, "OK"))
plain_caption = "Quillery - " + DOC
wait_for(lambda: caption(app) != plain_caption and DOC in caption(app), "the caption that says it is protected")
wait_for(lambda: not any(a.getState().contains(P.STATE_SHOWING) for a in find_all(app, P.ROLE_ALERT)),
         "the note closed")
shot("protection-protected-window")
quit_program(proc, app)

step("started again: the password is asked; the screen saver locks the document")
proc, app = start(DOC)
enter_password(app)
editor = open_note(app)
# What the desktop's screen saver says when it comes on.
subprocess.run(["dbus-send", "--session", "--type=signal", "/org/freedesktop/ScreenSaver",
                "org.freedesktop.ScreenSaver.ActiveChanged", "boolean:true"], check=True)
lock = wait_for(lambda: next((t for t in find_all(app, P.ROLE_PASSWORD_TEXT)
                              if t.getState().contains(P.STATE_SHOWING)), None), "the lock page")
expect(not find(app, P.ROLE_TREE, "Notes") or not find(app, P.ROLE_TREE, "Notes").getState().contains(
    P.STATE_SHOWING), "the notes shown while locked")
shot("protection-locked")
for attempt, (password, unlocks) in enumerate([("wrong", False), (PASSWORD, True)]):
    lock.queryEditableText().setTextContents(password)
    click(lock)
    xkey("Return")
    if unlocks:
        wait_for(lambda: not lock.getState().contains(P.STATE_SHOWING), "unlocked")
    else:
        wait_for(lambda: any("wrong" in (l.name or "") for l in find_all(app, P.ROLE_LABEL)),
                 "the wrong password said")
        expect(lock.getState().contains(P.STATE_SHOWING), "unlocked by a wrong password")
editor = open_note(app)
step("the work typed is killed")
click(editor)
xkey("ctrl+End")
type_text(" " + TYPED)
wait_for(lambda: TYPED in text_of(editor), "the word typed")


def journal_holds_typed():
    """Whether the running program's journal holds the whole word, as the tool restores it."""
    probe = os.path.join(WORK, "probe.qvx")
    restore = subprocess.run([TOOL, "recovery", "restore", "1", probe, "--password-file", PASSFILE],
                             capture_output=True, text=True)
    if restore.returncode != 0:
        return False
    text = subprocess.run([TOOL, "text", "--password-file", PASSFILE, probe], capture_output=True, text=True)
    return TYPED in text.stdout


wait_for(journal_holds_typed, "the typed word in the journal", timeout=60)
os.kill(proc.pid, signal.SIGKILL)
proc.wait(15)
listing = subprocess.run([TOOL, "recovery", "list"], capture_output=True, text=True, check=True).stdout
expect("protected by a password" in listing, "recovery list: %r" % listing)

step("started again: the journal restored with the password")
proc, app = start(DOC)
restored = False
deadline = time.time() + 60
while not restored:
    expect(time.time() < deadline, "timed out waiting for the restored work")
    if password_dialog(app):
        enter_password(app)
        continue
    offer = next((d for d in find_all(app, P.ROLE_DIALOG) if d.getState().contains(P.STATE_SHOWING)
                  and find(d, P.ROLE_PUSH_BUTTON, "Restore")), None)
    if offer:
        act_nowait(find(offer, P.ROLE_PUSH_BUTTON, "Restore"))
        time.sleep(0.5)
        continue
    tree = find(app, P.ROLE_TREE, "Notes")
    restored = tree is not None and cell(tree, CAPTION) is not None and password_dialog(app) is None and \
        not find_all(app, P.ROLE_DIALOG)
    time.sleep(0.3)
editor = open_note(app)
wait_for(lambda: TYPED in text_of(editor), "the typed word restored")
before = os.stat(DOC).st_mtime_ns
press_menu(app, "File", "Save")
wait_for(lambda: os.stat(DOC).st_mtime_ns != before, "the file saved")
quit_program(proc, app)

step("the saved file holds the word; no file holds anything of the note in clear")
text = subprocess.run([TOOL, "text", "--password-file", PASSFILE, DOC], capture_output=True, text=True,
                      check=True).stdout
expect(TYPED in text and BODY in text, "quillery-tool text: %r" % text)
expect(open(DOC, "rb").read(8) == b"\x89QVSEAL\n", "the saved file is protected")
leaks = files_in_clear([CAPTION, BODY, TYPED])
expect(not leaks, "files that hold the note in clear: %r" % leaks)
print("protection passed: protected, reopened, killed, restored and saved; nothing in clear")
