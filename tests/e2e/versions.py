#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Older versions, as a person meets them: three saves of a document keep the two files they
replaced; a save removes the temporary file an interrupted save left beside the document;
File, Older versions... opens the oldest as a new, unsaved document and the file stays as it
was; quillery-tool lists the versions and restores one.
usage (inside session.sh): versions.py PROGRAM TOOL WORKDIR"""
import os, subprocess, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("versions-failure")
DOC = os.path.join(WORK, "notes.qvx")


def tool(*args):
    return subprocess.run([TOOL, *args], capture_output=True, text=True)


step("start, write a note and save it under a name")
proc, app = start()
tree = notes_tree(app)
click(wait_cell(tree, "Welcome"))
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
click(editor)
type_text("one")
wait_for(lambda: "one" in text_of(editor), "the typed text")
press_menu(app, "File", "Save", wait=False)
save_in_dialog(app, DOC)
wait_for(lambda: find(app, P.ROLE_FRAME).name == "Quillery - " + DOC, "caption with the file name")

step("two more saves keep the two files they replace")
for word in (" two", " three"):
    click(editor)
    xkey("ctrl+End")
    type_text(word)
    wait_for(lambda: word.strip() in text_of(editor), "the typed text")
    before = os.stat(DOC).st_mtime_ns
    press_menu(app, "File", "Save")
    wait_for(lambda: os.stat(DOC).st_mtime_ns != before, "the file saved again")
listing = tool("versions", "list", DOC)
expect(listing.returncode == 0, "versions list: " + listing.stderr)
lines = listing.stdout.splitlines()
expect(len(lines) == 2 and lines[0].startswith("1  ") and lines[1].startswith("2  ") and
       all(" 1 note " in line for line in lines), "two versions listed: %r" % listing.stdout)

step("a save removes what an interrupted save left beside the file")
stale = os.path.join(WORK, ".notes.qvx.save-AbC123")
with open(stale, "wb") as f:
    f.write(b"\x78\x01 the start of a save that never ended")
click(editor)
xkey("ctrl+End")
type_text(" four")
wait_for(lambda: "four" in text_of(editor), "the typed text")
before = os.stat(DOC).st_mtime_ns
press_menu(app, "File", "Save")
wait_for(lambda: os.stat(DOC).st_mtime_ns != before, "the file saved again")
wait_for(lambda: not os.path.exists(stale), "the stale temporary file removed")
# The lock beside the open document belongs there; nothing else may.
expect(sorted(os.listdir(WORK)) == [".notes.qvx.lock", "notes.qvx", "notes.qvx.bak"],
       "only the document, its backup and its lock: %r" % os.listdir(WORK))
saved = open(DOC, "rb").read()

step("File, Older versions...: the oldest opens as a new, unsaved document")
press_menu(app, "File", "Older versions...", wait=False)
versions = wait_for(lambda: next((d for d in find_all(app, P.ROLE_DIALOG)
                                  if d.name == "Older versions of notes.qvx"), None), "the versions dialog")
rows = wait_for(lambda: [c for c in find_all(versions, P.ROLE_TABLE_CELL)], "the rows of versions")
expect(len(rows) == 9, "three versions of three columns: %r" % [c.name for c in rows])
expect([c.name for c in rows[2::3]] == ["1", "1", "1"], "the notes column: %r" % [c.name for c in rows])
shot("versions-dialog")
click(rows[6])
wait_for(lambda: rows[6].getState().contains(P.STATE_SELECTED), "the oldest version chosen")
act(wait_for(lambda: find(versions, P.ROLE_PUSH_BUTTON, "Open as new document"), "Open as new document"))
wait_for(lambda: find(app, P.ROLE_FRAME).name == "Quillery - ", "a document without a file name")
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
wait_for(lambda: text_of(editor).strip() == "one", "the oldest text: %r" % text_of(editor))
shot("versions-opened")
expect(open(DOC, "rb").read() == saved, "the file untouched")

step("exit: the unsaved document is asked for, No keeps the file as it was")
quit_program(proc, app, "No")
expect(open(DOC, "rb").read() == saved, "the file untouched after exit")
text = tool("text", DOC).stdout
expect("Welcome: one two three four" in text, "the saved text: %r" % text)

step("quillery-tool restores a version")
out = os.path.join(WORK, "restored.qvx")
restored = tool("versions", "restore", DOC, "3", out)
expect(restored.returncode == 0, "restore: " + restored.stderr)
expect(tool("text", out).stdout == "Welcome: one\n", "the restored text: %r" % tool("text", out).stdout)
print("versions run passed")
