#!/usr/bin/env python3
"""Runs a benchmark program and prints each benchmark's time as a ratio to
every baseline its label names ("vs BM_floor BM_peer ..."), all measured in
the same run. With --benchmark_repetitions the medians are compared."""
import json
import subprocess
import sys

if len(sys.argv) < 2:
    sys.exit("usage: ratios.py BENCHMARK_PROGRAM [benchmark flags...]")
out = subprocess.run([sys.argv[1], "--benchmark_format=json", *sys.argv[2:]],
                     check=True, capture_output=True, text=True).stdout
benchmarks = json.loads(out)["benchmarks"]
medians = [b for b in benchmarks if b.get("aggregate_name") == "median"]
runs = medians or [b for b in benchmarks if b.get("run_type", "iteration") == "iteration"]
# One entry per benchmark: a median is named after its benchmark.
time, unit, label, order = {}, {}, {}, []
for b in runs:
    name = b.get("run_name", b["name"])
    if name not in time:
        order.append(name)
    time[name] = b["real_time"]
    unit[name] = b["time_unit"]
    if b.get("label"):
        label[name] = b["label"]
# Labels are on the iterations; a median may carry none.
for b in benchmarks:
    name = b.get("run_name", b["name"])
    if b.get("label") and name not in label:
        label[name] = b["label"]
for name in order:
    words = label.get(name, "").split()
    if not words or words[0] != "vs":
        continue
    ratios = [f"{time[name] / time[base]:7.2f}x {base} ({time[base]:.1f} {unit[base]})"
              for base in words[1:] if base in time]
    if ratios:
        print(f"{name:40s} {time[name]:12.1f} {unit[name]}  " + "   ".join(ratios))
