#!/usr/bin/env bash
# Records the README's gallery with the programs themselves: each run headless
# on the virtual clock, ended by a scripted key, recorded by the adapter.
#   docs/make_gallery.sh [BUILD_DIR [OUT_DIR]]
# OUT_DIR (docs/ by default) takes the recordings; the tests record into a
# directory of their own and compare with those in docs/. With
# GALLERY_WITHOUT_HOOKS set (a sanitizer build, whose DOS programs are built
# without the memory-access hooks) the Mode X and 16-colour examples, which
# draw through pointers, are left out, and so is the timer example, which
# draws at A000:0000 by number (AddressSanitizer's shadow is there).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
out=${2:-$top/docs}
record() {   # program, refreshes, picture (VGA_MOUSE as the caller set it)
  rm -f "$out/$3"
  VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=$2 VGA_RECORD="$out/$3" "$build/$1" >/dev/null
  echo "$out/$3: $(stat -c %s "$out/$3") bytes"
}
record tremolan 80 tremolan.gif
record examples/vga-shapes 300 shapes.gif
record examples/vga-sprites 300 sprites.gif
record examples/vga-palette 70 palette.gif
record examples/vga-rasterbars 150 rasterbars.gif
# The paint program with a scripted mouse: colours picked from the bar, a
# house, a sun, grass and a cloud drawn with the left button held.
strokes='5:160,100 10:250,192 13:250,192:L 15:250,192 18:60,150 20:60,150:L 23:60,105:L 26:110,105:L 29:110,150:L 32:60,150:L 35:60,150 38:55,108 40:55,108:L 43:85,75:L 46:115,108:L 49:115,108 52:130,192 55:130,192:L 57:130,192 60:78,150 62:78,150:L 65:78,128:L 68:92,128:L 71:92,150:L 74:92,150 77:290,192 80:290,192:L 82:290,192 85:262,50 87:262,50:L 89:260,58:L 91:255,65:L 93:248,70:L 95:240,72:L 97:231,70:L 99:224,65:L 101:219,58:L 103:218,50:L 105:219,41:L 107:224,34:L 109:231,29:L 111:240,28:L 113:248,29:L 115:255,34:L 117:260,41:L 119:262,49:L 121:262,49 124:210,192 127:210,192:L 129:210,192 132:0,168 134:0,168:L 136:20,172:L 138:40,168:L 140:60,172:L 142:80,168:L 144:100,172:L 146:120,168:L 148:140,172:L 150:160,168:L 152:180,172:L 154:200,168:L 156:220,172:L 158:240,168:L 160:260,172:L 162:280,168:L 164:300,172:L 166:320,168:L 168:320,168 171:190,192 174:190,192:L 176:190,192 179:170,30 181:170,30:L 183:180,22:L 185:195,25:L 187:205,18:L 189:215,28:L 191:200,35:L 193:180,34:L 195:170,30:L 197:170,30 200:150,120'
VGA_MOUSE="$strokes" record examples/vga-paint 230 paint.gif
if [ -z "${GALLERY_WITHOUT_HOOKS:-}" ]; then
  record examples/vga-modex 150 modex.gif
  record examples/vga-planes16 100 planes16.gif
  record examples/vga-timer 300 timer.gif
fi
