#!/usr/bin/python3
"""Links between notes, as a person meets them: a click on a link in A's text selects B; the
properties panel of B lists A as linking to it, and a click there goes to A; Back and Forward
on the tool bar walk these selections again.
usage (inside session.sh): note_links.py PROGRAM TOOL WORKDIR"""
import os, subprocess, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
import atspi
import pyatspi as P


def wait_for(fn, what, timeout=20.0):
    return atspi.wait_for(fn, what, timeout)


PROGRAM, TOOL, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
SHOTS = os.environ.get("E2E_SHOTS", "")
os.makedirs(WORK, exist_ok=True)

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


def step(text):
    print("--", text, flush=True)


def shot(name):
    if SHOTS:
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, name + ".png")], check=False)


def on_failure(kind, value, trace):
    shot("note-links-failure")
    sys.__excepthook__(kind, value, trace)


sys.excepthook = on_failure


def cell(tree, name):
    return next((c for c in find_all(tree, P.ROLE_TABLE_CELL) if c.name == name), None)


def selected(tree, name):
    c = cell(tree, name)
    return c is not None and c.getState().contains(P.STATE_SELECTED)


step("a document whose note Alpha links to Beta")
xml = os.path.join(WORK, "links.xml")
doc = os.path.join(WORK, "links.qvx")
with open(xml, "w", encoding="utf-8") as f:
    f.write(XML)
subprocess.run([TOOL, "convert", "--from-xml", xml, doc], check=True)

proc = subprocess.Popen([PROGRAM, doc])
app = wait_for(lambda: next((a for a in P.Registry.getDesktop(0)
                             if a and a.name == "Quillery" and a.get_process_id() == proc.pid), None),
               "the program on the accessibility bus")
tree = wait_for(lambda: find(app, P.ROLE_TREE, "Notes"), "notes tree")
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
