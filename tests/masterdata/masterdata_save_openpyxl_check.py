"""Save-as copies of the sample accounts read back through openpyxl.

1. SaveInterop.* boots copies of data/h7, data/g7 and data/vamo0 and saves
   each as a new workbook into the scratch folder (vamo0 after raising its
   first container's height by 10 mm).
2. openpyxl reads them: the sheet names, the manifest rows, the "/mm" length
   headers and the values against the shipped workbooks; the unit-load copy
   differs from its source in exactly the one changed cell (and its
   manifest).

Usage: python3 masterdata_save_openpyxl_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import subprocess
import sys

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")

H7_MANIFEST = [("SchemaVersion", "1"), ("FileKind", "Masterdata"), ("CargoKind", "H7"), ("PackingModel", "UnitLoad"),
               ("SourceEdition", "H7"), ("CargosSheet", "cargos"), ("ContainersSheet", "containers"),
               ("ArticleIdentity", "Art.id"), ("ContainerIdentity", "Ctr.id"), ("LengthUnit", "mm"),
               ("LengthQuantization", "CanonicalMmV1")]
G7_MANIFEST = [("SchemaVersion", "1"), ("FileKind", "Masterdata"), ("CargoKind", "G7"), ("PackingModel", "LooseCargo"),
               ("SourceEdition", "G7"), ("CargosSheet", "货物Cargo"), ("ContainersSheet", "集装箱Container"),
               ("ArticleIdentity", "Art.id"), ("ContainerIdentity", "Ctr.id"), ("CargoSpec", "LwhWtQu"),
               ("WeightPolicy", "Optional"), ("LengthUnit", "mm"), ("LengthQuantization", "CanonicalMmV1")]
VAMO_MANIFEST = [("SchemaVersion", "1"), ("FileKind", "Masterdata"), ("CargoKind", "VAMO"),
                 ("PackingModel", "UnitLoad"), ("SourceEdition", "VAMO"), ("SourceAccount", "vamo0"),
                 ("ArticlesSheet", "产品表"), ("ContainersSheet", "集装箱"), ("ReceiversSheet", "收货方"),
                 ("ArticleIdentity", "Art.id"), ("ContainerIdentity", "Ctr.id"),
                 ("ReopenCargoSpecMode", "SavedTabLocalOnDiff")]

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)


def same(a, b):
    if a in (None, "") and b in (None, ""):
        return True
    if isinstance(a, (int, float)) and isinstance(b, (int, float)) and not isinstance(a, bool):
        return abs(a - b) < 1e-9
    if isinstance(a, (int, float)) and isinstance(b, str) or isinstance(b, (int, float)) and isinstance(a, str):
        try:
            return abs(float(a) - float(b)) < 1e-9
        except ValueError:
            return False
    return a == b


def manifest(wb):
    ws = wb["_mrwd_meta"]
    check(ws.cell(1, 1).value == "Mrwd File Manifest", "manifest title")
    rows = []
    for r in range(2, ws.max_row + 1):
        key = ws.cell(r, 1).value
        if key not in (None, ""):
            rows.append((key, ws.cell(r, 2).value))
    return rows


def table(ws):
    """Header texts and the data rows (until the first empty key cell) as dicts."""
    headers = [c.value for c in ws[1]]
    rows = []
    for r in range(2, ws.max_row + 1):
        if ws.cell(r, 1).value in (None, ""):
            break
        rows.append({h: ws.cell(r, i + 1).value for i, h in enumerate(headers) if h})
    return headers, rows


# The H7 sample heads its cargo sheet in Chinese; a fresh sheet written under
# the English UI takes the English default headers.
ALIASES = {"货名": "Name", "长": "Length", "宽": "Width", "高": "Height", "质量": "Weight", "承重": "Capacity"}


def stem(header):
    for suffix in ("/mm", "/in", "/inch", "/kg"):
        if header.endswith(suffix):
            header = header[: -len(suffix)]
            break
    return ALIASES.get(header, header)


def compare_tables(name, source_ws, saved_ws, length_headers, dropped=()):
    src_headers, src_rows = table(source_ws)
    out_headers, out_rows = table(saved_ws)
    check(len(src_rows) == len(out_rows), f"{name}: {len(out_rows)} rows written, {len(src_rows)} in the source")
    by_stem = {stem(h): h for h in out_headers if h}
    for h in length_headers:
        check(h in by_stem and by_stem[h].endswith("/mm"), f"{name}: length header {h} without /mm: {out_headers}")
    for i, (a, b) in enumerate(zip(src_rows, out_rows)):
        for h, value in a.items():
            if h in dropped:
                check(stem(h) not in by_stem, f"{name}: column {h} should not be written")
                continue
            target = by_stem.get(stem(h))
            check(target is not None, f"{name}: column {h} missing")
            if target is not None:
                check(same(value, b.get(target)), f"{name} row {i + 2} {h}: source {value!r}, saved {b.get(target)!r}")


def check_h7(out):
    wb = openpyxl.load_workbook(os.path.join(out, "h7.xlsx"))
    src = openpyxl.load_workbook(os.path.join(DATA, "h7", "masterdata.xlsx"))
    check(wb.sheetnames == ["cargos", "containers", "_mrwd_meta"], f"h7 sheets {wb.sheetnames}")
    check(manifest(wb) == H7_MANIFEST, f"h7 manifest {manifest(wb)}")
    compare_tables("h7 cargos", src["cargos"], wb["cargos"], ["Length", "Width", "Height"])
    compare_tables("h7 containers", src["containers"], wb["containers"], ["内长", "内宽", "内高"])


def check_g7(out):
    wb = openpyxl.load_workbook(os.path.join(out, "g7.xlsx"))
    src = openpyxl.load_workbook(os.path.join(DATA, "g7", "masterdata.xlsx"))
    check(wb.sheetnames == ["货物Cargo", "集装箱Container", "_mrwd_meta"], f"g7 sheets {wb.sheetnames}")
    check(manifest(wb) == G7_MANIFEST, f"g7 manifest {manifest(wb)}")
    # A fresh cargo header carries the heavy-first column only for dorvek.
    compare_tables("g7 cargos", src["货物Cargo"], wb["货物Cargo"], ["Length", "Width", "Height"], ("Heavy First",))
    compare_tables("g7 containers", src["集装箱Container"], wb["集装箱Container"], ["Length", "Width", "Height"])
    headers = [c.value for c in wb["集装箱Container"][1]]
    check(any(h and any(t in h for t in ("限重", "Capacity", "capacity", "MaxCargoWeight")) for h in headers),
          f"g7 containers without a capacity column: {headers}")


def check_vamo(out):
    wb = openpyxl.load_workbook(os.path.join(out, "vamo0.xlsx"))
    src = openpyxl.load_workbook(os.path.join(DATA, "vamo0", "masterdata.xlsx"))
    with open(os.path.join(out, "vamo0-container.txt"), encoding="utf-8") as f:
        ctr_id, height = f.read().split()
    check(wb.sheetnames == src.sheetnames, f"vamo0 sheets {wb.sheetnames} against {src.sheetnames}")
    check(manifest(wb) == VAMO_MANIFEST, f"vamo0 manifest {manifest(wb)}")
    differences = []
    for name in src.sheetnames:
        if name == "_mrwd_meta" or name not in wb.sheetnames:
            continue
        a, b = src[name], wb[name]
        for r in range(1, max(a.max_row, b.max_row) + 1):
            for c in range(1, max(a.max_column, b.max_column) + 1):
                if not same(a.cell(r, c).value, b.cell(r, c).value):
                    differences.append((name, r, c, a.cell(r, c).value, b.cell(r, c).value))
    ws = src["集装箱"]
    headers = [c.value for c in ws[1]]
    row = next(r for r in range(2, ws.max_row + 1) if ws.cell(r, 1).value == ctr_id)
    col = headers.index("内高") + 1
    expected = [("集装箱", row, col, ws.cell(row, col).value, int(height))]
    check([d[:3] for d in differences] == [e[:3] for e in expected] and same(differences[0][4], int(height)),
          f"vamo0 copy differs in {differences}, expected only {expected}")


def main():
    tests, scratch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    env = dict(os.environ, VUZI_SAVE_INTEROP_DIR=scratch)
    run = subprocess.run([tests, "--gtest_filter=SaveInterop.*"], env=env, capture_output=True, text=True)
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
        print(run.stdout)
        print(run.stderr)
        print("SaveInterop.* failed or did not run")
        return 1
    check_h7(scratch)
    check_g7(scratch)
    check_vamo(scratch)
    for f in failures:
        print(f)
    if failures:
        return 1
    print("the save-as copies read back through openpyxl as the shipped workbooks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
