"""The sample's printed load plan lists its split pallets under "拆分托说明".

Runs the built program (found beside the test binary) on the shipped sample,
as a user types it from the project folder, in a scratch folder whose "data"
is a link to the project's data folder:

    VuziCli quav data/quav/orders/sample-order.xlsx out/sample

and reads the saved workbook with openpyxl. On the load-plan sheet (the
first sheet, "装箱图") the heading "拆分托说明" stands in column B, merged over
B:C, and each row below it, down to the first empty B, is one note: the
article (the last four digits of its number, "-" and its Chinese name) in B
(merged over B:C), the count of pairs of halves in D and the two halves in E.
The notes are the ones SampleSplitNotes.TheLoadPlanListsThePairsOfHalfPallets
works out from the saved load's half pallets.

Usage: python3 sample_split_notes_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import subprocess
import sys

import openpyxl

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Two halves of 70412213 (3 of its 6 pieces), four of 70412220 (4 of 8) and
# four of 70412268 (6 of 12) make one, two and two pairs.
EXPECTED = [
    ("2213-1.5米实木双人床架", "1 x", "3+3"),
    ("2220-橡木餐桌1.6米", "2 x", "4+4"),
    ("2268-1.8米电视柜", "2 x", "6+6"),
]


def text(ws, row, col):
    """The cell at one-based (row, col) as text; '' when empty."""
    v = ws.cell(row=row, column=col).value
    return "" if v is None else str(v)


def main():
    cli = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    os.symlink(os.path.join(PROJECT, "data"), os.path.join(scratch, "data"))
    failures = []

    run = subprocess.run([cli, "quav", "data/quav/orders/sample-order.xlsx", "out/sample"], cwd=scratch,
                         capture_output=True, timeout=600)
    saved = os.path.join(scratch, "out", "sample", "sample-order.mrwd.xlsx")
    if run.returncode != 0 or not os.path.isfile(saved):
        print(run.stdout.decode("utf-8", "replace"))
        print(run.stderr.decode("utf-8", "replace"))
        print(f"FAIL: the sample run exited {run.returncode} and saved {'a' if os.path.isfile(saved) else 'no'} workbook")
        return 1

    ws = openpyxl.load_workbook(saved).worksheets[0]
    merged = {str(m) for m in ws.merged_cells.ranges}
    headings = [r for r in range(1, ws.max_row + 1) if text(ws, r, 2) == "拆分托说明"]
    if len(headings) != 1:
        failures.append(f"sheet {ws.title}: heading rows {headings}, expected one")
    else:
        h = headings[0]
        if f"B{h}:C{h}" not in merged:
            failures.append(f"the heading B{h} is not merged over B{h}:C{h}")
        notes = []
        r = h + 1
        while text(ws, r, 2):
            notes.append((text(ws, r, 2), text(ws, r, 4), text(ws, r, 5)))
            if f"B{r}:C{r}" not in merged:
                failures.append(f"note B{r} is not merged over B{r}:C{r}")
            r += 1
        if notes != EXPECTED:
            failures.append(f"notes under the heading at B{h}: {notes}, expected {EXPECTED}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
