#!/bin/sh
# Builds the Debian package, checks it with lintian, installs it with apt,
# starts the installed game from its menu entry's command as an ordinary user
# on a private Xvfb screen, checks that the title screen shows, and removes the
# package again. Needs root and nothing but make and git beforehand: it
# installs the rest through install-deps.sh. Usage (from anywhere):
#   tools/check-package.sh
set -eu
cd "$(dirname "$0")/.."

app_id=invalid.vorblin.Tessels
fail() { echo "check-package: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: it installs and removes a package"

tools/install-deps.sh package-check
make --no-print-directory deb
package=$(ls vorblin-tessels_*.deb)

work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Errors fail the check; warnings are printed for the reader. lintian's own
# temporary files go with ours: some of them it never removes.
TMPDIR="$work" lintian --allow-root --fail-on error "$package"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$package" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt install failed"; }

# A screen of our own, open to every local user: the game runs as nobody.
Xvfb -displayfd 3 -screen 0 480x640x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# The command the desktop's menu runs, found on the PATH a player has.
command=$(sed -n 's/^Exec=//p' "/usr/share/applications/$app_id.desktop")
[ -n "$command" ] || fail "no Exec line in the installed menu entry"
mkdir "$work/home"
chown nobody:nogroup "$work/home"
(cd "$work/home" && exec env HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin:/usr/games ALSOFT_DRIVERS=null \
  setpriv --reuid nobody --regid nogroup --clear-groups $command >"$work/game.log" 2>&1) &
game_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Vorblin Tessels$" | head -n 1) || true
[ -n "$window" ] || { cat "$work/game.log"; fail "the installed game opened no window"; }

# The title's first line, "IVIorblin", is drawn in white 34 pixels right and 24
# down of the window's corner, on the title screen only; the bottom grid line
# of the well is light blue. Give the first frames time to arrive.
title_shown=no
for _ in $(seq 20); do
  sleep 0.5
  import -window "$window" "$work/title.png"
  white=$(convert "$work/title.png" -crop 72x10+34+24 +repage txt:- | grep -c '#FFFFFF' || true)
  grid=$(convert "$work/title.png" txt:- | grep -ci '#2FD0FF' || true)
  if [ "$white" -gt 20 ] && [ "$grid" -gt 100 ]; then title_shown=yes; break; fi
done
[ "$title_shown" = yes ] || { cat "$work/game.log"; fail "the installed game does not show its title screen"; }
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vorblin-tessels > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt remove failed"; }
for path in /usr/games/vorblin-tessels /usr/lib/games/vorblin-tessels /usr/share/games/vorblin-tessels \
  "/usr/share/applications/$app_id.desktop"; do
  if [ -e "$path" ] || [ -L "$path" ]; then fail "$path is left after apt remove"; fi
done
echo "check-package: $package builds, passes lintian, installs, shows its title screen and removes cleanly"
