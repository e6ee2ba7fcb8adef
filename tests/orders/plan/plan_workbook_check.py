"""The shipment plan workbook reads in openpyxl.

Runs PlanWorkbookTest.WritesOneColumnPerContainerWithTotalsAndAverages, which
boots the quav account, computes the sample order, puts three copies of it on
day-shipment pages ("P1" and "P2" on its shipping day, an unnamed one on the
day after, headed by its page text; today pinned to 30 May 2024) and writes the plan workbook from the built-in
"DispatchPlan.xlsx" template with a compute time of 125 s; and
PlanWorkbookTest.WithNoShipmentTheWorkbookKeepsItsArticlesAndZeroAverages,
which writes the workbook of an empty plan into the folder "empty".

Checks, independently of the project's reader: the file names; the title; the
article columns; one container column per shipment (D to F) with negative
unit counts, the receivers, the running number and the plan number; the
totals column H with the sum of the three columns, its labels in I; hidden
article rows exactly where the total is empty; the nine row labels merged
over columns B and C; the date and time lines; column widths.

Usage: python3 plan_workbook_check.py <vuzi_tests> <scratch folder>
"""
import glob
import os
import re
import shutil
import sys

import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from gtest_run import run_one_gtest  # noqa: E402

ENV = "VUZI_PLAN_WORKBOOK_CHECK_DIR"
LABELS = ["总件数", "净体积", "收货方港口限重", "货重", "重量装载率", "OTD", "内销/外销", "DateOrig 范围", "箱数合计"]


def one_file(folder, pattern):
    found = glob.glob(os.path.join(folder, pattern))
    return found[0] if len(found) == 1 else None


def merged(sheet, ref):
    return any(str(r) == ref for r in sheet.merged_cells.ranges)


