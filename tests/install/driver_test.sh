#!/usr/bin/env bash
# vga-cc and vga-c++ as a user meets them: the build installed into a
# scratch prefix, our own DOS-style sources (tests/install/dos_sources)
# copied into a folder of the user's, built there with the installed driver
# and run headless; then the same sources through vgalib_add_dos_program in
# another project, which is to give the same programs.
#   driver_test.sh BUILD_DIR DOS_SOURCES DOS_DRIVER_CONSUMER
set -euo pipefail
build=$1
sources=$2
consumer=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/vga-cc bin/vga-c++ include/vgalib/dos/vga_dos/prelude.h; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
export PATH="$prefix/bin:$PATH"

# The user's folder: FRAMES.C as a DOS editor saved it, CR LF and a Ctrl-Z.
src="$work/src"
cp -r "$sources" "$src"
sed 's/$/\r/' "$sources/FRAMES.C" > "$src/FRAMES.C"
printf '\032' >> "$src/FRAMES.C"
grep -q $'\r$' "$src/FRAMES.C" || { echo "the fixture lost its CR LF"; exit 1; }
cd "$src"

failed=0
check() {   # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "$1: '$3', not '$2'"; failed=1; else echo "$1: ok"; fi
}
run() { VGA_DISPLAY=none VGA_CLOCK=virtual VGA_KEY_AFTER=2 "$@"; }

oldstyle_expect="frames=2 scale=12 shade=fa70 pixel=7"
vga-cc -o oldstyle MAIN.C FRAMES.C 2>cc.err
check "vga-cc builds without a word" "" "$(cat cc.err)"
out=$(run ./oldstyle) && status=0 || status=$?
check "old-style program" "$oldstyle_expect" "$out"
check "exit() ends with status 0" 0 "$status"

# The same in two steps, objects named after the sources.
vga-cc -c MAIN.C FRAMES.C
[ -f MAIN.o ] && [ -f FRAMES.o ] || { echo "vga-cc -c made $(ls *.o 2>/dev/null | tr '\n' ' ')"; failed=1; }
vga-cc -o oldstyle2 MAIN.o FRAMES.o
check "compiled, then linked" "$oldstyle_expect" "$(run ./oldstyle2)"

# make's dependency lists name the user's files, as the user spelled none
# of them: the header found in another case is named as it is on disk.
deps=$(vga-cc -MM MAIN.C | tr -d '\\\n' | tr -s ' ')
check "vga-cc -MM" "MAIN.o: MAIN.C $prefix/include/vgalib/dos/vga_dos/prelude.h GLOBALS.H gfx/shades.h" "$deps"

for dialect in "turbo-c:turbo-c 0x201 msdos char=signed int=32" \
               "watcom:watcom 1100 char=unsigned int=32" \
               "djgpp:djgpp 2 msdos char=signed int=32"; do
  name=${dialect%%:*}
  vga-cc --dos-compiler="$name" -o "dialect-$name" DIALECT.C
  check "--dos-compiler=$name" "${dialect#*:}" "$(run "./dialect-$name")"
done

# (g++ still warns of the void * it takes as char *: -fpermissive's
# warnings have no switch of their own.)
vga-c++ -o ship SHIP.CPP 2>cxx.err || { cat cxx.err; failed=1; }
check "Borland-style C++" "Nautilus N" "$(run ./ship)"

# Small inline assembly is carried out as C.
vga-cc --dos-compiler=watcom -o mode MODE.C 2>mode.err || { cat mode.err; failed=1; }
check "inline assembly as C" "mode 13" "$(run ./mode)"

# Inline assembly that cannot be in a branch that is compiled: one line
# naming the file, the line, the construct and what stopped it, and no
# program.
vga-cc -o asm-tc ASM.C
check "assembly in a branch not compiled" "no assembly here" "$(run ./asm-tc)"
vga-cc --dos-compiler=watcom -o asm-watcom ASM.C 2>asm.err && status=0 || status=$?
check "inline assembly stops the build" 1 "$status"
check "inline assembly said in one line" \
  'ASM.C:8: error: inline assembly (`_asm`) cannot be built: the emulated PC runs no x86 code, and `again:` is not among the instructions vga-cc carries out in C; write it in C (and 1 more places)' \
  "$(cat asm.err)"
[ ! -e asm-watcom ] || { echo "a program was made of assembly"; failed=1; }

# A mistake of the program's own is named in its own file and line.
vga-cc -c BROKEN.C 2>broken.err && { echo "BROKEN.C compiled"; failed=1; }
grep -q '^BROKEN.C:4:' broken.err || { echo "gcc's message does not name BROKEN.C:4:"; cat broken.err; failed=1; }
grep -q 'vga-cc\.' broken.err && { echo "a message names the driver's copy"; cat broken.err; failed=1; }

# A header the program includes is named as itself too.
printf '#include "bad.h"\nint main(void) { return 0; }\n' > USEBAD.C
printf '/* one */\nint x = ;\n' > BAD.H
vga-cc -c USEBAD.C 2>bad.err && { echo "USEBAD.C compiled"; failed=1; }
grep -q '^BAD.H:2:' bad.err || { echo "the header's mistake is not named BAD.H:2:"; cat bad.err; failed=1; }

# Ended by a signal while gcc runs: gcc is ended too, the driver's folder
# of fixed copies is removed, and the driver ends by the same signal. A
# compiler of the test's own stands in for gcc (through the launcher's
# form), and says when it has started.
mkdir "$work/tmp"
printf '#!/bin/sh\ntouch "%s/started"\nexec sleep 60\n' "$work" > "$work/slow-cc"
chmod +x "$work/slow-cc"
printf 'int main(void) { return 0; }\n' > QUICK.C
TMPDIR="$work/tmp" vga-cc --vga-launcher "$work/slow-cc" -I"$prefix/include/vgalib/dos" -c QUICK.C &
driver=$!
for _ in $(seq 600); do [ -e "$work/started" ] && break; sleep 0.05; done
signalled=$(date +%s)
kill -TERM "$driver"
wait "$driver" && status=0 || status=$?
# (the stand-in would run 60 s: a driver that waited it out took them)
[ $(( $(date +%s) - signalled )) -lt 30 ] || { echo "the driver waited for the compiler to end by itself"; failed=1; }
check "a signal ends the driver as it ends a program" 143 "$status"
check "nothing left of the fixed copies" "" "$(ls "$work/tmp")"

# The CMake route gives the same programs.
cmake -S "$consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" -DDOS_SOURCES="$src" >/dev/null
cmake --build "$work/cmake-build" >"$work/cmake-build.log" 2>&1 || { cat "$work/cmake-build.log"; exit 1; }
check "vgalib_add_dos_program, old-style program" "$oldstyle_expect" "$(run "$work/cmake-build/oldstyle")"
check "vgalib_add_dos_program, Turbo C" "$(run ./dialect-turbo-c)" "$(run "$work/cmake-build/dialect")"
check "vgalib_add_dos_program DOS_COMPILER watcom" "$(run ./dialect-watcom)" "$(run "$work/cmake-build/dialect_watcom")"
check "vgalib_add_dos_program, C++" "Nautilus N" "$(run "$work/cmake-build/ship")"
# Built again, nothing is out of date: the dependency lists name the
# user's files, not the driver's copies, which are gone.
check "a second build has nothing to do" "" \
  "$(cmake --build "$work/cmake-build" -- -n 2>&1 | grep -E 'Building|Linking' || true)"

exit $failed
