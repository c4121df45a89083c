#!/usr/bin/env bash
# The demo on the real clock, headless, without a recording, for a long time
# (default ten minutes): resident memory once a second, then the run's
# figures: refresh rate in emulated time, refreshes per wall second, retraces
# missed, retraces seen late, late frames, the emulated time held back for
# time the host took from the program, CPU. STRESS=1 runs it beside
# stress-ng keeping every core busy (Debian's stress-ng).
#   [STRESS=1] bench/long_run.sh [SECONDS] [PROGRAM]
#
# `cases` runs instead each arrangement of reads around a wait
# (tests/programs/wait_arrangements.cpp) and the raster bars on the real
# clock, idle and beside stress-ng on every core, against the virtual
# clock's run of the same: refreshes, the extra ones (waits that took two
# refreshes, or a frame of line waits that took two), retraces seen late,
# frames presented, time held back; the raster bars' rows against the
# virtual clock's; and the idle demo's CPU against a floor program (four
# wakes a refresh and a 64000-byte copy, bench/floor/wake_floor.cpp) run
# beside it in the same run. Goals: no extra refresh in 1,000 waits of each
# arrangement idle, at most one beside stress-ng; the raster bars' rows as on
# the virtual clock in 99% of refreshes; the demo at most 1.2 times the floor.
#   bench/long_run.sh cases [WAITS] [BUILD]
set -euo pipefail
if [ "${1:-}" = cases ]; then
  exec "$(dirname "$0")/wait_cases.sh" "${@:2}"
fi
secs=${1:-600}
prog=${2:-$(cd "$(dirname "$0")/.." && pwd)/build/tremolan}
refreshes=$(( secs * 70086 / 1000 ))
stats=$(mktemp)
if [ "${STRESS:-0}" = 1 ]; then
  stress-ng --cpu "$(nproc)" --timeout "$(( secs + 5 ))s" >/dev/null 2>&1 &
  stress=$!
  trap 'kill "$stress" 2>/dev/null || true' EXIT
  sleep 1
fi
VGA_DISPLAY=none VGA_CLOCK=real VGA_STATS=1 VGA_KEY_AFTER=$refreshes "$prog" >/dev/null 2>"$stats" </dev/null &
pid=$!
rss=()
while kill -0 "$pid" 2>/dev/null; do
  r=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$r" ] && rss+=("$r")
  sleep 1
done
wait "$pid" || true
line=$(cat "$stats"); rm -f "$stats"
echo "$line"
printf '%s\n' "${rss[@]}" | awk -v n="${#rss[@]}" '
  NR == 2 { first = $1; min = $1; max = $1 }
  NR > 2 { if ($1 < min) min = $1; if ($1 > max) max = $1; last = $1 }
  END { printf "resident memory after the first second: %d kB, then %d..%d kB over %d samples, %d kB at the end\n", first, min, max, n - 1, last }'
echo "$line" | awk '{
  for (i = 1; i <= NF; i++) {
    if ($(i+1) == "s" && $(i+2) == "wall,") wall = $i
    if ($(i+1) == "s" && $(i+2) == "emulated,") emulated = $i
    if ($(i+1) == "refreshes,") ref = $i
    if ($(i+1) == "retraces" && $(i+2) == "seen,") seen = $i
    if ($(i+1) == "frames") frames = $i
    if ($(i+1) == "retraces" && $(i+2) == "seen" && $(i+3) == "late,") late = $i
    if ($(i+1) == "s" && $(i+2) == "emulated" && $(i+3) == "time" && $(i+4) == "held") held = $i
  }
  # Refresh n comes at n refresh periods of emulated time (449 lines of 800
  # dots at 25.175 MHz), which follows the host clock from the start of the
  # adapter: the rate is taken from those times. The wall time runs on to
  # the shut-down, past the last refresh, and is named for what it is.
  period = 449 * 800 / 25175000
  last = ref * period
  printf "refresh rate: %.4f per second of emulated time (70.0863 expected): %d refreshes, the last at %.3f s of the %.3f s emulated%s\n", ref / last, ref, last, emulated, (emulated < last || emulated - last >= 2 * period) ? " (the count does not fit the emulated time)" : ""
  printf "refreshes per second of wall time, from the start of the adapter to its shut-down: %.3f (%.3f s wall)\n", ref / wall, wall
  printf "retraces the program missed: %d; seen only after their pulse: %d; refreshes that showed a frame late: %d\n", ref + 1 - seen, late, ref - frames
  printf "emulated time held back for time the host kept the program off the processor: %.3f s (%.2f%% of the wall time)\n", held, 100 * held / wall
}'
