#!/usr/bin/env python3
"""tools/unity_batches.py on small trees: which sources it keeps apart and
which it lets share a batch.

    unity_batches_test.py <tools folder>
"""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = None

# Each case: the files of a tree (paths below the project folder), the
# sources in the order the build lists them, and which of them must share a
# batch (True) or must not (False).
CASES = [
    ("two sources with a helper of one name",
     {"tests/x/a.cpp": "namespace {\nint num(int v) { return v; }\n}\n",
      "tests/x/b.cpp": "namespace {\nint num(int v) { return v + 1; }\n}\n"},
     False),
    ("a helper and a header's function of the same name a neighbour includes",
     {"tests/x/a.cpp": "namespace {\nint w(int v) { return v; }\n}\n",
      "tests/x/b.cpp": '#include "x/fixture.h"\nint g() { return w(1); }\n',
      "tests/x/fixture.h": "#pragma once\ninline int w(int v) { return v; }\n"},
     False),
    ("the same, the includer first",
     {"tests/x/a.cpp": '#include "x/fixture.h"\nint g() { return w(1); }\n',
      "tests/x/b.cpp": "namespace {\nint w(int v) { return v; }\n}\n",
      "tests/x/fixture.h": "#pragma once\ninline int w(int v) { return v; }\n"},
     False),
    ("a helper and a function a header reached through another header declares",
     {"tests/x/a.cpp": '#include "support/outer.h"\n',
      "tests/x/b.cpp": "static bool contains(int a, int b) { return a == b; }\n",
      "tests/support/outer.h": '#pragma once\n#include "core/text.h"\n',
      "src/core/text.h": "#pragma once\nbool contains(int a, int b);\n"},
     False),
    ("a helper type and a header's type of one name",
     {"tests/x/a.cpp": "namespace {\nstruct CliRun {\n    int code;\n};\n}\n",
      "tests/x/b.cpp": '#include "support/run.h"\n',
      "tests/support/run.h": "#pragma once\nstruct CliRun {\n    int code;\n    int out;\n};\n"},
     False),
    ("two headers that define a type of one name differently",
     {"tests/x/a.cpp": '#include "support/capture.h"\n',
      "tests/x/b.cpp": '#include "x/fixture.h"\n',
      "tests/support/capture.h": "#pragma once\nclass Capture {\n    int a;\n};\n",
      "tests/x/fixture.h": "#pragma once\nclass Capture {\n    long b;\n};\n"},
     False),
    ("a using-declaration and a helper of that name",
     {"tests/x/a.cpp": '#include "x/fixture.h"\nusing fix::article;\n',
      "tests/x/b.cpp": "namespace {\nint article(int n) { return n; }\n}\n",
      "tests/x/fixture.h": "#pragma once\nnamespace fix {\ninline int article(int n) { return n; }\n}\n"},
     False),
    ("two includers of one header",
     {"tests/x/a.cpp": '#include "x/fixture.h"\nint f() { return w(1); }\n',
      "tests/x/b.cpp": '#include "x/fixture.h"\nint g() { return w(2); }\n',
      "tests/x/fixture.h": "#pragma once\nstruct Fixture {\n    int n;\n};\ninline int w(int v) { return v; }\n"},
     True),
    ("a constant its own header declares, and another includer of that header",
     {"src/x/a.cpp": '#include "x/limits.h"\nconst int kLimit = 5;\n',
      "src/x/b.cpp": '#include "x/limits.h"\nint f() { return kLimit; }\n',
      "src/x/limits.h": "#pragma once\nextern const int kLimit;\n"},
     True),
    ("a member type defined outside its class, and a helper of the class's name",
     {"src/x/a.cpp": '#include "x/writer_state.h"\n',
      "src/x/b.cpp": "namespace {\nstruct Helper {\n    int n;\n};\n}\n",
      "src/x/writer.h": "#pragma once\nclass Writer {\n    struct State;\n};\n",
      "src/x/writer_state.h": '#pragma once\n#include "x/writer.h"\nstruct Writer::State {\n    int n;\n};\n'},
     True),
    ("a static_assert of two sources",
     {"src/x/a.cpp": 'namespace {\nstatic_assert(sizeof(int) == 4, "int");\n}\n',
      "src/x/b.cpp": 'namespace {\nstatic_assert(sizeof(long) == 8, "long");\n}\n'},
     True),
]


def batches_of(files, sources, size=16):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        listed = os.path.join(root, "list.txt")
        with open(listed, "w", encoding="utf-8") as f:
            f.write("".join(os.path.join(root, s) + "\n" for s in sources))
        out = subprocess.run([sys.executable, TOOL, str(size), "t", root, listed], capture_output=True, text=True,
                             check=True).stdout
        return {os.path.relpath(src, root): group for group, src in (line.split(" ", 1) for line in out.splitlines())}


class UnityBatches(unittest.TestCase):
    def test_cases(self):
        for name, files, together in CASES:
            sources = sorted(f for f in files if f.endswith(".cpp"))
            with self.subTest(name):
                groups = batches_of(files, sources)
                self.assertEqual(sorted(groups), sources)
                self.assertEqual(groups[sources[0]] == groups[sources[1]], together, groups)

    def test_a_full_batch_opens_the_next_and_folders_never_mix(self):
        files = {f"src/solver/f{i}.cpp": "int f%d();\n" % i for i in range(3)}
        files["src/core/g.cpp"] = "int g();\n"
        self.assertEqual(batches_of(files, list(files), size=2),
                         {"src/solver/f0.cpp": "t_src_solver_0", "src/solver/f1.cpp": "t_src_solver_0",
                          "src/solver/f2.cpp": "t_src_solver_1", "src/core/g.cpp": "t_src_core_0"})

if __name__ == "__main__":
    TOOL = os.path.join(sys.argv.pop(1), "unity_batches.py")
    unittest.main()
