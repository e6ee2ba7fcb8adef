"""Saved shipment workbooks read in openpyxl.

Runs ShipmentWorkbookInterop.*, which saves a unit-load (quav, computed from
the sample order), an H7, a G7 and a J7 (teql, English) shipment workbook
into the scratch folder, then reads each with openpyxl and checks the cells
the workbook format fixes:
- the sheet names in order, "_mrwd_meta" holding the family's manifest keys
  in column A (values in column B) from row 2 under the title in A1;
- the data sheets: the shipment name in A1 (unit-load, H7), the file tags
  and head cells B1/C1/D1 (G7, J7), the 31 J7 column names A3:AE3;
- the J7 pallet sheet: A1, A2/B2, D2/E2, the header row 4 and the column
  widths;
- the G7 load-plan sheet: A1, the summary pairs of row 2, the header row 4
  and the article rows ordered by name; each placement-list cell of the G7
  data sheet parses as JSON whose object keys ascend in byte order.

Usage: python3 shipment_workbook_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import re
import shutil
import subprocess
import sys

import openpyxl

MANIFEST_KEYS = {
    "unit_load": ["SchemaVersion", "ShipmentDataFormatVersion", "FileKind", "CargoKind", "PackingModel",
                  "SourceEdition", "SourceAccount", "ShipmentId", "DataSheet", "ArticlesSheet", "ArticleIdentity",
                  "BaMapFormatVersion", "SavedOrderContext", "OrderRPsFormatVersion", "OrderRPs", "SavedCargoSpecs",
                  "ReopenCargoSpecMode", "SavedEffectiveContainerSpec"],
    "h7": ["SchemaVersion", "FileKind", "CargoKind", "PackingModel", "SourceEdition", "ShipmentId", "DataSheet",
           "ArticlesSheet", "ContainersSheet", "ArticleIdentity", "ContainerIdentity", "SavedEffectiveCargoSpecs",
           "SavedEffectiveContainerSpec"],
    "g7": ["SchemaVersion", "FileKind", "CargoKind", "PackingModel", "SourceEdition", "SourceAccount", "ShipmentId",
           "DataSheet", "ArticlesSheet", "ArticleIdentity", "ShipmentDataFormatVersion", "PlacementPayload",
           "SavedCargoSpecs", "SavedPlacementCargoSpecs", "SavedEffectiveCargoSpecs", "ReopenCargoSpecMode",
           "ContainerIdentity", "SavedEffectiveContainerSpec"],
    "j7": ["SchemaVersion", "FileKind", "CargoKind", "PackingModel", "SourceEdition", "SourceAccount", "PlanId",
           "DataSheet", "PltLoadPlanDataFormatVersion", "PlacementPayload", "SavedPalletSpecs",
           "SavedPlacementCargoSpecs"],
}

FIXED_VALUES = {
    "unit_load": {"FileKind": "Shipment", "CargoKind": "VAMO", "PackingModel": "UnitLoad",
                  "ShipmentDataFormatVersion": "4", "ShipmentId": "ut_unit_load", "DataSheet": "data",
                  "ArticlesSheet": "artnos", "SourceAccount": "quav"},
    "h7": {"CargoKind": "H7", "ShipmentId": "ut_h7", "DataSheet": "数据", "ArticlesSheet": "货物规格",
           "ContainersSheet": "集装箱规格", "SavedEffectiveContainerSpec": "1"},
    "g7": {"CargoKind": "G7", "PackingModel": "LooseCargo", "ShipmentId": "ut_g7", "DataSheet": "数据",
           "PlacementPayload": "G7JsonV2", "ShipmentDataFormatVersion": "2"},
    "j7": {"FileKind": "PltLoadPlan", "CargoKind": "J7", "PlanId": "ut_j7", "DataSheet": "data",
           "PlacementPayload": "J7PltLoadPlanRowsV1"},
}

# Sheets that may stand between the fixed ones, in the order they may come.
COMPANIONS = ["装箱图2", "装箱图整页", "充气袋和蜂窝块", "Load Plan 2", "Load Plan Full Page", "Air Bags and Honeycomb",
              "装箱图3D", "Load Plan 3D"]
UNIT_LOAD_TAIL = COMPANIONS + ["货物清单", "OrderUsage", "OrderLoaded"]

J7_COLUMNS = ["Record", "iPltLoad", "iLayer", "iS8", "jSku", "id9cn", "id5cn", "n", "jT", "l", "w", "h", "wt", "qu",
              "orient", "nx", "nz", "ny", "x0", "z0", "y0", "x1", "z1", "y1", "pltLx", "pltLz", "pltHMin",
              "pltHMax", "pltWv", "qAllowOverhangX", "qAllowOverhangZ"]


def is_ordered_subsequence(items, allowed):
    i = 0
    for item in items:
        while i < len(allowed) and allowed[i] != item:
            i += 1
        if i == len(allowed):
            return False
        i += 1
    return True


def check_manifest(book, family, failures):
    if "_mrwd_meta" not in book.sheetnames:
        failures.append(f"{family}: no _mrwd_meta sheet")
        return
    sheet = book["_mrwd_meta"]
    if sheet["A1"].value != "Mrwd File Manifest":
        failures.append(f"{family}: manifest A1 {sheet['A1'].value!r}")
    keys, values = [], {}
    row = 2
    while sheet.cell(row=row, column=1).value is not None:
        key = sheet.cell(row=row, column=1).value
        value = sheet.cell(row=row, column=2).value
        keys.append(key)
        values.setdefault(key, "" if value is None else value)
        row += 1
    if keys != MANIFEST_KEYS[family]:
        failures.append(f"{family}: manifest keys {keys}")
    for key, expected in FIXED_VALUES[family].items():
        if values.get(key) != expected:
            failures.append(f"{family}: manifest {key} = {values.get(key)!r}, expected {expected!r}")
    if family == "unit_load":
        rps = json.loads(values.get("OrderRPs", "null"))
        if list(rps) != ["rps", "v"] or rps["v"] != 1:
            failures.append(f"unit_load: OrderRPs {values.get('OrderRPs')!r}")


def check_unit_load(book, failures):
    names = book.sheetnames
    if names[:4] != ["装箱图", "data", "artnos", "orders"] or names[-1] != "_mrwd_meta":
        failures.append(f"unit_load: sheets {names}")
    elif not is_ordered_subsequence(names[4:-1], UNIT_LOAD_TAIL):
        failures.append(f"unit_load: sheets between orders and the manifest {names[4:-1]}")
    if book["data"]["A1"].value != "ut_unit_load":
        failures.append(f"unit_load: data A1 {book['data']['A1'].value!r}")
    check_manifest(book, "unit_load", failures)


def check_h7(book, failures):
    names = book.sheetnames
    if names[:2] != ["装箱图", "数据"] or "货物规格" not in names:
        failures.append(f"h7: sheets {names}")
    else:
        i = names.index("货物规格")
        if names[i:i + 3] != ["货物规格", "集装箱规格", "_mrwd_meta"] or \
                not is_ordered_subsequence(names[2:i], COMPANIONS) or \
                not is_ordered_subsequence(names[i + 3:], ["orders", "OrderLoaded"]):
            failures.append(f"h7: sheets {names}")
    if book.worksheets[1]["A1"].value != "ut_h7":
        failures.append(f"h7: data A1 {book.worksheets[1]['A1'].value!r}")
    check_manifest(book, "h7", failures)


def keys_ascend(value):
    if isinstance(value, list):
        return all(keys_ascend(v) for v in value)
    if isinstance(value, tuple):  # an object as its (key, value) pairs
        keys = [k for k, _ in value]
        return keys == sorted(keys, key=lambda k: k.encode("utf-8")) and all(keys_ascend(v) for _, v in value)
    return True


def check_g7(book, failures):
    names = book.sheetnames
    if names != ["货物清单", "数据", "货物规格", "装箱图3D", "_mrwd_meta"]:
        failures.append(f"g7: sheets {names}")
        return
    plan = book["货物清单"]
    if plan["A1"].value != "货物清单 ut_g7":
        failures.append(f"g7: plan A1 {plan['A1'].value!r}")
    labels = {"A2": "柜型", "D2": "体积率", "G2": "货体积", "J2": "货重"}
    for cell, text in labels.items():
        if plan[cell].value != text:
            failures.append(f"g7: plan {cell} {plan[cell].value!r}")
    if not plan["B2"].value or not re.fullmatch(r"(< 1%|\d+\.\d %)", str(plan["E2"].value)) or \
            not str(plan["H2"].value).endswith(" m3") or not plan["K2"].value:
        failures.append(f"g7: plan summary {[plan[c].value for c in ('B2', 'E2', 'H2', 'K2')]}")
    header = [plan.cell(row=4, column=c).value for c in range(1, 7)]
    if header != ["序号", "货名", "长/mm", "宽/mm", "高/mm", "数量"]:
        failures.append(f"g7: plan header {header}")
    articles = []
    row = 5
    while plan.cell(row=row, column=1).value is not None:
        number, name = plan.cell(row=row, column=1).value, plan.cell(row=row, column=2).value
        if number != row - 4 or not isinstance(plan.cell(row=row, column=6).value, int):
            failures.append(f"g7: plan row {row}: {number!r}, qty {plan.cell(row=row, column=6).value!r}")
        articles.append(name)
        row += 1
    if not articles or articles != sorted(articles, key=lambda s: s.encode("utf-16-be")):
        failures.append(f"g7: article rows {articles}")
    data = book["数据"]
    head = [data.cell(row=1, column=c).value for c in range(1, 5)]
    if head != ["Quillstack G7 shipment data", 2, "ut_g7", "YES"]:
        failures.append(f"g7: data head {head}")
    count = data["A3"].value
    if not isinstance(count, int) or count < 1:
        failures.append(f"g7: placement list count {count!r}")
        count = 0
    for r in range(4, 4 + count):
        text = data.cell(row=r, column=1).value
        try:
            parsed = json.loads(text, object_pairs_hook=tuple)
        except (TypeError, ValueError):
            failures.append(f"g7: placement list row {r} is no JSON: {text!r}")
            continue
        compact = json.dumps(json.loads(text), separators=(",", ":"), ensure_ascii=False)
        if not keys_ascend(parsed) or compact != text:
            failures.append(f"g7: placement list row {r} is not compact with ascending keys: {text[:120]}")
    check_manifest(book, "g7", failures)


def check_j7(book, failures):
    names = book.sheetnames
    pallets = [n for n in names if n.startswith("Pallet Load ")]
    if not pallets or names != pallets + ["data", "_mrwd_meta"] or \
            pallets != [f"Pallet Load {i}" for i in range(1, len(pallets) + 1)]:
        failures.append(f"j7: sheets {names}")
        return
    data = book["data"]
    head = [data.cell(row=1, column=c).value for c in range(1, 5)]
    if head != ["Quillstack J7 PltLoadPlan data", 1, "ut_j7", len(pallets)]:
        failures.append(f"j7: data head {head}")
    columns = [data.cell(row=3, column=c).value for c in range(1, 32)]
    if columns != J7_COLUMNS:
        failures.append(f"j7: data columns {columns}")
    sheet = book["Pallet Load 1"]
    if sheet["A1"].value != "Pallet Load 1 ut_j7":
        failures.append(f"j7: pallet A1 {sheet['A1'].value!r}")
    if sheet["A2"].value != "Pallet" or not re.fullmatch(r"\d+x\d+x\d+mm", str(sheet["B2"].value)):
        failures.append(f"j7: pallet A2/B2 {sheet['A2'].value!r} {sheet['B2'].value!r}")
    if sheet["D2"].value != "Qty" or not isinstance(sheet["E2"].value, int) or sheet["E2"].value < 1:
        failures.append(f"j7: pallet D2/E2 {sheet['D2'].value!r} {sheet['E2'].value!r}")
    header = [sheet.cell(row=4, column=c).value for c in range(1, 6)]
    if header != ["No.", "SKU", "Short", "Qty", "Weight g"]:
        failures.append(f"j7: pallet header {header}")
    widths = {c: sheet.column_dimensions[c].width for c in "ABCDEFG"}
    if widths != {"A": 6, "B": 24, "C": 10, "D": 9, "E": 9, "F": 2, "G": 50}:
        failures.append(f"j7: pallet column widths {widths}")
    check_manifest(book, "j7", failures)


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    env = dict(os.environ, VUZI_SHIPMENT_WORKBOOK_CHECK_DIR=os.path.abspath(scratch))
    run = subprocess.run([tests, "--gtest_filter=ShipmentWorkbookInterop.*"], env=env, cwd=scratch,
                         capture_output=True, text=True)
    if run.returncode != 0 or "[  PASSED  ] 4 tests" not in run.stdout:
        print(run.stdout[-4000:])
        print(run.stderr[-2000:])
        print("ShipmentWorkbookInterop failed")
        return 1
    failures = []
    checks = {"unit_load": check_unit_load, "h7": check_h7, "g7": check_g7, "j7": check_j7}
    for family, check in checks.items():
        path = os.path.join(scratch, f"{family}.mrwd.xlsx")
        if not os.path.exists(path):
            failures.append(f"{family}: {path} was not written")
            continue
        check(openpyxl.load_workbook(path), failures)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
