#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""quillery-tool as git's merge driver and diff text converter: two clones change one document,
and a real `git merge` (through `git pull`) joins them.

  git_merge.py QUILLERY_TOOL
"""
import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import quoteattr

TOOL = os.path.abspath(sys.argv[1])
DATE = "2026-01-01T10:00:00.000Z"


def rtf(text):
    return "{\\rtf1\\ansi " + text + "\\par}"


def document(notes):
    """notes: (id, caption, text, children) tuples; the XML form of the data file."""
    out = []

    def emit(items, depth):
        pad = "  " * depth
        for ident, caption, text, kids in items:
            out.append(f'{pad}<Notice ID="{ident}" CreateDate="2026-01-01T09:00:{ident % 60:02d}.000Z" '
                       f'ChangeDate="{DATE}">')
            out.append(f'{pad}  <ParameterList ID="-{ident * 2}">')
            out.append(f'{pad}    <Parameter Name="Caption" Value={quoteattr(caption)}/>')
            out.append(f'{pad}    <Parameter Name="Note" Value={quoteattr(rtf(text))}/>')
            out.append(f'{pad}  </ParameterList>')
            out.append(f'{pad}  <NoticeList ID="-{ident * 2 + 1}">')
            emit(kids, depth + 2)
            out.append(f'{pad}  </NoticeList>')
            out.append(f'{pad}</Notice>')

    emit(notes, 3)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<Quillery V="V1.0">\n'
            '  <NoticeRoot ID="2">\n    <NoticeList ID="-1">\n' + "\n".join(out) +
            '\n    </NoticeList>\n  </NoticeRoot>\n</Quillery>\n')


def run(*args, cwd=None, check=True):
    result = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    if check and result.returncode != 0:
        sys.exit(f"{' '.join(args)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result


def write_notes(path, notes):
    xml = path + ".xml"
    with open(xml, "w", encoding="utf-8") as f:
        f.write(document(notes))
    run(TOOL, "convert", "--from-xml", xml, path)
    os.remove(xml)


def clone(origin, where, name, other):
    run("git", "clone", "-q", origin, where)
    for key, value in [("user.name", name), ("user.email", f"{name}@example.org"),
                       ("merge.quillery.name", "Quillery notes"),
                       ("merge.quillery.driver", f"'{TOOL}' merge --other {other} %O %A %B"),
                       ("diff.quillery.textconv", f"'{TOOL}' text"),
                       ("pull.rebase", "false")]:
        run("git", "config", key, value, cwd=where)


def text_of(path):
    return run(TOOL, "text", path).stdout


def main():
    failures = []

    def check(what, ok):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        # Two computers: each its own settings and versions.
        os.environ["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")
        os.environ["XDG_DATA_HOME"] = os.path.join(tmp, "data")
        os.environ["XDG_STATE_HOME"] = os.path.join(tmp, "state")
        os.environ["GIT_CONFIG_NOSYSTEM"] = "1"
        os.environ["HOME"] = tmp
        origin = os.path.join(tmp, "origin.git")
        run("git", "init", "-q", "--bare", "-b", "main", origin)
        seed = os.path.join(tmp, "seed")
        run("git", "init", "-q", "-b", "main", seed)
        with open(os.path.join(seed, ".gitattributes"), "w") as f:
            f.write("*.qvx merge=quillery diff=quillery\n")
        base = [(10, "Shopping", "milk", [(11, "Bakery", "bread", [])]),
                (20, "Work", "report", []),
                (30, "Ideas", "none yet", [])]
        write_notes(os.path.join(seed, "notes.qvx"), base)
        run("git", "-c", "user.name=seed", "-c", "user.email=seed@example.org", "add", ".", cwd=seed)
        run("git", "-c", "user.name=seed", "-c", "user.email=seed@example.org", "commit", "-qm",
            "notes", cwd=seed)
        run("git", "push", "-q", origin, "main", cwd=seed)

        laptop, desktop = os.path.join(tmp, "laptop"), os.path.join(tmp, "desktop")
        # Each names the computer the other version comes from.
        clone(origin, laptop, "laptop", "desktop")
        clone(origin, desktop, "desktop", "laptop")

        # The laptop changes one note, adds one; the desktop changes another and moves one.
        write_notes(os.path.join(laptop, "notes.qvx"),
                    [(10, "Shopping", "milk and eggs", [(11, "Bakery", "bread", [])]),
                     (20, "Work", "report", []),
                     (30, "Ideas", "none yet", [(40, "Garden", "plant tulips", [])])])
        run("git", "commit", "-qam", "laptop", cwd=laptop)
        run("git", "push", "-q", "origin", "main", cwd=laptop)
        diff = run("git", "diff", "HEAD~1", "--", "notes.qvx", cwd=laptop).stdout
        check("git diff shows the note's text through textconv: " + diff,
              "+Shopping: milk and eggs" in diff and "-Shopping: milk" in diff)

        write_notes(os.path.join(desktop, "notes.qvx"),
                    [(10, "Shopping", "milk", []),
                     (20, "Work", "report due Friday", [(11, "Bakery", "bread", [])]),
                     (30, "Ideas", "none yet", [])])
        run("git", "commit", "-qam", "desktop", cwd=desktop)
        pulled = run("git", "pull", "-q", "--no-edit", "origin", "main", cwd=desktop, check=False)
        check("a clean merge succeeds: " + pulled.stdout + pulled.stderr, pulled.returncode == 0)
        merged = text_of(os.path.join(desktop, "notes.qvx"))
        for line in ["Shopping: milk and eggs", "Work: report due Friday", "Work/Bakery: bread",
                     "Ideas/Garden: plant tulips"]:
            check(f"merged holds {line!r}:\n{merged}", line + "\n" in merged)
        check("nothing twice:\n" + merged, merged.count("Bakery") == 1)
        check("the merge is committed", "Merge" in run("git", "log", "-1", "--format=%s",
                                                        cwd=desktop).stdout)

        # Both change one note differently: both versions are kept, git hears of a conflict.
        run("git", "push", "-q", "origin", "main", cwd=desktop)
        run("git", "pull", "-q", "--no-edit", "origin", "main", cwd=laptop)
        for where, text in [(laptop, "idea from the laptop"), (desktop, "idea from the desktop")]:
            current = text_of(os.path.join(where, "notes.qvx"))
            check("both start from the merge:\n" + current, "Work/Bakery: bread" in current)
            # Rewritten whole, as the other computer's program would save it.
            write_notes(os.path.join(where, "notes.qvx"),
                        [(10, "Shopping", "milk and eggs", []),
                         (20, "Work", "report due Friday", [(11, "Bakery", "bread", [])]),
                         (30, "Ideas", text, [(40, "Garden", "plant tulips", [])])])
            run("git", "commit", "-qam", "idea", cwd=where)
        run("git", "push", "-q", "origin", "main", cwd=laptop)
        pulled = run("git", "pull", "-q", "--no-edit", "origin", "main", cwd=desktop, check=False)
        check("a note changed on both sides is a conflict for git", pulled.returncode != 0)
        merged = text_of(os.path.join(desktop, "notes.qvx"))
        check("ours in place:\n" + merged, "Ideas: idea from the desktop\n" in merged)
        check("theirs beside it:\n" + merged,
              "Ideas (other version, laptop, " in merged and "idea from the laptop" in merged)
        status = run("git", "status", "--porcelain", cwd=desktop).stdout
        check("git marks the file unmerged: " + status, "UU notes.qvx" in status)

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
