#!/usr/bin/env python3
"""Finds include circles between the units of a source folder.

A unit is a .h/.cpp pair (or a lone file) named by its path without the extension; unit A
depends on unit B when any file of A includes a header of B with #include "...". Every group
of units that reach each other (a strongly connected component of more than one unit) is a
circle. Exits 1 and prints each circle when there is one.

    python3 scripts/check-include-circles.py [FOLDER ...]    (default: src/ui)
Include paths are taken from src/, as the project writes them.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc")


def units_of(root, folders):
    units = {}
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if not name.endswith(SOURCE_EXTENSIONS):
                    continue
                path = os.path.join(dirpath, name)
                unit = os.path.splitext(os.path.relpath(path, root))[0]
                with open(path, encoding="utf-8", errors="replace") as f:
                    includes = INCLUDE.findall(f.read())
                deps = units.setdefault(unit, set())
                for inc in includes:
                    target = os.path.splitext(inc)[0]
                    if target != unit:
                        deps.add(target)
    # Only dependencies on units of the folders checked count.
    for unit, deps in units.items():
        units[unit] = {d for d in deps if d in units}
    return units


def circles(units):
    """Tarjan's strongly connected components, iteratively."""
    index = {}
    low = {}
    on_stack = set()
    stack = []
    found = []
    counter = 0
    for start in sorted(units):
        if start in index:
            continue
        work = [(start, iter(sorted(units[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(units[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    folders = sys.argv[1:] or ["ui"]
    units = units_of(root, folders)
    found = circles(units)
    for component in found:
        members = set(component)
        print(f"include circle of {len(component)} units:")
        for unit in component:
            inside = sorted(d for d in units[unit] if d in members)
            print(f"  {unit} -> {', '.join(inside)}")
    if found:
        return 1
    print(f"no include circles among {len(units)} units in {', '.join(folders)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
