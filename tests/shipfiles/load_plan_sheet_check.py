"""The printed load plan we write opens in a reader that is not ours.

Runs LoadPlanSheetInterop.WritesTheLoadPlanWorkbook, which writes plan.xlsx
(a forp shipment of seven sections on the built-in template, with the share
QR, the label grid, the full-page, fill-material and 3-D sheets) and
expect.txt (the title, then "label<TAB>value" lines of the header). Then,
with openpyxl and, for the pictures, the package read with zipfile:
- the sheet names and their order; the title in A1;
- every header value right of the first cell (row by row, A1 left out) that
  holds its label;
- the cargo rows from B14: section titles, lines "n name" with "托" and "套"
  texts, the totals row "合计";
- the QR block: B45 "扫码查看三维图" merged over B45:C45, the rest of B45:E53
  empty, a manual break after sheet row 53;
- the pictures: the plan EMF anchored at G2 (image/x-emf), the QR PNG at B46
  at 35 x 35 mm (1260000 EMU); one picture on each companion sheet and on
  every page of the 3-D sheet, page i at row i x 53.

Usage: python3 load_plan_sheet_check.py <vuzi_tests> <scratch folder>
"""
import os
import posixpath
import re
import shutil
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from gtest_run import run_one_gtest  # noqa: E402

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "pr": "http://schemas.openxmlformats.org/package/2006/relationships",
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "ct": "http://schemas.openxmlformats.org/package/2006/content-types",
}
SHEETS = ["装箱图", "data", "artnos", "orders", "装箱图2", "装箱图整页", "充气袋和蜂窝块", "装箱图3D"]


def rels_of(z, part):
    folder, name = posixpath.split(part)
    path = posixpath.join(folder, "_rels", name + ".rels")
    if path not in z.namelist():
        return {}
    root = ET.fromstring(z.read(path))
    out = {}
    for rel in root.findall("pr:Relationship", NS):
        target = rel.get("Target")
        target = target[1:] if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
        out[rel.get("Id")] = (rel.get("Type"), target)
    return out


def content_type(z, part):
    root = ET.fromstring(z.read("[Content_Types].xml"))
    for o in root.findall("ct:Override", NS):
        if o.get("PartName") == "/" + part:
            return o.get("ContentType")
    ext = part.rsplit(".", 1)[-1].lower()
    for d in root.findall("ct:Default", NS):
        if d.get("Extension").lower() == ext:
            return d.get("ContentType")
    return None


def pictures(z):
    """Sheet name -> list of (kind, row, col, cx, cy, media part)."""
    book = ET.fromstring(z.read("xl/workbook.xml"))
    book_rels = rels_of(z, "xl/workbook.xml")
    out = {}
    for sheet in book.find("m:sheets", NS):
        part = book_rels[sheet.get("{%s}id" % NS["r"])][1]
        anchors = []
        for rel_type, target in rels_of(z, part).values():
            if not rel_type.endswith("/drawing"):
                continue
            drawing = ET.fromstring(z.read(target))
            drawing_rels = rels_of(z, target)
            for anchor in drawing:
                kind = anchor.tag.split("}")[1]
                frm = anchor.find("xdr:from", NS)
                ext = anchor.find("xdr:ext", NS)
                blip = anchor.find(".//a:blip", NS)
                media = drawing_rels[blip.get("{%s}embed" % NS["r"])][1]
                anchors.append((kind, int(frm.find("xdr:row", NS).text), int(frm.find("xdr:col", NS).text),
                                None if ext is None else int(ext.get("cx")),
                                None if ext is None else int(ext.get("cy")), media))
        out[sheet.get("name")] = anchors
    return out


