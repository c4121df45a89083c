#!/usr/bin/env bash
# Each recording format's file size for the same 10 s of vga-palette
# (701 refreshes, headless on the virtual clock).
#   bench/record_sizes.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for format in gif gif:exact mp4 webm mkv png; do
  ext=${format%%:*}
  rate=viewer; [ "$format" = gif:exact ] && rate=exact
  out="$dir/palette.$ext"
  if VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=701 VGA_RECORD_RATE=$rate VGA_RECORD="$out" \
      "$build/examples/vga-palette" >/dev/null 2>"$dir/err" && [ -f "$out" ]; then
    printf '%-10s %10d bytes\n' "$format" "$(stat -c %s "$out")"
  else
    printf '%-10s %s\n' "$format" "$(head -n 1 "$dir/err")"
  fi
  rm -f "$out"
done
