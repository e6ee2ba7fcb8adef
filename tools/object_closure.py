#!/usr/bin/env python3
"""Lists the library sources that a few test sources need at link time.

The ThreadSanitizer build (scripts/tsan) instruments everything it compiles,
so it compiles only what its tests link: the sources whose objects the tests'
objects reach through undefined symbols, followed to the end. The symbol
tables come from an ordinary build of the same tree (its objects must be up
to date), read with nm. An object of a unity batch (CMakeFiles/<target>.dir/
Unity/unity_*.cxx.o) stands for every source its batch file includes; the
test sources themselves must be objects of their own.

    object_closure.py BUILD_DIR SOURCE_DIR TEST_SOURCE...

prints one library source a line (paths as they stand below SOURCE_DIR, or
absolute for generated sources), sorted. A symbol that no library object
defines is left to the system libraries, as the linker does.
"""

import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

LIB_DIRS = ("vuzi.dir", "vuzi_base.dir")
STRONG = set("TDBRGSC")  # defined in a section of its own, not weak or common-only
WEAK = set("WVui")


def object_of(build, target, source):
    rel = os.path.relpath(source, build_source_root)
    return os.path.join(build, "CMakeFiles", target, rel + ".o")


def read_symbols(obj):
    out = subprocess.run(["nm", "-P", "--no-sort", obj], capture_output=True, text=True, check=True).stdout
    defined_strong, defined_weak, undefined = set(), set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2:
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            undefined.add(name)
        elif kind == "w" or kind == "v":
            continue  # a weak reference needs no definition
        elif kind in STRONG:
            defined_strong.add(name)
        elif kind in WEAK or kind.islower():
            defined_weak.add(name)
    return obj, defined_strong, defined_weak, undefined


def library_objects(build):
    found = []
    for target in LIB_DIRS:
        top = os.path.join(build, "CMakeFiles", target)
        for root, _, files in os.walk(top):
            for f in files:
                if f.endswith(".o"):
                    found.append(os.path.join(root, f))
    return found


UNITY_INCLUDE = re.compile(r'^#include "(.+)"$', re.M)


def sources_of(build, source_root, obj):
    """The sources an object was compiled from (those its unity batch file
    includes, for a batch), or None for a stale object whose sources are
    gone."""
    for target in LIB_DIRS:
        top = os.path.join(build, "CMakeFiles", target) + os.sep
        if obj.startswith(top):
            rel = obj[len(top):-2]  # drop ".o"
            if rel.startswith("Unity" + os.sep) and rel.endswith(".cxx"):
                batch = os.path.join(top, rel)
                if not os.path.exists(batch):
                    return None
                with open(batch, encoding="utf-8") as f:
                    included = UNITY_INCLUDE.findall(f.read())
                if not included or not all(os.path.exists(p) for p in included):
                    return None
                return [os.path.relpath(p, source_root) if p.startswith(source_root + os.sep) else p
                        for p in included]
            if os.path.exists(os.path.join(source_root, rel)):
                return [rel]
            # Sources below the build tree are generated; CMake names their
            # objects after the path relative to the build folder.
            if os.path.exists(os.path.join(build, rel)):
                return [os.path.join(build, rel)]
            return None
    raise SystemExit(f"object_closure: {obj} is no library object")


def main(argv):
    if len(argv) < 4:
        raise SystemExit(__doc__)
    build, source_root = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    global build_source_root
    build_source_root = source_root
    tests = [object_of(build, "vuzi_tests.dir", os.path.abspath(os.path.join(source_root, s))) for s in argv[3:]]
    for t in tests:
        if not os.path.exists(t):
            raise SystemExit(f"object_closure: no object {t}: build the tests first")
    libs = [o for o in library_objects(build) if sources_of(build, source_root, o) is not None]
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        tables = {obj: (s, w, u) for obj, s, w, u in pool.map(read_symbols, libs + tests)}
    strong_home, weak_home = {}, {}
    for obj in libs:
        s, w, _ = tables[obj]
        for name in s:
            strong_home.setdefault(name, obj)
        for name in w:
            weak_home.setdefault(name, obj)

    reached, todo = set(), list(tests)
    while todo:
        obj = todo.pop()
        if obj in reached:
            continue
        reached.add(obj)
        for name in tables[obj][2]:
            home = strong_home.get(name) or weak_home.get(name)
            if home is None:
                continue  # a system library's symbol
            if home not in reached:
                todo.append(home)
    sources = sorted({s for o in reached if o not in tests for s in sources_of(build, source_root, o)})
    print("\n".join(sources))


if __name__ == "__main__":
    main(sys.argv)
