#!/bin/bash
# The screenshots of the README's "What it looks like" in docs/screenshots: the sample document
# in the main window, its tasks page, the File menu at the first start size, and the note that
# shows the editor's formats.
#   usage: tests/e2e/readme_shots.sh BUILD_DIR   (SHOTS_OUT=FOLDER puts them elsewhere)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
out="${SHOTS_OUT:-$top/docs/screenshots}"
if [[ -z "${SHOTS_INNER:-}" ]]; then
  T=$(mktemp -d "${TMPDIR:-/tmp}/shots.XXXXXX"); trap 'rm -rf "$T"' EXIT
  export SHOTS_INNER=1 HOME=$T XDG_RUNTIME_DIR=$T/run XDG_CACHE_HOME=$T/cache XDG_DATA_HOME=$T/data
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  "$build/src/quillery-tool" convert --from-xml "$top/docs/samples/garden-and-work.xml" "$T/garden-and-work.qvx" >/dev/null
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$0" "$@"; exit
fi
# Starts the program on its own copy of the sample at WIDTH x HEIGHT, runs the xdotool steps
# given, and takes the window as NAME.
shot() { # NAME WIDTH HEIGHT STEPS...
  local name=$1 width=$2 height=$3; shift 3
  local config="$HOME/config-$name"
  mkdir -p "$config/Quillery"
  cp "$HOME/garden-and-work.qvx" "$config/garden-and-work.qvx"
  cat > "$config/Quillery/Quillery.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<QuillerySettings>
  <MainWinSize Left="0" Top="0" Width="$width" Height="$height"/>
  <NoteTreeSettings><TreeWidth>250</TreeWidth><ShowProps>True</ShowProps></NoteTreeSettings>
  <Language>ENG</Language>
  <ColorScheme>Light</ColorScheme>
</QuillerySettings>
XML
  XDG_CONFIG_HOME=$config XDG_STATE_HOME=$config/state QT_QPA_PLATFORM=xcb \
    "$build/src/quillery" "$config/garden-and-work.qvx" &
  local pid=$!
  local window
  window=$(xdotool search --sync --onlyvisible --name 'Quillery' | head -1)
  sleep 2
  local step
  for step in "$@"; do
    # shellcheck disable=SC2086
    xdotool $step
    sleep 0.5
  done
  sleep 1
  import -window root -crop "${width}x${height}+0+0" "$out/$name.png"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
shot main-window 1180 740
shot main-tasks 1180 740 "mousemove 83 130 click 1"
shot main-file-menu 800 600 "mousemove 83 130 click 1" "key alt+f"
shot editor 1180 740 "mousemove 100 207 click 1"
