#!/bin/sh
# Whole-program figures: the game against the floor (a GLFW + OpenGL +
# OpenAL program that only clears and swaps) and against the same frames drawn
# with SFML and with LOVE, all side by side in one run. Runs from the build
# directory on a display (make bench: xvfb-run), builds nothing, prints one
# table. The targets come from bench/perf.cmake.
set -eu

bench_dir=$(cd "$(dirname "$0")" && pwd)
build_dir=$(pwd)
peers=$build_dir/bench/peers
data=$build_dir/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

STARTUP_ROUNDS=${STARTUP_ROUNDS:-7}
WARMUP_FRAMES=12
WINDOW_FRAMES=120
CALLGRIND_WARMUP=20
CALLGRIND_FRAMES=60
REPLAY_TICKS=100000

export ALSOFT_DRIVERS=null

for needed in "$peers/swap_probe.so" "$peers/probe_run" "$peers/floor" "$peers/vorblin_bench" \
              "$peers/sfml_peer" "$build_dir/vorblin-tessels"; do
  if [ ! -e "$needed" ]; then
    echo "run.sh: $needed is missing (bench/perf.cmake builds it; is it included?)" >&2
    exit 1
  fi
done
for tool in love valgrind; do
  command -v "$tool" > /dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done

# The programs by name; "game" is the real executable, "game-full" the same
# game held in play with a full well.
program() {
  case "$1" in
    floor) echo "$peers/floor" ;;
    game) echo "$build_dir/vorblin-tessels" ;;
    game-full) echo "$peers/vorblin_bench full" ;;
    sfml) echo "$peers/sfml_peer $data title" ;;
    sfml-full) echo "$peers/sfml_peer $data full" ;;
    love) echo "love $bench_dir/peers/love $data title" ;;
    love-full) echo "love $bench_dir/peers/love $data full" ;;
  esac
}

# probe REPORT PROGRAM WARMUP FRAMES: one probed run of a program, whose
# probe line is appended to $work/REPORT.
probe() {
  # shellcheck disable=SC2046
  LD_PRELOAD=$peers/swap_probe.so VX_PROBE_WARMUP=$3 VX_PROBE_FRAMES=$4 \
    VX_PROBE_REPORT=$work/$1 timeout 120 "$peers/probe_run" $(program "$2") > /dev/null 2>&1 || true
}

