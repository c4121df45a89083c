#!/usr/bin/env bash
# A headless run's start-up: PROGRAM run headless on the virtual clock for
# one refresh, RUNS times, taking turns with a program that does nothing
# (/bin/true, the baseline: the cost of starting any process here), and the
# shared libraries the loader brings in for it.
#   bench/start_up.sh PROGRAM [RUNS]
# Prints the mean wall time of each, their difference and ratio. Another
# adapter library to compare with: LD_LIBRARY_PATH=ITS_FOLDER before it.
set -euo pipefail
prog=$1 runs=${2:-200}
run() { VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=1 VGA_STATS= "$@" >/dev/null 2>&1; }
run "$prog" || { echo "$prog did not run headless" >&2; exit 1; }
ns() { date +%s%N; }
demo=0 baseline=0
for _ in $(seq "$runs"); do
  t0=$(ns); run "$prog"; t1=$(ns); run /bin/true; t2=$(ns)
  demo=$((demo + t1 - t0)) baseline=$((baseline + t2 - t1))
done
libraries=$(LD_DEBUG=files VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=1 VGA_STATS= "$prog" 2>&1 >/dev/null |
            grep -cE 'file=.*\[0\];  (needed by|dynamically loaded)' || true)
awk -v d="$demo" -v b="$baseline" -v n="$runs" -v libs="$libraries" 'BEGIN {
  printf "start-up, mean of %d: %.2f ms; a process that does nothing %.2f ms; the difference %.2f ms, the ratio %.2f\n",
         n, d / n / 1e6, b / n / 1e6, (d - b) / n / 1e6, d / b
  printf "shared libraries loaded: %d\n", libs }'
