#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The open file changed under the running program, as a sync tool or a second computer changes
it: a new version renamed over the file with nothing unsaved (the program offers to load it),
again with text typed and unsaved (the program asks at once, offering to merge; left to the save,
Save asks: the window's version goes into a copy beside the file, the other version stays), the file renamed away (the program says
so, and Save asks where), and conflict copies beside a file when it opens. Every step checks
the files with quillery-tool.
usage (inside session.sh): outside_change.py PROGRAM TOOL WORKDIR"""
import glob, os, shutil, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("outside-failure")
DOC = os.path.join(WORK, "notes.qvx")


def data_file(name, caption, body):
    """A data file with one note."""
    return make_document(os.path.join(WORK, name), (
        '<?xml version="1.0" encoding="UTF-8"?>\n<Quillery V="V3.0"><NoticeRoot ID="2">'
        '<NoticeList ID="-1"><Notice ID="3"><ParameterList ID="-2">'
        f'<Parameter Name="Caption" Value="{caption}"/>'
        f'<Parameter Name="Note" Value="{{\\rtf1 {body}\\par}}"/>'
        '</ParameterList></Notice></NoticeList></NoticeRoot></Quillery>\n'))


def replace_from_outside(source):
    """Another program's version, written beside the file and renamed over it."""
    incoming = os.path.join(WORK, ".incoming.tmp")
    shutil.copyfile(source, incoming)
    os.replace(incoming, DOC)


def caption(app):
    return find(app, P.ROLE_FRAME).name


def shown(app, roles=(P.ROLE_ALERT, P.ROLE_DIALOG)):
    return [d for role in roles for d in find_all(app, role) if d.getState().contains(P.STATE_SHOWING)]


def box_saying(app, words):
    """The message box that shows a text with these words."""
    def look():
        for box in shown(app):
            if any(words in (label.name or "") for label in find_all(box, P.ROLE_LABEL)):
                return box
        return None
    return wait_for(look, "a message saying " + repr(words))


def press(box, name):
    act_nowait(wait_for(lambda: find(box, P.ROLE_PUSH_BUTTON, name), repr(name) + " in the box"))


mine = data_file("mine.qvx", "Mine", "my text")
theirs = data_file("theirs.qvx", "Theirs", "their text")
second = data_file("second.qvx", "Second", "the second computer's text")
shutil.copyfile(mine, DOC)

step("nothing unsaved: a new version renamed over the file is offered, and loaded")
proc, app = start(DOC)
tree = notes_tree(app)
wait_for(lambda: cell(tree, "Mine"), "the document shown")
began = time.time()
replace_from_outside(theirs)
box = box_saying(app, "was changed by another program. Load the new version?")
print("   noticed after %.1f s" % (time.time() - began))
shot("outside-1-reload")
press(box, "Yes")
wait_for(lambda: cell(tree, "Theirs") and not cell(tree, "Mine"), "the new version in the tree")

step("text typed and unsaved: the change is told, nothing is replaced")
click(wait_for(lambda: cell(tree, "Theirs"), "the note"))
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
click(editor)
type_text(" and mine")
wait_for(lambda: "and mine" in text_of(editor), "the typed text")
replace_from_outside(second)
box = box_saying(app, "holds changes that are not saved yet")
# Merge is the first choice; Cancel leaves the choice to the save.
press(box, "Cancel")
expect(cell(tree, "Theirs") and "and mine" in text_of(editor), "the window's version stays")

step("Save asks; Save as a copy keeps both versions")
press_menu(app, "File", "Save", wait=False)
box = box_saying(app, "overwrite it with this document, or save this document as a copy")
shot("outside-2-save-question")
press(box, "Save as a copy")
copies = wait_for(lambda: glob.glob(os.path.join(WORK, "notes (conflict *).qvx")), "the copy beside the file")
copy = copies[0]
wait_for(lambda: caption(app) == "Quillery - " + copy, "the window on the copy")
expect("Theirs: their text and mine" in tool_text(copy), "the window's version in the copy: %r" % tool_text(copy))
expect(tool_text(DOC) == tool_text(second), "the other version untouched: %r" % tool_text(DOC))

step("the file renamed away: told, and Save asks where")
moved = os.path.join(WORK, "moved away.qvx")
os.rename(copy, moved)
box = box_saying(app, "was renamed, moved or deleted by another program")
press(box, "OK")
press_menu(app, "File", "Save", wait=False)
rescued = os.path.join(WORK, "rescued.qvx")
save_in_dialog(app, rescued)
wait_for(lambda: os.path.exists(rescued), "the saved file")
expect("Theirs: their text and mine" in tool_text(rescued), "everything in the file saved: %r" % tool_text(rescued))
wait_for(lambda: caption(app) == "Quillery - " + rescued, "the window on the file saved")
press_menu(app, "File", "Exit", wait=False)
proc.wait(15)

step("conflict copies beside a file are offered when it opens")
shutil.copyfile(mine, os.path.join(WORK, "notes.sync-conflict-20240501-140322-ABCDEFG.qvx"))
proc, app = start(DOC)
dialog = wait_for(lambda: find(app, P.ROLE_DIALOG, "Conflict copies"), "the conflict copies dialog")
listed = wait_for(lambda: [i.name for i in find_all(dialog, P.ROLE_LIST_ITEM)], "the copies listed")
expect(len(listed) == 1 and listed[0].startswith("notes.sync-conflict-20240501-140322-ABCDEFG.qvx"),
       "the Syncthing copy listed: %r" % listed)
shot("outside-3-conflict-copies")
act_nowait(wait_for(lambda: find(dialog, P.ROLE_PUSH_BUTTON, "Open copy"), "Open copy"))
tree = notes_tree(app)
wait_for(lambda: cell(tree, "Mine") and not cell(tree, "Second"), "the copy in the window")
wait_for(lambda: caption(app) == "Quillery - ", "a new document, bound to no file")
press_menu(app, "File", "Exit", wait=False)
box = box_saying(app, "Save the document?")
press(box, "No")
proc.wait(15)
expect(tool_text(DOC) == tool_text(second), "the file untouched: %r" % tool_text(DOC))
print("outside change run passed")
