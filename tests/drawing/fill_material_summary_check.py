"""The fill-material summary workbook reads in openpyxl.

Runs FillMaterialSummaryInterop.WritesTheSummary, which writes two quav
shipment workbooks with airbag and honeycomb rows and one without usage, and
sums them with writeFillMaterialSummary; then reads "填充物汇总.xlsx" with
openpyxl and checks the sheet name, the heading row, the item rows in their
order with integer counts (blank where a shipment has none) and sums, the
skipped file listed below an empty row, and the column widths.

Usage: python3 fill_material_summary_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import sys

import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from gtest_run import run_one_gtest  # noqa: E402

EXPECTED_ROWS = [
    ["填充物", "TKPA51862", "TKPA63907", "合计"],
    ["充气袋120x80", 4, 1, 5],
    ["充气袋100x200", 3, None, 3],
    ["蜂窝块1层", 10, None, 10],
    ["蜂窝块2层", None, 5, 5],
    ["蜂窝块5层", 2, None, 2],
    [None, None, None, None],
]


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_one_gtest(tests, "FillMaterialSummaryInterop.WritesTheSummary", "VUZI_FILL_SUMMARY_CHECK_DIR", scratch):
        return 1
    failures = []
    book = openpyxl.load_workbook(os.path.join(scratch, "填充物汇总.xlsx"))
    if book.sheetnames != ["填充物汇总"]:
        failures.append(f"sheets {book.sheetnames}")
    sheet = book.worksheets[0]
    for r, expected in enumerate(EXPECTED_ROWS, start=1):
        got = [sheet.cell(row=r, column=c).value for c in range(1, 5)]
        if got != expected:
            failures.append(f"row {r}: {got!r}, expected {expected!r}")
    heading = sheet.cell(row=8, column=1).value
    if heading != "以下文件未找到可汇总的充气袋/蜂窝块数据：":
        failures.append(f"skipped heading {heading!r}")
    skipped = sheet.cell(row=9, column=1).value
    if not isinstance(skipped, str) or not skipped.endswith("EMPTY.mrwd.xlsx"):
        failures.append(f"skipped file {skipped!r}")
    if sheet.cell(row=10, column=1).value is not None:
        failures.append("a row after the skipped file")
    widths = {col: sheet.column_dimensions[col].width for col in "ABCD"}
    if widths != {"A": 18, "B": 14, "C": 14, "D": 14}:
        failures.append(f"column widths {widths}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
