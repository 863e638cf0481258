#!/usr/bin/env python3
"""The architecture check fails on each kind of forbidden edit: an include the table
does not allow, an include that does not resolve to exactly one file, and a member
function defined outside its class's folder. Each edit is made in a copy of the sources."""
import os
import shutil
import subprocess
import sys
import tempfile

source_root = os.path.abspath(sys.argv[1])
folders = ['voxmira', 'speechcore', 'converter', 'vxscore', 'qrillo', 'teacherconsole']


def copy_tree(target):
    for folder in folders:
        shutil.copytree(os.path.join(source_root, folder), os.path.join(target, folder),
                        ignore=lambda d, names: [n for n in names if not os.path.isdir(os.path.join(d, n))
                                                 and not n.endswith(('.h', '.cpp'))])
    os.makedirs(os.path.join(target, 'scripts'))
    for name in ('check-include-graph.py', 'architecture.txt'):
        shutil.copy(os.path.join(source_root, 'scripts', name), os.path.join(target, 'scripts'))


def append(path, text):
    with open(path, 'a', encoding='utf-8') as f:
        f.write(text)


def check(target):
    run = subprocess.run([sys.executable, os.path.join(target, 'scripts', 'check-include-graph.py')],
                         capture_output=True, text=True)
    return run.returncode, run.stdout


edits = [
    ('forbidden edge', lambda t: append(os.path.join(t, 'voxmira/run/resultchannel.cpp'),
                                        '#include "shell/mainwindow.h"\n'),
     'voxmira/run may not include voxmira/shell'),
    ('ambiguous include', lambda t: shutil.copy(os.path.join(t, 'voxmira/media/speech/speechvoice.h'),
                                                os.path.join(t, 'voxmira/player/speechvoice.h')),
     '"speechvoice.h" resolves to several files'),
    ('unresolved include', lambda t: append(os.path.join(t, 'voxmira/scoring/scorelog.cpp'),
                                            '#include "nosuchheader.h"\n'),
     '"nosuchheader.h" resolves to no file'),
    ('member outside its folder', lambda t: append(os.path.join(t, 'voxmira/run/resultchannel.cpp'),
                                                   '\nvoid Tfrmmainai::somewhereElse() {}\n'),
     'Tfrmmainai:: defined outside voxmira/shell'),
]

failures = []
with tempfile.TemporaryDirectory() as scratch:
    clean = os.path.join(scratch, 'clean')
    copy_tree(clean)
    status, output = check(clean)
    if status != 0:
        failures.append('the unchanged sources fail:\n' + output)
    for name, edit, expected in edits:
        target = os.path.join(scratch, name.replace(' ', '-'))
        copy_tree(target)
        edit(target)
        status, output = check(target)
        if status != 1 or expected not in output:
            failures.append(f'{name}: status {status}, expected "{expected}" in:\n{output}')
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
