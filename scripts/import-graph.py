#!/usr/bin/env python3
"""The folders of the tree and the includes between them, as a Graphviz graph.

    python3 scripts/import-graph.py            # prints the graph
    python3 scripts/import-graph.py --write    # docs/import-graph.dot and, with Graphviz, its .png
    python3 scripts/import-graph.py --check    # fails when docs/import-graph.dot is not the code's graph

An arrow A -> B (with the number of includes) means files of A include files of B;
an arrow that closes a circle is drawn red.
"""
import argparse
import collections
import difflib
import os
import re
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DOT = os.path.join(ROOT, "docs", "import-graph.dot")
PNG = os.path.join(ROOT, "docs", "import-graph.png")
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def folder(path):
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    if parts[0] == "platform":
        return "platform (seams)"
    return parts[0]


def include_counts():
    # A file in the middle of a merge is listed once per side: count it once.
    files = sorted(set(subprocess.run(["git", "-C", ROOT, "ls-files", "*.h", "*.cpp"], capture_output=True,
                                      text=True, check=True).stdout.split()))
    edges = collections.Counter()
    for path in files:
        if path.startswith(("tests/", "bench/", "fuzz/")):
            continue
        with open(os.path.join(ROOT, path), errors="ignore") as source:
            for line in source:
                match = INCLUDE.match(line)
                if match and "/" in match.group(1):
                    a, b = folder(path), folder(match.group(1))
                    if a != b:
                        edges[(a, b)] += 1
    return edges


def graph(edges):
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

    lines = ["digraph imports {",
             '  rankdir=TB; node [shape=box, fontname="Helvetica"]; edge [fontname="Helvetica", fontsize=10];']
    for (a, b), count in sorted(edges.items()):
        colour = ", color=red, fontcolor=red" if reaches(b, a) else ""
        lines.append(f'  "{a}" -> "{b}" [label="{count}"{colour}];')
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    action = parser.add_mutually_exclusive_group()
    action.add_argument("--write", action="store_true", help="write docs/import-graph.dot and its picture")
    action.add_argument("--check", action="store_true", help="compare docs/import-graph.dot with the code")
    args = parser.parse_args()
    text = graph(include_counts())
    if args.check:
        with open(DOT) as stored:
            old = stored.read()
        if old != text:
            sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), text.splitlines(True),
                                                       "docs/import-graph.dot", "the code"))
            print("import graph: docs/import-graph.dot is stale; run: python3 scripts/import-graph.py --write")
            return 1
        print("import graph: docs/import-graph.dot is the code's")
        return 0
    if args.write:
        with open(DOT, "w") as out:
            out.write(text)
        subprocess.run(["dot", "-Tpng", "-o", PNG, DOT], check=True)
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
