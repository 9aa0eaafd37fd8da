#!/usr/bin/env python3
"""check-includes.py -- Fails when an #include of the program's sources climbs a floor.

The folders under src/ stand on floors, and a file may include only headers of
its own folder or of a lower floor:

    5  driver
    4  listing, announce, archive
    3  render, areas, config
    2  console, fs, util
    1  platform

Two folders of one floor may not include each other (one direction is fine).
Tests (*_test.cpp, *_test_*.h) and tests/ stand outside the floors.

Usage: check-includes.py [SOURCE_ROOT]   (default: the src/ beside this script)
"""
import os
import re
import sys

FLOORS = {
    "driver": 5,
    "listing": 4, "announce": 4, "archive": 4,
    "render": 3, "areas": 3, "config": 3,
    "console": 2, "fs": 2, "util": 2,
    "platform": 1,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def is_test(name):
    return "_test" in name


def folder_of(src, path):
    parts = os.path.relpath(path, src).split(os.sep)
    return parts[0] if len(parts) > 1 else None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src"))
    if not os.path.isdir(src):
        print("check-includes: no source folder %s" % src, file=sys.stderr)
        return 2
    problems = []
    edges = {}  # (from folder, to folder) -> first "file:line" that makes it
    for root, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")) or is_test(name):
                continue
            path = os.path.join(root, name)
            here_folder = folder_of(src, path)
            if here_folder is None:
                continue  # main.cpp stands above every floor
            if here_folder not in FLOORS:
                problems.append("%s: folder %s has no floor" % (os.path.relpath(path, src), here_folder))
                continue
            with open(path, encoding="latin-1") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = None
                    for candidate in (os.path.join(root, match.group(1)), os.path.join(src, match.group(1))):
                        if os.path.isfile(candidate):
                            target = os.path.normpath(candidate)
                            break
                    if target is None:
                        continue  # a system header
                    there = folder_of(src, target)
                    where = "%s:%d" % (os.path.relpath(path, src), number)
                    if there is None or there not in FLOORS:
                        problems.append("%s: includes %s, which stands on no floor" % (where, match.group(1)))
                        continue
                    if there == here_folder:
                        continue
                    if FLOORS[there] > FLOORS[here_folder]:
                        problems.append("%s: %s (floor %d) includes %s (floor %d)" % (
                            where, here_folder, FLOORS[here_folder], match.group(1), FLOORS[there]))
                    edges.setdefault((here_folder, there), where)
    for (a, b), where in sorted(edges.items()):
        if FLOORS[a] == FLOORS[b] and (b, a) in edges and a < b:
            problems.append("%s and %s include each other (%s; %s)" % (a, b, where, edges[(b, a)]))
    for problem in problems:
        print("check-includes: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
