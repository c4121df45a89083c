#!/usr/bin/env bash
# scripts/build-step around a step that prints ninja's and make's progress
# marks: off a terminal it says how far the step has come every few seconds,
# the step's own output kept in the log; a step that fails shows the end of
# the log, says where the whole of it is and exits 1.
#   build_step_test.sh SCRIPTS_DIR
set -uo pipefail
step=$1/build-step
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$(BUILD_STEP_EVERY=1 "$step" "building it" "$work/ok.log" \
        bash -c 'for i in 1 2 3; do echo "[$i/3] Building part$i.o"; sleep 1.2; done' 2>&1) ||
  fail "a step that passed: exit $?: $out"
echo "$out" | grep -q "^building it (output in $work/ok.log)$" || fail "no first line: $out"
echo "$out" | grep -qE "^  building it \[[12]/3\]$" || fail "no progress while it ran: $out"
echo "$out" | grep -q "Building part" && fail "the step's own output on the terminal: $out"
grep -q "Building part3.o" "$work/ok.log" || fail "the step's output not in the log"

out=$(BUILD_STEP_EVERY=1 "$step" "making it" "$work/make.log" \
        bash -c 'echo "[ 40%] Building a.o"; sleep 1.5; echo "error: a.c:1: no"; exit 2' 2>&1) &&
  fail "a step that failed passed: $out"
echo "$out" | grep -q "^  making it \[40%\]$" || fail "make's progress not shown: $out"
echo "$out" | grep -q "^error: a.c:1: no$" || fail "the end of the log not shown: $out"
echo "$out" | grep -q "failed while making it; the whole output is in $work/make.log" || fail "no log path: $out"
echo "passed"
