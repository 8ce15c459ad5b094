#!/bin/sh
# Starts the built game. Without a display it runs on a private Xvfb with
# OpenAL's null output (nobody can see or hear it there), and Ctrl+C ends
# both the game and the server.
set -eu
game="$1"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting Vorblin Tessels."
  exec "$game"
fi

echo "No display found: starting Vorblin Tessels on Xvfb, a virtual screen you cannot see, without sound."
echo "Press Ctrl+C to stop it."
display_file=$(mktemp)
xvfb_pid=""
game_pid=""
# The game goes first: it would report its lost X connection if the server
# went before it.
stop() {
  for pid in $game_pid $xvfb_pid; do
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  rm -f "$display_file"
}
trap stop EXIT
trap 'echo "Stopped."; exit 0' INT TERM

# The server picks a free display number and reports it once it accepts clients.
# A session of its own keeps the terminal's Ctrl+C from ending it before the game.
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 3> "$display_file" > /dev/null 2>&1 &
xvfb_pid=$!
while [ ! -s "$display_file" ]; do
  kill -0 "$xvfb_pid" 2> /dev/null || { echo "Xvfb did not start." >&2; exit 1; }
  sleep 0.1
done
DISPLAY=":$(cat "$display_file")" ALSOFT_DRIVERS=null "$game" &
game_pid=$!
status=0
wait "$game_pid" || status=$?
game_pid=""
exit "$status"
