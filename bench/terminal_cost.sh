#!/usr/bin/env bash
# What the terminal display costs: a program on the terminal display in a
# tmux pane of a chosen size, and over a window of its run the bytes it
# wrote per second, its CPU and the tmux server's CPU (percent of one core).
#   bench/terminal_cost.sh PROGRAM COLS ROWS [SETTLE_SECONDS] [SECONDS] [ENV...]
# SETTLE_SECONDS (default 2) pass before the window opens: vga-palette
# cycles its colours from about 7 s on. ENV: more NAME=VALUE settings,
# TERM=... say.
set -euo pipefail
prog=$1 cols=$2 rows=$3 settle=${4:-2} secs=${5:-10}
shift $(( $# < 5 ? $# : 5 ))
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
dir=$(mktemp -d)
trap 'tmux -S "$dir/sock" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT
envs="VGA_DISPLAY=terminal DISPLAY= WAYLAND_DISPLAY= $*"
tmux -S "$dir/sock" -f /dev/null new-session -d -x "$cols" -y "$rows" \
  "env $envs sh -c 'echo \$\$ > $dir/pid; exec \"\$0\"' '$prog' 2>$dir/err; exec sleep 600" \; \
  set-option -g status off
server=$(tmux -S "$dir/sock" display-message -p '#{pid}')
for _ in $(seq 100); do [ -s "$dir/pid" ] && break; sleep 0.05; done
pid=$(cat "$dir/pid")
sleep "$settle"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
written() { awk '/^wchar/ {print $2}' "/proc/$1/io"; }
p0=$(ticks "$pid") s0=$(ticks "$server") w0=$(written "$pid") t0=$(date +%s.%N)
sleep "$secs"
p1=$(ticks "$pid") s1=$(ticks "$server") w1=$(written "$pid") t1=$(date +%s.%N)
tmux -S "$dir/sock" send-keys x
hz=$(getconf CLK_TCK)
awk -v p="$((p1 - p0))" -v s="$((s1 - s0))" -v w="$((w1 - w0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
    -v name="$(basename "$prog") ${cols}x${rows} $*" 'BEGIN {
  t = t1 - t0
  printf "%-40s %10.0f bytes/s  program %5.1f%%  tmux %5.1f%%  together %5.1f%%\n",
         name, w / t, 100 * p / hz / t, 100 * s / hz / t, 100 * (p + s) / hz / t
}'
[ -s "$dir/err" ] && sed 's/^/  stderr: /' "$dir/err" >&2 || true
