#!/usr/bin/env python3
"""Keeps the layers of src/ in order: a file includes headers of its own layer
or of lower ones only.

Usage:
    include_layers.py <src folder> [<generated folder>]
    include_layers.py --self-test

A header's layer is the layer of the folder it sits in: the first folder of its
path below src/, or below the build tree's generated/ folder for a header made
at build time (so a generated header goes under generated/<folder>/). Every
include that reaches a higher layer is printed as
    file:line → header (layer of the file → layer of the header)
and the check exits with 1. A file or a project header whose folder has no
layer counts as an offence too, so a new folder is placed here when it is made.
"""
import os
import re
import sys
import tempfile

# Lowest first. A lower layer that must call a higher one at run time offers a
# hook that the higher one registers at start-up; it never includes it.
LAYERS = [
    ("ground", ["platform", "core"]),
    ("files", ["workbook"]),
    # session/ holds the running session's state: its logs, its replay
    # bundle and manifest, the input trace and the edit-log doors.
    ("state", ["config", "session"]),
    ("domain", ["masters", "solver", "load", "edit", "orders", "shipment", "masterdata", "shipfiles", "drawing"]),
    # replay/ holds the replay engine, the edit capture and the reading of
    # bundles after the fact (recovery/).
    ("runs and reports", ["runs", "audits", "selftest", "replay"]),
    ("command line", ["cli", "main.cpp"]),
]
LAYER_OF = {folder: (number, name) for number, (name, folders) in enumerate(LAYERS, 1) for folder in folders}

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def layer_text(layer):
    return f"layer {layer[0]} {layer[1]}"


def first_folder(relative_path):
    return relative_path.replace(os.sep, "/").split("/", 1)[0]


def include_lines(path):
    """(line number, delimiter, header) of each include outside block comments."""
    found = []
    in_comment = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            if in_comment:
                end = line.find("*/")
                if end < 0:
                    continue
                line = line[end + 2:]
                in_comment = False
            match = INCLUDE.match(line)
            if match:
                found.append((number, match.group(1), match.group(2)))
                continue
            code = line.split("//", 1)[0]
            start = code.rfind("/*")
            if start >= 0 and code.find("*/", start) < 0:
                in_comment = True
    return found


def place_header(including_file, delimiter, header, src, generated):
    """The folder that declares a header, None for a system header, or "" when
    a project header cannot be placed."""
    if delimiter == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(including_file), header))
        if os.path.isfile(beside) and beside.startswith(src + os.sep):
            return first_folder(os.path.relpath(beside, src))
    for root in (src, generated):
        if root and os.path.isfile(os.path.join(root, header)):
            return first_folder(os.path.normpath(header))
    folder = first_folder(os.path.normpath(header))
    if folder in LAYER_OF:
        return folder
    return "" if delimiter == '"' else None


def offences(src, generated=None):
    """Every include of src/ that reaches a higher layer, as printable lines."""
    src = os.path.abspath(src)
    generated = os.path.abspath(generated) if generated else None
    found = []
    for folder, subfolders, files in os.walk(src):
        subfolders.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            shown = os.path.relpath(path, os.path.dirname(src)).replace(os.sep, "/")
            own_folder = first_folder(os.path.relpath(path, src))
            own = LAYER_OF.get(own_folder)
            if own is None:
                found.append(f"{shown}: folder '{own_folder}' has no layer (add it to LAYERS in {__file__})")
                continue
            for number, delimiter, header in include_lines(path):
                header_folder = place_header(path, delimiter, header, src, generated)
                if header_folder is None:
                    continue
                theirs = LAYER_OF.get(header_folder)
                if theirs is None:
                    found.append(f"{shown}:{number} → {header} (a project header of no layer: "
                                 f"'{header_folder or header}' is not a folder of src/)")
                elif theirs[0] > own[0]:
                    found.append(f"{shown}:{number} → {header} ({layer_text(own)} → {layer_text(theirs)})")
    return found


def self_test():
    """The check on a small tree with known offences."""
    files = {
        "src/core/a.h": '#include "config/settings.h"\n#include "core/b_local.h"\n',
        "src/core/b_local.h": "#pragma once\n",
        "src/core/b.cpp": '#include "b_local.h"\n#include <vector>\n#include <workbook/w.h>\n'
                          '// #include "cli/run.h"\n/* a comment\n#include "cli/run.h"\n*/\n'
                          '  #  include "platform/p.h"\n',
        "src/platform/p.h": "#pragma once\n",
        "src/workbook/w.h": '#include "core/a.h"\n',
        "src/solver/k7dpp/t.cpp": '#include "solver/stacks/d.h"\n#include "masters/m.h"\n#include "cli/run.h"\n',
        "src/cli/run.h": '#include "solver/k7dpp/t.h"\n',
        "src/main.cpp": '#include "cli/run.h"\n',
        "src/config/c.cpp": '#include "gen_table.h"\n#include "solver/k7dpp/table.h"\n#include "session/r.h"\n',
        "src/newfolder/x.cpp": "int x;\n",
        "src/session/r.h": '#include "../core/a.h"\n#include "../runs/z.h"\n',
        "src/runs/z.h": "#pragma once\n",
        "gen/gen_table.h": "#pragma once\n",
        "gen/solver/k7dpp/table.h": "#pragma once\n",
    }
    expected = [
        "src/config/c.cpp:1 → gen_table.h (a project header of no layer: 'gen_table.h' is not a folder of src/)",
        "src/config/c.cpp:2 → solver/k7dpp/table.h (layer 3 state → layer 4 domain)",
        "src/core/a.h:1 → config/settings.h (layer 1 ground → layer 3 state)",
        "src/core/b.cpp:3 → workbook/w.h (layer 1 ground → layer 2 files)",
        "src/newfolder/x.cpp: folder 'newfolder' has no layer",
        "src/session/r.h:2 → ../runs/z.h (layer 3 state → layer 5 runs and reports)",
        "src/solver/k7dpp/t.cpp:3 → cli/run.h (layer 4 domain → layer 6 command line)",
    ]
    with tempfile.TemporaryDirectory() as root:
        for relative, text in files.items():
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        got = offences(os.path.join(root, "src"), os.path.join(root, "gen"))
    got = [line.split(" (add it to LAYERS")[0] for line in got]
    if sorted(got) != sorted(expected):
        print("include_layers self-test failed:\n  got:\n    " + "\n    ".join(sorted(got)) +
              "\n  expected:\n    " + "\n    ".join(sorted(expected)))
        return 1
    print(f"include_layers self-test: {len(expected)} known offences found, no others")
    return 0


def main(argv):
    if hasattr(sys.stdout, "reconfigure"):
        sys.stdout.reconfigure(encoding="utf-8")
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) not in (2, 3) or not os.path.isdir(argv[1]):
        print(__doc__)
        return 2
    found = offences(argv[1], argv[2] if len(argv) == 3 else None)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) break the layer order (lowest first: " +
              "; ".join(f"{n} {name}: {', '.join(folders)}" for n, (name, folders) in enumerate(LAYERS, 1)) + ")")
        return 1
    print("include_layers: every include of src/ stays in its layer or below")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
