#!/usr/bin/env python3
"""Checks that the folders of the program include each other without a cycle.

Every #include "..." of a source file is resolved to the file it names (relative to
the including file, to voxmira/, or by name in the folder that holds it) and becomes
an edge from the including file's folder to that file's folder. A folder is a
subsystem of voxmira/ (media with its decoding, audio and speech parts), or one of
the programs beside it. Prints the graph and any cycle; exits 1 when there is one.
"""
import os
import re
import sys

root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
programs = ['qrillo', 'speechcore', 'converter', 'vxscore', 'teacherconsole']
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    parts = os.path.relpath(path, root).split(os.sep)
    return '/'.join(parts[:2]) if parts[0] == 'voxmira' else parts[0]


sources = []
for top in ['voxmira'] + programs:
    for dirpath, _, names in os.walk(os.path.join(root, top)):
        sources += [os.path.join(dirpath, n) for n in names if n.endswith(('.h', '.cpp'))]
by_name = {}
for path in sources:
    by_name.setdefault(os.path.basename(path), []).append(path)


def resolve(source, name):
    for base in (os.path.dirname(source), os.path.join(root, 'voxmira')):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    found = by_name.get(os.path.basename(name), [])
    return found[0] if len(found) == 1 else None


edges = {}
for source in sources:
    here = folder_of(source)
    with open(source, encoding='utf-8') as f:
        for name in include.findall(f.read()):
            target = resolve(source, name)
            if target and folder_of(target) != here:
                edges.setdefault(here, set()).add(folder_of(target))

for folder in sorted(edges):
    print(f'{folder} -> {", ".join(sorted(edges[folder]))}')

cycles, state, stack = [], {}, []


def visit(node):
    state[node] = 'open'
    stack.append(node)
    for nxt in sorted(edges.get(node, ())):
        if state.get(nxt) == 'open':
            cycles.append(stack[stack.index(nxt):] + [nxt])
        elif nxt not in state:
            visit(nxt)
    stack.pop()
    state[node] = 'done'


for node in sorted(edges):
    if node not in state:
        visit(node)
for cycle in cycles:
    print('cycle: ' + ' -> '.join(cycle))
sys.exit(1 if cycles else 0)
