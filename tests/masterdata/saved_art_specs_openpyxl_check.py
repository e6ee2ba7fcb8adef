"""An "artnos" sheet written by openpyxl reads into the same articles as ours.

1. Writes <scratch>/openpyxl.xlsx with openpyxl: a data sheet and the sheet
   "artnos" holding two articles of a unit-load account (one with sub-units,
   net volume and gross weight, one without), numbers as number cells.
2. SavedArtsInterop.* writes the same two articles with writeAllVamoArts,
   reads both workbooks with readSavedArtSpecs and compares every field of
   the articles read.

Usage: python3 saved_art_specs_openpyxl_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import subprocess
import sys

import openpyxl

HEADERS = ["货号", "中文简称", "中文全称", "英文全称", "标托件数", "标托长", "标托宽", "标托高", "标托重", "承重",
           "托盘高", "托盘重", "托拆分", "SavedSplitUnits", "净体积", "毛重"]
ROWS = [
    [10230011, "三人沙发", "三人位布艺沙发", "Three-seat fabric sofa", 6, 1200, 1000, 900, 24, 100, 150, 20, "3+3",
     "3 450 12000 6 900 24000 ", 1.23456789, 31.5],
    [10230012, "茶几", None, None, 4, 800, 600, 450, 12.5, 50, 120, 15, "2+2", None, 0, 0],
]


def main():
    tests, scratch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    wb = openpyxl.Workbook()
    wb.active.title = "data"
    ws = wb.create_sheet("artnos")
    ws.append(HEADERS)
    for row in ROWS:
        ws.append(row)
    wb.save(os.path.join(scratch, "openpyxl.xlsx"))
    env = dict(os.environ, VUZI_ARTNOS_INTEROP_DIR=scratch)
    run = subprocess.run([tests, "--gtest_filter=SavedArtsInterop.*"], env=env, capture_output=True, text=True)
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
        print(run.stdout)
        print(run.stderr)
        print("SavedArtsInterop.* failed or did not run")
        return 1
    print("the openpyxl artnos sheet reads into the same articles as ours")
    return 0


if __name__ == "__main__":
    sys.exit(main())
