#!/usr/bin/env python3
"""Prints the folders of the tree and the includes between them as a Graphviz graph.

    python3 scripts/import-graph.py | dot -Tpng -o docs/import-graph.png

An arrow A -> B (with the number of includes) means files of A include files of B;
an arrow that closes a circle is drawn red.
"""
import collections
import os
import re
import subprocess
import sys

root = sys.argv[1] if len(sys.argv) > 1 else "."
include = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def folder(path):
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    if parts[0] == "platform":
        return "platform (seams)"
    return parts[0]


files = subprocess.run(["git", "-C", root, "ls-files", "*.h", "*.cpp"], capture_output=True, text=True,
                       check=True).stdout.split()
edges = collections.Counter()
for path in files:
    if path.startswith(("tests/", "bench/", "fuzz/")):
        continue
    with open(os.path.join(root, path), errors="ignore") as source:
        for line in source:
            match = include.match(line)
            if match and "/" in match.group(1):
                a, b = folder(path), folder(match.group(1))
                if a != b:
                    edges[(a, b)] += 1

reach = collections.defaultdict(set)
for a, b in edges:
    reach[a].add(b)


def reaches(start, goal):
    seen, todo = set(), [start]
    while todo:
        node = todo.pop()
        if node == goal:
            return True
        if node not in seen:
            seen.add(node)
            todo.extend(reach[node])
    return False


print("digraph imports {")
print('  rankdir=TB; node [shape=box, fontname="Helvetica"]; edge [fontname="Helvetica", fontsize=10];')
for (a, b), count in sorted(edges.items()):
    colour = ', color=red, fontcolor=red' if reaches(b, a) else ""
    print(f'  "{a}" -> "{b}" [label="{count}"{colour}];')
print("}")
