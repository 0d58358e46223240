#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the links of the project's Markdown pages: every relative link and picture of the
README, the change log and the pages under docs/ and resources/ names a file or folder that
exists, and a link to a heading of a Markdown page (`page.md#heading`, `#heading`) names one
that page has. Web and mail addresses are not fetched.

    scripts/check-links.py            every page git knows (and new ones beside them)
    scripts/check-links.py PAGE...    only these pages
"""
import os
import re
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# [text](target) and ![alt](target), with an optional "title"; <target> in angle brackets too.
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*(<[^>]*>|[^)\s]+)(?:\s+\"[^\"]*\")?\s*\)")
# [label]: target, the reference form.
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*(\S+)", re.MULTILINE)
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")


def pages():
    """The Markdown pages to check: those git lists and those not yet added, under the top
    folder, docs/ and resources/ (fixtures and fuzz seeds are data, not pages)."""
    try:
        listed = subprocess.run(
            ["git", "ls-files", "--cached", "--others", "--exclude-standard", "*.md"],
            cwd=TOP, capture_output=True, text=True, check=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):  # an exported tree
        listed = [os.path.relpath(os.path.join(folder, name), TOP)
                  for folder, _, names in os.walk(TOP) for name in names if name.endswith(".md")]
    return sorted(p for p in listed
                  if p and ("/" not in p or p.startswith(("docs/", "resources/"))))


def prose(text):
    """The text without fenced code blocks and code spans, where a bracket is no link."""
    out, fenced = [], None
    for line in text.split("\n"):
        m = FENCE.match(line)
        if fenced:
            if m and m.group(1) == fenced:
                fenced = None
            out.append("")
            continue
        if m:
            fenced = m.group(1)
            out.append("")
            continue
        out.append(CODE_SPAN.sub("", line))
    return "\n".join(out)


def slug(heading):
    """The anchor GitHub gives a heading: lower case, punctuation dropped, blanks as hyphens."""
    text = re.sub(r"[*_`]|<[^>]*>", "", heading.strip()).lower()
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        found, seen = set(), {}
        with open(path, encoding="utf-8") as f:
            for line in prose(f.read()).split("\n"):
                m = re.match(r"^\s{0,3}#{1,6}\s+(.*?)\s*#*\s*$", line)
                if not m:
                    continue
                base = slug(m.group(1))
                n = seen.get(base, 0)
                seen[base] = n + 1
                found.add(base if n == 0 else f"{base}-{n}")
        cache[path] = found
    return cache[path]


def check(page):
    problems = []
    path = os.path.join(TOP, page)
    with open(path, encoding="utf-8") as f:
        text = prose(f.read())
    targets = [(m.group(1).strip("<>"), text.count("\n", 0, m.start()) + 1)
               for m in LINK.finditer(text)]
    targets += [(m.group(1), text.count("\n", 0, m.start()) + 1)
                for m in REFERENCE.finditer(text)]
    for target, line in targets:
        if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target):
            continue  # https:, mailto:, quillery: ...
        name, _, anchor = target.partition("#")
        where = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
        if not where.startswith(TOP + os.sep) and where != TOP:
            problems.append(f"{page}:{line}: {target} leads out of the repository")
        elif not os.path.exists(where):
            problems.append(f"{page}:{line}: {target} names nothing")
        elif anchor and where.endswith(".md") and anchor not in anchors(where):
            problems.append(f"{page}:{line}: {target} names no heading of "
                            f"{os.path.relpath(where, TOP)}")
    return problems


def main():
    chosen = sys.argv[1:] or pages()
    problems = [p for page in chosen for p in check(page)]
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check-links: {len(problems)} broken links", file=sys.stderr)
        return 1
    print(f"check-links: {len(chosen)} pages, every link leads somewhere")
    return 0


if __name__ == "__main__":
    sys.exit(main())
