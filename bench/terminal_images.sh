#!/usr/bin/env bash
# What a terminal that draws images spends on the picture: a program on the
# terminal display inside a real terminal on a private X server, and over a
# window of its run the bytes the program wrote a second and the CPU of the
# terminal and of the program (percent of one core).
#   bench/terminal_images.sh PROGRAM WAY [SETTLE_SECONDS] [SECONDS]
# WAY: sixel (xterm -ti vt340), kitty (kitty, Mesa's software OpenGL), or
# blocks (xterm -ti vt340 told VGA_TERMINAL_GRAPHICS=blocks), each 160x50
# cells. SETTLE_SECONDS (default 2) pass before the window opens:
# vga-palette cycles its colours from about 7 s on.
set -euo pipefail
prog=$(readlink -f "$1") way=$2 settle=${3:-2} secs=${4:-10}
for tool in Xvfb xterm kitty xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: scripts/install-deps test" >&2; exit 1; }
done
dir=$(mktemp -d)
display=:$(( 200 + RANDOM % 500 ))
Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
term=""
cleanup() { [ -n "$term" ] && kill "$term" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
sleep 1
run="env VGA_DISPLAY=terminal DISPLAY= WAYLAND_DISPLAY= sh -c 'echo \$\$ > $dir/pid; exec \"\$0\"' $prog"
case "$way" in
  sixel)  DISPLAY=$display xterm -ti vt340 -geometry 160x50 -fa Monospace -fs 10 -e sh -c "$run" & term=$! ;;
  blocks) DISPLAY=$display xterm -ti vt340 -geometry 160x50 -fa Monospace -fs 10 \
            -e sh -c "VGA_TERMINAL_GRAPHICS=blocks COLORTERM=truecolor $run" & term=$! ;;
  kitty)  DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o remember_window_size=no \
            -o initial_window_width=160c -o initial_window_height=50c -o font_size=10 sh -c "$run" 2>/dev/null & term=$! ;;
  *) echo "terminal_images.sh: way is sixel, kitty or blocks, not '$way'" >&2; exit 2 ;;
esac
for _ in $(seq 200); do [ -s "$dir/pid" ] && break; sleep 0.05; done
pid=$(cat "$dir/pid")
sleep "$settle"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
written() { awk '/^wchar/ {print $2}' "/proc/$1/io"; }
p0=$(ticks "$pid") s0=$(ticks "$term") w0=$(written "$pid") t0=$(date +%s.%N)
sleep "$secs"
p1=$(ticks "$pid") s1=$(ticks "$term") w1=$(written "$pid") t1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
awk -v p="$((p1 - p0))" -v s="$((s1 - s0))" -v w="$((w1 - w0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
    -v name="$(basename "$prog") $way" 'BEGIN {
  t = t1 - t0
  printf "%-24s %10.0f bytes/s  %8.0f bytes a refresh at 70 Hz  terminal %5.1f%%  program %5.1f%%\n",
         name, w / t, w / t / 70, 100 * s / hz / t, 100 * p / hz / t
}'
