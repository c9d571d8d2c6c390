#!/usr/bin/env python3
"""Holds docs/architecture.md's library table to the build.

Fails when a library of the build has no row (or a row names no library), when a
row's links differ from the library's target_link_libraries (project libraries
and outside dependencies alike), or when a file of a library or program includes
a header of a library outside what it links (directly or through its links).
Test folders are free to include anything; no library includes a test file.

For every library and program outside the test folders it also fails on a link
nothing uses (a linked library or outside package none of whose headers the
target's own files include), on a header of an outside package (a Qt module,
OpenSSL, ...) that the target includes but does not link itself (a Qt module
also counts as linked through a Qt module the target links that depends on it),
and on a library's link whose keyword is not the one its headers call for:
PUBLIC when one of the library's public headers (those another target's files
include, and the library's headers they include) includes a header of the
other, PRIVATE otherwise.

Usage: check-architecture.py <source top> [--qt <Qt include folder>]
The Qt include folder holds a folder per module (QtCore, QtWidgets, ...); without
it no header counts as a Qt module's."""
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
# The Qt modules by their include folder, in the order of their dependencies,
# each with the modules it carries (its headers include theirs).
QT_MODULES = {
    'QtCore': ('Qt Core', []), 'QtSql': ('Qt Sql', ['Qt Core']), 'QtNetwork': ('Qt Network', ['Qt Core']),
    'QtConcurrent': ('Qt Concurrent', ['Qt Core']), 'QtTest': ('Qt Test', ['Qt Core']),
    'QtGui': ('Qt Gui', ['Qt Core']), 'QtWidgets': ('Qt Widgets', ['Qt Gui', 'Qt Core']),
    'QtPrintSupport': ('Qt PrintSupport', ['Qt Widgets', 'Qt Gui', 'Qt Core']),
    'QtCharts': ('Qt Charts', ['Qt Widgets', 'Qt Gui', 'Qt Core']),
}
# The other outside packages by the headers they install.
OUTSIDE_HEADERS = [
    (re.compile(r'^openssl/'), 'OpenSSL'), (re.compile(r'^(ibase\.h|firebird/)'), 'fbclient'),
    (re.compile(r'^xlsxwriter(\.h|/)'), 'libxlsxwriter'), (re.compile(r'^zip\.h$'), 'libzip'),
    (re.compile(r'^paradox\.h$'), 'pxlib'), (re.compile(r'^zlib\.h$'), 'zlib'), (re.compile(r'^zint\.h$'), 'libzint'),
]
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
    """Targets: name -> (folder, files, is_library); links: name -> {link: keyword}."""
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
            keyword = 'PUBLIC'  # CMake's plain signature
            for a in args[1:]:
                if a in KEYWORDS:
                    keyword = a
                else:
                    links.setdefault(args[0], {})[a] = keyword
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


def read_qt(folder):
    """Header name -> Qt module (as the table names it)."""
    headers = {}
    if not folder:
        return headers
    for module in QT_MODULES:  # dependency order: a header of two modules is the lower one's
        path = os.path.join(folder, module)
        if not os.path.isdir(path):
            continue
        name = QT_MODULES[module][0]
        headers.setdefault(module, name)
        for h in os.listdir(path):
            headers.setdefault(h, name)
            headers.setdefault(module + '/' + h, name)
    return headers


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
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)


def outside_of(header, qt):
    """The outside package a header <...> belongs to, or None."""
    if header in qt:
        return qt[header]
    for pattern, name in OUTSIDE_HEADERS:
        if pattern.search(header):
            return name
    return None


def carried(name):
    """The outside packages a link of `name` brings with it: itself and, for a Qt module, what it carries."""
    for _, (module, below) in QT_MODULES.items():
        if module == name:
            return {name, *below}
    return {name}


