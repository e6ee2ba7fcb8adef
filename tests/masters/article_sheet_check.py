"""The article sheet's unit columns agree with openpyxl both ways.

Runs ArticleSheetInterop.WritesTheSheet, which writes furniture articles into
ours.xlsx with the project's workbook writer; reads that sheet with openpyxl
and compares every cell with ARTICLES; writes the same sheet with openpyxl
into openpyxl.xlsx; then runs ArticleSheetInterop.ReadsTheSheets, which reads
both back through the column readers and expects the same articles.

Usage: python3 article_sheet_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import subprocess
import sys

import openpyxl

HEADER = ["货号", "中文简称", "标托件数", "标托长", "标托宽", "标托高", "标托重", "承重", "托盘高", "托盘重", "拆托"]

# code, name, pieces, length, width, height (mm), weight, capacity (kg),
# pallet height (mm), pallet weight (kg), split rule. Must match articles()
# in article_sheet_interop_test.cpp.
ARTICLES = [
    ("10450011", "三人沙发箱", 1, 2100, 950, 900, 55, 80, 0, 0, "1"),
    ("10450028", "床头柜箱", 1, 550, 450, 500, 12.5, 60, 0, 0, "1"),
    ("10450035", "餐椅箱（两把装）", 1, 1000, 560, 580, 18, 40, 0, 0, "1"),
    ("10450042", "书架箱", 1, 1850, 400, 180, 36, 150, 0, 0, "1"),
    ("10450059", "餐椅整托", 24, 1200, 1000, 2000, 238, 450, 150, 22, "2"),
    ("10450066", "电视柜整托", 12, 1800, 1000, 1500, 325, 800, 150, 25, "5+2"),
]


def run_tests(tests, scratch, name):
    env = dict(os.environ, VUZI_ARTICLE_CHECK_DIR=scratch)
    run = subprocess.run([tests, f"--gtest_filter=ArticleSheetInterop.{name}"], env=env, capture_output=True,
                         text=True)
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
        print(run.stdout)
        print(run.stderr)
        print(f"ArticleSheetInterop.{name} failed")
        return False
    return True


def same_number(value, wanted):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and abs(value - wanted) < 1e-9


def check_ours(path, failures):
    sheet = openpyxl.load_workbook(path).worksheets[0]
    header = [sheet.cell(row=1, column=c + 1).value for c in range(len(HEADER))]
    if header != HEADER:
        failures.append(f"ours.xlsx header {header}")
    for r, article in enumerate(ARTICLES, start=2):
        code, name, qty, length, width, height, weight, capacity, pallet_h, pallet_w, split = article
        cells = [sheet.cell(row=r, column=c + 1).value for c in range(len(HEADER))]
        if cells[0] != code or cells[1] != name or cells[10] != split:
            failures.append(f"ours.xlsx row {r}: texts {cells[0]!r} {cells[1]!r} {cells[10]!r}")
        for col, wanted in zip(range(2, 10), (qty, length, width, height, weight, capacity, pallet_h, pallet_w)):
            if not same_number(cells[col], wanted):
                failures.append(f"ours.xlsx row {r} {HEADER[col]}: {cells[col]!r} != {wanted!r}")
    if sheet.cell(row=len(ARTICLES) + 2, column=1).value is not None:
        failures.append("ours.xlsx: a row after the articles")


def write_openpyxl(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "产品表"
    sheet.append(HEADER)
    for article in ARTICLES:
        sheet.append(list(article))
    book.save(path)


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_tests(tests, scratch, "WritesTheSheet"):
        return 1
    failures = []
    check_ours(os.path.join(scratch, "ours.xlsx"), failures)
    write_openpyxl(os.path.join(scratch, "openpyxl.xlsx"))
    if not run_tests(tests, scratch, "ReadsTheSheets"):
        failures.append("the column readers disagree with the sheets")
    for failure in failures:
        print(failure)
    print(f"checked {len(ARTICLES)} articles both ways: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
