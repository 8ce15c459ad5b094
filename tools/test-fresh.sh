#!/bin/sh
# Runs commands the way a new user of a stock Debian 12 would: as root, with no
# display, in a clean checkout of the current commit inside a minimal Debian 12
# root (debootstrap's minbase plus make and git). The root is made once from
# this machine's own apt sources and kept as a tarball outside the tree; every
# run unpacks a fresh copy and deletes it afterwards.
# Usage: test-fresh.sh COMMAND...   (each runs in the checkout, in order)
# Environment: FRESH_CACHE (default /var/cache/vorblin-tessels) holds the
# tarball (delete it to make a new root); FRESH_WORK (default /var/tmp) the copy.
set -eu

if [ $# -eq 0 ]; then
  echo "usage: test-fresh.sh COMMAND..." >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo > /dev/null; then exec sudo "$0" "$@"; fi
  echo "test-fresh.sh: making and entering a Debian root needs root; run it as root." >&2
  exit 1
fi

repo="$(cd "$(dirname "$0")/.." && pwd)"
cache="${FRESH_CACHE:-/var/cache/vorblin-tessels}"
tarball="$cache/bookworm-minbase.tar"
checkout_in_root=/root/vorblin-tessels

# The owner of the tree may be another user than root.
git_() { git -c 'safe.directory=*' "$@"; }

# The mount points at or below a directory, deepest first.
mounts_below() {
  awk -v dir="$1" '$5 == dir || index($5, dir "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# Ends what the commands left running in the root: it would keep the mounts busy.
kill_processes_in() {
  for signal in TERM KILL; do
    for link in /proc/[0-9]*/root; do
      [ "$(readlink "$link" 2> /dev/null)" = "$1" ] || continue
      pid=${link#/proc/}
      kill "-$signal" "${pid%/root}" 2> /dev/null || true
    done
    sleep 1
  done
}

# A recursive delete through a mount point would delete the host's own /dev or
# /sys: with anything still mounted below it, the directory stays.
remove_unless_mounted() {
  if [ -n "$(mounts_below "$1")" ]; then
    echo "test-fresh.sh: not deleting $1: still mounted there: $(mounts_below "$1" | tr '\n' ' ')" >&2
    return 1
  fi
  rm -rf "$1"
}

clean_up() {
  status=$?
  trap - EXIT INT TERM HUP
  kill_processes_in "$work/root"
  for point in $(mounts_below "$work"); do
    umount "$point" 2> /dev/null || umount --lazy "$point" || true
  done
  remove_unless_mounted "$work" || status=1
  exit "$status"
}

# The URI of this machine's Debian 12 archive, from its apt sources (deb822
# .sources files, then one-line .list files).
bookworm_uri() {
  awk '
    function take() { if (!found && uri != "" && types ~ /(^| )deb( |$)/ && suites ~ /(^| )bookworm( |$)/) { print uri; found = 1 } uri = types = suites = "" }
    FNR == 1 || /^[ \t]*$/ { take() }
    tolower($1) == "types:" { $1 = ""; types = $0 " " }
    tolower($1) == "uris:" { uri = $2 }
    tolower($1) == "suites:" { $1 = ""; suites = $0 " " }
    END { take() }
  ' /etc/apt/sources.list.d/*.sources 2> /dev/null | head -n 1
  awk '
    $1 == "deb" { i = 2; if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ } if ($(i + 1) == "bookworm") print $i }
  ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2> /dev/null | head -n 1
}

# Points the root's apt at the same archive as this machine's.
copy_apt_sources() {
  rm -f "$1/etc/apt/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && cp "$file" "$1$file"
  done
  return 0
}

make_root() {
  uri=$(bookworm_uri | head -n 1)
  if [ -z "$uri" ]; then
    echo "test-fresh.sh: no Debian 12 (bookworm) archive found in /etc/apt/sources.list or sources.list.d" >&2
    return 1
  fi
  log="$cache/debootstrap.log"
  echo "Making a minimal Debian 12 root from $uri (once; about a minute, more on a slow network)"
  if ! debootstrap --variant=minbase --include=make,git bookworm "$work/new-root" "$uri" > "$log" 2>&1; then
    echo "test-fresh.sh: debootstrap failed; its output is in $log" >&2
    return 1
  fi
  for point in $(mounts_below "$work/new-root"); do umount "$point"; done
  copy_apt_sources "$work/new-root"
  tar -C "$work/new-root" --one-file-system --numeric-owner -cf "$tarball.partial" .
  mv "$tarball.partial" "$tarball"
  remove_unless_mounted "$work/new-root"
}

mount_system() {
  mount -t proc proc "$1/proc"
  for tree in sys dev; do
    mount --bind "/$tree" "$1/$tree"
    # Mounts made below a shared bind would also appear on the host's /dev.
    mount --make-private "$1/$tree"
  done
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$1/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$1/dev/shm"
}

minutes_since() { echo "$(( ($(date +%s) - $1 + 30) / 60 )) min"; }

work=$(mktemp -d "${FRESH_WORK:-/var/tmp}/vorblin-tessels-fresh.XXXXXX")
trap clean_up EXIT
trap 'exit 130' INT TERM HUP

commit=$(git_ -C "$repo" rev-parse HEAD)
if [ -n "$(git_ -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "Note: uncommitted changes are not part of this run; it tests commit $commit"
fi

mkdir -p "$cache"
if [ ! -f "$tarball" ]; then
  # One maker at a time; a second run waits and then uses the same tarball.
  (
    flock 9
    if [ ! -f "$tarball" ]; then make_root; fi
  ) 9> "$cache/lock"
fi

root="$work/root"
echo "Unpacking a fresh copy of the root into $root"
mkdir "$root"
tar -C "$root" --numeric-owner -xf "$tarball"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# A network whose HTTPS passes a proxy of its own has the proxy's authority
# among this machine's local certificates; the root's ca-certificates takes
# them in when the suite's packages bring it, so npm reaches its registry
# there as it does here.
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -R /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
git_ clone --quiet --no-local --no-checkout "$repo" "$root$checkout_in_root"
git_ -C "$root$checkout_in_root" checkout --quiet --detach "$commit"
mount_system "$root"

# The root shares this machine's network, and with it the abstract sockets
# of X servers: a display number in use out here cannot be used in there.
displays=$(awk '$NF ~ /^@\/tmp\/\.X11-unix\/X/ { sub(/.*X/, ":", $NF); print $NF }' /proc/net/unix | sort -u | tr '\n' ' ')
if [ -n "$displays" ]; then
  echo "Note: X servers run on this machine ($displays); the root's tests may fail to start an X server on those displays"
fi

for command in "$@"; do
  echo "In the fresh root, as root without a display: $command"
  started=$(date +%s)
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/sh -c "cd $checkout_in_root && $command" || {
    echo "Failed in the fresh root after $(minutes_since "$started"): $command" >&2
    exit 1
  }
  echo "Finished in $(minutes_since "$started"): $command"
done
echo "The root now takes $(du -sxh "$root" | cut -f1) of disk"
# The X server's socket directory and the PulseAudio client's runtime
# directory (made when OpenAL looks for a sound server) are kept for the user
# on purpose; anything else is a file a test or script forgot to remove.
leftovers=$(ls -A "$root/tmp" | grep -v -x -e '\.X11-unix' -e 'pulse-[A-Za-z0-9]*' | tr '\n' ' ')
if [ -n "$leftovers" ]; then
  echo "test-fresh.sh: left behind in /tmp: $leftovers" >&2
  exit 1
fi
