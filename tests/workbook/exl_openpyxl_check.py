"""Workbooks written through the workbook facade open in openpyxl.

Runs ExlInterop.*, which writes facade.xlsx and copy.xlsx into the scratch
folder, then reads both with openpyxl and checks sheets, values (texts
written with carriage returns read with line feeds), the date format of the
dated cell and the merges.

Usage: python3 exl_openpyxl_check.py <vuzi_tests> <scratch folder>
"""
import datetime
import os
import shutil
import subprocess
import sys

import openpyxl

ORDERS = {
    "A3": "Code", "B3": "Qty", "C3": "Ship Date", "D3": "Weight", "E3": "Fragile", "F3": "收货人",
    "A4": "40617312", "B4": 12, "C4": datetime.datetime(2025, 1, 1), "D4": 26000001.5, "E4": "YES",
    "F4": "上海仓", "A5": None, "A11": "after the failed picture", "B11": 2.385, "C11": 47.28,
}


def check_book(path, summary, failures):
    book = openpyxl.load_workbook(path)
    name = os.path.basename(path)
    if book.sheetnames != ["Orders", "Summary"]:
        failures.append(f"{name}: sheets {book.sheetnames}")
        return
    orders = book["Orders"]
    for ref, wanted in ORDERS.items():
        value = orders[ref].value
        if value != wanted or type(value) is not type(wanted):
            failures.append(f"{name} Orders!{ref}: {value!r} != {wanted!r}")
    if orders["C4"].number_format != "mm-dd-yy":
        failures.append(f"{name} Orders!C4: number format {orders['C4'].number_format!r}")
    merges = sorted(str(r) for r in orders.merged_cells.ranges)
    if merges != ["A5:B8"]:
        failures.append(f"{name} Orders: merges {merges}")
    for ref, wanted in summary.items():
        value = book["Summary"][ref].value
        if value != wanted:
            failures.append(f"{name} Summary!{ref}: {value!r} != {wanted!r}")


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    env = dict(os.environ, VUZI_EXL_CHECK_DIR=scratch)
    run = subprocess.run([tests, "--gtest_filter=ExlInterop.*"], env=env, capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(os.path.join(scratch, "copy.xlsx")):
        print(run.stdout)
        print(run.stderr)
        print("the facade's interop test did not write its workbooks")
        return 1
    failures = []
    # A3 and A4 were written as "a\rb" and "c\r\nd".
    check_book(os.path.join(scratch, "facade.xlsx"),
               {"A1": "Total", "B1": 1234.5, "A2": "only in facade.xlsx", "A3": "a\nb", "A4": "c\nd"}, failures)
    check_book(os.path.join(scratch, "copy.xlsx"),
               {"A1": "Total", "B1": 1234.5, "A2": None, "A3": "a\nb", "A4": "c\nd"}, failures)
    for failure in failures:
        print(failure)
    print(f"checked 2 workbooks: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
