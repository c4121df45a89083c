#!/usr/bin/env bash
# What recording costs a program on the real clock: the demo headless for
# SECONDS (default 20) without a recording, then with VGA_RECORD of each
# format this build records, one after another in the same invocation, each
# idle and, with STRESS=1, beside stress-ng keeping every core busy
# (Debian's stress-ng). For each: refreshes, retraces seen late, frames
# presented, recorded frames dropped, CPU (share of one core, and as a
# ratio to the run without a recording), and the recording's length against
# the run's emulated time (a recording's time is the run's: it begins at the
# first picture, the emulated time at the adapter's start, so the file is
# shorter by the program's start-up, and on a busy host by its video
# module's loading too). ROUNDS=N runs
# the whole set N times (default 1), so the spread shows.
#   [STRESS=1] [ROUNDS=N] [FORMATS="gif mp4 ..."] bench/record_run.sh [SECONDS] [PROGRAM]
set -euo pipefail
secs=${1:-20}
prog=${2:-$(cd "$(dirname "$0")/.." && pwd)/build/tremolan}
refreshes=$(( secs * 70086 / 1000 ))
formats=${FORMATS:-gif mp4 webm mkv png}
out=$(mktemp -d)
stress=
cleanup() {
  [ -n "$stress" ] && kill "$stress" 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT
if [ "${STRESS:-0}" = 1 ]; then
  rounds=${ROUNDS:-1}
  words=$(echo "$formats" | wc -w)
  stress-ng --cpu "$(nproc)" --timeout "$(( (secs + 3) * (words + 1) * rounds + 10 ))s" >/dev/null 2>&1 &
  stress=$!
  sleep 1
fi

# The length of a recording in seconds: FFmpeg's reading for the videos,
# Pillow's frame durations for GIF and APNG (as the recordings' own tests
# read them).
length_of() {
  case "$1" in
    *.gif|*.png) /usr/bin/python3 -c 'import sys
from PIL import Image
im = Image.open(sys.argv[1]); total = 0
try:
    while True:
        total += im.info.get("duration", 0); im.seek(im.tell() + 1)
except EOFError:
    pass
print("%.3f" % (total / 1000))' "$1" ;;
    *) ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1" ;;
  esac
}

field() { # the number before the words $2 in the stats line $1 (commas left out)
  echo "$1" | tr -d , | awk -v what="$2" '{
    n = split(what, w, " ")
    for (i = 1; i <= NF; i++) { ok = 1; for (j = 1; j <= n; j++) if ($(i + j) != w[j]) ok = 0; if (ok) { print $i; exit } }
  }'
}

printf '%-6s %9s %6s %9s %8s %8s %7s %8s %9s\n' format refreshes late presented dropped cpu% vs-none file-s emulated-s
for round in $(seq "${ROUNDS:-1}"); do
  base_cpu=
  for format in none $formats; do
    file=
    env=(VGA_DISPLAY=none VGA_CLOCK=real VGA_STATS=1 VGA_KEY_AFTER=$refreshes)
    if [ "$format" != none ]; then
      file=$out/run.$format
      rm -f "$file"
      env+=(VGA_RECORD="$file")
    fi
    line=$(env "${env[@]}" "$prog" 2>&1 >/dev/null </dev/null | grep '^vga: .* wall' || true)
    [ -n "$line" ] || { echo "$format: no figures from $prog" >&2; continue; }
    cpu=$(echo "$line" | sed -n 's/.*(\([0-9.]*\)% of one core).*/\1/p')
    [ "$format" = none ] && base_cpu=$cpu
    dropped=$(field "$line" "recorded frames dropped"); dropped=${dropped:--}
    length=-
    [ -n "$file" ] && [ -s "$file" ] && length=$(length_of "$file" || echo "?")
    printf '%-6s %9s %6s %9s %8s %8s %7s %8s %9s\n' "$format" "$(field "$line" "refreshes")" \
      "$(field "$line" "retraces seen late")" "$(field "$line" "frames presented")" "$dropped" "$cpu" \
      "$(awk -v a="$cpu" -v b="$base_cpu" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }')" \
      "$length" "$(field "$line" "s emulated")"
  done
done
