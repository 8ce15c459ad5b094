#!/bin/sh
# Takes the README's screenshots from the real program: the title screen, the
# options screen, a game in progress played with real key presses, and the
# same game in full screen (F11), on a private 1920x1080 Xvfb screen. The
# game keeps its settings in a scratch directory, so the full screen the
# last shot switches on never reaches the settings of whoever runs this.
# Usage: tools/screenshots.sh BUILD_DIR OUTPUT_DIR
set -eu
build="${1:-build}"
out="${2:-docs}"
"$(dirname "$0")/install-deps.sh" screenshots
mkdir -p "$out"

# A screen of our own: the server picks a free display number and reports it.
display_file=$(mktemp)
config_home=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
game_pid=""
trap 'kill $game_pid $xvfb_pid 2>/dev/null || true; rm -rf "$display_file" "$config_home"' EXIT
while [ ! -s "$display_file" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"

XDG_CONFIG_HOME="$config_home" ALSOFT_DRIVERS=null "$build/vorblin-tessels" >/dev/null 2>&1 &
game_pid=$!
window=$(xdotool search --sync --pid "$game_pid" --name "Vorblin Tessels" | head -n 1)
xdotool windowfocus --sync "$window"

# The window's own pixels, whatever its position on the screen. Taking them
# can leave the keyboard focus nowhere, which pauses the game: give it back.
shoot() {
  import -window "$window" "$out/$1"
  xdotool windowfocus --sync "$window"
  sleep 1
}

# The prompt blinks: take the title on a frame that shows it.
sleep 7.5
shoot title.png

# The options with the line of the right-hand move chosen, then back.
xdotool key o
sleep 0.3
for line in 1 2 3 4; do xdotool key Down; sleep 0.2; done
sleep 0.5
shoot options.png
xdotool key Escape
sleep 0.5

# Drop pieces into chosen columns with the down arrow held. The arrows move
# the piece while held, one column per tick (12 per second).
drop() {
  moves="$1"; key="$2"
  if [ "$moves" -gt 0 ]; then
    xdotool keydown "$key"; sleep "$(echo "$moves" | awk '{print $1 / 12 + 0.03}')"; xdotool keyup "$key"
  fi
  xdotool keydown Down; sleep 1.0; xdotool keyup Down
  sleep 0.3
}
xdotool key space
sleep 0.5
drop 3 Left; drop 2 Left; drop 1 Left; drop 1 Right; drop 2 Right
drop 3 Left
xdotool key space
sleep 1.2
shoot play.png

# The whole screen: the game at twice its size in the middle of black.
xdotool key F11
sleep 1
import -window root "$out/fullscreen.png"
echo "Wrote $out/title.png, $out/options.png, $out/play.png and $out/fullscreen.png"
