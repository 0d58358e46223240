#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Quillery used as a person would, through its windows, under a private headless desktop
(session.sh): notes made, renamed, written in and moved, a task set, undo and redo, save and
quit, the same document and selection found again, search, print into a PDF file, German and
back, a damaged file. Every step checks what it left: the tree, the editor, the files.
usage (inside session.sh): acceptance.py PROGRAM TOOL WORKDIR"""
import os, subprocess, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("failure")
DOC = os.path.join(WORK, "notes.qvx")


def rename_new_note(tree, caption):
    """A new note opens its caption for editing, all of it selected: type over it."""
    wait_cell(tree, "New Notice")
    time.sleep(0.3)
    type_text(caption)
    key("Return")
    wait_cell(tree, caption)


def shape(tree):
    return tree_cells(tree)


# 1. A new user: no settings, no file.
step("start without settings or a file")
proc, app = start()
tree = notes_tree(app)
wait_cell(tree, "Welcome")
expect(find(app, P.ROLE_FRAME).name == "Quillery - ", "caption of a new document")

step("a sub-note and a main note, named in place")
click(wait_cell(tree, "Welcome"))
act(wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "New Subnote"), "New Subnote button"))
rename_new_note(tree, "Shopping")
wait_cell(tree, "Shopping")
press_menu(app, "Note", "New Mainnote")
rename_new_note(tree, "Projects")
wait_cell(tree, "Projects")
expect(shape(tree) == ["Welcome", "Shopping", "Projects"], "tree after creating: %r" % shape(tree))

step("formatted text in the editor")
click(wait_cell(tree, "Shopping"))
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
click(editor)
type_text("Milk and eggs")
xkey("ctrl+a")
xkey("ctrl+b")
xkey("End")
type_text(" and bread")
expect(wait_for(lambda: "Milk and eggs and bread" in text_of(editor), "typed text"), "editor text")
shot("01-editor")

step("exit with the typing unsaved: Yes, then Cancel in the save dialog keeps the program")
press_menu(app, "File", "Exit", wait=False)
question = wait_for(lambda: next((d for d in find_all(app, P.ROLE_ALERT)
                                  if d.getState().contains(P.STATE_SHOWING)), None), "the save question")
act_nowait(wait_for(lambda: find(question, P.ROLE_PUSH_BUTTON, "Yes"), "Yes of the save question"))
dialog = wait_for(lambda: next((d for d in find_all(app, P.ROLE_DIALOG)
                                if d.getState().contains(P.STATE_SHOWING)), None), "save dialog")
act(wait_for(lambda: find(dialog, P.ROLE_PUSH_BUTTON, "Cancel"), "the dialog's Cancel"))
time.sleep(1)
expect(proc.poll() is None, "the program still runs")
wait_for(lambda: find(app, P.ROLE_FRAME).name == "Quillery - ", "the unsaved document still shown")
wait_for(lambda: "Milk and eggs and bread" in text_of(editor), "the typing still there")

step("a task with a date")
task = wait_for(lambda: find(app, P.ROLE_CHECK_BOX, "Task"), "task check box")
click(task)
wait_for(lambda: task.getState().contains(P.STATE_CHECKED), "the task flag set")
date = wait_for(lambda: find(app, P.ROLE_SPIN_BUTTON, "Due date"), "due date field")
click(date)
key("Up")
act(wait_for(lambda: find(app, P.ROLE_PAGE_TAB, "Tasks"), "Tasks page"))
tasks = wait_for(lambda: find(app, P.ROLE_TREE, "Tasks"), "tasks tree")
try:
    wait_for(lambda: cell(tasks, "Welcome/Shopping") and "Tasks without date" not in tree_cells(tasks), "the task in the tasks tree, with its date")
except AssertionError:
    shot("failure")
    print(tree_cells(tasks))
    raise
shot("02-tasks")
act(wait_for(lambda: find(app, P.ROLE_PAGE_TAB, "Notes"), "Notes page"))

step("move a note with the tool bar")
click(wait_cell(tree, "Projects"))
act(wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "Move up"), "Move up"))
wait_for(lambda: shape(tree) == ["Projects", "Welcome", "Shopping"], "Projects moved up")

step("drag a note onto another")
src = wait_cell(tree, "Shopping").queryComponent().getExtents(P.DESKTOP_COORDS)
dst = wait_cell(tree, "Projects").queryComponent().getExtents(P.DESKTOP_COORDS)
sx, sy = src.x + 20, src.y + src.height // 2
dx, dy = dst.x + 30, dst.y + dst.height // 2
subprocess.run(["xdotool", "mousemove", str(sx), str(sy), "mousedown", "1"], check=True)
for i in range(1, 11):
    subprocess.run(["xdotool", "mousemove", str(sx + (dx - sx) * i // 10), str(sy + (dy - sy) * i // 10)], check=True)
    time.sleep(0.05)
subprocess.run(["xdotool", "mouseup", "1"], check=True)
wait_for(lambda: shape(tree) == ["Projects", "Shopping", "Welcome"], "Shopping dropped onto Projects")

step("undo and redo")
act(wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "Undo"), "Undo"))
wait_for(lambda: shape(tree) == ["Projects", "Welcome", "Shopping"], "the drop undone")
act(wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "Redo"), "Redo"))
wait_for(lambda: shape(tree) == ["Projects", "Shopping", "Welcome"], "the drop redone")

step("save under a name and quit")
click(wait_cell(tree, "Shopping"))
press_menu(app, "File", "Save", wait=False)
save_in_dialog(app, DOC)
wait_for(lambda: os.path.exists(DOC), "the saved file")
wait_for(lambda: find(app, P.ROLE_FRAME).name == "Quillery - " + DOC, "caption with the file name")
quit_program(proc, app)
text = tool_text(DOC)
expect("Projects/Shopping: Milk and eggs and bread" in text, "saved text: %r" % text)
info = subprocess.run([TOOL, "info", DOC], capture_output=True, text=True, check=True).stdout
expect("notes: 3" in info and "tasks: 1" in info, "saved notes and tasks: %r" % info)
xml = os.path.join(WORK, "notes.xml")
subprocess.run([TOOL, "convert", "--xml", DOC, xml], check=True)
body = open(xml, encoding="utf-8").read()
expect("\\b " in body or "\\b\\" in body, "the bold text in the saved body")

step("start again: the same document and selection")
proc, app = start()
tree = notes_tree(app)
wait_for(lambda: shape(tree) == ["Projects", "Shopping", "Welcome"], "the same tree")
wait_for(lambda: wait_cell(tree, "Shopping").getState().contains(P.STATE_SELECTED), "the same selection")
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
wait_for(lambda: "Milk and eggs and bread" in text_of(editor), "the same text")

step("search")
click(wait_cell(tree, "Welcome"))
box = wait_for(lambda: find(app, P.ROLE_TEXT, "Global quick search"), "find box")
click(box)
type_text("bread")
act(wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "Find"), "Find button"))
wait_for(lambda: wait_cell(tree, "Shopping").getState().contains(P.STATE_SELECTED), "the hit selected")
wait_for(lambda: editor.queryText().getNSelections() == 1 and
         editor.queryText().getText(*editor.queryText().getSelection(0)) == "bread", "the hit in the editor")
shot("03-search")

step("print all notes into a PDF file")
pdf = os.path.join(WORK, "notes.pdf")
press_menu(app, "File", "Print", wait=False)
dialog = wait_for(lambda: find(app, P.ROLE_DIALOG, "Print..."), "print dialog")
every = wait_for(lambda: find(dialog, P.ROLE_RADIO_BUTTON, "All Notes"), "All Notes")
click(every)
wait_for(lambda: every.getState().contains(P.STATE_CHECKED), "All Notes chosen")
title = wait_for(lambda: find(dialog, P.ROLE_CHECK_BOX, "With Title"), "With Title")
if not title.getState().contains(P.STATE_CHECKED):
    click(title)
wait_for(lambda: title.getState().contains(P.STATE_CHECKED), "With Title chosen")
act_nowait(wait_for(lambda: find(dialog, P.ROLE_PUSH_BUTTON, "Setup"), "Setup"))
setup = wait_for(lambda: find(app, P.ROLE_DIALOG, "Print"), "printer setup")
output = wait_for(lambda: find(setup, P.ROLE_TEXT, "Output file:"), "output file field")
output.queryEditableText().setTextContents(pdf)
act(wait_for(lambda: find(setup, P.ROLE_PUSH_BUTTON, "Print"), "the setup's Print"))
act(wait_for(lambda: find(dialog, P.ROLE_PUSH_BUTTON, "OK"), "OK of the print dialog"))
wait_for(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, "the PDF file", 20)
pages = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True).stdout
expect("Milk and eggs and bread" in pages and "Projects" in pages and "Welcome" in pages,
       "the printed text: %r" % pages[:300])


def choose_language(app, menu, entry, page, language):
    press_menu(app, menu, entry, wait=False)
    dialog = wait_for(lambda: next((d for d in find_all(app, P.ROLE_DIALOG)
                                    if d.getState().contains(P.STATE_SHOWING)), None), "options dialog")
    click(wait_for(lambda: next((i for i in find_all(dialog, P.ROLE_LIST_ITEM) if i.name == page), None),
                   "the language page"))
    radio = wait_for(lambda: find(dialog, P.ROLE_RADIO_BUTTON, language), "the language " + language)
    wait_for(lambda: radio.getState().contains(P.STATE_SHOWING), "the language page shown")
    click(radio)
    wait_for(lambda: radio.getState().contains(P.STATE_CHECKED), language + " chosen")
    act_nowait(wait_for(lambda: find(dialog, P.ROLE_PUSH_BUTTON, "OK"), "OK"))


def menu_titles(app):
    bar = find(app, P.ROLE_MENU_BAR)
    return [item.name for item in bar]


step("switch to German and back")
choose_language(app, "Tools", "Options...", "Language", "German")
wait_for(lambda: menu_titles(app)[:4] == ["Datei", "Bearbeiten", "Schrift", "Absatz"],
         "German menus: %r" % menu_titles(app))
wait_for(lambda: find(app, P.ROLE_PAGE_TAB, "Notizen") and find(app, P.ROLE_PUSH_BUTTON, "Suchen"),
         "German tree pages and find button")
shot("04-german")
choose_language(app, "Extras", "Einstellungen...", "Sprache", "Englisch")
wait_for(lambda: menu_titles(app)[:4] == ["File", "Edit", "Font", "Paragraph"], "English menus again")
quit_program(proc, app)

def drag(start, end):
    """A real drag with the left button, in small steps."""
    (sx, sy), (dx, dy) = start, end
    subprocess.run(["xdotool", "mousemove", str(sx), str(sy), "mousedown", "1"], check=True)
    for i in range(1, 11):
        subprocess.run(["xdotool", "mousemove", str(sx + (dx - sx) * i // 10), str(sy + (dy - sy) * i // 10)], check=True)
        time.sleep(0.05)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


def popups_and_top_level_drops():
    """The trees' context menus, their in-place editor and the colour panel through the
    accessibility interface; drops left of the rows and below the last row."""
    step("context menu, in-place editor and colours, reached by name")
    proc, app = start()
    tree = notes_tree(app)
    click(wait_cell(tree, "Welcome"))
    window = tree.parent  # the tree's window holds its context menu and in-place editor
    act(window, "ShowMenu")
    menu = wait_for(lambda: find(window, P.ROLE_POPUP_MENU, "Notes tree menu") or
                    find(window, P.ROLE_MENU, "Notes tree menu"), "the notes tree menu")
    act(wait_for(lambda: find(menu, P.ROLE_MENU_ITEM, "New Subnote"), "New Subnote in the menu"))
    editor = wait_for(lambda: find(window, P.ROLE_TEXT, "Note caption"), "the in-place editor")
    editor.queryEditableText().setTextContents("Planted")
    key("Return")
    wait_cell(tree, "Planted")
    colours = wait_for(lambda: next((b for b in find_all(app, P.ROLE_PUSH_BUTTON) if b.name == "Color"), None),
                       "the colour selector")
    act(wait_for(lambda: find(colours, P.ROLE_PUSH_BUTTON, "255, 0, 0"), "the colour red"))
    wait_for(lambda: colours.description == "255, 0, 0", "red chosen for the note")
    act(wait_for(lambda: find(app, P.ROLE_PAGE_TAB, "Tasks"), "Tasks page"))
    tasks = wait_for(lambda: find(app, P.ROLE_TREE, "Tasks"), "tasks tree")
    act(tasks.parent, "ShowMenu")
    wait_for(lambda: find(tasks.parent, P.ROLE_POPUP_MENU, "Tasks tree menu") or
             find(tasks.parent, P.ROLE_MENU, "Tasks tree menu"), "the tasks tree menu")
    key("Escape")
    act(wait_for(lambda: find(app, P.ROLE_PAGE_TAB, "Notes"), "Notes page"))

    step("drops below the last row and left of the rows make top-level notes")
    def left(name):
        return wait_cell(tree, name).queryComponent().getExtents(P.DESKTOP_COORDS).x
    def centre(name):
        e = wait_cell(tree, name).queryComponent().getExtents(P.DESKTOP_COORDS)
        return e.x + 20, e.y + e.height // 2
    expect(left("Planted") > left("Welcome"), "Planted starts as a sub-note")
    area = tree.queryComponent().getExtents(P.DESKTOP_COORDS)
    drag(centre("Planted"), (area.x + area.width // 2, area.y + area.height - 10))
    wait_for(lambda: left("Planted") == left("Welcome"), "Planted dropped below the last row")
    act(wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "Undo"), "Undo"))
    wait_for(lambda: left("Planted") > left("Welcome"), "the drop undone")
    drag(centre("Planted"), (area.x + 3, centre("Welcome")[1]))
    wait_for(lambda: left("Planted") == left("Welcome"), "Planted dropped left of the rows")
    shot("06-top-level-drops")
    quit_program(proc, app, "No")


popups_and_top_level_drops()

step("a damaged file: the error, then a new document")
damaged = os.path.join(WORK, "damaged.qvx")
with open(damaged, "wb") as f:
    f.write(b"\x78\x01" + os.urandom(4000))
proc, app = start(damaged)
box = wait_for(lambda: next((d for d in find_all(app, P.ROLE_ALERT)), None) or
               next((d for d in find_all(app, P.ROLE_DIALOG) if find(d, P.ROLE_LABEL, "An error occurs opening the file.")), None),
               "the open error", 15)
shot("05-open-error")
act(wait_for(lambda: find(box, P.ROLE_PUSH_BUTTON, "OK"), "OK of the error"))
tree = notes_tree(app)
wait_for(lambda: shape(tree) == ["Welcome"], "a new document")
wait_for(lambda: find(app, P.ROLE_FRAME).name == "Quillery - ", "the new document's caption")

step("exit with the log window open ends the program")
click(wait_cell(tree, "Welcome"))
xkey("shift+F7")
wait_for(lambda: next((w for w in app if w.name == "FormRecorder"), None), "the log window")
quit_program(proc, app)
print("acceptance run passed")