# field NAME KEY: the KEY values of every line of $work/NAME, one a line.
field() { sed -n "s/.*\\b$2=\\([0-9.]*\\).*/\\1/p" "$work/$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }

echo "Start-up: $STARTUP_ROUNDS rounds, programs interleaved..." >&2
round=0
while [ $round -lt "$STARTUP_ROUNDS" ]; do
  for name in floor game sfml love; do probe "start-$name" "$name" 0 0; done
  round=$((round + 1))
done

echo "Steady state: $WINDOW_FRAMES frames each after $WARMUP_FRAMES..." >&2
for name in floor game sfml love game-full sfml-full love-full; do
  probe "$name" "$name" $WARMUP_FRAMES $WINDOW_FRAMES
done

echo "GL draw calls per frame..." >&2
VX_DRAW_LOG=$work/draws-title VX_BENCH_FRAMES=100 timeout 60 "$peers/vorblin_bench" title > /dev/null 2>&1 || true
VX_DRAW_LOG=$work/draws-full VX_BENCH_FRAMES=100 timeout 60 "$peers/vorblin_bench" full > /dev/null 2>&1 || true

echo "Callgrind: batching device against glBegin/glEnd, full well..." >&2
callgrind() {
  VX_BENCH_UNPACED=1 VX_BENCH_WARMUP=$CALLGRIND_WARMUP VX_BENCH_FRAMES=$CALLGRIND_FRAMES \
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind-$1.out" \
    --toggle-collect='c_GameDelegate::HostRender()' --toggle-collect='c_GameDelegate::HostUpdate()' \
    "$peers/vorblin_bench" full $2 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
engine_ir=$(callgrind batching "")
naive_ir=$(callgrind naive naive)

echo "Replay of $REPLAY_TICKS recorded ticks..." >&2
"$peers/vorblin_bench" record $REPLAY_TICKS > "$work/play.rec"
replay=$(cd "$peers" && ./vorblin_bench replay "$work/play.rec")
replay_field() { echo "$replay" | sed -n "s/.*\\b$1=\\([0-9.]*\\).*/\\1/p"; }

# The figures.
for name in floor game sfml love; do
  eval "start_$name=\$(field start-$name startup_ms | median)"
  eval "startcpu_$name=\$(field start-$name startup_cpu_ms | median)"
done
for name in floor game sfml love game-full sfml-full love-full; do
  var=$(echo "$name" | tr - _)
  frames=$(field "$name" frames | median)
  eval "cpu_$var=\$(calc '%.1f' \"\$(field $name cpu_ms | median) / \$(field $name wall_s | median)\")"
  eval "rss_$var=\$(calc '%.1f' \"\$(field $name maxrss_kb | median) / 1024\")"
  eval "sleeps_$var=\$(calc '%.2f' \"\$(field $name sleeps | median) / $frames\")"
done
ratio() { calc '%.2f' "$1 / $2"; }
verdict() { if awk "BEGIN { exit !($1) }"; then echo met; else echo MISSED; fi; }
draws_title=$(sort -n "$work/draws-title" | tail -1)
draws_full=$(sort -n "$work/draws-full" | tail -1)
engine_frame=$(calc '%.0f' "$engine_ir / ($CALLGRIND_FRAMES - $CALLGRIND_WARMUP)")
naive_frame=$(calc '%.0f' "$naive_ir / ($CALLGRIND_FRAMES - $CALLGRIND_WARMUP)")

printf '\n| figure | game | floor | SFML | LOVE | game / floor | SFML / floor | LOVE / floor | aim | |\n'
printf '|---|---|---|---|---|---|---|---|---|---|\n'
printf '| start-up to first swap, ms (median of %s) | %s | %s | %s | %s | %s | %s | %s | game <= 1.1x floor | %s |\n' \
  "$STARTUP_ROUNDS" "$start_game" "$start_floor" "$start_sfml" "$start_love" "$(ratio "$start_game" "$start_floor")" \
  "$(ratio "$start_sfml" "$start_floor")" "$(ratio "$start_love" "$start_floor")" \
  "$(verdict "$start_game <= 1.1 * $start_floor")"
printf '| CPU to first swap, ms | %s | %s | %s | %s | %s | %s | %s | (context) | |\n' \
  "$startcpu_game" "$startcpu_floor" "$startcpu_sfml" "$startcpu_love" "$(ratio "$startcpu_game" "$startcpu_floor")" \
  "$(ratio "$startcpu_sfml" "$startcpu_floor")" "$(ratio "$startcpu_love" "$startcpu_floor")"
printf '| CPU, title screen, ms per s (%s frames) | %s | %s | %s | %s | %s | %s | %s | game <= 1.3x floor | %s |\n' \
  "$WINDOW_FRAMES" "$cpu_game" "$cpu_floor" "$cpu_sfml" "$cpu_love" "$(ratio "$cpu_game" "$cpu_floor")" \
  "$(ratio "$cpu_sfml" "$cpu_floor")" "$(ratio "$cpu_love" "$cpu_floor")" "$(verdict "$cpu_game <= 1.3 * $cpu_floor")"
printf '| CPU, play with a full well, ms per s | %s | | %s | %s | %s | %s | %s | game < SFML | %s |\n' \
  "$cpu_game_full" "$cpu_sfml_full" "$cpu_love_full" "$(ratio "$cpu_game_full" "$cpu_floor")" \
  "$(ratio "$cpu_sfml_full" "$cpu_floor")" "$(ratio "$cpu_love_full" "$cpu_floor")" \
  "$(verdict "$cpu_game_full < $cpu_sfml_full")"
printf '| sleeps of the drawing thread per frame, title / full well | %s / %s | %s | %s / %s | %s / %s | | | | >= 1: no spinning | %s |\n' \
  "$sleeps_game" "$sleeps_game_full" "$sleeps_floor" "$sleeps_sfml" "$sleeps_sfml_full" "$sleeps_love" "$sleeps_love_full" \
  "$(verdict "$sleeps_game >= 1 && $sleeps_game_full >= 1")"
printf '| peak resident memory, MiB (title run) | %s | %s | %s | %s | %s | %s | %s | game <= 1.1x floor | %s |\n' \
  "$rss_game" "$rss_floor" "$rss_sfml" "$rss_love" "$(ratio "$rss_game" "$rss_floor")" "$(ratio "$rss_sfml" "$rss_floor")" \
  "$(ratio "$rss_love" "$rss_floor")" "$(verdict "$rss_game <= 1.1 * $rss_floor")"
printf '| GL draw calls per frame, title / full well (most of 100 frames) | %s / %s | | | | | | | <= 5 (one per texture or kind) | %s |\n' \
  "$draws_title" "$draws_full" "$(verdict "$draws_title <= 5 && $draws_full <= 5")"
printf '| instructions per frame, Render + Update, full well: batching / glBegin-glEnd | %s / %s | | | | naive / batching = %s | | | >= 5 | %s |\n' \
  "$engine_frame" "$naive_frame" "$(ratio "$naive_frame" "$engine_frame")" "$(verdict "$naive_frame >= 5 * $engine_frame")"
printf '| replay of %s ticks: longest collection step, us / mean step, us / collector share of tick CPU | %s / %s / %s | | | | | | | (figure) | |\n' \
  "$(replay_field ticks)" "$(replay_field step_max_us)" "$(replay_field step_mean_us)" "$(replay_field collector_share)"
printf '| replay: net collected bytes per tick / full cycles / most bytes marked in one step / tick CPU, us | %s / %s / %s / %s | | | | | | | (figure) | |\n' \
  "$(replay_field alloc_bytes_per_tick)" "$(replay_field cycles)" "$(replay_field most_marked_bytes)" "$(replay_field tick_us)"
