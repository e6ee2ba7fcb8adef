"""A masterdata workbook written by openpyxl boots to the same masters as ours.

1. Reads the shipped data/quav/masterdata.xlsx with openpyxl and writes it
   again as <scratch>/data/quav/masterdata.xlsx with openpyxl: the sheets in
   another order (the milk-run and gap-fill sheets first, the article sheet
   last), an extra column right of the key column and another at the end of
   the article, container and receiver sheets, and a manifest of the
   unit-load kind naming the three sheets by role.
2. BootInterop.* boots quav from the project's data folder and from the
   scratch data folder and compares every master the boot fills.

Usage: python3 boot_openpyxl_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import subprocess
import sys

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..", "data", "quav", "masterdata.xlsx")

# Sheets of the rewritten workbook, in their new order; True where extra
# columns are added.
ORDER = [("Milkrun", False), ("蜂窝块", False), ("收货方", True), ("充气袋", False), ("集装箱", True),
         ("产品表", True)]

MANIFEST = [
    ("SchemaVersion", "1"),
    ("FileKind", "Masterdata"),
    ("CargoKind", "VAMO"),
    ("PackingModel", "UnitLoad"),
    ("SourceEdition", "VAMO"),
    ("SourceAccount", "quav"),
    ("ArticlesSheet", "产品表"),
    ("ContainersSheet", "集装箱"),
    ("ReceiversSheet", "收货方"),
]


def rows_of(ws):
    return [[c.value for c in row] for row in ws.iter_rows()]


def with_extra_columns(rows):
    out = []
    for i, row in enumerate(rows):
        row = list(row)
        while row and row[-1] is None:
            row.pop()
        if i == 0:
            out.append(row[:1] + ["Remark"] + row[1:] + ["Notes"])
        else:
            out.append(row[:1] + ["note %d" % i] + row[1:])
    return out


def write_interop(path):
    source = openpyxl.load_workbook(SOURCE)
    names = source.sheetnames
    for name, _ in ORDER:
        if name not in names:
            raise SystemExit(f"{SOURCE} has no sheet {name}; it has {names}")
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for name, extra in ORDER:
        rows = rows_of(source[name])
        if extra:
            rows = with_extra_columns(rows)
        ws = wb.create_sheet(name)
        for row in rows:
            ws.append(row)
    meta = wb.create_sheet("_mrwd_meta")
    meta.append(["Mrwd File Manifest"])
    for key, value in MANIFEST:
        meta.append([key, value])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    wb.save(path)


def main():
    tests, scratch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    write_interop(os.path.join(scratch, "data", "quav", "masterdata.xlsx"))
    env = dict(os.environ, VUZI_BOOT_INTEROP_DIR=scratch)
    run = subprocess.run([tests, "--gtest_filter=BootInterop.*"], env=env, capture_output=True, text=True)
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
        print(run.stdout)
        print(run.stderr)
        print("BootInterop.* failed or did not run")
        return 1
    print("the openpyxl workbook boots to the shipped masters")
    return 0


if __name__ == "__main__":
    sys.exit(main())
