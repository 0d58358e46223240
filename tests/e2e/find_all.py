#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Find all, as a person uses it: a word typed into the find box and Shift+Enter list every
note that holds it, folded ("tomato" finds "Tomatoes", "cafe" finds "Café"), in tree order with
caption paths and hits; a row clicked shows its note with the hit selected in the editor;
Down and Enter walk on; the Edit menu's entry runs it again; typing into a note lists it at
once; a deleted note loses its row and Undo brings it back.
usage (inside session.sh): find_all.py PROGRAM TOOL WORKDIR"""
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("find-all-failure")
DOC = os.path.join(WORK, "garden.qvx")


def note(caption, rtf, children=""):
    return ('<Notice><ParameterList><Parameter Name="Caption" Value="%s"/>'
            '<Parameter Name="Note" Value="%s"/></ParameterList><NoticeList>%s</NoticeList></Notice>'
            % (caption, rtf, children))


XML = ('<?xml version="1.0" encoding="UTF-8"?><Quillery V="V1.0"><NoticeRoot><NoticeList>' +
       note("Garden", r"{\rtf1 Beds, paths and the shed.\par}",
            note("Spring plan", r"{\rtf1 Sow {\b tomatoes} in March, plant them out after the last frost.\par}") +
            note("Greenhouse", r"{\rtf1 Water the tomato plants every morning; the TOMATO cages go up in May.\par}") +
            note("Compost", r"{\rtf1 Turn it every two weeks.\par}")) +
       note("Kitchen", r"{\rtf1 Recipes to try.\par}",
            note("Sauce", r"{\rtf1 Slow roasted tomato sauce with basil and garlic.\par}") +
            note("Caf&#233; menu", r"{\rtf1 Soup of the day, bread.\par}")) +
       note("Work", r"{\rtf1 Projects and meetings.\par}",
            note("Quarterly report", r"{\rtf1 Figures from finance, then the summary.\par}")) +
       '</NoticeList></NoticeRoot></Quillery>')
make_document(DOC, XML)

step("start with the garden document")
proc, app = start(DOC)
box = wait_for(lambda: find(app, P.ROLE_TEXT, "Global quick search"), "find box")

step("a word and Shift+Enter list every note that holds it")
click(box)
type_text("tomato")
wait_for(lambda: text_of(box) == "tomato", "the typed word")
xkey("shift+Return")
results = wait_for(lambda: next((t for role in (P.ROLE_TREE, P.ROLE_TREE_TABLE, P.ROLE_TABLE)
                                 for t in find_all(app, role) if t.name == "Find results"), None),
                   "the results list")


def rows():
    cells = [c.name for c in find_all(results, P.ROLE_TABLE_CELL)]
    return [cells[i:i + 3] for i in range(0, len(cells), 3)]


wait_for(lambda: len(rows()) == 3, "three rows: %r" % rows())
expect([r[0] for r in rows()] == ["Garden/Spring plan", "Garden/Greenhouse", "Kitchen/Sauce"],
       "rows in tree order with their caption paths: %r" % rows())
expect([r[2] for r in rows()] == ["1", "2", "1"], "the hits: %r" % rows())
expect(rows()[1][1].startswith("Water the tomato plants"), "the snippet: %r" % rows()[1][1])
status = wait_for(lambda: next((l for l in find_all(app, P.ROLE_LABEL) if l.name == "3 notes, 4 hits"), None),
                  "the status line")
shot("find-all")

step("a row clicked shows its note with the hit selected")
click(wait_for(lambda: next((c for c in find_all(results, P.ROLE_TABLE_CELL) if c.name == "Kitchen/Sauce"), None),
               "the Sauce row"))
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")


def selected():
    text = editor.queryText()
    if text.getNSelections() == 0:
        return ""
    start, end = text.getSelection(0)
    return text.getText(start, end)


wait_for(lambda: "Slow roasted" in text_of(editor), "the Sauce note in the editor")
wait_for(lambda: selected() == "tomato", "the hit selected: %r" % selected())

step("Up and Enter walk the list")
key("Up")
key("Return")
wait_for(lambda: "Water the" in text_of(editor), "the Greenhouse note in the editor")
wait_for(lambda: selected() == "tomato", "its first hit selected: %r" % selected())

step("folding: cafe finds the Café menu, from the Edit menu")
click(box)
xkey("ctrl+a")
type_text("cafe")
wait_for(lambda: text_of(box) == "cafe", "the typed word")
wait_for(lambda: [r[0] for r in rows()] == ["Kitchen/Caf\u00e9 menu"], "the Café row: %r" % rows())
press_menu(app, "Edit", "Find all")
wait_for(lambda: [r[0] for r in rows()] == ["Kitchen/Caf\u00e9 menu"], "the Café row again: %r" % rows())

step("typing into a note lists it within a second, before the note is left")
click(box)
xkey("ctrl+a")
type_text("tomato")
wait_for(lambda: text_of(box) == "tomato", "the typed word")
xkey("shift+Return")
wait_for(lambda: len(rows()) == 3, "the three tomato rows: %r" % rows())
tree = notes_tree(app)
click(wait_cell(tree, "Compost"))
wait_for(lambda: "Turn it every" in text_of(editor), "the Compost note in the editor")
click(editor)
xkey("ctrl+End")
type_text(" Add the tomato peel.")
wait_for(lambda: [r[0] for r in rows()] == ["Garden/Spring plan", "Garden/Greenhouse", "Garden/Compost",
                                            "Kitchen/Sauce"], "the Compost row as typed: %r" % rows())
shot("find-all-typing")

step("a deleted note loses its row, Undo brings it back")
click(wait_cell(tree, "Greenhouse"))
act_nowait(wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "Delete"), "the Delete button"))
act(wait_for(lambda: next((b for d in find_all(app, P.ROLE_ALERT) + find_all(app, P.ROLE_DIALOG)
                           for b in find_all(d, P.ROLE_PUSH_BUTTON) if b.name == "Yes"), None),
             "Yes to deleting"))
wait_for(lambda: "Garden/Greenhouse" not in [r[0] for r in rows()], "the Greenhouse row gone: %r" % rows())
act(wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "Undo"), "Undo"))
wait_for(lambda: [r[0] for r in rows()][:2] == ["Garden/Spring plan", "Garden/Greenhouse"],
         "the Greenhouse row back in its place: %r" % rows())

step("exit")
proc.terminate()
proc.wait(15)
