#!/usr/bin/env bash
# The cases of bench/long_run.sh (see there): each wait arrangement and the
# raster bars on the real clock, idle and beside stress-ng, and the idle
# demo's CPU against the floor.
#   bench/wait_cases.sh [WAITS] [BUILD]
set -euo pipefail
waits=${1:-1000}
build=${2:-$(cd "$(dirname "$0")/.." && pwd)/build}
here=$(cd "$(dirname "$0")" && pwd)
arrangements=(checked loop-first check-frame pulse-work line-blanks back-to-back)
scratch=$(mktemp -d)
stress=
cleanup() {
  [ -n "$stress" ] && kill "$stress" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# The figures of a VGA_STATS=1 line: refreshes, late, frames, held back, cpu share.
figure() { # LINE WORD-AFTER
  echo "$1" | awk -v w="$2" '{ for (i = 2; i <= NF; i++) if ($i == w) { print $(i-1); exit } }'
}
stats_of() { # LOG
  grep '^vga: .* wall' "$1" | tail -n 1
}

run_case() { # CLOCK ARRANGEMENT -> the stats line
  VGA_DISPLAY=none VGA_CLOCK=$1 VGA_STATS=1 VGA_RECORD= VGA_KEY_AFTER= \
    "$build/tests/wait_arrangements" "$2" "$waits" >"$scratch/out" 2>"$scratch/err" </dev/null || true
  stats_of "$scratch/err"
}

load_on() {
  stress-ng --cpu "$(nproc)" --timeout 3600s >/dev/null 2>&1 &
  stress=$!
  sleep 1
}
load_off() {
  kill "$stress" 2>/dev/null || true
  wait "$stress" 2>/dev/null || true
  stress=
  sleep 1
}

printf '%-13s %-6s %9s %9s %6s %6s %8s %9s %7s\n' arrangement host refreshes virtual extra late frames "held (s)" cpu
for a in "${arrangements[@]}"; do
  exact=$(figure "$(run_case virtual "$a")" refreshes,)
  for host in idle stress; do
    [ "$host" = stress ] && load_on
    line=$(run_case real "$a")
    [ "$host" = stress ] && load_off
    refreshes=$(figure "$line" refreshes,)
    held=$(echo "$line" | sed -n 's/.*, \([0-9.]*\) s emulated time held back.*/\1/p')
    share=$(echo "$line" | sed -n 's/.*(\([0-9.]*%\) of one core).*/\1/p')
    printf '%-13s %-6s %9s %9s %6s %6s %8s %9s %7s\n' "$a" "$host" "$refreshes" "$exact" \
      "$(( refreshes - exact ))" "$(echo "$line" | sed -n 's/.*presented, \([0-9]*\) retraces seen late.*/\1/p')" \
      "$(figure "$line" frames)" "${held:-0}" "${share:-?}"
  done
done
echo "extra: refreshes beyond the virtual clock's for the same $waits waits (goal: 0 idle, at most $(( (waits + 999) / 1000 )) beside stress-ng)"

# The raster bars: an exact-rate GIF of each clock, their rows compared.
raster() { # CLOCK HOST
  VGA_DISPLAY=none VGA_CLOCK=$1 VGA_STATS=1 VGA_RECORD="$scratch/$1.gif" VGA_RECORD_RATE=exact VGA_KEY_AFTER=700 \
    "$build/examples/vga-rasterbars" >/dev/null 2>"$scratch/raster-$1.err" </dev/null || true
  echo "raster bars, $1 clock, $2: $(stats_of "$scratch/raster-$1.err")"
}
raster virtual idle
for host in idle stress; do
  [ "$host" = stress ] && load_on
  raster real "$host"
  [ "$host" = stress ] && load_off
  echo "  $host: $("$here/raster_rows.py" "$scratch/real.gif" "$scratch/virtual.gif")"
done

# The idle demo beside the floor, both for the same time.
secs=20
cpu_of() { # PID -> CPU seconds from /proc (utime + stime), read before it is reaped
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"
}
VGA_DISPLAY=none VGA_CLOCK=real VGA_STATS=1 VGA_RECORD= VGA_KEY_AFTER=$(( secs * 70086 / 1000 )) \
  "$build/tremolan" >/dev/null 2>"$scratch/demo.err" </dev/null &
demo=$!
"$build/bench/wake_floor" "$secs" >/dev/null &
floor=$!
# Both read while they run, over the same time.
sleep $(( secs - 1 ))
demo_cpu=$(cpu_of "$demo"); floor_cpu=$(cpu_of "$floor")
wait "$demo" || true; wait "$floor" || true
echo "idle demo: $(stats_of "$scratch/demo.err")"
awk -v d="$demo_cpu" -v f="$floor_cpu" -v s="$secs" 'BEGIN {
  printf "idle demo %.2f%% of one core, the floor (four wakes a refresh, a 64000-byte copy) %.2f%%: %.2fx the floor (goal 1.2x)\n",
    100 * d / (s - 1), 100 * f / (s - 1), (f > 0 ? d / f : 0) }'