def text(ws, row, col):
    """The cell at zero-based (row, col) as text; '' when empty."""
    v = ws.cell(row=row + 1, column=col + 1).value
    return "" if v is None else str(v)


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_one_gtest(tests, "LoadPlanSheetInterop.WritesTheLoadPlanWorkbook", "VUZI_LOAD_PLAN_CHECK_DIR", scratch):
        return 1
    path = os.path.join(scratch, "plan.xlsx")
    lines = open(os.path.join(scratch, "expect.txt"), encoding="utf-8").read().split("\n")
    title, header = lines[0], [l.split("\t") for l in lines[1:] if l]
    failures = []

    wb = openpyxl.load_workbook(path)
    if wb.sheetnames != SHEETS:
        failures.append(f"sheets {wb.sheetnames}")
    ws = wb.worksheets[0]
    if text(ws, 0, 0) != title:
        failures.append(f"A1 {text(ws, 0, 0)!r}, expected {title!r}")
    for label, value in header:
        found = None
        for r in range(0, 101):
            for c in range(0, 101):
                if (r, c) != (0, 0) and label in text(ws, r, c):
                    found = (r, c)
                    break
            if found:
                break
        if found is None:
            failures.append(f"no label {label}")
        elif text(ws, found[0], found[1] + 1) != value:
            failures.append(f"{label}: {text(ws, found[0], found[1] + 1)!r}, expected {value!r}")

    # The cargo rows: 7 sections of a title and four lines; rows 13 to 43 on
    # page 1, the rest from row 53.
    rows = list(range(13, 44)) + list(range(53, 60))
    seen_lines, titles, totals = 0, 0, None
    for r in rows:
        name = text(ws, r, 1)
        if re.match(r"^\d+ ", name):
            seen_lines += 1
            if not text(ws, r, 3).endswith("托") or not text(ws, r, 4).endswith("套"):
                failures.append(f"row {r}: {text(ws, r, 3)!r} {text(ws, r, 4)!r}")
        elif name.startswith("分区"):
            titles += 1
        elif name == "合计":
            totals = r
            break
    if (seen_lines, titles) != (28, 7):
        failures.append(f"{seen_lines} cargo lines and {titles} section titles, expected 28 and 7")
    if totals != 57 or text(ws, 57, 3) != "28托" or text(ws, 57, 4) != "28套":
        failures.append(f"totals row {totals}: {text(ws, 57, 3)!r} {text(ws, 57, 4)!r}")

    # The QR block.
    if text(ws, 44, 1) != "扫码查看三维图":
        failures.append(f"B45 {text(ws, 44, 1)!r}")
    if "B45:C45" not in [str(m) for m in ws.merged_cells.ranges]:
        failures.append("B45:C45 is not merged")
    for r in range(44, 53):
        for c in range(1, 5):
            if (r, c) != (44, 1) and text(ws, r, c):
                failures.append(f"({r}, {c}) holds {text(ws, r, c)!r}")
    breaks = [b.id for b in ws.row_breaks.brk]
    if breaks != [53]:
        failures.append(f"row breaks {breaks}, expected [53]")

    # The pictures.
    with zipfile.ZipFile(path) as z:
        pics = pictures(z)
        first = pics.get("装箱图", [])
        emf = [p for p in first if p[5].endswith(".emf")]
        png = [p for p in first if p[5].endswith(".png")]
        if len(emf) != 1 or (emf[0][1], emf[0][2]) != (1, 6) or content_type(z, emf[0][5]) != "image/x-emf":
            failures.append(f"plan picture {emf}")
        if len(png) != 1 or png[0][:5] != ("oneCellAnchor", 45, 1, 1260000, 1260000):
            failures.append(f"QR picture {png}")
        elif content_type(z, png[0][5]) != "image/png":
            failures.append(f"QR content type {content_type(z, png[0][5])}")
        for name, at in (("装箱图2", (1, 3)), ("装箱图整页", (2, 0)), ("充气袋和蜂窝块", (0, 3))):
            p = pics.get(name, [])
            if len(p) != 1 or (p[0][1], p[0][2]) != at:
                failures.append(f"{name}: {p}")
        steps = pics.get("装箱图3D", [])
        if len(steps) < 2 or [(p[1], p[2]) for p in steps] != [(i * 53, 0) for i in range(len(steps))]:
            failures.append(f"3-D pages {[(p[1], p[2]) for p in steps]}")
        else:
            ws3 = wb["装箱图3D"]
            if [b.id for b in ws3.row_breaks.brk] != [i * 53 for i in range(1, len(steps))]:
                failures.append(f"3-D page breaks {[b.id for b in ws3.row_breaks.brk]}")

    for f in failures:
        print("load_plan_sheet_check:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
