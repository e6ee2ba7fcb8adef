"""The customer accounts' committed files, as a reader other than ours sees
them (openpyxl):

- data/forp, data/benk and data/wadu hold a single master data workbook
  without a "_mrwd_meta" sheet: the article sheet first, the container sheet
  second, and the receiver sheet, with at least one row each;
- data/gort holds master data without a manifest whose first sheet is a note
  and whose second is the container sheet, and its articles in pmsGORT.xlsx;
- data/quav/TKPA47215.xlsx, the quav shipment saved by an earlier release, has
  no "_mrwd_meta" sheet, the label "发货日" with a date beside it on its first
  sheet, the name "TKPA47215" in A1 of its data sheet "data" with at least
  two block rows below the container row, and in its "artnos" sheet the
  article number "00718469" as text, beside at least one article of the
  current quav master data.

Usage: python3 customer_data_check.py <vuzi_tests> <scratch folder>
"""
import os
import sys

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")


def book(*parts):
    return openpyxl.load_workbook(os.path.join(DATA, *parts))


def data_rows(ws):
    return [row for row in ws.iter_rows(min_row=2, values_only=True) if row and row[0] is not None]


def check(condition, message):
    if not condition:
        print("FAIL: " + message)
        sys.exit(1)


def main():
    for account in ("forp", "benk", "wadu"):
        wb = book(account, "masterdata.xlsx")
        names = wb.sheetnames
        check("_mrwd_meta" not in names, account + " master data should have no manifest sheet")
        check(names[:3] == ["产品表", "集装箱", "收货方"], account + " sheets: %r" % names)
        for name in names[:3]:
            check(len(data_rows(wb[name])) >= 1, account + " " + name + " should hold rows")

    gort = book("gort", "masterdata.xlsx")
    check("_mrwd_meta" not in gort.sheetnames, "gort master data should have no manifest sheet")
    check(gort.sheetnames[1] == "集装箱", "gort containers should be the second sheet: %r" % gort.sheetnames)
    check(len(data_rows(book("gort", "pmsGORT.xlsx").worksheets[0])) >= 1, "pmsGORT.xlsx should list articles")

    quav_articles = {str(row[0]) for row in data_rows(book("quav", "masterdata.xlsx")["产品表"])}
    shipment = book("quav", "TKPA47215.xlsx")
    check("_mrwd_meta" not in shipment.sheetnames, "the legacy quav shipment should have no manifest sheet")
    plan = shipment.worksheets[0]
    labels = [c for row in plan.iter_rows() for c in row if c.value == "发货日"]
    check(len(labels) == 1, "the load-plan sheet should hold the label 发货日 once")
    beside = plan.cell(labels[0].row, labels[0].column + 1).value
    check(isinstance(beside, str) and beside[:4].isdigit() and beside[4] == "-", "a date should stand beside 发货日")
    data = shipment["data"]
    check(data["A1"].value == "TKPA47215", "the data sheet should carry the shipment name in A1")
    check(int(data.cell(2, 1).value) >= 2, "the data sheet should count at least two blocks")
    check(all(data.cell(r, 1).value is not None for r in (3, 4)), "the data sheet should hold two block rows")
    artnos = [row[0] for row in data_rows(shipment["artnos"])]
    check("00718469" in artnos, "the saved articles should list 00718469 as text: %r" % artnos)
    check(any(a in quav_articles for a in artnos), "the saved articles should list a current quav article")
    print("customer data: ok")


if __name__ == "__main__":
    main()