def check_three(scratch, failures):
    path = one_file(scratch, "发货计划 柜数-3 平均净体积-* 平均OTD-* 计算时长-125sec.xlsx")
    if path is None:
        failures.append(f"no plan workbook of three containers in {os.listdir(scratch)}")
        return
    if not re.fullmatch(r"发货计划 柜数-3 平均净体积-[\d,]+\.\d 平均OTD-.* 计算时长-125sec\.xlsx",
                        os.path.basename(path)):
        failures.append(f"file name {os.path.basename(path)}")
    sheet = openpyxl.load_workbook(path).worksheets[0]
    if sheet["B1"].value != "5-30（周四） 排柜":
        failures.append(f"title {sheet['B1'].value!r}")
    if (sheet["B2"].value, sheet["C2"].value) != ("货号", "中文简称"):
        failures.append("article headers")
    heads = [sheet.cell(row=2, column=c).value for c in (4, 5, 6)]
    if heads[:2] != ["P1", "P2"] or not re.fullmatch(r"\d{6}A", str(heads[2])):
        failures.append(f"container headers {[sheet.cell(row=2, column=c).value for c in (4, 5, 6)]}")
    if sheet["H2"].value != "件数（发货合计）":
        failures.append(f"totals header {sheet['H2'].value!r}")

    # Article rows run from row 3 until the receiver row, the one with the
    # text of the receivers under the first container.
    r = 3
    articles = 0
    units = 0
    while sheet.cell(row=r, column=2).value != "总件数":
        r += 1
    receiver_row = r - 1
    for row in range(3, receiver_row):
        index = sheet.cell(row=row, column=2).value
        if index != str(articles):
            failures.append(f"row {row}: article index {index!r}, expected {articles}")
        articles += 1
        cells = [sheet.cell(row=row, column=c).value for c in (4, 5, 6)]
        total = sheet.cell(row=row, column=8).value
        hidden = sheet.row_dimensions[row].hidden
        if any(v is not None and (not isinstance(v, (int, float)) or v >= 0) for v in cells):
            failures.append(f"row {row}: container cells {cells} are not negative numbers")
        taken = -sum(v for v in cells if v is not None)
        if taken == 0:
            if total is not None or not hidden:
                failures.append(f"row {row}: empty article, total {total!r}, hidden {hidden}")
        else:
            if total != taken or hidden:
                failures.append(f"row {row}: total {total!r} for {taken}, hidden {hidden}")
            units += taken
    if units == 0:
        failures.append("no container takes any article")
    R = receiver_row  # 1-based row of the receivers; the figures follow it
    for i, label in enumerate(LABELS):
        row = R + 1 + i
        if sheet.cell(row=row, column=2).value != label:
            failures.append(f"row {row}: label {sheet.cell(row=row, column=2).value!r}, expected {label}")
        if not merged(sheet, f"B{row}:C{row}"):
            failures.append(f"row {row}: label not merged over B:C")
    receivers = sheet.cell(row=R, column=4).value
    if not receivers:
        failures.append("no receiver text")
    for c, k in ((4, 1), (5, 2), (6, 3)):
        letter = openpyxl.utils.get_column_letter(c)
        if sheet.cell(row=R, column=c).value != receivers:
            failures.append(f"{letter}{R}: receivers differ")
        if sheet.cell(row=R + 1, column=c).value * 3 != units:
            failures.append(f"{letter}{R + 1}: units {sheet.cell(row=R + 1, column=c).value} of {units}")
        if sheet.cell(row=R + 7, column=c).value not in ("内销", "外销"):
            failures.append(f"{letter}{R + 7}: {sheet.cell(row=R + 7, column=c).value!r}")
        if sheet.cell(row=R + 9, column=c).value != k or sheet.cell(row=R + 14, column=c).value != k:
            failures.append(f"{letter}: running number or plan number is not {k}")
        width = sheet.column_dimensions[letter].width
        expected = 1.1 * len(receivers) if len(receivers) > 9 else 8
        if width is None or abs(width - expected) > 0.01:
            failures.append(f"column {letter} width {width}, expected {expected}")
    if sheet.cell(row=R + 1, column=8).value != units:
        failures.append(f"H{R + 1}: {sheet.cell(row=R + 1, column=8).value!r}, expected {units}")
    for row, label in ((R + 1, "<-件数总计"), (R + 2, "<-平均净体积"), (R + 5, "<-平均重量装载率"), (R + 6, "<-平均OTD")):
        if sheet.cell(row=row, column=9).value != label:
            failures.append(f"I{row}: {sheet.cell(row=row, column=9).value!r}, expected {label}")
    if not str(sheet.cell(row=R + 2, column=8).value).endswith(" m3"):
        failures.append(f"average volume {sheet.cell(row=R + 2, column=8).value!r}")
    if sheet.cell(row=R + 11, column=2).value != "排柜日期：5-30（周四）":
        failures.append(f"date line {sheet.cell(row=R + 11, column=2).value!r}")
    if sheet.cell(row=R + 12, column=2).value != "计算时长：2:5":
        failures.append(f"time line {sheet.cell(row=R + 12, column=2).value!r}")
    if sheet.column_dimensions["H"].width != 15:
        failures.append(f"totals width {sheet.column_dimensions['H'].width}")


def check_empty(scratch, failures):
    folder = os.path.join(scratch, "empty")
    path = one_file(folder, "发货计划 柜数- 平均净体积-* 计算时长-0sec.xlsx")
    if path is None:
        failures.append(f"no empty plan workbook in {os.listdir(folder) if os.path.isdir(folder) else folder}")
        return
    sheet = openpyxl.load_workbook(path).worksheets[0]
    if sheet["B1"].value != "5-30（周四） 排柜":
        failures.append(f"empty: title {sheet['B1'].value!r}")
    if sheet["E2"].value != "件数（发货合计）":
        failures.append(f"empty: totals header {sheet['E2'].value!r}")
    row = 3
    while sheet.cell(row=row, column=2).value not in (None, "收货方"):
        if not sheet.row_dimensions[row].hidden:
            failures.append(f"empty: article row {row} is shown")
        row += 1
    if row == 3:
        failures.append("empty: no article rows")


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    for name in ("PlanWorkbookTest.WritesOneColumnPerContainerWithTotalsAndAverages",
                 "PlanWorkbookTest.WithNoShipmentTheWorkbookKeepsItsArticlesAndZeroAverages"):
        if not run_one_gtest(tests, name, ENV, scratch):
            return 1
    failures = []
    check_three(scratch, failures)
    check_empty(scratch, failures)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
