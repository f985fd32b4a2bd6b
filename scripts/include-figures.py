#!/usr/bin/env python3
"""Include figures of the source tree.

Usage: include-figures.py [ROOT] [--header processor/AmpProcessor.h] [--reach FILE]...

Prints, for the header named (the audio processor's by default):
  - the files of src/, tests/ and bench/ that include it directly, and those that reach it
    through other headers;
  - the number of project headers the header reaches, and as many for each FILE given with
    --reach (a path under src/, tests/ or bench/ of ROOT);
  - the longest chain of project includes starting at any file of src/;
  - every include of src/ that runs up the folder layering below (a folder including a
    folder listed after it).
Exits 1 when an include runs up, else 0.
"""
import os
import re
import sys

# The folders of src/, lowest first: a folder may include itself and those before it.
LAYERS = [
    "constants", "chain", "nam", "tuner", "shaders", "appkit", "gl", "worlds", "cabinet",
    "devices", "processor", "editor", "face", "products", "panels", "rigwindow", "console",
    "exports", "dashboard", "solvane", "mossden", "art", "au", "apps", "devtools",
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".mm", ".inl")


def project_files(root, top):
    base = os.path.join(root, top)
    for folder, _, names in os.walk(base):
        for name in names:
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def includes_of(root, path):
    try:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return []
    found = []
    here = os.path.dirname(path)
    for name in INCLUDE.findall(text):
        for candidate in (os.path.join("src", name), os.path.normpath(os.path.join(here, name))):
            if os.path.isfile(os.path.join(root, candidate)):
                found.append(candidate)
                break
    return found


def folder_of(path):
    parts = path.split(os.sep)
    return parts[1] if len(parts) > 2 and parts[0] == "src" else None


def main():
    args = sys.argv[1:]
    header = "processor/AmpProcessor.h"
    if "--header" in args:
        at = args.index("--header")
        header = args[at + 1]
        del args[at:at + 2]
    reached_by = []
    while "--reach" in args:
        at = args.index("--reach")
        reached_by.append(args[at + 1])
        del args[at:at + 2]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    target = os.path.join("src", header)

    files = [p for top in ("src", "tests", "bench") for p in project_files(root, top)]
    graph = {p: includes_of(root, p) for p in files}

    def reach(path, memo, visiting):
        if path in memo:
            return memo[path]
        visiting.add(path)
        found = False
        for inc in graph.get(path) or includes_of(root, path):
            if inc == target or (inc not in visiting and reach(inc, memo, visiting)):
                found = True
                break
        visiting.discard(path)
        memo[path] = found
        return found

    memo = {}
    direct = [p for p in files if target in graph[p]]
    through = [p for p in files if p not in direct and p != target and reach(p, memo, set())]
    print(f"files including {header} directly: {len(direct)}")
    for top in ("src", "tests", "bench"):
        inside = [p for p in direct if p.startswith(top + os.sep)]
        print(f"  {top}: {len(inside)}")
        by_folder = {}
        for p in inside:
            key = p.split(os.sep)[1] if top == "src" else top
            by_folder[key] = by_folder.get(key, 0) + 1
        if top == "src":
            print("    " + ", ".join(f"{k} {v}" for k, v in sorted(by_folder.items())))
    print(f"files reaching it through other headers: {len(through)}")

    def reached(path):
        seen = set()
        todo = [path]
        while todo:
            for inc in graph.get(todo.pop()) or []:
                if inc not in seen:
                    seen.add(inc)
                    todo.append(inc)
        seen.discard(path)
        return seen

    for path in [target] + reached_by:
        if path not in graph:
            graph[path] = includes_of(root, path)
        print(f"project headers {path} reaches: {len(reached(path))}")

    longest = {}

    def chain(path, visiting):
        if path in longest:
            return longest[path]
        visiting.add(path)
        best = [path]
        for inc in graph.get(path) or includes_of(root, path):
            if inc in visiting:
                continue
            below = chain(inc, visiting)
            if len(below) + 1 > len(best):
                best = [path] + below
        visiting.discard(path)
        longest[path] = best
        return best

    sys.setrecursionlimit(10000)
    deepest = max((chain(p, set()) for p in files if p.startswith("src" + os.sep)), key=len)
    print(f"longest include chain: {len(deepest) - 1} includes")
    print("  " + " -> ".join(p[len("src/"):] if p.startswith("src/") else p for p in deepest))

    rank = {name: i for i, name in enumerate(LAYERS)}
    upward = []
    for p in files:
        mine = folder_of(p)
        if mine is None or mine not in rank:
            continue
        for inc in graph[p]:
            theirs = folder_of(inc)
            if theirs in rank and rank[theirs] > rank[mine]:
                upward.append((p, inc))
    print(f"includes running up the layering: {len(upward)}")
    for p, inc in upward:
        print(f"  {p} -> {inc}")
    return 1 if upward else 0


if __name__ == "__main__":
    sys.exit(main())
