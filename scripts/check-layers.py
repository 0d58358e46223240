#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks from the #include lines that every folder of src/ uses only the layers below it.

  check-layers.py           report every include that breaks a rule; exit 1 if there is one
  check-layers.py --graph   print the include graph between folders (count of includes per edge)

The layers, lowest first. A folder may include its own files and those of lower levels; folders
on one level never include each other. The core (levels 0 to 6 and the tool) includes no Qt.
"""
import re
import sys
from collections import Counter
from pathlib import Path

LEVELS = [
    ["core"],
    ["protect"],
    ["model", "rtf"],
    ["settings", "commands"],
    ["safety", "find", "spell", "convert", "merge"],
    ["session"],
    ["program"],
    ["tools"],
    ["qtkit"],
    ["richtext"],
    ["editor", "print", "trees", "windows", "update", "search"],
    ["app"],
    ["main.cpp"],
]
CORE = {"core", "protect", "model", "rtf", "settings", "commands", "safety", "find", "spell",
        "convert", "merge", "session", "program", "tools"}
# The tool is a program of its own: nothing of the front end sits on it.
NOT_BELOW = {"tools"}

LEVEL = {folder: i for i, names in enumerate(LEVELS) for folder in names}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path: Path, src: Path) -> str:
    return path.relative_to(src).parts[0]


def main() -> int:
    src = Path(__file__).resolve().parent.parent / "src"
    graph = Counter()
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".in") or not path.is_file():
            continue
        here = folder_of(path, src)
        if here not in LEVEL:
            faults.append(f"{path.relative_to(src)}: folder '{here}' has no layer in {__file__}")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            where = f"{path.relative_to(src)}:{number}"
            kind, name = m.groups()
            if kind == "<":
                if here in CORE and re.match(r"Q[A-Za-z]*$|Qt[A-Za-z]*/", name):
                    faults.append(f"{where}: the core includes Qt ({name})")
                continue
            there = name.split("/")[0] if "/" in name else here
            if there == here:
                continue
            graph[(here, there)] += 1
            if there not in LEVEL:
                continue  # generated or test files
            if there in NOT_BELOW or LEVEL[there] >= LEVEL[here]:
                side = "beside" if LEVEL[there] == LEVEL[here] else "above"
                faults.append(f"{where}: {here}/ includes {name}, a layer {side} it")
    if "--graph" in sys.argv[1:]:
        for (a, b), n in sorted(graph.items(), key=lambda e: (LEVEL.get(e[0][0], 99), e[0])):
            print(f"{a:>9} -> {b:<9} {n}")
        return 0
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layers; see docs/architecture.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
