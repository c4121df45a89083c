#!/usr/bin/env bash
# The demo's CPU in the window on a private X server (Xvfb, 1920x1080, no
# GPU: GL there is Mesa's software rasteriser), on the real clock, at the
# window's default size and then in full screen (F11), each for SECONDS:
# the adapter's own figures (VGA_STATS=1), whose last field is the share
# of one core.
#   bench/window_cpu.sh [SECONDS] [PROGRAM]
# Extra settings pass through, e.g. VGA_SCALE=integer bench/window_cpu.sh.
set -euo pipefail
secs=${1:-10}
prog=${2:-$(cd "$(dirname "$0")/.." && pwd)/build/tremolan}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 2; }
refreshes=$(( secs * 70086 / 1000 ))

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; rm -f "$fdfile"' EXIT
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$fdfile")
unset WAYLAND_DISPLAY VGA_DISPLAY SDL_VIDEODRIVER

run() {   # $1: label, $2: keys to press once the window is up
  local err; err=$(mktemp)
  VGA_STATS=1 VGA_KEY_AFTER=$refreshes "$prog" >/dev/null 2>"$err" </dev/null &
  local pid=$! win=""
  for _ in $(seq 200); do
    win=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break; sleep 0.05
  done
  [ -n "$2" ] && [ -n "$win" ] && xdotool windowfocus --sync "$win" key "$2"
  wait "$pid" || true
  echo "$1: $(grep -v '^vga: presenting' "$err" | tail -n1)"
  grep '^vga: presenting' "$err" || true
  rm -f "$err"
}
run "default size" ""
run "full screen 1920x1080" "F11"
