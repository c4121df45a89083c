#!/usr/bin/env bash
# The demo's and the examples' recordings, made again as the gallery's are,
# must be the ones in docs/, byte for byte: a change to the adapter that
# changes what a program that waits for the retrace records shows here.
# (A change meant to alter them re-records the gallery: docs/make_gallery.sh.)
#   gallery_unchanged.sh BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$top/docs/make_gallery.sh" "$1" "$out" >/dev/null
status=0
expected=0
for gif in "$top"/docs/*.gif; do
  name=$(basename "$gif")
  # Drawn through pointers, or at A000:0000 by number (where AddressSanitizer
  # keeps its shadow): not recorded in the sanitizer build.
  if [ -n "${GALLERY_WITHOUT_HOOKS:-}" ] && { [ "$name" = modex.gif ] || [ "$name" = planes16.gif ] || [ "$name" = timer.gif ]; }; then
    continue
  fi
  expected=$((expected + 1))
  if ! cmp -s "$gif" "$out/$name"; then
    echo "$name: recorded differently from docs/$name ($(stat -c %s "$out/$name" 2>/dev/null || echo no) bytes)"
    status=1
  fi
done
[ "$(ls "$out" | wc -l)" -eq "$expected" ] || { echo "the gallery and docs/ hold different pictures"; status=1; }
exit $status
