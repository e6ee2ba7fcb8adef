"""The G7 solve profile's flat-item dump, from the command line.

In a scratch working folder (the data folders are found by walking up to the
project folder), with QX5_G7_DUMP_S8=1:

    VuziCli --g7-qty g7 10,20,30

and checks, independently of the program's own reading of the master data:
- exit 0 and the profile line with ok=1, nTypes=3 and requestedQty=60;
- the "[G7S8]" lines number s8Count of the profile line;
- their mancp pieces add up to loadedQty;
- every spc cuboid (x0, z0, y0, x1, z1, y1) is not empty and lies inside the
  first container row of data/g7/masterdata.xlsx (read with openpyxl):
  width, length and height less their margins.

Usage: python3 g7_bench_check.py <vuzi_tests> <scratch folder>
"""
import os
import re
import shutil
import subprocess
import sys

import openpyxl

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MASTERDATA = os.path.join(PROJECT, "data", "g7", "masterdata.xlsx")


def container_space():
    """(width, length, height) of the first container row less its margins, mm."""
    sheet = openpyxl.load_workbook(MASTERDATA, read_only=True)["集装箱Container"]
    rows = sheet.iter_rows(values_only=True)
    header = list(next(rows))
    row = next(rows)
    col = {name: header.index(name) for name in header if name}
    return (row[col["Width/mm"]] - row[col["Width margin/mm"]],
            row[col["Length/mm"]] - row[col["Length margin/mm"]],
            row[col["Height/mm"]] - row[col["Height margin/mm"]])


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    env = dict(os.environ, QX5_G7_DUMP_S8="1")
    r = subprocess.run([program, "--g7-qty", "g7", "10,20,30"], cwd=scratch, env=env, capture_output=True,
                       timeout=600)
    out = r.stdout.decode("utf-8", errors="replace")
    failures = []
    profile = re.search(r"\n\[G7QtyProfile\] ok=(\d) .* nTypes=(\d+) requestedQty=(\d+) loadedQty=(\d+) .*"
                        r" s8Count=(\d+) ", out)
    if r.returncode != 0 or not profile:
        failures.append(f"exit {r.returncode}, profile line missing: {out[-400:]!r}")
    else:
        ok, n_types, requested, loaded, s8_count = (int(g) for g in profile.groups())
        if (ok, n_types, requested) != (1, 3, 60):
            failures.append(f"profile: ok={ok} nTypes={n_types} requestedQty={requested}")
        items = re.findall(r"^\[G7S8\] ia8p=\d+ isa8=\d+ jt=\d+ orient=\d+ nxzy=\d+,\d+,\d+ "
                           r"spc=(-?\d+),(-?\d+),(-?\d+),(-?\d+),(-?\d+),(-?\d+) mancp=((?:\d+:\d+;)+)$", out, re.M)
        if len(items) != s8_count:
            failures.append(f"{len(items)} [G7S8] lines, s8Count {s8_count}")
        pieces = sum(int(p.split(":")[1]) for item in items for p in item[6].split(";") if p)
        if pieces != loaded:
            failures.append(f"mancp pieces {pieces}, loadedQty {loaded}")
        width, length, height = container_space()
        for item in items:
            x0, z0, y0, x1, z1, y1 = (int(v) for v in item[:6])
            if not (0 <= x0 < x1 <= width and 0 <= z0 < z1 <= length and 0 <= y0 < y1 <= height):
                failures.append(f"spc {item[:6]} outside {width} x {length} x {height}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
