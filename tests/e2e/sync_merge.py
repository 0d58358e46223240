#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Two computers, one set of notes, a sync tool between them: two programs with homes of their
own (settings, versions, journals) and folders of their own, which this script copies back and
forth as Syncthing does, leaving a Syncthing conflict copy where both sides changed the file.
Laptop and desktop each change a note of their own and one note both (its caption on one, its
text on the other) and save. The desktop opens its file, is offered the conflict copy, and
merges it through the real windows: the report shows what came in, and the saved file holds
every edit of both sides, with the copy gone. Synced back, the laptop has the same file.
The two programs run one after the other, each with its own home.
usage (inside session.sh): sync_merge.py PROGRAM TOOL WORKDIR"""
import glob, hashlib, os, shutil, subprocess, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi import *
import session
from session import *
import pyatspi as P

PROGRAM, TOOL, WORK = begin("sync-merge-failure")
NAME = "notes.qvx"
COMPUTERS = {}


class Computer:
    """A home (XDG folders) and a synced folder of its own."""
    def __init__(self, name, device):
        self.name, self.device = name, device
        self.home = os.path.join(WORK, name + "-home")
        self.folder = os.path.join(WORK, name + "-sync")
        for sub in ("config", "data", "state", "cache"):
            os.makedirs(os.path.join(self.home, sub), exist_ok=True)
        os.makedirs(self.folder, exist_ok=True)
        self.synced = None  # the file's digest when the sync tool last saw it here
        COMPUTERS[name] = self

    @property
    def doc(self):
        return os.path.join(self.folder, NAME)

    def start(self):
        """The program on this computer's file, with this computer's home."""
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_STATE_HOME=os.path.join(self.home, "state"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"))
        proc = subprocess.Popen([PROGRAM, self.doc], env=env)
        session.current = proc
        app = wait_for(lambda: next((a for a in P.Registry.getDesktop(0)
                                     if a and a.name == "Quillery" and a.get_process_id() == proc.pid), None),
                       "the program of the " + self.name + " on the accessibility bus")
        return proc, app


def digest(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def sync(a, b):
    """One pass of the sync tool between a and b: a file changed on one side only goes to the
    other (written beside it and renamed over it); changed on both, b keeps its own and gets a's
    as a Syncthing conflict copy, which goes back to a as well. Conflict copies removed on one
    side go on the other too."""
    da, db = digest(a.doc), digest(b.doc)
    changed_a, changed_b = da != a.synced, db != b.synced
    if changed_a and changed_b and da != db:
        stamp = time.strftime("%Y%m%d-%H%M%S", time.localtime(os.path.getmtime(a.doc)))
        copy = "notes.sync-conflict-%s-%s.qvx" % (stamp, a.device)
        shutil.copy2(a.doc, os.path.join(b.folder, copy))
        shutil.copy2(b.doc, a.doc)
        shutil.copy2(os.path.join(b.folder, copy), os.path.join(a.folder, copy))
    elif changed_a:
        incoming = os.path.join(b.folder, ".syncthing.notes.qvx.tmp")
        shutil.copy2(a.doc, incoming)
        os.replace(incoming, b.doc)
    elif changed_b:
        incoming = os.path.join(a.folder, ".syncthing.notes.qvx.tmp")
        shutil.copy2(b.doc, incoming)
        os.replace(incoming, a.doc)
    # Conflict copies follow their removal.
    for one, other in ((a, b), (b, a)):
        for copy in glob.glob(os.path.join(other.folder, "notes.sync-conflict-*.qvx")):
            if not os.path.exists(os.path.join(one.folder, os.path.basename(copy))) and \
                    getattr(one, "had_copy", False):
                os.remove(copy)
    for side in (a, b):
        side.had_copy = bool(glob.glob(os.path.join(side.folder, "notes.sync-conflict-*.qvx")))
    a.synced, b.synced = digest(a.doc), digest(b.doc)


def type_into_note(app, tree, note, words):
    click(wait_cell(tree, note))
    editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
    click(editor)
    xkey("ctrl+End")
    type_text(words)
    wait_for(lambda: words in text_of(editor), "the words typed into " + note)


def rename(app, tree, note, caption):
    click(wait_cell(tree, note))
    key("F2")
    editor = wait_for(lambda: find(tree.parent, P.ROLE_TEXT, "Note caption"), "the in-place editor")
    editor.queryEditableText().setTextContents(caption)
    key("Return")
    wait_cell(tree, caption)


def save_and_quit(proc, app, doc, *words):
    """File, Save, once the file holds words; then File, Exit, which asks nothing."""
    press_menu(app, "File", "Save")
    wait_for(lambda: all(w in tool_text(doc) for w in words), "the document saved with %r" % (words,))
    press_menu(app, "File", "Exit", wait=False)
    proc.wait(15)


laptop, desktop = Computer("laptop", "LAPTOP1"), Computer("desktop", "DESKTP2")
make_document(laptop.doc, (
    '<?xml version="1.0" encoding="UTF-8"?>\n<Quillery V="V3.0"><NoticeRoot ID="2"><NoticeList ID="-1">'
    '<Notice ID="3"><ParameterList ID="-2"><Parameter Name="Caption" Value="Shopping"/>'
    '<Parameter Name="Note" Value="{\\rtf1 milk\\par}"/></ParameterList></Notice>'
    '<Notice ID="4"><ParameterList ID="-3"><Parameter Name="Caption" Value="Travel"/>'
    '<Parameter Name="Note" Value="{\\rtf1 train\\par}"/></ParameterList></Notice>'
    '<Notice ID="5"><ParameterList ID="-4"><Parameter Name="Caption" Value="Work"/>'
    '<Parameter Name="Note" Value="{\\rtf1 report\\par}"/></ParameterList></Notice>'
    '</NoticeList></NoticeRoot></Quillery>\n'))
sync(laptop, desktop)
expect(digest(laptop.doc) == digest(desktop.doc), "the file on both computers")

step("the desktop: a note of its own and the text of the shared one, saved")
proc, app = desktop.start()
tree = notes_tree(app)
type_into_note(app, tree, "Travel", " by bike")
type_into_note(app, tree, "Work", " and slides")
save_and_quit(proc, app, desktop.doc, "train by bike", "report and slides")

step("the laptop, before the sync: a note of its own and the caption of the shared one, saved")
proc, app = laptop.start()
tree = notes_tree(app)
type_into_note(app, tree, "Shopping", " and bread")
rename(app, tree, "Work", "Work done")
save_and_quit(proc, app, laptop.doc, "milk and bread", "Work done")

step("the sync tool finds both changed: the desktop gets the laptop's file as a conflict copy")
sync(laptop, desktop)
copies = glob.glob(os.path.join(desktop.folder, "notes.sync-conflict-*.qvx"))
expect(len(copies) == 1, "one conflict copy on the desktop: %r" % copies)
copy = copies[0]

step("the desktop opens its file: the copy is offered, and merged through the window")
proc, app = desktop.start()
dialog = wait_for(lambda: find(app, P.ROLE_DIALOG, "Conflict copies"), "the conflict copies dialog")
merge = wait_for(lambda: find(dialog, P.ROLE_PUSH_BUTTON, "Merge into this document"), "Merge into this document")
shot("sync-merge-offer")
act_nowait(merge)
report = wait_for(lambda: showing(app, P.ROLE_DIALOG) if showing(app, P.ROLE_DIALOG) and
                  showing(app, P.ROLE_DIALOG).name == "Merged" else None, "the merge report")
rows = wait_for(lambda: [c.name for c in find_all(report, P.ROLE_TABLE_CELL)] or
                [c.name for c in find_all(report, P.ROLE_TREE_ITEM)], "the report's rows")
print("   report:", rows)
expect(any("Shopping" in r for r in rows) and any("Work done" in r for r in rows),
       "the laptop's notes listed as changed: %r" % rows)
editor = wait_for(lambda: find(app, P.ROLE_TEXT, "Editor"), "editor")
wait_for(lambda: "report and slides" in text_of(editor), "the note shown before the merge shown again")
shot("sync-merge-report")
wait_for(lambda: not os.path.exists(copy), "the conflict copy removed once the merge is saved")
text = tool_text(desktop.doc)
for words in ("milk and bread", "train by bike", "Work done", "report and slides"):
    expect(words in text, "%r in the merged file: %r" % (words, text))
tree = notes_tree(app)
click(wait_for(lambda: next((c for c in find_all(report, P.ROLE_TABLE_CELL) if c.name == "Shopping"), None),
               "Shopping in the report"))
wait_for(lambda: tree.queryTable() and any(
    c.name == "Shopping" and c.getState().contains(P.STATE_SELECTED) for c in find_all(tree, P.ROLE_TABLE_CELL)),
    "Shopping selected in the notes tree")
press_menu(app, "File", "Exit", wait=False)
proc.wait(15)

step("synced back: the laptop has the merged file, and no copy")
sync(laptop, desktop)
expect(digest(laptop.doc) == digest(desktop.doc), "the same file on both computers")
expect(not glob.glob(os.path.join(laptop.folder, "notes.sync-conflict-*.qvx")), "no copy left on the laptop")
print("sync merge run passed")
