"""The article sheet agrees with openpyxl both ways.

Runs ArticleSheetInterop.WritesTheSheet, which writes furniture articles into
ours.xlsx with the project's workbook writer; reads that sheet with openpyxl
and compares every cell with ARTICLES; writes the same sheet with openpyxl
into openpyxl.xlsx; then runs ArticleSheetInterop.ReadsTheSheets, which reads
both back through the column readers and expects the same articles.

Then the same for the whole article workbook: ArticleBookInterop.WritesTheBook
writes book_ours.xlsx (names and units, BOOK_ARTICLES), openpyxl checks it and
writes book_openpyxl.xlsx, and ArticleBookInterop.ReadsTheBooks reads both
through the article master's workbook read and expects the same articles.

Usage: python3 article_sheet_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import sys

import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from gtest_run import run_one_gtest  # noqa: E402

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

BOOK_HEADER = ["货号", "中文简称", "中文全称", "英文全称", "标托件数", "标托长", "标托宽", "标托高", "标托重",
               "承重", "托盘高", "托盘重", "拆托"]

# code, short name, Chinese and English full names (None: left empty),
# pieces, length, width, height (mm), weight, capacity (kg), pallet height
# (mm), pallet weight (kg), split rule (None: left empty). Must match
# furnitureBookArticles() in tests/masterdata/article_book_fixture.h.
BOOK_ARTICLES = [
    ("20310017", "三人沙发", "三人布艺沙发箱", "Three-seat sofa, grey fabric", 1, 2100, 950, 900, 55, 80, 0, 0, "1"),
    ("20310024", "床头柜", "橡木床头柜箱", "Bedside table, natural oak", 1, 550, 450, 500, 12.5, 60, 0, 0, "1"),
    ("20310031", "书架", None, None, 1, 1850, 400, 180, 36, 150, 0, 0, None),
    ("20310048", "餐椅整托", "餐椅整托（24把）", "Dining chair pallet, walnut", 24, 1200, 1000, 2000, 238, 450, 150,
     22, "2"),
    ("20310055", "电视柜整托", "电视柜整托", "TV cabinet pallet, white gloss", 12, 1800, 1000, 1500, 325, 800, 150,
     25, "5+2"),
]
BOOK_TEXT_COLUMNS = (0, 1, 2, 3, 12)


def run_tests(tests, scratch, name):
    return run_one_gtest(tests, name, "VUZI_ARTICLE_CHECK_DIR", scratch)


def same_number(value, wanted):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and abs(value - wanted) < 1e-9


def check_ours(path, header_wanted, articles, text_columns, failures):
    name = os.path.basename(path)
    sheet = openpyxl.load_workbook(path).worksheets[0]
    header = [sheet.cell(row=1, column=c + 1).value for c in range(len(header_wanted))]
    if header != header_wanted:
        failures.append(f"{name} header {header}")
    for r, article in enumerate(articles, start=2):
        for col, wanted in enumerate(article):
            got = sheet.cell(row=r, column=col + 1).value
            same = got == wanted if col in text_columns else same_number(got, wanted)
            if not same:
                failures.append(f"{name} row {r} {header_wanted[col]}: {got!r} != {wanted!r}")
    if sheet.cell(row=len(articles) + 2, column=1).value is not None:
        failures.append(f"{name}: a row after the articles")


def write_openpyxl(path, header, articles):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "产品表"
    sheet.append(header)
    for article in articles:
        sheet.append(list(article))
    book.save(path)


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_tests(tests, scratch, "ArticleSheetInterop.WritesTheSheet"):
        return 1
    if not run_tests(tests, scratch, "ArticleBookInterop.WritesTheBook"):
        return 1
    failures = []
    check_ours(os.path.join(scratch, "ours.xlsx"), HEADER, ARTICLES, (0, 1, 10), failures)
    write_openpyxl(os.path.join(scratch, "openpyxl.xlsx"), HEADER, ARTICLES)
    if not run_tests(tests, scratch, "ArticleSheetInterop.ReadsTheSheets"):
        failures.append("the column readers disagree with the sheets")
    check_ours(os.path.join(scratch, "book_ours.xlsx"), BOOK_HEADER, BOOK_ARTICLES, BOOK_TEXT_COLUMNS, failures)
    write_openpyxl(os.path.join(scratch, "book_openpyxl.xlsx"), BOOK_HEADER, BOOK_ARTICLES)
    if not run_tests(tests, scratch, "ArticleBookInterop.ReadsTheBooks"):
        failures.append("the article workbook read disagrees with the books")
    for failure in failures:
        print(failure)
    print(f"checked {len(ARTICLES)} sheet and {len(BOOK_ARTICLES)} workbook articles both ways: "
          f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
