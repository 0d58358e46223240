#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Links between notes, as a person meets them: a click on a link in A's text selects B; the
properties panel of B lists A as linking to it, and a click there goes to A; Back and Forward
on the tool bar walk these selections again.
usage (inside session.sh): note_links.py PROGRAM TOOL WORKDIR"""
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("note-links-failure")

# A's text links to B by identifier; C is a third note.
XML = """<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V3.0"><NoticeRoot ID="2"><NoticeList ID="-1">
<Notice ID="3"><ParameterList ID="-2"><Parameter Name="Caption" Value="Alpha"/>
<Parameter Name="Note" Value="{\\rtf1\\ansi\\fs40 {\\field{\\*\\fldinst{HYPERLINK &quot;quillery://note/4&quot;}}{\\fldrslt{go to Beta}}}\\par}"/>
</ParameterList></Notice>
<Notice ID="4"><ParameterList ID="-3"><Parameter Name="Caption" Value="Beta"/></ParameterList></Notice>
<Notice ID="5"><ParameterList ID="-4"><Parameter Name="Caption" Value="Gamma"/></ParameterList></Notice>
</NoticeList></NoticeRoot></Quillery>
"""


def selected(tree, name):
    c = cell(tree, name)
    return c is not None and c.getState().contains(P.STATE_SELECTED)


step("a document whose note Alpha links to Beta")
doc = make_document(os.path.join(WORK, "links.qvx"), XML)
proc, app = start(doc)
tree = notes_tree(app)
click(wait_for(lambda: cell(tree, "Alpha"), "the Alpha row"))
wait_for(lambda: selected(tree, "Alpha"), "Alpha selected")
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
wait_for(lambda: "go to Beta" in text_of(editor), "Alpha's text in the editor")

step("a click on the link selects Beta")
text = editor.queryText()
x, y, w, h = text.getCharacterExtents(3, P.DESKTOP_COORDS)
P.Registry.generateMouseEvent(x + w // 2, y + h // 2, "b1c")
wait_for(lambda: selected(tree, "Beta"), "Beta selected by the link")
shot("note-links-followed")

step("the properties panel of Beta names Alpha; a click goes there")
act(wait_for(lambda: find(app, P.ROLE_PAGE_TAB, "Information"), "the Information page"))
backlink = wait_for(lambda: next((i for i in find_all(app, P.ROLE_LIST_ITEM) if i.name == "Alpha"),
                                 None), "Alpha in the list of notes linking here")
shot("note-links-backlinks")
click(backlink)
wait_for(lambda: selected(tree, "Alpha"), "Alpha selected from the backlink")

step("Back and Forward walk the selections")
click(wait_for(lambda: cell(tree, "Gamma"), "the Gamma row"))
wait_for(lambda: selected(tree, "Gamma"), "Gamma selected")
back = wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "Back"), "the Back button")
forward = wait_for(lambda: find(app, P.ROLE_PUSH_BUTTON, "Forward"), "the Forward button")
act(back)
wait_for(lambda: selected(tree, "Alpha"), "Back to Alpha")
act(back)
wait_for(lambda: selected(tree, "Beta"), "Back to Beta")
act(forward)
wait_for(lambda: selected(tree, "Alpha"), "Forward to Alpha")
act(forward)
wait_for(lambda: selected(tree, "Gamma"), "Forward to Gamma")

proc.terminate()
proc.wait(timeout=20)
print("note links: all steps passed", flush=True)
