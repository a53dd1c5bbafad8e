#!/usr/bin/env python3
"""Checks the layering of src/: no circle of includes between units (a .h/.cpp pair counts as one
unit), no Qt in the core folders, nothing from ui in services. Prints each fault and exits 1
when there is one; exits 0 silently otherwise. Usage: check-layers.py [SRC_DIR]"""
import os
import re
import sys

src = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'src'))
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
qt_include = re.compile(r'^\s*#\s*include\s*<Q', re.M)
core = ('model/', 'music/', 'audio/', 'media/')

units = {}  # unit name (path from src without extension) -> set of included units
faults = []
for folder, _, files in os.walk(src):
    for name in files:
        if not name.endswith(('.h', '.cpp')):
            continue
        path = os.path.join(folder, name)
        rel = os.path.relpath(path, src)
        unit = os.path.splitext(rel)[0]
        text = open(path, encoding='utf-8', errors='replace').read()
        deps = units.setdefault(unit, set())
        for target in include.findall(text):
            if os.path.exists(os.path.join(src, target)):
                dep = os.path.splitext(target)[0]
            elif os.path.exists(os.path.join(folder, target)):
                dep = os.path.splitext(os.path.relpath(os.path.join(folder, target), src))[0]
            else:
                continue
            if dep != unit:
                deps.add(dep)
        if rel.startswith(core) and qt_include.search(text):
            faults.append(f'{rel}: Qt is used in a core folder')
        if rel.startswith('services/') and any(t.startswith('ui/') for t in include.findall(text)):
            faults.append(f'{rel}: services include the user interface')

# Strongly connected components (Tarjan, iterative) of the include graph.
index, low, on_stack, stack, result = {}, {}, set(), [], []
counter = 0
for root in sorted(units):
    if root in index:
        continue
    work = [(root, iter(sorted(units.get(root, ()))))]
    index[root] = low[root] = counter
    counter += 1
    stack.append(root)
    on_stack.add(root)
    while work:
        node, children = work[-1]
        advanced = False
        for child in children:
            if child not in units:
                continue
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
            low[work[-1][0]] = min(low[work[-1][0]], low[node])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                result.append(sorted(component))
for component in result:
    faults.append('include circle: ' + ' <-> '.join(component))

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
