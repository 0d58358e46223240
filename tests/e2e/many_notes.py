#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Many notes at once, as a person meets them: three notes selected with Ctrl+click and dragged
under another one; a note that another links to cut with Ctrl+X, drawn as cut, pasted elsewhere,
and the link followed to it; the saved file holds the notes where they went, the link unbroken.
usage (inside session.sh): many_notes.py PROGRAM TOOL WORKDIR"""
import os, subprocess, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("many-notes-failure")

# Alpha's text links to Gamma by identifier.
XML = """<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V3.0"><NoticeRoot ID="2"><NoticeList ID="-1">
<Notice ID="3"><ParameterList ID="-2"><Parameter Name="Caption" Value="Alpha"/>
<Parameter Name="Note" Value="{\\rtf1\\ansi\\fs40 {\\field{\\*\\fldinst{HYPERLINK &quot;quillery://note/5&quot;}}{\\fldrslt{go to Gamma}}}\\par}"/>
</ParameterList></Notice>
<Notice ID="4"><ParameterList ID="-3"><Parameter Name="Caption" Value="Beta"/></ParameterList></Notice>
<Notice ID="5"><ParameterList ID="-4"><Parameter Name="Caption" Value="Gamma"/></ParameterList></Notice>
<Notice ID="6"><ParameterList ID="-5"><Parameter Name="Caption" Value="Delta"/></ParameterList></Notice>
<Notice ID="7"><ParameterList ID="-6"><Parameter Name="Caption" Value="Epsilon"/></ParameterList></Notice>
<Notice ID="8"><ParameterList ID="-7"><Parameter Name="Caption" Value="Target"/></ParameterList></Notice>
</NoticeList></NoticeRoot></Quillery>
"""


def selected(tree, name):
    c = cell(tree, name)
    return c is not None and c.getState().contains(P.STATE_SELECTED)


def centre(acc):
    e = acc.queryComponent().getExtents(P.DESKTOP_COORDS)
    return e.x + 30, e.y + e.height // 2


def drag(source, target):
    """A real pointer drag, in small steps, from one row to another."""
    (sx, sy), (dx, dy) = centre(source), centre(target)
    subprocess.run(["xdotool", "mousemove", str(sx), str(sy), "mousedown", "1"], check=True)
    for i in range(1, 11):
        subprocess.run(["xdotool", "mousemove", str(sx + (dx - sx) * i // 10),
                        str(sy + (dy - sy) * i // 10)], check=True)
        time.sleep(0.05)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


step("a document of six notes, Alpha linking to Gamma")
doc = make_document(os.path.join(WORK, "many.qvx"), XML)
proc, app = start(doc)
tree = notes_tree(app)

step("three notes selected with Ctrl+click")
click(wait_cell(tree, "Beta"))
wait_for(lambda: selected(tree, "Beta"), "Beta selected")
subprocess.run(["xdotool", "keydown", "ctrl"], check=True)
click(wait_cell(tree, "Delta"))
click(wait_cell(tree, "Epsilon"))
subprocess.run(["xdotool", "keyup", "ctrl"], check=True)
for name in ("Beta", "Delta", "Epsilon"):
    wait_for(lambda: selected(tree, name), name + " selected")
expect(not selected(tree, "Gamma"), "Gamma left out of the selection")
shot("many-notes-selected")

step("dragged under Target together, in their order")
drag(wait_cell(tree, "Delta"), wait_cell(tree, "Target"))
wait_for(lambda: tree_cells(tree) == ["Alpha", "Gamma", "Target", "Beta", "Delta", "Epsilon"],
         "the three notes under Target")

step("Gamma cut with Ctrl+X, drawn as cut, pasted under Beta")
click(wait_cell(tree, "Gamma"))
wait_for(lambda: selected(tree, "Gamma"), "Gamma selected")
xkey("ctrl+x")
wait_for(lambda: "cut" in (cell(tree, "Gamma").description or ""), "Gamma described as cut")
shot("many-notes-cut")
click(wait_cell(tree, "Beta"))
wait_for(lambda: selected(tree, "Beta"), "Beta selected")
press_menu(app, "Note", "Paste")
wait_for(lambda: tree_cells(tree) == ["Alpha", "Target", "Beta", "Gamma", "Delta", "Epsilon"],
         "Gamma moved under Beta")
expect("cut" not in (cell(tree, "Gamma").description or ""), "Gamma no longer drawn as cut")

step("the link in Alpha still finds Gamma")
click(wait_cell(tree, "Alpha"))
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
wait_for(lambda: "go to Gamma" in text_of(editor), "Alpha's text in the editor")
text = editor.queryText()
x, y, w, h = text.getCharacterExtents(3, P.DESKTOP_COORDS)
P.Registry.generateMouseEvent(x + w // 2, y + h // 2, "b1c")
wait_for(lambda: selected(tree, "Gamma"), "Gamma selected by the link")

step("saved: the notes where they went, the link unbroken")
press_menu(app, "File", "Save")
quit_program(proc, app)
xml = os.path.join(WORK, "saved.xml")
subprocess.run([TOOL, "convert", "--xml", doc, xml], check=True)
body = open(xml, encoding="utf-8").read()
order = [body.find('Value="%s"' % name) for name in ("Alpha", "Target", "Beta", "Gamma", "Delta", "Epsilon")]
expect(all(a < b for a, b in zip(order, order[1:])) and order[0] >= 0, "the saved order: %r" % order)
expect('<Notice ID="5"' in body and "quillery://note/5" in body, "Gamma kept its identifier for the link")
print("many notes: all steps passed", flush=True)
