#!/usr/bin/env python3
"""Holds docs/architecture.md's library table to the build.

Fails when a library of the build has no row (or a row names no library), when a
row's links differ from the library's target_link_libraries (project libraries
and outside dependencies alike), or when a file of a library or program includes
a header of a library outside what it links (directly or through its links).
Test folders are free to include anything; no library includes a test file.

Usage: check-architecture.py <source top>"""
import os
import re
import sys

# Outside dependencies as the table names them.
OUTSIDE = {
    'Qt6::Core': 'Qt Core', 'Qt6::Gui': 'Qt Gui', 'Qt6::Widgets': 'Qt Widgets', 'Qt6::Sql': 'Qt Sql',
    'Qt6::Network': 'Qt Network', 'Qt6::Concurrent': 'Qt Concurrent', 'Qt6::PrintSupport': 'Qt PrintSupport',
    'Qt6::Charts': 'Qt Charts', 'Qt6::Test': 'Qt Test',
    'OpenSSL::Crypto': 'OpenSSL', '${FBCLIENT_LIB}': 'fbclient', 'PkgConfig::XLSXWRITER': 'libxlsxwriter',
    'PkgConfig::LIBZIP': 'libzip', 'PkgConfig::PXLIB': 'pxlib', 'ZLIB::ZLIB': 'zlib', '${ZINT_LIB}': 'libzint',
}
KEYWORDS = {'PUBLIC', 'PRIVATE', 'INTERFACE'}
TEST_DIRS = ('tests', 'testsupport')


def is_test_path(path):
    return any(part in TEST_DIRS for part in path.split('/')) or path.split('/')[0] == 'bench'


def commands(text, name):
    """Arguments of every call of a CMake command in a file's text (comments removed)."""
    text = re.sub(r'#[^\n]*', '', text)
    for m in re.finditer(r'\b' + name + r'\s*\(([^)]*)\)', text, re.S):
        yield m.group(1).split()


def read_build(top):
    """Libraries and executables: name -> (folder, files, links, is_library)."""
    targets = {}
    links = {}
    for folder, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if not d.startswith('.') and d != 'build' and not d.startswith('build')]
        if 'CMakeLists.txt' not in files:
            continue
        rel = os.path.relpath(folder, top).replace(os.sep, '/')
        rel = '' if rel == '.' else rel
        with open(os.path.join(folder, 'CMakeLists.txt'), encoding='utf-8') as f:
            text = f.read()
        for kind in ('add_library', 'add_executable'):
            for args in commands(text, kind):
                name, rest = args[0], args[1:]
                sources = [a for a in rest if re.search(r'\.(cpp|h|inc)$', a)]
                paths = {(rel + '/' + s if rel else s) for s in sources}
                targets[name] = (rel, paths, kind == 'add_library')
        for args in commands(text, 'target_link_libraries'):
            links.setdefault(args[0], set()).update(a for a in args[1:] if a not in KEYWORDS)
    return targets, links


def read_table(top):
    rows = {}
    with open(os.path.join(top, 'docs', 'architecture.md'), encoding='utf-8') as f:
        for line in f:
            m = re.match(r'^\| `(\w+)` \| ([^|]*) \|[^|]*\| ([^|]*) \|\s*$', line)
            if not m:
                continue
            names = {n.strip() for n in re.split(r'[,;]', m.group(3)) if n.strip()}
            rows[m.group(1)] = (m.group(2).strip().rstrip('/'), names)
    return rows


def closure(lib, graph):
    seen, todo = set(), [lib]
    while todo:
        n = todo.pop()
        if n in seen:
            continue
        seen.add(n)
        todo.extend(graph.get(n, ()))
    return seen


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else '.'
    targets, links = read_build(top)
    rows = read_table(top)
    faults = []

    libraries = {n for n, (folder, _, is_lib) in targets.items() if is_lib and not is_test_path(folder)}
    for name in sorted(libraries - rows.keys()):
        faults.append(f'{name}: a library of the build without a row in docs/architecture.md')
    for name in sorted(rows.keys() - libraries):
        faults.append(f'{name}: a row of docs/architecture.md for no library of the build')

    graph = {}
    for name in sorted(libraries & rows.keys()):
        folder, named = rows[name]
        if folder != targets[name][0]:
            faults.append(f'{name}: its row says folder {folder}, the build has {targets[name][0]}')
        built = links.get(name, set())
        project = {l for l in built if l in targets}
        outside = {OUTSIDE.get(l, l) for l in built if l not in targets}
        graph[name] = project
        for l in sorted(project - named):
            faults.append(f'{name}: links {l}, which its row does not name')
        for l in sorted(outside - named):
            faults.append(f'{name}: links {l} (outside), which its row does not name')
        for l in sorted(named - project - outside):
            faults.append(f'{name}: its row names {l}, which the build does not link')

    # Which target owns each source file.
    owner = {}
    for name, (_, paths, _) in targets.items():
        for p in paths:
            owner.setdefault(p, name)
    for name in targets:
        if name not in graph:
            graph[name] = {l for l in links.get(name, ()) if l in targets}

    for name, (folder, paths, _) in sorted(targets.items()):
        if is_test_path(folder):
            continue
        allowed = closure(name, graph)
        for p in sorted(paths):
            full = os.path.join(top, p)
            if not os.path.exists(full):
                continue
            with open(full, encoding='utf-8') as f:
                text = f.read()
            for inc in INCLUDE.findall(text):
                target = inc if '/' in inc else (os.path.dirname(p) + '/' + inc).lstrip('/')
                if not os.path.exists(os.path.join(top, target)):
                    continue  # generated in the build folder, or a moc file
                if is_test_path(target):
                    faults.append(f'{p}: includes the test file {target}')
                    continue
                o = owner.get(target)
                if o is None:
                    faults.append(f'{p}: includes {target}, which no target lists')
                elif o not in allowed:
                    faults.append(f'{p} ({name}): includes {target} of {o}, which {name} does not link')
    for f in faults:
        print(f)
    print(f'{len(libraries)} libraries, {len(faults)} faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
