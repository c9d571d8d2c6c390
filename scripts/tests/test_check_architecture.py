#!/usr/bin/env python3
"""Cases of check-architecture.py: each a small source tree (two libraries, a
program, a test folder and a Qt include folder of a few headers) changed in one
way, with the faults the check must report for it."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'check-architecture.py')

TABLE = """| library | folder | holds | links |
| --- | --- | --- | --- |
| `lib_a` | a | base | Qt Core, zlib |
| `lib_b` | b | windows | lib_a, Qt Widgets |
"""

# lib_a: a public header over Qt Core, an internal one over zlib; lib_b: a public
# header over lib_a, windows over Qt Widgets (which carries Qt Gui); a program
# over lib_b; a test that includes what it likes.
BASE = {
    'docs/architecture.md': TABLE,
    'a/CMakeLists.txt': 'add_library(lib_a STATIC A.cpp A.h Interno.h)\n'
                        'target_link_libraries(lib_a PUBLIC Qt6::Core PRIVATE ZLIB::ZLIB)\n',
    'a/A.h': '#include <QString>\n',
    'a/Interno.h': '#include <zlib.h>\n',
    'a/A.cpp': '#include "A.h"\n#include "Interno.h"\n',
    'b/CMakeLists.txt': 'add_library(lib_b STATIC B.cpp B.h)\n'
                        'target_link_libraries(lib_b PUBLIC lib_a PRIVATE Qt6::Widgets)\n',
    'b/B.h': '#include "a/A.h"\n',
    'b/B.cpp': '#include "B.h"\n#include <QWidget>\n#include <QImage>\n',
    'b/tests/tst_b.cpp': '#include "b/B.h"\n#include <QSqlQuery>\n',
    'app/CMakeLists.txt': 'add_executable(prog main.cpp)\ntarget_link_libraries(prog PRIVATE lib_b Qt6::Widgets)\n',
    'app/main.cpp': '#include "b/B.h"\n#include <QApplication>\n',
    'qt/QtCore/QString': '', 'qt/QtCore/qstring.h': '', 'qt/QtGui/QImage': '', 'qt/QtSql/QSqlQuery': '',
    'qt/QtWidgets/QWidget': '', 'qt/QtWidgets/QApplication': '',
}

CASES = [
    ('a sound tree', {}, []),
    ('a library linked and never included',
     {'c/CMakeLists.txt': 'add_library(lib_c STATIC C.cpp C.h)\ntarget_link_libraries(lib_c PRIVATE Qt6::Core)\n',
      'c/C.h': '', 'c/C.cpp': '#include "C.h"\n#include <QString>\n',
      'docs/architecture.md': TABLE.replace('lib_a, Qt Widgets', 'lib_a, lib_c, Qt Widgets') +
      '| `lib_c` | c | more | Qt Core |\n',
      'b/CMakeLists.txt': 'add_library(lib_b STATIC B.cpp B.h)\n'
                          'target_link_libraries(lib_b PUBLIC lib_a PRIVATE lib_c Qt6::Widgets)\n'},
     ['lib_b: links lib_c, none of whose headers its files include']),
    ('a Qt module linked and never included',
     {'a/CMakeLists.txt': 'add_library(lib_a STATIC A.cpp A.h Interno.h)\n'
                          'target_link_libraries(lib_a PUBLIC Qt6::Core PRIVATE Qt6::Sql ZLIB::ZLIB)\n',
      'docs/architecture.md': TABLE.replace('Qt Core, zlib', 'Qt Core, Qt Sql, zlib')},
     ['lib_a: links Qt Sql, none of whose headers its files include']),
    ('a Qt module included and not linked',
     {'a/A.cpp': '#include "A.h"\n#include "Interno.h"\n#include <QImage>\n'},
     ['a/A.cpp (lib_a): includes <QImage> of Qt Gui, which lib_a does not link']),
    ('a Qt module reached only through a linked library',
     {'app/CMakeLists.txt': 'add_executable(prog main.cpp)\ntarget_link_libraries(prog PRIVATE lib_b)\n'},
     ['app/main.cpp (prog): includes <QApplication> of Qt Widgets, which prog does not link']),
    ('a library its public header exposes, linked PRIVATE',
     {'b/CMakeLists.txt': 'add_library(lib_b STATIC B.cpp B.h)\n'
                          'target_link_libraries(lib_b PRIVATE lib_a Qt6::Widgets)\n'},
     ['lib_b: links lib_a PRIVATE, but its public headers include its headers']),
    ('a Qt module only its sources include, linked PUBLIC',
     {'b/CMakeLists.txt': 'add_library(lib_b STATIC B.cpp B.h)\n'
                          'target_link_libraries(lib_b PUBLIC lib_a Qt6::Widgets)\n'},
     ['lib_b: links Qt Widgets PUBLIC, but none of its public headers includes one of it']),
    ('a header of a library not linked',
     {'app/main.cpp': '#include "b/B.h"\n#include "a/A.h"\n#include <QApplication>\n',
      'app/CMakeLists.txt': 'add_executable(prog main.cpp)\ntarget_link_libraries(prog PRIVATE lib_a Qt6::Widgets)\n'},
     ['app/main.cpp (prog): includes b/B.h of lib_b, which prog does not link']),
    ('a link the row does not name',
     {'docs/architecture.md': TABLE.replace('lib_a, Qt Widgets', 'lib_a')},
     ['lib_b: links Qt Widgets (outside), which its row does not name']),
]


def run(files):
    with tempfile.TemporaryDirectory() as top:
        for path, text in files.items():
            full = os.path.join(top, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
        r = subprocess.run([sys.executable, SCRIPT, top, '--qt', os.path.join(top, 'qt')], capture_output=True,
                           text=True, check=False)
        lines = r.stdout.splitlines()
        return r.returncode, lines[:-1] if lines else []


def main():
    failed = 0
    for name, change, expected in CASES:
        code, faults = run({**BASE, **change})
        if sorted(faults) != sorted(expected) or code != (1 if expected else 0):
            failed += 1
            print(f'FAIL {name}:\n  expected {expected}\n  got      {faults} (exit {code})')
        else:
            print(f'ok   {name}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
