#!/usr/bin/env bash
# Records the README's gallery with the programs themselves: each run headless
# on the virtual clock, ended by a scripted key, recorded by the adapter.
#   docs/make_gallery.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
record() {   # program, refreshes, picture
  rm -f "$top/docs/$3"
  VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=$2 VGA_RECORD="$top/docs/$3" "$build/$1" >/dev/null
  echo "docs/$3: $(stat -c %s "$top/docs/$3") bytes"
}
record tremolan 80 tremolan.gif
record examples/vga-shapes 300 shapes.gif
record examples/vga-sprites 300 sprites.gif
record examples/vga-palette 70 palette.gif
