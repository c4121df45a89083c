#!/usr/bin/env bash
# The X server killed or stopped at a random moment of a window run's
# start (the first 1.5 s: SDL's connection, the window, the GL driver) and
# after it, ROUNDS times (100 unless told), the display asked for by name
# or chosen automatically, recording a GIF. Every round must end soundly,
# whatever the GL driver does: never Xlib's exit (status 1, an "XIO" or
# "X Error" line), never held (a stopped server costs a second or so, then
# the run goes on without the window or ends with status 2), a crash only
# by a signal from inside the driver, and the recording whole at its name
# or absent, nothing left beside it. Prints what each round came to and a
# count of each; exits 1 when any round was unsound. Not run by CI.
#   bench/x_server_faults.sh [ROUNDS] [PROGRAM]
set -uo pipefail
rounds=${1:-100}
prog=${2:-$(cd "$(dirname "$0")/.." && pwd)/build/tremolan}
command -v Xvfb >/dev/null || { echo "needs Xvfb (scripts/install-deps test)" >&2; exit 2; }
[ -x "$prog" ] || { echo "no program at $prog" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A seen
bad=0

for round in $(seq "$rounds"); do
  fdfile=$work/fd
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
  dir=$work/round$round
  mkdir -p "$dir"
  action=$([ $((RANDOM % 2)) = 0 ] && echo kill || echo stop)
  named=$([ $((RANDOM % 2)) = 0 ] && echo window || echo "")
  delay_ms=$((RANDOM % 1500))
  (ulimit -c 0; exec env DISPLAY=:$(head -n1 "$fdfile") WAYLAND_DISPLAY= SDL_VIDEODRIVER= VGA_DISPLAY=$named \
      VGA_RECORD="$dir/rec.gif" "$prog" >"$dir/out" 2>"$dir/err" </dev/null) &
  pid=$!
  sleep "$(printf '0.%03d' "$delay_ms")"
  if [ "$action" = kill ]; then kill -KILL $xpid; else kill -STOP $xpid; fi
  # Six seconds for the run to end by the key the loss counts as, or to be
  # going on without the window; then a break.
  for _ in $(seq 60); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -TERM $pid 2>/dev/null
  ended=no
  for _ in $(seq 150); do kill -0 $pid 2>/dev/null || { ended=yes; break; }; sleep 0.1; done
  if [ $ended = no ]; then kill -KILL $pid; fi
  { wait $pid; status=$?; } 2>/dev/null
  kill -CONT $xpid 2>/dev/null; kill -KILL $xpid 2>/dev/null; { wait $xpid; } 2>/dev/null

  verdict=ok
  [ $ended = no ] && verdict="held after a break"
  [ $status = 1 ] && verdict="status 1"
  grep -q -e XIO -e "X Error" "$dir/err" && verdict="Xlib's line"
  case $status in 0|2|143|139|134|135) ;; *) [ "$verdict" = ok ] && verdict="status $status" ;; esac
  leftover=$(ls -A "$dir" | grep -v -x -e out -e err -e rec.gif)
  [ -n "$leftover" ] && verdict="left $leftover"
  if [ -e "$dir/rec.gif" ] && ! /usr/bin/python3 -c "from PIL import Image; Image.open('$dir/rec.gif').load()" 2>/dev/null; then
    verdict="recording unreadable"
  fi
  outcome="$action${named:+ (named)} -> status $status"
  printf 'round %3d: %s at %4d ms: status %3d: %s\n' "$round" "$action" "$delay_ms" "$status" "$verdict"
  [ "$verdict" = ok ] || { bad=$((bad + 1)); sed 's/^/    /' "$dir/err"; }
  seen[$outcome]=$(( ${seen[$outcome]:-0} + 1 ))
  rm -rf "$dir"
done

echo
for k in "${!seen[@]}"; do printf '%4d  %s\n' "${seen[$k]}" "$k"; done | sort -k2
echo "$bad unsound of $rounds"
[ $bad = 0 ]
