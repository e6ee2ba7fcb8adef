"""Order workbooks and saved orders sheets agree with openpyxl both ways.

Runs OrderBookInterop.WritesTheBooks, which writes an order workbook
(order_ours.xlsx) with the project's workbook writer and the saved orders
sheet of the order sheet read from it (saved_ours.xlsx); reads both with
openpyxl and compares the cells; writes the same order workbook with openpyxl
(order_openpyxl.xlsx, its data ended by a FALSE cell) and a saved orders table
(saved_openpyxl.xlsx); then runs OrderBookInterop.ReadsTheBooks, which reads
all four and expects the same order rows.

Usage: python3 order_book_check.py <vuzi_tests> <scratch folder>
"""
import datetime
import os
import shutil
import sys

import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from gtest_run import run_one_gtest  # noqa: E402

HEADER = ["Order", "Order_Seq", "Art_No", "Rcv", "ERcv", "PM_Code", "Bkd_Qty", "Price", "Rcv_Date", "Orig_Date",
          "Need_Dsp_Date", "Csm_No", "CsmPlanDate", "Synthetic Order Note"]


def d(month, day):
    return datetime.datetime(2026, month, day) if month else None


# Must match kLines in order_interop_test.cpp.
ORDER = [
    (4500120101, 1, 40000010, "236-STO", 0, 1, 30, 12.5, d(2, 20), d(3, 9), None, "CSM-1", d(3, 11), None),
    (4500120101, 2, 40000008, "236-STO", 0, 1, 16, 99.99, d(2, 19), d(3, 10), d(3, 12), "CSM-1", d(3, 11), None),
    (0, 3, 40000010, "639-STO", 1, 2, 25, 0, d(2, 23), d(3, 11), None, "CSM-1", d(3, 11), "added"),
    (4500120102, 1, 49999999, "603-STO", 0, 1, 8, 10, d(2, 23), d(3, 11), None, "CSM-1", d(3, 11), None),
]

SAVED_HEADER = ["Art_No", "Rcv", "ERcv", "PM_Code", "Bal_Qty", "Bal_UL", "Orig_Date", "Rcv_Date", "Need_Dsp_Date",
                "Price", "Order", "Order_Seq", "Csm_No", "CsmPlanDate", "SavedOrderSynthetic"]
# The order sheet's rows after its sort (Orig_Date, article, quantity).
SAVED = [
    (40000010, "236-STO", 0, 1, 30, 3, d(3, 9), d(2, 20), None, 12.5, 4500120101, 1, "CSM-1", d(3, 11), 0),
    (40000008, "236-STO", 0, 1, 16, 2, d(3, 10), d(2, 19), d(3, 12), 99.99, 4500120101, 2, "CSM-1", d(3, 11), 0),
    (40000010, "639-STO", 1, 2, 10, 1, d(3, 11), d(2, 23), None, 0, 0, 3, "CSM-1", d(3, 11), 1),
]


def same(got, wanted):
    if isinstance(wanted, datetime.datetime):
        return isinstance(got, datetime.datetime) and got.date() == wanted.date()
    if isinstance(wanted, str) or wanted is None:
        return got == wanted
    return isinstance(got, (int, float)) and not isinstance(got, bool) and abs(got - wanted) < 1e-9


# A saved orders sheet keeps the quantity under a copied "Bkd_Qty".
ALIASES = {"Bkd_Qty": "Bal_Qty"}


def check_table(path, header, rows, failures):
    name = os.path.basename(path)
    sheet = openpyxl.load_workbook(path).worksheets[0]
    columns = {}
    for c in range(1, 60):
        value = sheet.cell(row=1, column=c).value
        if value not in header and ALIASES.get(value) in header:
            value = ALIASES[value]
        if value in header and value not in columns:
            columns[value] = c
    for h in header:
        if h not in columns:
            failures.append(f"{name}: no column {h}")
            return
    for r, row in enumerate(rows, start=2):
        for h, wanted in zip(header, row):
            got = sheet.cell(row=r, column=columns[h]).value
            if wanted is None and got in (None, ""):
                continue
            if not same(got, wanted):
                failures.append(f"{name} row {r} {h}: {got!r} != {wanted!r}")


def write_table(path, header, rows, end_marker):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "orders"
    sheet.append(header)
    for row in rows:
        sheet.append(list(row))
    for r in range(2, len(rows) + 2):
        for c, h in enumerate(header, start=1):
            if "Date" in h and sheet.cell(row=r, column=c).value is not None:
                sheet.cell(row=r, column=c).number_format = "yyyy-mm-dd"
    if end_marker:
        sheet.append([False])
        sheet.append([4500120103, 1, 40000010, "236-STO", 0, 1, 10])
    book.save(path)


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_one_gtest(tests, "OrderBookInterop.WritesTheBooks", "VUZI_ORDER_CHECK_DIR", scratch):
        return 1
    failures = []
    check_table(os.path.join(scratch, "order_ours.xlsx"), HEADER, ORDER, failures)
    check_table(os.path.join(scratch, "saved_ours.xlsx"), SAVED_HEADER, SAVED, failures)
    write_table(os.path.join(scratch, "order_openpyxl.xlsx"), HEADER, ORDER, True)
    write_table(os.path.join(scratch, "saved_openpyxl.xlsx"), SAVED_HEADER, SAVED, False)
    if not run_one_gtest(tests, "OrderBookInterop.ReadsTheBooks", "VUZI_ORDER_CHECK_DIR", scratch):
        failures.append("the order readers disagree with the workbooks")
    for failure in failures:
        print(failure)
    print(f"checked {len(ORDER)} order rows and {len(SAVED)} saved rows both ways: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
