#!/bin/sh
# Starts the built game; without a display it runs under Xvfb and says so.
set -eu
game="$1"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
fi
echo "No display found: starting Vorblin Tessels under Xvfb (a virtual screen you cannot see)."
exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$game"
