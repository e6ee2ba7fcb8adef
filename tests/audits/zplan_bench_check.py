"""The multi-day plan of quav on input/WO0530.xlsx, run from the command line.

In a scratch working folder holding a copy of the project's input/ (the data
folders are found by walking up to the project folder):

    VuziCli --zplan-quav-bench-shipped out/zplan
    VuziCli --zplan-quav-bench out/zplan-forced

and checks, independently of the program's own reading of the workbooks:
- exit 0; the shipped run prints exactly one day header " dayWcap:1/Jun/25",
  the forced run the headers of 1 to 6 June and the forcing line;
- the spent text, then the bench line last, with its output path and the
  constraint flag of its form;
- each output folder holds one "发货计划 柜数-<k> ..." workbook whose
  container columns number k, as many as the " count:" records of the run;
- in the forced run, per article, the pieces the plan ships over all
  containers (the negated cells of its row) do not exceed its first-day
  stock less the warehouse's own shipments, both read from the pre-plan
  sheet (units times the article's pieces per pallet of the master data).

Usage: python3 zplan_bench_check.py <vuzi_tests> <scratch folder>
"""
import glob
import os
import re
import shutil
import subprocess
import sys

import openpyxl

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WORKBOOK = os.path.join(PROJECT, "input", "WO0530.xlsx")
MASTERDATA = os.path.join(PROJECT, "data", "quav", "masterdata.xlsx")


def articles():
    """(code text, short name, pieces per pallet) per article index, in sheet order."""
    sheet = openpyxl.load_workbook(MASTERDATA, read_only=True)["产品表"]
    rows = sheet.iter_rows(values_only=True)
    header = list(next(rows))
    code, name, ppp = header.index("货号"), header.index("中文简称"), header.index("标托件数")
    return [(str(r[code]), r[name], int(r[ppp])) for r in rows if r[code] is not None]


def free_stock_units():
    """Code text -> first-day stock less the warehouse's own shipments, in units."""
    book = openpyxl.load_workbook(WORKBOOK, read_only=True)
    sheet = [s for s in book.worksheets if "预排计划" in s.title][0]
    rows = [list(r) for r in sheet.iter_rows(values_only=True)]
    label = next(c for c, v in enumerate(rows[3]) if v == "发货时间")
    free = {}
    for c, code in enumerate(rows[3]):
        if isinstance(code, (int, float)):
            own = sum(int(r[c] or 0) for r in rows[5:] if c < len(r) and r[label] is not None)
            free[str(int(code))] = int(rows[4][c] or 0) - own
    return free


def plan_workbook(folder, failures, where):
    found = glob.glob(os.path.join(folder, "发货计划 柜数-*.xlsx"))
    if len(found) != 1:
        failures.append(f"{where}: {len(found)} plan workbooks in {folder}")
        return None, None
    k_text = re.match(r"发货计划 柜数-(\d*) ", os.path.basename(found[0])).group(1)
    return found[0], int(k_text or 0)


def shipped_pieces(path, n_articles):
    """Container count and article index -> pieces shipped over all containers."""
    sheet = openpyxl.load_workbook(path).worksheets[0]
    header = [sheet.cell(row=2, column=c).value for c in range(1, sheet.max_column + 1)]
    total = header.index("件数（发货合计）") + 1 if "件数（发货合计）" in header else 4
    containers = list(range(4, total - 1))  # columns D .. L (1-based), then a blank and the totals
    pieces = {}
    for a in range(n_articles):
        row = a + 3
        pieces[a] = sum(-(sheet.cell(row=row, column=c).value or 0) for c in containers)
    named = [c for c in containers if sheet.cell(row=2, column=c).value]
    return len(named), pieces


def run(program, scratch, args):
    return subprocess.run([program] + args, cwd=scratch, capture_output=True, timeout=900)


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    shutil.copytree(os.path.join(PROJECT, "input"), os.path.join(scratch, "input"))
    arts = articles()
    failures = []
    forms = [
        ("--zplan-quav-bench-shipped", "out/zplan", ["1/Jun/25"], "0"),
        ("--zplan-quav-bench", "out/zplan-forced", [f"{d}/Jun/25" for d in range(1, 7)], "1"),
    ]
    for option, folder, days, force in forms:
        r = run(program, scratch, [option, folder])
        out = r.stdout.decode("utf-8", errors="replace")
        if r.returncode != 0:
            failures.append(f"{option}: exit {r.returncode}: {r.stderr.decode(errors='replace')}")
            continue
        headers = re.findall(r" dayWcap:(\S+)", out)
        if headers != days:
            failures.append(f"{option}: day headers {headers}, expected {days}")
        forcing = "\n[ZPlanQUAV] forcing inventory constraint for benchmark" in out
        if forcing != (force == "1"):
            failures.append(f"{option}: forcing line present: {forcing}")
        bench = re.search(r"\n\n tms\.zplan\(\) spent \d+\.\d\d sec.*?\n\[ZPlanQUAVBench\] outputPath=(\S*) "
                          r"forceInventoryConstraint=(\d) solveMs=\d+ totalMs=\d+ beforePrivateMb=\d+ "
                          r"afterSolvePrivateMb=\d+ afterPrivateMb=\d+ afterWorkingSetMb=\d+ peakWorkingSetMb=\d+\n$",
                          out, re.S)
        if not bench or bench.group(1) != folder or bench.group(2) != force:
            failures.append(f"{option}: no spent text and bench line at the end: {out[-400:]!r}")
        path, k = plan_workbook(os.path.join(scratch, folder), failures, option)
        if path is None:
            continue
        counted = len(re.findall(r" count:\d+", out))
        columns, pieces = shipped_pieces(path, len(arts))
        if not (columns == k == counted):
            failures.append(f"{option}: {columns} container columns, k {k}, {counted} count records")
        if force == "1":
            if k < 1:
                failures.append(f"{option}: the forced run planned no container")
            free = free_stock_units()
            for a, (code, name, ppp) in enumerate(arts):
                limit = free.get(code, 0) * ppp
                if pieces[a] > limit:
                    failures.append(f"{option}: article {code} ({name}) ships {pieces[a]} pieces, stock {limit}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
