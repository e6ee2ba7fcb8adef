"""A load's data sheet reads in openpyxl.

Runs LoadSheetInterop.WritesTheLoad, which writes a load of two blocks with a
nose obstacle with CtrLoad::write into the second sheet of a workbook made by
the project's writer; then reads that sheet with openpyxl and checks the
container row (spec 0, weight limit, obstacle flag), the header row (count 2
in column A, format 1 in column E) and one compact JSON payload per block.

Usage: python3 load_sheet_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import sys

import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from gtest_run import run_one_gtest  # noqa: E402

BLOCKS = 2


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_one_gtest(tests, "LoadSheetInterop.WritesTheLoad", "VUZI_LOAD_SHEET_CHECK_DIR", scratch):
        return 1
    failures = []
    book = openpyxl.load_workbook(os.path.join(scratch, "load.xlsx"))
    if book.sheetnames != ["plan", "data"]:
        failures.append(f"sheets {book.sheetnames}")
    sheet = book.worksheets[1]
    spec, weight, dent = (sheet.cell(row=1, column=c).value for c in (2, 3, 4))
    if spec != 0 or weight != 24500000 or dent != "YES":
        failures.append(f"container row: {spec!r}, {weight!r}, {dent!r}")
    count, fmt = sheet.cell(row=2, column=1).value, sheet.cell(row=2, column=5).value
    if count != BLOCKS or fmt != 1:
        failures.append(f"header: count {count!r}, format {fmt!r}")
    for r in range(3, 3 + BLOCKS):
        text = sheet.cell(row=r, column=1).value
        if not isinstance(text, str):
            failures.append(f"row {r}: {text!r} is not text")
            continue
        data = json.loads(text)
        if data.get("v") != 1 or not data.get("uas"):
            failures.append(f"row {r}: {text}")
    if sheet.cell(row=3 + BLOCKS, column=1).value is not None:
        failures.append("a row after the blocks")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
