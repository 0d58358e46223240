#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The trash, as a person meets it: a note deleted with the Delete key goes to the Trash page;
the document saved and the program started again, the note is still there and Restore puts it
back where it was; the file saved then holds it in its place and no trash marks.
usage (inside session.sh): trash.py PROGRAM TOOL WORKDIR"""
import os, subprocess, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("trash-failure")
DOC = os.path.join(WORK, "garden.qvx")

# Garden [Beans, Peas], Kitchen; Beans holds a line of text.
XML = """<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V3.0"><NoticeRoot ID="2"><NoticeList ID="-1">
<Notice ID="3"><ParameterList ID="-2"><Parameter Name="Caption" Value="Garden"/></ParameterList>
<NoticeList ID="-5">
<Notice ID="4"><ParameterList ID="-3"><Parameter Name="Caption" Value="Beans"/>
<Parameter Name="Note" Value="{\\rtf1\\ansi climbing beans\\par}"/></ParameterList></Notice>
<Notice ID="5"><ParameterList ID="-4"><Parameter Name="Caption" Value="Peas"/></ParameterList></Notice>
</NoticeList></Notice>
<Notice ID="6"><ParameterList ID="-6"><Parameter Name="Caption" Value="Kitchen"/></ParameterList></Notice>
</NoticeList></NoticeRoot></Quillery>
"""


def tool(*args):
    return subprocess.run([TOOL, *args], capture_output=True, text=True)


def trash_rows(app):
    """The notes the trash page lists, by the cells of its first column."""
    table = next((t for role in (P.ROLE_TREE_TABLE, P.ROLE_TREE, P.ROLE_TABLE)
                  for t in find_all(app, role) if t.name == "Notes in the trash"), None)
    if table is None:
        return None
    return [c for c in find_all(table, P.ROLE_TABLE_CELL)][::3]


def page_tab(app, name):
    return next((t for t in find_all(app, P.ROLE_PAGE_TAB) if t.name == name), None)


def save(app):
    before = os.stat(DOC).st_mtime_ns
    press_menu(app, "File", "Save")
    wait_for(lambda: os.stat(DOC).st_mtime_ns != before, "the file saved")


step("a document with Garden [Beans, Peas] and Kitchen")
make_document(DOC, XML)
proc, app = start(DOC)
tree = notes_tree(app)

step("the Delete key moves Beans into the trash, after the question")
# Garden opens with the Right key: a new document shows its top level folded.
click(wait_cell(tree, "Garden"))
wait_for(lambda: cell(tree, "Garden").getState().contains(P.STATE_SELECTED), "Garden selected")
xkey("Right")
click(wait_cell(tree, "Beans"))
wait_for(lambda: cell(tree, "Beans").getState().contains(P.STATE_SELECTED), "Beans selected")
xkey("Delete")
act(wait_for(lambda: next((b for d in find_all(app, P.ROLE_ALERT) + find_all(app, P.ROLE_DIALOG)
                           for b in find_all(d, P.ROLE_PUSH_BUTTON) if b.name == "Yes"), None),
             "Yes to deleting"))
wait_for(lambda: cell(tree, "Beans") is None, "Beans gone from the notes tree")
wait_for(lambda: page_tab(app, "Trash (1)"), "the Trash page counting one note")
save(app)
expect("climbing beans" not in tool_text(DOC), "the tool's text leaves the trash out")
found = tool("find", "--trash", DOC, "climbing")
expect(found.stdout == "Trash/Beans [1]: climbing beans\n", "find --trash: %r" % found.stdout)
quit_program(proc, app)

step("started again, the Trash page lists Beans with where it was")
proc, app = start(DOC)
tree = notes_tree(app)
wait_cell(tree, "Peas")
expect(cell(tree, "Beans") is None and cell(tree, "Trash") is None, "no trash in the notes tree")
act(wait_for(lambda: page_tab(app, "Trash (1)"), "the Trash page"))
rows = wait_for(lambda: trash_rows(app), "the rows of the trash")
expect([r.name for r in rows] == ["Beans"], "the trash lists Beans: %r" % [r.name for r in rows])
expect(any(c.name == "Garden" for c in find_all(app, P.ROLE_TABLE_CELL)), "where it was: Garden")
click(rows[0])
wait_for(lambda: rows[0].getState().contains(P.STATE_SELECTED), "Beans chosen in the trash")
shot("trash-page")

step("Restore puts Beans back under Garden before Peas")
act(wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "Restore"), "the Restore button"))
wait_for(lambda: page_tab(app, "Trash"), "the Trash page empty")
act(wait_for(lambda: page_tab(app, "Notes"), "the Notes page"))
wait_cell(tree, "Beans")
names = [c.name for c in find_all(tree, P.ROLE_TABLE_CELL)]
expect(names.index("Garden") < names.index("Beans") < names.index("Peas"),
       "Beans back between Garden and Peas: %r" % names)
save(app)
quit_program(proc, app)

step("the saved file holds Beans in its place, without trash marks")
expect(tool_text(DOC) == "Garden: \nGarden/Beans: climbing beans\nGarden/Peas: \nKitchen: \n",
       "the text: %r" % tool_text(DOC))
xml_file = os.path.join(WORK, "garden.xml")
expect(tool("convert", "--xml", DOC, xml_file).returncode == 0, "converted to XML")
xml = open(xml_file, encoding="utf-8").read()
expect("TrashParent" not in xml and "TrashDate" not in xml, "no trash marks left")
print("trash: done")
