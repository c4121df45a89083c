#!/usr/bin/env bash
# Records the README's gallery with the programs themselves: each run headless
# on the virtual clock, ended by a scripted key, recorded by the adapter.
#   docs/make_gallery.sh [BUILD_DIR [OUT_DIR]]
# OUT_DIR (docs/ by default) takes the recordings; the tests record into a
# directory of their own and compare with those in docs/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
out=${2:-$top/docs}
record() {   # program, refreshes, picture
  rm -f "$out/$3"
  VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=$2 VGA_RECORD="$out/$3" "$build/$1" >/dev/null
  echo "$out/$3: $(stat -c %s "$out/$3") bytes"
}
record tremolan 80 tremolan.gif
record examples/vga-shapes 300 shapes.gif
record examples/vga-sprites 300 sprites.gif
record examples/vga-palette 70 palette.gif
record examples/vga-rasterbars 150 rasterbars.gif
