#!/usr/bin/env python3
"""The rooms of adapter/src include each other one way only: a cycle between
two folders (a room that includes another that includes it back, however
far round) is a fault in the house. Prints the cycle found and exits 1."""
import os
import re
import sys

src = sys.argv[1]
include = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)
edges = {}
for folder, _, files in os.walk(src):
    rel = os.path.relpath(folder, src)
    room = "top" if rel == "." else rel.split(os.sep)[0]
    for name in files:
        if not name.endswith((".h", ".cpp", ".c")):
            continue
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            for other in include.findall(f.read()):
                if other != room and os.path.isdir(os.path.join(src, other)):
                    edges.setdefault(room, set()).add(other)

state = {}  # room -> 1 on the path, 2 done


def visit(room, path):
    state[room] = 1
    for other in sorted(edges.get(room, ())):
        if state.get(other) == 1:
            cycle = path[path.index(other):] + [other]
            sys.exit("a cycle between the rooms of adapter/src: " + " -> ".join(cycle))
        if other not in state:
            visit(other, path + [other])
    state[room] = 2


for room in sorted(edges):
    if room not in state:
        visit(room, [room])
print("%d rooms, %d includes between them, no cycle" % (len(edges), sum(len(v) for v in edges.values())))
