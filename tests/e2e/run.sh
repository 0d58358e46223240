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
# run_script SECONDS FILE WORKNAME [ARGS...]: one end-to-end script in a desktop of its own,
# given at most SECONDS, with the program, the tool, its own work folder and ARGS.
run_script() {
  local seconds=$1 file=$2 name=$3
  shift 3
  E2E_SHOTS="$shots" timeout "$seconds" "$here/session.sh" /usr/bin/python3 "$here/$file" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/$name" "$@"
}
# twice WHAT SECONDS FILE WORKNAME [ARGS...]: a desktop run depends on timing it does not own, so
# it has one more try before it counts as failed.
twice() {
  local what=$1 seconds=$2 file=$3 name=$4
  shift 4
  if ! run_script "$seconds" "$file" "$name-first" "$@"; then
    echo "e2e: the first run of $what failed; once more"
    run_script "$seconds" "$file" "$name-second" "$@"
  fi
}
twice "the acceptance" 600 acceptance.py acceptance
twice "older versions" 300 versions.py versions
# The open file changed under the running program.
twice "the outside change" 300 outside_change.py outside
# Two programs on one file, and a lock of another computer.
twice "two writers" 300 two_writers.py writers
# Two computers with a sync tool between them: the conflict copy merged through the windows.
twice "syncing between computers" 300 sync_merge.py sync
# Unsaved work restored after SIGKILL at random moments. A second try only when the desktop was
# too slow to answer (75), never when work went missing.
status=0
run_script 600 kill_recovery.py kill-first || status=$?
if [ "$status" -eq 75 ]; then
  echo "e2e: the first kill recovery run timed out on the desktop; once more"
  run_script 600 kill_recovery.py kill-second
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi
# A link clicked, a backlink followed, back and forward.
twice "note links" 180 note_links.py links
# Many notes: three dragged together; a linked note cut, pasted and its link followed.
twice "many notes" 180 many_notes.py many
# The trash: a note deleted, saved, the program started again, the note restored.
twice "the trash" 300 trash.py trash
# Find all: a results list, walked and clicked.
twice "find all" 300 find_all.py find-all
# Tags: typed in the panel, listed on the Tags page, found with tag:NAME, saved.
twice "tags" 300 tags.py tags
# Export from the menus: Markdown, HTML and text written, checked against the tool.
twice "the export" 300 export.py export "$here/../data/export/notes.xml"
# A protected document: protected, reopened with its password, killed, restored with it, and
# nothing of it left in clear on the disk.
twice "the protected document" 300 protection.py protection
