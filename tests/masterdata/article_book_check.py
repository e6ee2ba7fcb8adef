"""The article workbook agrees with openpyxl both ways.

Runs ArticleBookInterop.WritesTheBook, which writes furniture articles into
ours.xlsx with the project's workbook writer; reads that sheet with openpyxl
and compares every cell with ARTICLES; writes the same sheet with openpyxl
into openpyxl.xlsx; then runs ArticleBookInterop.ReadsTheBooks, which reads
both through the article master's workbook read and expects the same
articles from each.

Usage: python3 article_book_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import subprocess
import sys

import openpyxl

HEADER = ["货号", "中文简称", "中文全称", "英文全称", "标托件数", "标托长", "标托宽", "标托高", "标托重", "承重",
          "托盘高", "托盘重", "拆托"]

# code, short name, Chinese and English full names (None: left empty),
# pieces, length, width, height (mm), weight, capacity (kg), pallet height
# (mm), pallet weight (kg), split rule (None: left empty). Must match
# furnitureBookArticles() in article_book_fixture.h.
ARTICLES = [
    ("20310017", "三人沙发", "三人布艺沙发箱", "Three-seat sofa, grey fabric", 1, 2100, 950, 900, 55, 80, 0, 0, "1"),
    ("20310024", "床头柜", "橡木床头柜箱", "Bedside table, natural oak", 1, 550, 450, 500, 12.5, 60, 0, 0, "1"),
    ("20310031", "书架", None, None, 1, 1850, 400, 180, 36, 150, 0, 0, None),
    ("20310048", "餐椅整托", "餐椅整托（24把）", "Dining chair pallet, walnut", 24, 1200, 1000, 2000, 238, 450, 150,
     22, "2"),
    ("20310055", "电视柜整托", "电视柜整托", "TV cabinet pallet, white gloss", 12, 1800, 1000, 1500, 325, 800, 150,
     25, "5+2"),
]

TEXT_COLUMNS = (0, 1, 2, 3, 12)


def run_tests(tests, scratch, name):
    env = dict(os.environ, VUZI_ARTICLE_BOOK_CHECK_DIR=scratch)
    run = subprocess.run([tests, f"--gtest_filter=ArticleBookInterop.{name}"], env=env, capture_output=True,
                         text=True)
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
        print(run.stdout)
        print(run.stderr)
        print(f"ArticleBookInterop.{name} failed")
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
        cells = [sheet.cell(row=r, column=c + 1).value for c in range(len(HEADER))]
        for col, wanted in enumerate(article):
            got = cells[col]
            if col in TEXT_COLUMNS:
                if got != wanted:
                    failures.append(f"ours.xlsx row {r} {HEADER[col]}: {got!r} != {wanted!r}")
            elif not same_number(got, wanted):
                failures.append(f"ours.xlsx row {r} {HEADER[col]}: {got!r} != {wanted!r}")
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
    if not run_tests(tests, scratch, "WritesTheBook"):
        return 1
    failures = []
    check_ours(os.path.join(scratch, "ours.xlsx"), failures)
    write_openpyxl(os.path.join(scratch, "openpyxl.xlsx"))
    if not run_tests(tests, scratch, "ReadsTheBooks"):
        failures.append("the article workbook read disagrees with the books")
    for failure in failures:
        print(failure)
    print(f"checked {len(ARTICLES)} articles both ways: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