def main():
    args = sys.argv[1:]
    qt_folder = None
    if '--qt' in args:
        i = args.index('--qt')
        qt_folder = args[i + 1]
        del args[i:i + 2]
    top = args[0] if args else '.'
    targets, links = read_build(top)
    rows = read_table(top)
    qt = read_qt(qt_folder)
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
        built = links.get(name, {})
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
            graph[name] = {l for l in links.get(name, {}) if l in targets}

    # Every file's includes: the project files (resolved) and the outside headers <...>.
    includes = {}
    for name, (_, paths, _) in targets.items():
        for p in paths:
            full = os.path.join(top, p)
            if p in includes or not os.path.exists(full):
                continue
            with open(full, encoding='utf-8') as f:
                text = f.read()
            project = []
            for inc in INCLUDE.findall(text):
                target = inc if '/' in inc else (os.path.dirname(p) + '/' + inc).lstrip('/')
                if os.path.exists(os.path.join(top, target)):
                    project.append(target)  # else generated in the build folder, or a moc file
            includes[p] = (project, SYSTEM_INCLUDE.findall(text))

    # Test files are built by a function of their own: every one of them counts.
    for folder, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if not d.startswith('.') and d != 'build' and not d.startswith('build')]
        rel = os.path.relpath(folder, top).replace(os.sep, '/')
        if rel == '.' or not is_test_path(rel):
            continue
        for fname in files:
            p = rel + '/' + fname
            if p in includes or not re.search(r'\.(cpp|h)$', fname):
                continue
            with open(os.path.join(folder, fname), encoding='utf-8') as f:
                text = f.read()
            project = [inc if '/' in inc else rel + '/' + inc for inc in INCLUDE.findall(text)]
            includes[p] = ([t for t in project if os.path.exists(os.path.join(top, t))], [])

    # A library's public headers: those a file of another target includes, and
    # the library's headers they include.
    public = set()
    todo = [t for p, (project, _) in includes.items() for t in project if owner.get(t) not in (None, owner.get(p))]
    while todo:
        h = todo.pop()
        if h in public or not h.endswith('.h'):
            continue
        public.add(h)
        todo.extend(t for t in includes.get(h, ([], []))[0] if owner.get(t) == owner.get(h))

    for name, (folder, paths, is_lib) in sorted(targets.items()):
        if is_test_path(folder):
            continue
        allowed = closure(name, graph)
        linked = set()
        for l in links.get(name, {}):
            if l not in targets:
                linked |= carried(OUTSIDE.get(l, l))
        used = set()     # project libraries and outside packages the files include
        exposed = set()  # the same, included by the library's public headers
        missing = set()  # outside packages included and not linked (told once)
        for p in sorted(paths):
            if p not in includes:
                continue
            project, system = includes[p]
            for target in project:
                if is_test_path(target):
                    faults.append(f'{p}: includes the test file {target}')
                    continue
                o = owner.get(target)
                if o is None:
                    faults.append(f'{p}: includes {target}, which no target lists')
                    continue
                if o not in allowed:
                    faults.append(f'{p} ({name}): includes {target} of {o}, which {name} does not link')
                used.add(o)
                if p in public:
                    exposed.add(o)
            for inc in system:
                o = outside_of(inc, qt)
                if o is None:
                    continue
                used.add(o)
                if p in public:
                    exposed.add(o)
                if o not in linked and o not in missing:
                    missing.add(o)
                    faults.append(f'{p} ({name}): includes <{inc}> of {o}, which {name} does not link')
        for l, keyword in sorted(links.get(name, {}).items()):
            dependency = l if l in targets else OUTSIDE.get(l, l)
            if dependency not in used:
                faults.append(f'{name}: links {dependency}, none of whose headers its files include')
            elif is_lib and keyword == 'PUBLIC' and dependency not in exposed:
                faults.append(f'{name}: links {dependency} PUBLIC, but none of its public headers includes one of it')
            elif is_lib and keyword != 'PUBLIC' and dependency in exposed:
                faults.append(f'{name}: links {dependency} {keyword}, but its public headers include its headers')
    for f in faults:
        print(f)
    print(f'{len(libraries)} libraries, {len(faults)} faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
