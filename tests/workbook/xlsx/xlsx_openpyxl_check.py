"""Checks the xlsx reader and the zip writer against openpyxl and Python's
zipfile, which share no code with ours.

1. openpyxl writes a workbook; the reader test (XlsxOpenpyxlInterop.*) probes it.
2. The same tests write a zip archive and a patched copy of that workbook;
   zipfile checks every entry's checksum and openpyxl reads the copy.

Usage: xlsx_openpyxl_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import subprocess
import sys
import zipfile

import openpyxl


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Orders"
    ws["A1"] = "Oak wardrobe"
    ws["B1"] = 1200
    ws["C1"] = 12.5
    ws["D1"] = True
    ws["E1"] = False
    ws["F1"] = "=B1*2"
    ws["A2"] = "\u4e2d\u6587 carton"
    ws["B2"] = " "
    ws["C2"] = "two\nlines"
    ws["A3"] = "merged"
    ws.merge_cells("A3:C4")
    ws["B6"] = -0.25
    second = wb.create_sheet("\u8d27\u7269")
    second["A1"] = 5
    wb.save(os.path.join(scratch, "openpyxl.xlsx"))

    env = dict(os.environ, VUZI_OPENPYXL_DIR=scratch)
    run = subprocess.run([tests, "--gtest_filter=XlsxOpenpyxlInterop.*"],
                         env=env, capture_output=True, text=True)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != 0 or "[  SKIPPED ]" in run.stdout or "[  PASSED  ] 2 tests" not in run.stdout:
        print("the reader and writer tests failed or did not run")
        return 1

    with zipfile.ZipFile(os.path.join(scratch, "ours.zip")) as z:
        if z.testzip() is not None:
            print("bad entry checksum in ours.zip")
            return 1
        names = z.namelist()
        if names != ["[Content_Types].xml", "docProps/x.xml", "xl/a.xml"]:
            print("unexpected entries", names)
            return 1
        if z.read("xl/a.xml") != "<a>\u00e9</a>".encode("utf-8"):
            print("unexpected content of xl/a.xml")
            return 1
        if any(info.compress_type != zipfile.ZIP_DEFLATED for info in z.infolist()):
            print("entries are not deflated")
            return 1

    patched = os.path.join(scratch, "patched.xlsx")
    with zipfile.ZipFile(patched) as z:
        if z.testzip() is not None:
            print("bad entry checksum in patched.xlsx")
            return 1
        if z.read("xl/media/extra.bin") != b"\x00\x01\x02":
            print("the new binary part is missing")
            return 1
    book = openpyxl.load_workbook(patched)
    if book.sheetnames != ["Orders", "\u8d27\u7269"]:
        print("sheet names changed", book.sheetnames)
        return 1
    if book["Orders"]["A1"].value != "Oak wardrobe" or book["Orders"]["B1"].value != 1200:
        print("kept sheet changed")
        return 1
    if book["\u8d27\u7269"]["A1"].value != 77:
        print("patched sheet not replaced:", book["\u8d27\u7269"]["A1"].value)
        return 1
    print("openpyxl and zipfile agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
