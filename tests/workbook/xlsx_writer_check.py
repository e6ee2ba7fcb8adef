"""Workbooks of the .xlsx patch writer open in another implementation.

Runs the writer's interop test, which writes workbooks and expected.json
into the scratch folder, then loads every workbook with openpyxl and checks
its sheets, cells and merges; every XML part must also be well-formed.

Usage: python3 xlsx_writer_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

import openpyxl


def check_package(path, failures):
    with zipfile.ZipFile(path) as package:
        broken = package.testzip()
        if broken is not None:
            failures.append(f"{path}: damaged entry {broken}")
        for name in package.namelist():
            if name.endswith(".xml") or name.endswith(".rels"):
                try:
                    ElementTree.fromstring(package.read(name))
                except ElementTree.ParseError as error:
                    failures.append(f"{path}: {name} is not well-formed: {error}")


def check_book(folder, book, failures):
    path = os.path.join(folder, book["file"])
    check_package(path, failures)
    workbook = openpyxl.load_workbook(path)
    if workbook.sheetnames != book["sheets"]:
        failures.append(f"{book['file']}: sheets {workbook.sheetnames} != {book['sheets']}")
        return
    for cell in book["cells"]:
        where = f"{book['file']} {cell['sheet']}!{cell['ref']}"
        value = workbook[cell["sheet"]][cell["ref"]].value
        if "text" in cell:
            ok = value == cell["text"]
            wanted = cell["text"]
        elif "bool" in cell:
            ok = value is cell["bool"]
            wanted = cell["bool"]
        else:
            ok = isinstance(value, (int, float)) and not isinstance(value, bool) and float(value) == cell["number"]
            wanted = cell["number"]
        if not ok:
            failures.append(f"{where}: {value!r} != {wanted!r}")
    for name in book["sheets"]:
        found = sorted(str(r) for r in workbook[name].merged_cells.ranges)
        wanted = sorted(m["ref"] for m in book["merges"] if m["sheet"] == name)
        if found != wanted:
            failures.append(f"{book['file']} {name}: merges {found} != {wanted}")
    check_layout(book, workbook, failures)


def check_layout(book, workbook, failures):
    layout = book.get("layout")
    if not layout:
        return
    sheet = workbook[layout["sheet"]]
    found = {
        "columnWidths": {k: sheet.column_dimensions[k].width for k in layout["columnWidths"]},
        "rowHeights": {k: sheet.row_dimensions[int(k)].height for k in layout["rowHeights"]},
        "orientation": sheet.page_setup.orientation,
        "fitToPage": bool(sheet.sheet_properties.pageSetUpPr and sheet.sheet_properties.pageSetUpPr.fitToPage),
        "fitToWidth": sheet.page_setup.fitToWidth,
        "fitToHeight": sheet.page_setup.fitToHeight,
        "margins": {k: getattr(sheet.page_margins, k) for k in layout["margins"]},
        "rowBreaks": [b.id for b in sheet.row_breaks.brk],
    }
    for key, value in found.items():
        if value != layout[key]:
            failures.append(f"{book['file']} {layout['sheet']} {key}: {value!r} != {layout[key]!r}")


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    env = dict(os.environ, VUZI_XLSX_CHECK_DIR=scratch)
    run = subprocess.run([tests, "--gtest_filter=XlsxWriterInterop.*"], env=env, capture_output=True, text=True)
    expected_path = os.path.join(scratch, "expected.json")
    if run.returncode != 0 or not os.path.exists(expected_path):
        print(run.stdout)
        print(run.stderr)
        print("the writer's interop test did not write its workbooks")
        return 1
    with open(expected_path, encoding="utf-8") as f:
        books = json.load(f)
    failures = []
    for book in books:
        check_book(scratch, book, failures)
    for failure in failures:
        print(failure)
    print(f"checked {len(books)} workbooks: {len(failures)} failures")
    return 1 if failures or not books else 0


if __name__ == "__main__":
    sys.exit(main())
