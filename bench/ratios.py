#!/usr/bin/env python3
"""Runs a benchmark program and prints each benchmark's time as a ratio to the
baseline its label names ("vs BM_name"), both measured in the same run."""
import json
import subprocess
import sys

if len(sys.argv) < 2:
    sys.exit("usage: ratios.py BENCHMARK_PROGRAM [benchmark flags...]")
out = subprocess.run([sys.argv[1], "--benchmark_format=json", *sys.argv[2:]],
                     check=True, capture_output=True, text=True).stdout
runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
time = {b["name"]: b["real_time"] for b in runs}
unit = {b["name"]: b["time_unit"] for b in runs}
for b in runs:
    label = b.get("label", "")
    if not label.startswith("vs "):
        continue
    base = label[3:]
    if base in time:
        print(f"{b['name']:40s} {time[b['name']]:12.1f} {unit[b['name']]}  "
              f"{time[b['name']] / time[base]:7.2f}x {base} ({time[base]:.1f} {unit[base]})")
