#!/usr/bin/env python3
"""Checks the program's sources against the architecture table, scripts/architecture.txt.

Every #include "..." of a source file in voxmira/ and the programs beside it must
resolve to exactly one file: the file beside the including one when it is there (the
compiler looks there first), else the one source whose path ends in the name. Its
folder must be the including file's own or one the table allows for it. A folder is a
subsystem of voxmira/ or one of the programs beside it.

Every definition of a member function, `Class::name(`, at the start of a line of a
.cpp file must stand in the folder of the header that declares the class.

Prints the graph and every finding; exits 1 when there is one.
"""
import os
import re
import sys

root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
table_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'architecture.txt')
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
class_declaration = re.compile(r'^(?:class|struct)\s+(?:\w+\s+)?(\w+)(?:\s+final)?\s*(?::[^;{]*)?\{', re.M)
member_definition = re.compile(r'^[^\s#/][^;]*?\b(\w+)::~?\w+\s*\(')


def read_table():
    allowed = {}
    with open(table_path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            folder, _, targets = line.partition(':')
            allowed[folder.strip()] = set(targets.split())
    return allowed


allowed = read_table()
tops = sorted({folder.split('/')[0] for folder in allowed})


def folder_of(path):
    parts = os.path.relpath(path, root).split(os.sep)
    return '/'.join(parts[:2]) if parts[0] == 'voxmira' else parts[0]


sources = []
for top in tops:
    for dirpath, _, names in os.walk(os.path.join(root, top)):
        sources += [os.path.join(dirpath, n) for n in names if n.endswith(('.h', '.cpp'))]
sources.sort()


def resolve(source, name):
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
    if os.path.isfile(beside):
        return [beside]
    suffix = os.sep + os.path.normpath(name)
    return [path for path in sources if path.endswith(suffix)]


def rel(path):
    return os.path.relpath(path, root)


findings = []
edges = {}
texts = {}
for source in sources:
    with open(source, encoding='utf-8') as f:
        texts[source] = f.read()
for source in sources:
    here = folder_of(source)
    if here not in allowed:
        findings.append(f'{rel(source)}: folder {here} is not in the table')
        continue
    for name in include.findall(texts[source]):
        found = resolve(source, name)
        if len(found) != 1:
            what = 'no file' if not found else 'several files: ' + ', '.join(rel(p) for p in found)
            findings.append(f'{rel(source)}: #include "{name}" resolves to {what}')
            continue
        there = folder_of(found[0])
        if there == here:
            continue
        edges.setdefault(here, set()).add(there)
        if there not in allowed[here]:
            findings.append(f'{rel(source)}: #include "{name}": {here} may not include {there}')

# The folder of each class declared in a header (the first declaration wins; a name
# declared in two folders is not checked).
class_folder = {}
for source in sources:
    if source.endswith('.h'):
        for name in class_declaration.findall(texts[source]):
            folder = folder_of(source)
            class_folder[name] = folder if class_folder.get(name, folder) == folder else None
for source in sources:
    if not source.endswith('.cpp'):
        continue
    for number, line in enumerate(texts[source].splitlines(), 1):
        match = member_definition.match(line)
        if not match:
            continue
        folder = class_folder.get(match.group(1))
        if folder and folder != folder_of(source):
            findings.append(f'{rel(source)}:{number}: {match.group(1)}:: defined outside {folder}')

# The table itself allows no cycle.
state = {}


def visit(node, path):
    state[node] = 'open'
    for nxt in sorted(allowed.get(node, ())):
        if state.get(nxt) == 'open':
            findings.append('the table has a cycle: ' + ' -> '.join(path[path.index(nxt):] + [nxt]))
        elif nxt not in state:
            visit(nxt, path + [nxt])
    state[node] = 'done'


for node in sorted(allowed):
    if node not in state:
        visit(node, [node])

for folder in sorted(edges):
    print(f'{folder} -> {", ".join(sorted(edges[folder]))}')
for finding in findings:
    print('error: ' + finding)
sys.exit(1 if findings else 0)
