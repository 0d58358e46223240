#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tags, as a person uses them: notes tagged in the properties panel's Tags field (a second
spelling of a tag takes the document's), the Tags page listing every tag with its count and a
tag's notes, a note of it clicked and shown in the notes tree, Find all with tag:NAME, and the
saved file holding the tags (quillery-tool find --tag).
usage (inside session.sh): tags.py PROGRAM TOOL WORKDIR"""
import os, subprocess, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("tags-failure")
DOC = os.path.join(WORK, "garden.qvx")


def note(caption, rtf, children=""):
    return ('<Notice><ParameterList><Parameter Name="Caption" Value="%s"/>'
            '<Parameter Name="Note" Value="%s"/></ParameterList><NoticeList>%s</NoticeList></Notice>'
            % (caption, rtf, children))


XML = ('<?xml version="1.0" encoding="UTF-8"?><Quillery V="V1.0"><NoticeRoot><NoticeList>' +
       note("Garden", r"{\rtf1 Beds and paths.\par}",
            note("Roses", r"{\rtf1 Prune in March.\par}") +
            note("Tomatoes", r"{\rtf1 Sow in March, plant out in May.\par}")) +
       note("Kitchen", r"{\rtf1 Recipes.\par}",
            note("Sauce", r"{\rtf1 Tomato sauce with basil.\par}")) +
       '</NoticeList></NoticeRoot></Quillery>')
make_document(DOC, XML)

step("start with the garden document")
proc, app = start(DOC)
tree = notes_tree(app)
field = wait_for(lambda: find(app, P.ROLE_TEXT, "Tags of the note"), "the tags field")
click(wait_cell(tree, "Garden"))
xkey("Right")  # open Garden
wait_cell(tree, "Roses")


def tag_note(caption, tags):
    click(wait_cell(tree, caption))
    wait_for(lambda: field.getState().contains(P.STATE_ENABLED), "the field enabled")
    click(field)
    xkey("ctrl+a")
    type_text(tags)
    wait_for(lambda: text_of(field) == tags, "the typed tags %r" % tags)
    xkey("Escape")  # a completion offered for the last tag is not taken
    xkey("Return")


step("notes tagged in the properties panel")
tag_note("Roses", "flowers, Summer")
wait_for(lambda: text_of(field) == "flowers, Summer", "the field as stored: %r" % text_of(field))
tag_note("Tomatoes", "summer,  vegetables")
# The document spells the tag as it was typed first.
wait_for(lambda: text_of(field) == "Summer, vegetables", "the document's spelling: %r" % text_of(field))

step("the Tags page lists every tag with its count")
act(wait_for(lambda: find(app, P.ROLE_PAGE_TAB, "Tags"), "the Tags tab"))
tags = wait_for(lambda: find(app, P.ROLE_LIST, "Tags"), "the list of tags")


def tag_rows():
    return [i.name for i in find_all(tags, P.ROLE_LIST_ITEM)]


wait_for(lambda: tag_rows() == ["flowers (1)", "Summer (2)", "vegetables (1)"], "the tags: %r" % tag_rows())
click(wait_for(lambda: next((i for i in find_all(tags, P.ROLE_LIST_ITEM) if i.name == "Summer (2)"), None),
               "the Summer row"))
notes = wait_for(lambda: next((t for role in (P.ROLE_TREE, P.ROLE_TREE_TABLE, P.ROLE_TABLE)
                               for t in find_all(app, role) if t.name == "Notes with the tag"), None),
                 "the tag's notes")


def note_rows():
    cells = [c.name for c in find_all(notes, P.ROLE_TABLE_CELL)]
    return [cells[i:i + 2] for i in range(0, len(cells), 2)]


wait_for(lambda: note_rows() == [["Roses", "Garden"], ["Tomatoes", "Garden"]], "the notes: %r" % note_rows())
shot("tags-page")

step("a note of the tag clicked shows it in the notes tree")
click(wait_for(lambda: next((c for c in find_all(notes, P.ROLE_TABLE_CELL) if c.name == "Tomatoes"), None),
               "the Tomatoes row"))
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
wait_for(lambda: "plant out in May" in text_of(editor), "the Tomatoes note in the editor")
wait_for(lambda: tree.getState().contains(P.STATE_SHOWING), "the notes page shown")

step("Find all with tag:summer and a word")
box = wait_for(lambda: find(app, P.ROLE_TEXT, "Global quick search"), "find box")
click(box)
type_text("tag:summer may")
wait_for(lambda: text_of(box) == "tag:summer may", "the typed query")
xkey("shift+Return")
results = wait_for(lambda: next((t for role in (P.ROLE_TREE, P.ROLE_TREE_TABLE, P.ROLE_TABLE)
                                 for t in find_all(app, role) if t.name == "Find results"), None),
                   "the results list")


def result_paths():
    cells = [c.name for c in find_all(results, P.ROLE_TABLE_CELL)]
    return [cells[i] for i in range(0, len(cells), 3)]


wait_for(lambda: result_paths() == ["Garden/Tomatoes"], "one note: %r" % result_paths())
click(box)
xkey("ctrl+a")
type_text("tag:summer")
wait_for(lambda: text_of(box) == "tag:summer", "the tag alone")
xkey("shift+Return")
wait_for(lambda: result_paths() == ["Garden/Roses", "Garden/Tomatoes"], "both notes: %r" % result_paths())

step("saved, the file holds the tags")
click(wait_cell(tree, "Kitchen"))
xkey("ctrl+s")
found = lambda: subprocess.run([TOOL, "find", "--tag", "SUMMER", DOC], capture_output=True,
                               text=True).stdout
wait_for(lambda: found() == "Garden/Roses [0]: Roses\nGarden/Tomatoes [0]: Tomatoes\n",
         "the saved file's tagged notes: %r" % found())
quit_program(proc, app)
