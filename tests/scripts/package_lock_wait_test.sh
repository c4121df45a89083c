#!/usr/bin/env bash
# scripts/package-lock-wait against a lock held as apt and dpkg hold theirs
# (fcntl, on a scratch file): a free lock passes at once and silently; a held
# one is waited for with one line naming its holder, until it is let go or the
# time runs out, when the holder and the lock are named and the exit is 1.
#   package_lock_wait_test.sh SCRIPTS_DIR
set -uo pipefail
wait_for=$1/package-lock-wait
work=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
lock=$work/lock
: > "$lock"
fail() { echo "FAIL: $*"; exit 1; }

# hold SECONDS: the lock held by a process of its own for that long.
hold() {
  python3 -c '
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(float(sys.argv[2]))' "$lock" "$1" > "$work/held" &
  holder=$!
  for _ in $(seq 100); do [ -s "$work/held" ] && return; sleep 0.05; done
  fail "the lock was never taken"
}

# Free: at once, nothing said.
out=$("$wait_for" 5 "$lock" 2>&1) || fail "a free lock: exit $?: $out"
[ -z "$out" ] || fail "a free lock: said '$out'"

# Held past the limit: exit 1 naming the holder and the lock.
hold 30
start=$SECONDS
out=$("$wait_for" 1 /no/such/lock "$lock" 2>&1) && fail "a lock held past the limit passed: $out"
echo "$out" | grep -q "python3 (process $holder) still holds $lock" || fail "the holder not named: $out"
[ $((SECONDS - start)) -le 5 ] || fail "a 1 s limit took $((SECONDS - start)) s"
kill "$holder"; wait "$holder" 2>/dev/null; holder=""

# Let go within the limit: one line saying what it waits for, then exit 0.
rm -f "$work/held"
hold 2
out=$("$wait_for" 30 "$lock" 2>&1) || fail "a lock let go within the limit: exit $?: $out"
[ "$(echo "$out" | grep -c "waiting for python3 (process $holder), which holds $lock")" -eq 1 ] ||
  fail "not one line naming the holder: $out"
echo "passed"
