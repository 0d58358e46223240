#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The acceptance run of the real program under a private headless desktop.
#   run.sh BUILD_DIR [SHOTS_DIR]
# Skips (exit 0, with a line saying so) where Xvfb or the accessibility packages are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
shots="${2:-}"
if ! command -v xvfb-run >/dev/null || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "e2e: Xvfb or pyatspi missing, the acceptance run is skipped"
  exit 0
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/quillery-e2e.XXXXXX")"
trap 'rm -rf "$work"' EXIT
run() {
  E2E_SHOTS="$shots" timeout 600 "$here/session.sh" /usr/bin/python3 "$here/acceptance.py" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/$1"
}
# A desktop run depends on timing it does not own: one more try before it counts as failed.
if ! run first; then
  echo "e2e: the first acceptance run failed; once more"
  run second
fi
versions() {
  E2E_SHOTS="$shots" timeout 300 "$here/session.sh" /usr/bin/python3 "$here/versions.py" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/$1"
}
if ! versions versions-first; then
  echo "e2e: the first run of older versions failed; once more"
  versions versions-second
fi
# The open file changed under the running program.
outside() {
  E2E_SHOTS="$shots" timeout 300 "$here/session.sh" /usr/bin/python3 "$here/outside_change.py" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/$1"
}
if ! outside outside-first; then
  echo "e2e: the first run of the outside change failed; once more"
  outside outside-second
fi
# Two programs on one file, and a lock of another computer.
writers() {
  E2E_SHOTS="$shots" timeout 300 "$here/session.sh" /usr/bin/python3 "$here/two_writers.py" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/writers-$1"
}
if ! writers first; then
  echo "e2e: the first two-writers run failed; once more"
  writers second
fi
# Unsaved work restored after SIGKILL at random moments. A second try only when the desktop was
# too slow to answer (75), never when work went missing.
kill_recovery() {
  E2E_SHOTS="$shots" timeout 600 "$here/session.sh" /usr/bin/python3 "$here/kill_recovery.py" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/$1"
}
status=0
kill_recovery kill-first || status=$?
if [ "$status" -eq 75 ]; then
  echo "e2e: the first kill recovery run timed out on the desktop; once more"
  kill_recovery kill-second
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi
# A link clicked, a backlink followed, back and forward.
note_links() {
  E2E_SHOTS="$shots" timeout 180 "$here/session.sh" /usr/bin/python3 "$here/note_links.py" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/$1"
}
if ! note_links links-first; then
  echo "e2e: the first run of note links failed; once more"
  note_links links-second
fi
# Find all: a results list, walked and clicked.
find_all() {
  E2E_SHOTS="$shots" timeout 300 "$here/session.sh" /usr/bin/python3 "$here/find_all.py" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/$1"
}
if ! find_all find-all-first; then
  echo "e2e: the first run of find all failed; once more"
  find_all find-all-second
fi
# Export from the menus: Markdown, HTML and text written, checked against the tool.
export_run() {
  E2E_SHOTS="$shots" timeout 300 "$here/session.sh" /usr/bin/python3 "$here/export.py" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/$1" \
    "$here/../data/export/notes.xml"
}
if ! export_run export-first; then
  echo "e2e: the first run of the export failed; once more"
  export_run export-second
fi
# A protected document: protected, reopened with its password, killed, restored with it, and
# nothing of it left in clear on the disk.
protection() {
  E2E_SHOTS="$shots" timeout 300 "$here/session.sh" /usr/bin/python3 "$here/protection.py" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/$1"
}
if ! protection protection-first; then
  echo "e2e: the first run of the protected document failed; once more"
  protection protection-second
fi
