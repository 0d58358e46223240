#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshots of the README and the manual in docs/screenshots: the sample document
# in the main window, its tasks page, its trash page, the File menu at the first start size, the note that shows
# the editor's formats, and in English and German the pages of Options with the About box above
# the update wizard's pages (those taken from the picture as it was: the wizard needs a server).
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
# Starts the program on its own copy of the sample at WIDTH x HEIGHT in LANGUAGE (in the
# background: $pid); the first window shown is $window.
start() { # NAME WIDTH HEIGHT LANGUAGE
  local config="$HOME/config-$1"
  mkdir -p "$config/Quillery"
  cp "$HOME/garden-and-work.qvx" "$config/garden-and-work.qvx"
  cat > "$config/Quillery/Quillery.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<QuillerySettings>
  <MainWinSize Left="0" Top="0" Width="$2" Height="$3"/>
  <NoteTreeSettings><TreeWidth>250</TreeWidth><ShowProps>True</ShowProps></NoteTreeSettings>
  <Language>$4</Language>
  <ColorScheme>Light</ColorScheme>
</QuillerySettings>
XML
  (cd "$HOME" && XDG_CONFIG_HOME=$config XDG_STATE_HOME=$config/state QT_QPA_PLATFORM=xcb \
    exec "$build/src/quillery" "$config/garden-and-work.qvx") &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --name 'Quillery' | head -1)
  sleep 2
}
stop() { kill "$pid"; wait "$pid" 2>/dev/null || true; }
# The window shown last that is not the main window.
newest() { xdotool search --onlyvisible --name '.' | grep -vx "$window" | tail -1; }

# Runs the xdotool steps given and takes the screen's WIDTH x HEIGHT corner as NAME.
shot() { # NAME WIDTH HEIGHT STEPS...
  local name=$1 width=$2 height=$3; shift 3
  start "$name" "$width" "$height" ENG
  local step
  for step in "$@"; do
    # shellcheck disable=SC2086
    xdotool $step
    sleep 0.5
  done
  sleep 1
  import -window root -crop "${width}x${height}+0+0" +repage "$out/$name.png"
  stop
}

# The four pages of Options and the About box, above the update wizard's pages of the picture as
# it was.
options_shot() { # LANGUAGE CODE TOOLS_MENU_X HELP_MENU_X
  local pages="$HOME/pages-$2"
  mkdir -p "$pages"
  start "options-$2" 800 600 "$1"
  # The last entry of the Tools menu: Options.
  xdotool mousemove "$3" 8 click 1; sleep 0.5; xdotool key Up Return; sleep 1.5
  local dialog i
  dialog=$(newest)
  for i in 0 1 2 3; do
    xdotool mousemove --window "$dialog" 30 $((8 + 18 * i)) click 1; sleep 0.7
    import -window "$dialog" "$pages/$i.png"
  done
  xdotool key Escape; sleep 1
  # The last entry of the help menu: About.
  xdotool mousemove "$4" 8 click 1; sleep 0.5; xdotool key Up Return; sleep 1.5
  import -window "$(newest)" "$pages/4.png"
  stop
  local picture="$out/options-about-update-$2.png"
  # The wizard's two rows are the picture's lowest 626 lines.
  convert "$picture" -gravity south -crop x626+0+0 +repage "$pages/wizard.png"
  montage "$pages"/[0-4].png -tile 3x -geometry +18+15 -background '#5F6872' "$pages/top.png"
  local width
  width=$(identify -format '%w' "$pages/top.png")
  [ "$width" -ge 1621 ] || width=1621
  convert "$pages/top.png" "$pages/wizard.png" -background '#5F6872' -gravity center \
    -extent "${width}x" -append +repage "$picture"
}
shot main-window 1180 740
shot main-tasks 1180 740 "mousemove 83 130 click 1"
shot main-trash 1180 740 "mousemove 150 130 click 1" "mousemove 50 180 click 1"
shot main-file-menu 800 600 "mousemove 83 130 click 1" "key alt+f"
shot editor 1180 740 "mousemove 100 207 click 1"
options_shot ENG eng 314 347
options_shot DEU deu 364 401
