#!/usr/bin/env python3
"""Holds the source tree to the project's table of folders and the folders each one may use.

Usage: check_layout.py SOURCE_DIR BUILT_SOURCES FOLDER=USED,USED... ...

Every FOLDER=USED argument is one row of the table in cmake/Layers.cmake. The check names file and line
of every
- #include that reaches a folder which the including file's folder may not use (includes are resolved as
  the compiler does: next to the including file first, then from the top of the tree),
- C++ file that lies in no folder of the table,
- C++ source file that no target of the build compiles, in a folder that the build compiles from
  (BUILT_SOURCES lists what the targets compile, one absolute path a line),
and exits 1 when there is one.
"""

import os
import re
import sys

CPP_FILES = (".h", ".hpp", ".cpp", ".cc")
SOURCE_FILES = (".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def parse_table(rows):
    """{"pages": ["uibase", "device", "model"], ...} from rows "pages=uibase,device,model"."""
    table = {}
    for row in rows:
        folder, _, uses = row.partition("=")
        table[folder] = [used for used in uses.split(",") if used]
    return table


def owner(relative_path, table):
    """The folder of the table that holds the file, the deepest one when folders nest; None without one."""
    directory = os.path.dirname(relative_path)
    holders = [f for f in table if directory == f or directory.startswith(f + "/")]
    return max(holders, key=len) if holders else None


def cpp_files(root):
    """The C++ files of the tree, relative to it; build trees and hidden folders are no part of it."""
    for directory, subdirectories, files in os.walk(root):
        at_top = directory == root
        subdirectories[:] = sorted(
            d for d in subdirectories
            if not d.startswith(".")
            and not (at_top and (d == "build" or d.startswith("build-")))
            and not os.path.exists(os.path.join(directory, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(CPP_FILES):
                yield os.path.relpath(os.path.join(directory, name), root)


def resolve(root, relative_path, form, spelled):
    """The file an include names, relative to root; None for one from outside the tree."""
    candidates = [os.path.join(root, spelled)]
    if form == '"':
        candidates.insert(0, os.path.join(root, os.path.dirname(relative_path), spelled))
    for candidate in candidates:
        if os.path.isfile(candidate):
            found = os.path.relpath(os.path.normpath(candidate), root)
            return None if found.startswith("..") else found
    return None


def may_use(table, folder):
    return ", ".join(["its own files"] + [used + "/" for used in table[folder]])


def check(root, built_sources, table):
    """The layout errors of the tree at root, one line each."""
    errors = []
    built = {os.path.relpath(path, root) for path in built_sources}
    compiled_folders = {owner(path, table) for path in built}
    for path in cpp_files(root):
        folder = owner(path, table)
        if folder is None:
            errors.append(f"{path}: lies in no folder of the table in cmake/Layers.cmake")
            continue
        if path.endswith(SOURCE_FILES) and folder in compiled_folders and path not in built:
            errors.append(f"{path}: no target compiles it; list it in {folder}/CMakeLists.txt")
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                form, spelled = match.groups()
                target = resolve(root, path, form, spelled)
                if target is None:
                    continue
                reached = owner(target, table)
                if reached != folder and reached not in table[folder]:
                    closing = ">" if form == "<" else '"'
                    errors.append(f"{path}:{number}: #include {form}{spelled}{closing} reaches into "
                                  f"{reached or os.path.dirname(target)}/, which {folder}/ may not use "
                                  f"({folder}/ may use {may_use(table, folder)})")
    return errors


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    root = os.path.abspath(argv[1])
    with open(argv[2], encoding="utf-8") as listing:
        built_sources = [line.strip() for line in listing if line.strip()]
    errors = check(root, built_sources, parse_table(argv[3:]))
    for error in errors:
        print(error)
    if errors:
        print(f"{len(errors)} layout error(s); the table of folders is in cmake/Layers.cmake")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
