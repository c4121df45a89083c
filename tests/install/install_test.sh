#!/usr/bin/env bash
# Installs the build into a scratch prefix, then builds a small program of
# another project against it, once with CMake (find_package) and once with
# pkg-config, and runs both headless; then an old DOS program the same two
# ways, through the compatibility headers.
#   install_test.sh BUILD_DIR SOURCE_DIR_OF_CONSUMER SOURCE_DIR_OF_DOS_CONSUMER DOS_PROGRAM.c
set -euo pipefail
build=$1
consumer=$2
dos_consumer=$3
dos_program=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/vgalib/VGALIB.h include/vgalib/PALETTE.h include/vgalib/vga/adapter.h include/vgalib/conio.h \
         lib/cmake/vgalib/vgalibConfig.cmake lib/pkgconfig/vgalib.pc bin/tremolan bin/vga-palette bin/vga-rasterbars \
         include/vgalib/dos/dos.h include/vgalib/dos/conio.h include/vgalib/dos/sys/farptr.h \
         lib/cmake/vgalib/vgalibDos.cmake lib/pkgconfig/vgalib-dos.pc \
         share/vgalib/picture.pcx; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

expect="frames=4 vga=1 mode=0x13 yellow=63,63,21 pixel=14"
run() {
  out=$(VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=3 "$1")
  [ "$out" = "$expect" ] || { echo "$1 printed '$out', not '$expect'"; exit 1; }
}

cmake -S "$consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
run "$work/cmake-build/consumer"
echo "find_package: ok"

flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs vgalib)
g++ -std=c++17 -o "$work/pc-consumer" "$consumer/consumer.cpp" $flags
run "$work/pc-consumer"
echo "pkg-config: ok"

# An old DOS program: its conio.h is the compatibility one (getch), not the
# adapter's own.
dos_expect="rings in mode 13h"
run_dos() {
  out=$(VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=2 "$1")
  [ "$out" = "$dos_expect" ] || { echo "$1 printed '$out', not '$dos_expect'"; exit 1; }
}
cmake -S "$dos_consumer" -B "$work/dos-build" -DCMAKE_PREFIX_PATH="$prefix" -DDOS_PROGRAM="$dos_program" >/dev/null
cmake --build "$work/dos-build" >/dev/null
run_dos "$work/dos-build/dos_consumer"
echo "find_package, DOS program: ok"

flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs vgalib-dos)
gcc -o "$work/pc-dos-consumer" "$dos_program" $flags
run_dos "$work/pc-dos-consumer"
echo "pkg-config, DOS program: ok"

# The installed programs run where they were installed.
out=$(VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=2 "$prefix/bin/tremolan")
[ "$out" = "Tremolan xDD CoDe:[Vundrel] : Halvmire" ] || { echo "installed tremolan printed '$out'"; exit 1; }
VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=2 "$prefix/bin/vga-palette" >/dev/null
echo "installed programs: ok"
