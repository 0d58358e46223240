#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshots of the light and dark colours and of 200 % scale in docs/screenshots: the
# sample document at the first start size (800 x 600), a misspelt word typed into a note.
#   usage: tests/e2e/desktop_shots.sh BUILD_DIR   (SHOTS_OUT=FOLDER puts them elsewhere)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
out="${SHOTS_OUT:-$top/docs/screenshots}"
if [[ -z "${SHOTS_INNER:-}" ]]; then
  T=$(mktemp -d "${TMPDIR:-/tmp}/shots.XXXXXX"); trap 'rm -rf "$T"' EXIT
  export SHOTS_INNER=1 HOME=$T XDG_RUNTIME_DIR=$T/run XDG_CACHE_HOME=$T/cache XDG_DATA_HOME=$T/data
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  "$build/src/quillery-tool" convert --from-xml "$top/docs/samples/garden-and-work.xml" "$T/garden-and-work.qvx" >/dev/null
  # Room for 800 x 600 at twice the pixels.
  xvfb-run -a -s "-screen 0 1700x1300x24 -nolisten tcp" "$0" "$@"; exit
fi
shot() { # NAME SCHEME LANGUAGE SCALE [coast]
  local config="$HOME/config-$1"
  mkdir -p "$config/Quillery"
  cat > "$config/Quillery/Quillery.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<QuillerySettings>
  <MainWinSize Left="0" Top="0" Width="800" Height="600"/>
  <NoteTreeSettings><TreeWidth>230</TreeWidth><ShowProps>True</ShowProps></NoteTreeSettings>
  <Language>$3</Language>
  <ColorScheme>$2</ColorScheme>
</QuillerySettings>
XML
  # Each shot its own copy and its own state: the shot before ends killed, and its recovery
  # journal would ask first.
  cp "$HOME/garden-and-work.qvx" "$config/garden-and-work.qvx"
  XDG_CONFIG_HOME=$config XDG_STATE_HOME=$config/state QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$4 \
    "$build/src/quillery" "$config/garden-and-work.qvx" &
  local pid=$!
  local window
  window=$(xdotool search --sync --onlyvisible --name 'Quillery' | head -1)
  sleep 2
  local scale=$4
  if [[ "${5:-}" == coast ]]; then
    # The note with coloured text, a highlight, a table and a shaded paragraph.
    xdotool mousemove $((100 * scale)) $((207 * scale)) click 1
  else
    # Into the editor, at the end of the note: a sentence with two misspelt words.
    xdotool mousemove $((600 * scale)) $((400 * scale)) click 1
    xdotool key ctrl+End
    xdotool type --delay 20 " Thsi sentense has two mistakes."
  fi
  sleep 1
  import -window "$window" "$out/$1.png"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
shot desktop-light Light ENG 1
shot desktop-dark Dark ENG 1
shot desktop-dark-colours Dark ENG 1 coast
shot desktop-scale-200 Light ENG 2
shot desktop-800x600-deu Light DEU 1
