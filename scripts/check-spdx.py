#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every source, script and build file names its licence in an SPDX line near its top.

With --fix the line is added where it is missing (after a shebang). Test data, corpora, the
documents, the resources and generated code are left alone: they are not ours to label, or a
generator writes them.
"""
import os
import subprocess
import sys

TAG = "SPDX-License-Identifier: GPL-3.0-or-later"
SKIPPED_PREFIXES = ("tests/data/", "fuzz/corpus/", "docs/", "resources/")


def comment_for(path):
    base = os.path.basename(path)
    if path.endswith((".cpp", ".h", ".h.in")):
        return "// "
    if path.endswith((".py", ".sh", ".cmake")) or base == "CMakeLists.txt" or path == ".ci/run":
        return "# "
    return None


def tracked_files():
    try:
        out = subprocess.run(["git", "ls-files"], capture_output=True, text=True, check=True).stdout
        return [f for f in out.split("\n") if f]
    except (OSError, subprocess.CalledProcessError):  # an exported tree
        return [os.path.relpath(os.path.join(d, f)) for d, _, fs in os.walk(".") for f in fs
                if "/build/" not in os.path.join(d, f) and "/.git/" not in os.path.join(d, f)]


def main():
    fix = "--fix" in sys.argv[1:]
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    missing = []
    for path in tracked_files():
        if path.startswith(SKIPPED_PREFIXES) or "/generated/" in path or path.startswith("build/"):
            continue
        prefix = comment_for(path)
        if prefix is None or not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as handle:
            text = handle.read()
        if TAG in text[:400]:
            continue
        if not fix:
            missing.append(path)
            continue
        line = prefix + TAG + "\n"
        if text.startswith("#!"):
            cut = text.index("\n") + 1
            text = text[:cut] + line + text[cut:]
        else:
            text = line + text
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(text)
    for path in missing:
        print(f"{path}: no '{TAG}' line", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
