"""The BaMap rows of a load's data sheet agree with openpyxl both ways.

Runs BaMapInterop.WritesTheRows, which writes three blocks (header row 1: the
count in column A, the format 1 in column E; one payload per row below) into
ours.xlsx with the project's workbook writer; reads the sheet with openpyxl and
checks the header cells and that every payload is compact JSON with its keys
in ascending order; writes the same cells with openpyxl into openpyxl.xlsx;
then runs BaMapInterop.ReadsTheRows, which reads both back and expects the
same blocks.

Usage: python3 ba_map_rows_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import sys

import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from gtest_run import run_one_gtest  # noqa: E402

BLOCKS = 3


def run_test(tests, scratch, name):
    return run_one_gtest(tests, name, "VUZI_BAMAP_CHECK_DIR", scratch)


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_test(tests, scratch, "BaMapInterop.WritesTheRows"):
        return 1
    failures = []
    sheet = openpyxl.load_workbook(os.path.join(scratch, "ours.xlsx")).worksheets[0]
    count, fmt = sheet.cell(row=2, column=1).value, sheet.cell(row=2, column=5).value
    if count != BLOCKS or fmt != 1:
        failures.append(f"header: count {count!r}, format {fmt!r}")
    payloads = []
    for r in range(3, 3 + BLOCKS):
        text = sheet.cell(row=r, column=1).value
        if not isinstance(text, str):
            failures.append(f"row {r}: {text!r} is not text")
            continue
        data = json.loads(text)
        canonical = json.dumps(data, sort_keys=True, separators=(",", ":"), ensure_ascii=False)
        if canonical != text:
            failures.append(f"row {r}: not compact with sorted keys: {text}")
        if data.get("v") != 1 or data["root"].get("t") != "Ep" or not data["uas"]:
            failures.append(f"row {r}: {text}")
        payloads.append(text)
    if sheet.cell(row=3 + BLOCKS, column=1).value is not None:
        failures.append("a row after the blocks")

    book = openpyxl.Workbook()
    out = book.active
    out.title = "data"
    out.cell(row=2, column=1, value=BLOCKS)
    out.cell(row=2, column=5, value=1)
    for i, text in enumerate(payloads):
        out.cell(row=3 + i, column=1, value=text)
    book.save(os.path.join(scratch, "openpyxl.xlsx"))
    if not run_test(tests, scratch, "BaMapInterop.ReadsTheRows"):
        failures.append("the BaMap reader disagrees with the sheets")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
