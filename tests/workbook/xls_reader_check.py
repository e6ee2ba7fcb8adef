#!/usr/bin/env python3
"""Independent check of the legacy .xls reader against a second writer.

python3-xlwt writes BIFF8 workbooks (shared strings split over CONTINUE
records, RK and MULRK numbers, NUMBER, BOOLERR booleans and error codes,
BLANK and MULBLANK, rich text, merged areas, several sheets) and, beside each,
a JSON file with what every sheet must read as. The GoogleTest XlsXlwtInterop.* then
reads every workbook of the folder through the reader and compares.

Usage: xls_reader_check.py <vuzi_tests> <scratch folder>
"""
import datetime
import json
import math
import os
import shutil
import subprocess
import sys

import xlwt


def number_text(x):
    """Two decimals, the last rounded half away from zero on x * 100."""
    y = x * 100.0
    whole = math.floor(abs(y))
    if abs(y) - whole >= 0.5:
        whole += 1
    sign = "-" if y < 0 and whole != 0 else ""
    return "%s%d.%02d" % (sign, whole // 100, whole % 100)


class Sheet:
    """An xlwt sheet that records what each write must read back as."""

    def __init__(self, book, name):
        self.book = book
        self.ws = book.wb.add_sheet(name)
        self.name = name
        self.cells = {}
        self.merges = []

    def _xf(self, style):
        return self.book.wb.add_style(style)

    def write(self, r, c, value, style=xlwt.Style.default_style):
        self.ws.write(r, c, value, style)
        xf = self._xf(style)
        if value is None or value == "":
            self.cells.pop((r, c), None)  # a blank cell is not stored
        elif isinstance(value, bool):
            self.cells[(r, c)] = {"kind": "bool", "value": value,
                                  "text": "TRUE" if value else "FALSE", "style": xf}
        elif isinstance(value, (int, float)):
            self.cells[(r, c)] = {"kind": "number", "number": float(value),
                                  "text": number_text(float(value)), "style": xf}
        elif isinstance(value, datetime.date):
            serial = float((value - datetime.date(1899, 12, 30)).days)
            self.cells[(r, c)] = {"kind": "number", "number": serial,
                                  "text": number_text(serial), "style": xf}
        else:
            self.cells[(r, c)] = {"kind": "text", "text": value, "style": xf}

    def blanks(self, r, c1, c2, style):
        self.ws.row(r).write_blanks(c1, c2, style)
        for c in range(c1, c2 + 1):
            self.cells.pop((r, c), None)

    def error(self, r, c, code, style=xlwt.Style.default_style):
        # An error constant is a cell with no text.
        self.ws.row(r).set_cell_error(c, code, style)
        self.cells[(r, c)] = {"kind": "text", "text": "", "style": self._xf(style)}

    def formula(self, r, c, text, style=xlwt.Style.default_style):
        # xlwt stores no cached result (an empty string): no value to read.
        self.ws.write(r, c, xlwt.Formula(text), style)
        self.cells.pop((r, c), None)

    def rich(self, r, c, runs, style=xlwt.Style.default_style):
        self.ws.write_rich_text(r, c, runs, style)
        text = "".join(run if isinstance(run, str) else run[0] for run in runs)
        self.cells[(r, c)] = {"kind": "text", "text": text, "style": self._xf(style)}

    def merge(self, r1, r2, c1, c2, label, style=xlwt.Style.default_style):
        self.ws.write_merge(r1, r2, c1, c2, label, style)
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                self.cells.pop((r, c), None)
        if label:
            self.cells[(r1, c1)] = {"kind": "text", "text": label, "style": self._xf(style)}
        self.merges.append([r1, r2, c1, c2])

    def expectation(self):
        cells = [dict(cell, r=r, c=c) for (r, c), cell in sorted(self.cells.items())]
        merges = sorted(self.merges, key=lambda m: (m[0], m[2]))
        return {"name": self.name, "cells": cells, "merges": merges}


class Book:
    def __init__(self):
        self.wb = xlwt.Workbook(encoding="utf-8")
        self.sheets = []

    def sheet(self, name):
        s = Sheet(self, name)
        self.sheets.append(s)
        return s

    def save(self, folder, stem):
        self.wb.save(os.path.join(folder, stem + ".xls"))
        with open(os.path.join(folder, stem + ".json"), "w", encoding="utf-8") as f:
            json.dump({"sheets": [s.expectation() for s in self.sheets]}, f, ensure_ascii=False)


def articles_book():
    book = Book()
    bold = xlwt.easyxf("font: bold on; align: horiz center")
    money = xlwt.easyxf(num_format_str="#,##0.00")
    date = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    red = xlwt.easyxf("font: colour red")

    s = book.sheet("Articles")
    for c, head in enumerate(["Article", "名称", "Length", "Width", "Height", "Weight", "Stackable"]):
        s.write(0, c, head, bold)
    rows = [
        ("SOFA-3S", "三人沙发", 2150, 950, 880, 61.5, True),
        ("TBL-140", "餐桌", 1400, 800, 120, 38.25, False),
        ("CHR-02", "餐椅 (2件)", 560, 480, 960, 12.34, True),
        ("BED-180", "双人床架", 2100, 1850, 310, 74.125, False),
        ("LMP-01", "落地灯", 420, 420, 1650, 3.001, True),
    ]
    for i, row in enumerate(rows, start=1):
        for c, value in enumerate(row):
            s.write(i, c, value)
    s.write(6, 0, "Totals", bold)
    s.write(6, 2, 6630.5, money)          # x100 fits an RK
    s.write(6, 3, 1234.5678, money)       # NUMBER
    s.write(6, 4, -7)                     # negative RK
    s.write(6, 5, 6901234567890)          # beyond 30 bits: NUMBER
    s.write(6, 6, 0)
    s.write(7, 0, datetime.date(2024, 3, 15), date)
    s.write(7, 1, 0.001)
    s.write(7, 2, -0.125)
    s.write(7, 3, 2.675)
    s.error(8, 0, "#DIV/0!", red)
    s.error(8, 1, 0x2A)  # #N/A
    s.formula(8, 2, "C2*2")
    s.write(8, 3, True)
    s.write(8, 4, False, bold)
    s.blanks(9, 0, 5, bold)              # MULBLANK
    s.write(10, 0, None, money)          # BLANK
    s.write(10, 1, "  spaced  ")
    s.write(10, 2, "two\nlines")
    s.rich(11, 0, [("Bold ", xlwt.easyfont("bold on")), "plain ", ("红色", xlwt.easyfont("colour red"))])
    s.merge(13, 14, 0, 3, "Merged header 合并", bold)
    s.merge(12, 12, 4, 6, "Later row, listed second")
    s.merge(15, 17, 6, 6, "")

    z = book.sheet("订单 2024")
    z.write(0, 0, "客户")
    z.write(0, 1, "托盘")
    z.write(1, 0, "北京 Home & Co.")
    z.write(1, 1, 12)

    book.sheet("Empty")
    return book


def strings_book():
    """Enough distinct and long strings to split the shared-string table over
    several CONTINUE records, also inside strings of one-byte and of two-byte
    characters."""
    book = Book()
    s = book.sheet("Strings")
    s.write(0, 0, "A" * 9000)
    s.write(1, 0, "托盘纸箱" * 2500)
    s.write(2, 0, "mixed 混合 " * 900)
    for i in range(1500):
        s.write(3 + i // 10, 1 + i % 10, "carton %04d 纸箱" % i if i % 3 == 0 else "carton %04d" % i)
    s.write(200, 0, "last")
    return book


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    articles_book().save(scratch, "articles")
    strings_book().save(scratch, "strings")

    env = dict(os.environ, VUZI_XLWT_DIR=scratch)
    run = subprocess.run([tests, "--gtest_filter=XlsXlwtInterop.*"], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    print(run.stdout)
    if run.returncode != 0:
        sys.exit("the reader disagrees with xlwt")
    if "[  PASSED  ] 1 test." not in run.stdout or "SKIPPED" in run.stdout:
        sys.exit("XlsXlwtInterop.* did not run")


if __name__ == "__main__":
    main()
