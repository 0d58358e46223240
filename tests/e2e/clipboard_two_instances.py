#!/usr/bin/python3
# Copy a note in one running program and paste it into another.
import os, subprocess, sys, time
sys.path.insert(0, "/work/shared/e2e")
from atspi import *
import pyatspi as P
prog = "/work/main/build/debug/src/quillery"
a = subprocess.Popen([prog, "/tmp/lead/sample.qvx"])
appA = application("Quillery")
treeA = wait_for(lambda: find(appA, P.ROLE_TREE), "notes tree A")
print("cells A", tree_cells(treeA)[:6])
click(wait_for(lambda: [c for c in find_all(treeA, P.ROLE_TABLE_CELL) if c.name == "Reading list"][0] if [c for c in find_all(treeA, P.ROLE_TABLE_CELL) if c.name == "Reading list"] else None, "cell"))
time.sleep(0.5)
act(wait_for(lambda: find(appA, P.ROLE_MENU_ITEM, "Copy"), "copy item"))
time.sleep(0.5)
b = subprocess.Popen([prog, ""], env=dict(os.environ))
time.sleep(3)
apps = [x for x in __import__("pyatspi").Registry.getDesktop(0) if x and x.name == "Quillery"]
print("apps", len(apps))
appB = apps[-1]
treeB = wait_for(lambda: find(appB, P.ROLE_TREE), "tree B")
click(wait_for(lambda: [c for c in find_all(treeB, P.ROLE_TABLE_CELL) if c.name == "Welcome"][0] if [c for c in find_all(treeB, P.ROLE_TABLE_CELL) if c.name == "Welcome"] else None, "welcome"))
time.sleep(0.5)
act(wait_for(lambda: find(appB, P.ROLE_MENU_ITEM, "Paste"), "paste item"))
time.sleep(1)
print("cells B", tree_cells(treeB))
a.kill(); b.kill()
