#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""File, Export as a person meets it: text typed into a note and not yet saved goes into an HTML
page written through the file dialog; the selected note alone goes into a new Markdown folder;
the message at the end names what was written.
usage (inside session.sh): export.py PROGRAM TOOL WORKDIR FIXTURE"""
import os, subprocess, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK, FIXTURE = begin("export-failure", more=["FIXTURE"])
DOC = os.path.join(WORK, "notes.qvx")


def find_all(root, role, depth=12):
    """Every object of role below root; unlike pyatspi's walk it steps over children that are
    gone (the file dialog's views have some) instead of giving up."""
    found = []
    if depth == 0:
        return found
    try:
        children = [root.getChildAtIndex(i) for i in range(root.childCount)]
    except Exception:
        return found
    for child in children:
        if child is None:
            continue
        try:
            if child.getRole() == role:
                found.append(child)
        except Exception:
            continue
        found += find_all(child, role, depth - 1)
    return found


def find(root, role, name=None):
    return next((a for a in find_all(root, role) if name is None or a.name == name), None)


def is_showing(acc):
    try:
        return acc.getState().contains(P.STATE_SHOWING)
    except Exception:  # a menu closed meanwhile
        return False


def window(app, role):
    """A top-level window showing: a walk through every object can trip over a closed menu."""
    return next((w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                 if w is not None and w.getRole() == role and is_showing(w)), None)


def showing(app, role):
    return next((d for d in find_all(app, role) if is_showing(d)), None)


def entry(app, menu, name, role=P.ROLE_MENU_ITEM):
    """An entry of the menu called menu (File, or its submenu Export)."""
    for item in find_all(app, role):
        if item.name.replace("&", "") == name and item.parent and item.parent.parent and \
                item.parent.parent.name.replace("&", "") == menu:
            return item
    return None


def export(app, name, target):
    """Presses File, Export, name, enters target in the file dialog and gives the message."""
    act_nowait(wait_for(lambda: entry(app, "Export", name), "File, Export, " + name))
    dialog = wait_for(lambda: window(app, P.ROLE_DIALOG), "the file dialog")
    # The file name field: focused, or (the focus may lie elsewhere without a window manager)
    # the one named after its label.
    field = wait_for(lambda: next((t for t in find_all(dialog, P.ROLE_TEXT)
                                   if t.getState().contains(P.STATE_FOCUSED) or
                                   t.name.replace("&", "").startswith("File name")), None),
                     "file name field")
    field.queryEditableText().setTextContents(target)
    wait_for(lambda: text_of(field) == target, "the name entered")
    act_nowait(wait_for(lambda: find(dialog, P.ROLE_PUSH_BUTTON, "Save"), "the dialog's Save"))
    box = wait_for(lambda: next((w for w in (window(app, P.ROLE_ALERT), window(app, P.ROLE_DIALOG))
                                 if w and find(w, P.ROLE_PUSH_BUTTON, "OK")), None),
                   "the message at the end")
    texts = [l.name for l in find_all(box, P.ROLE_LABEL)]
    shot("export-message")
    act(find(box, P.ROLE_PUSH_BUTTON, "OK"))
    return texts


step("a document made from the golden fixture; text typed into Garden and not saved")
made = subprocess.run([TOOL, "convert", "--from-xml", FIXTURE, DOC], capture_output=True, text=True)
expect(made.returncode == 0, "convert: " + made.stderr)
proc, app = start(DOC)
tree = notes_tree(app)
click(wait_for(lambda: next((c for c in find_all(tree, P.ROLE_TABLE_CELL) if c.name == "Garden"), None),
               "the Garden row"))
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
wait_for(lambda: "Plans for" in text_of(editor), "Garden's text")
click(editor)
xkey("ctrl+Home")
type_text("Typed ")
wait_for(lambda: "Typed Plans" in text_of(editor), "the typed text")

step("File, Export shows the three formats and the three scopes")
names = [i.name for i in wait_for(lambda: [i for role in (P.ROLE_MENU_ITEM, P.ROLE_RADIO_MENU_ITEM,
                                                              P.ROLE_CHECK_MENU_ITEM)
                                           for i in find_all(app, role)
                                           if i.parent and i.parent.parent and
                                           i.parent.parent.name == "Export"], "the entries")]
# Opened from the keyboard for the screenshot: File, down to Export, into it.
xkey("alt+f")
wait_for(lambda: showing(app, P.ROLE_POPUP_MENU) or True, "the File menu")
# Up from the first entry wraps round: Exit, Print, Page Setup, Export.
subprocess.run(["xdotool", "key", "--delay", "100", "Up", "Up", "Up", "Up", "Right"], check=True)
wait_for(lambda: any(is_showing(i) for i in find_all(app, P.ROLE_MENU_ITEM)
                     if i.name == "HTML file..."), "the submenu open")
shot("export-menu")
for expected in ("Markdown folder...", "HTML file...", "Text file...", "All notes",
                 "The selected note with its sub-notes", "The selected note alone"):
    expect(expected in names, "%r in %r" % (expected, names))
xkey("Escape", "Escape")

step("HTML file... writes all notes with the typed text and says so")
page = os.path.join(WORK, "notes.html")
texts = export(app, "HTML file...", page)
expect(any(t == '7 notes were written to "%s".' % page for t in texts), "the message: %r" % texts)
html = open(page, encoding="utf-8").read()
expect("Typed Plans for" in html and "<h2>Roses</h2>" in html, "the page holds the typed text")

step("Markdown folder... with the selected note alone")
click(wait_for(lambda: next((c for c in find_all(tree, P.ROLE_TABLE_CELL) if c.name == "Garden"), None),
               "the Garden row"))
alone = None
for role in (P.ROLE_RADIO_MENU_ITEM, P.ROLE_CHECK_MENU_ITEM, P.ROLE_MENU_ITEM):
    alone = alone or entry(app, "Export", "The selected note alone", role)
expect(alone is not None, "the scope entry")
act(alone)
folder = os.path.join(WORK, "garden-md")
texts = export(app, "Markdown folder...", folder)
expect(any(t == 'One note and one picture were written to "%s".' % folder for t in texts),
       "the message: %r" % texts)
expect(sorted(os.listdir(folder)) == ["01 Garden.md", "attachments"], "the folder: %r" % os.listdir(folder))
expect("Typed Plans for **spring**" in open(os.path.join(folder, "01 Garden.md"), encoding="utf-8").read(),
       "the Markdown of the typed text")

step("exit without saving")
quit_program(proc, app, "No")
print("export run passed")
