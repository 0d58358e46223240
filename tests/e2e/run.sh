#!/usr/bin/env bash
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
export_run() {
  E2E_SHOTS="$shots" timeout 300 "$here/session.sh" /usr/bin/python3 "$here/export.py" \
    "$build/src/quillery" "$build/src/quillery-tool" "$work/$1" \
    "$here/../data/export/notes.xml"
}
if ! export_run export-first; then
  echo "e2e: the first run of the export failed; once more"
  export_run export-second
fi
