"""Independent check of the built-in workbooks: the generated table's payloads
are decoded, digested and opened with openpyxl (not with our own reader).

Run by CTest as: python3 builtin_workbooks_check.py <vuzi_tests> <scratch dir>
"""
import base64
import codecs
import hashlib
import io
import os
import re
import sys
import zipfile

import openpyxl


def table_entries(source):
    payloads = {}
    for m in re.finditer(r'const char (kPayload\d+)\[\] =((?:\n    "[^"]*")+);', source):
        payloads[m.group(1)] = "".join(re.findall(r'"([^"]*)"', m.group(2)))
    entries = []
    for key, tag, name in re.findall(r'\{u"([^"]*)", "([0-9a-f]{64})", (kPayload\d+)\}', source):
        entries.append((codecs.decode(key, "unicode_escape"), tag, base64.b64decode(payloads[name], validate=True)))
    return entries


def main():
    build = os.path.dirname(os.path.abspath(sys.argv[1]))
    with open(os.path.join(build, "generated", "builtin_workbook_table.cpp"), encoding="utf-8") as f:
        entries = table_entries(f.read())
    assert len(entries) == 38, len(entries)

    books = {}
    for number, (key, tag, data) in enumerate(entries, 1):
        assert hashlib.sha256(data).hexdigest() == tag, key
        archive = zipfile.ZipFile(io.BytesIO(data))
        assert archive.testzip() is None, key
        assert {info.date_time for info in archive.infolist()} == {(2024, 1, 1, 0, 0, 0)}, key
        books[number] = openpyxl.load_workbook(io.BytesIO(data))

    h7 = books[34]
    assert h7.sheetnames == ["cargos", "containers", "_mrwd_meta"], h7.sheetnames
    cargos = h7["cargos"]
    assert [c.value for c in cargos[1]] == ["货名", "长/mm", "宽/mm", "高/mm", "质量/kg", "承重/kg"]
    assert cargos.max_row == 21, cargos.max_row
    for row in cargos.iter_rows(min_row=2):
        assert isinstance(row[0].value, str) and row[0].value
        assert all(isinstance(c.value, (int, float)) and c.value > 0 for c in row[1:]), [c.value for c in row]
    assert [c.value for c in cargos[21]] == ["非标托F", 700, 450, 450, 285, 1300]
    containers = h7["containers"]
    assert [r[0].value for r in containers.iter_rows(min_row=2)] == ["40HC", "45HC", "40GP", "20GP"]
    assert [c.value for c in containers[5]] == ["20GP", 5810, 2340, 2330, 110, 110, 85, 150, 2270, 150, 20, 80, 22000]
    meta = [(r[0].value, r[1].value) for r in h7["_mrwd_meta"].iter_rows(min_row=2)]
    assert meta == [("SchemaVersion", "1"), ("FileKind", "Masterdata"), ("CargoKind", "H7"),
                    ("PackingModel", "UnitLoad"), ("SourceEdition", "H7"), ("CargosSheet", "cargos"),
                    ("ContainersSheet", "containers"), ("ArticleIdentity", "Art.id"),
                    ("ContainerIdentity", "Ctr.id")], meta

    # The printed load plan: labels within rows 1 to 13 (the H7 plan keeps
    # them above its product row 4), the ship date's label alone in its cell,
    # the bordered cargo table with number and name merged, one page wide.
    for number in (2, 17, 18, 35):
        sheet = books[number]["装箱图"]
        labels = [c.value for row in sheet.iter_rows(min_row=1, max_row=13) for c in row
                  if isinstance(c.value, str) and c.coordinate != "A1"]
        for word in ("发票号", "客户单号", "船公司", "批次号", "出单人", "复核人", "提单号", "箱号", "铅封号", "发货周",
                     "发货日", "目的港", "体", "件", "重", "制单人"):
            assert any(word in text for text in labels), (number, word)
        assert "发货日" in labels, number
        assert "B14:C14" in {str(r) for r in sheet.merged_cells.ranges}, number
        assert sheet["B14"].border.top.style == "thin" and sheet["E14"].border.right.style == "thin", number
        assert sheet.sheet_properties.pageSetUpPr.fitToPage and sheet.page_setup.fitToWidth == 1, number

    plan = books[3]["发货计划"]
    assert (plan["B2"].value, plan["C2"].value) == ("货号", "中文简称")
    assert [plan.cell(row=r, column=2).value for r in range(6, 15)] == [
        "总件数", "净体积", "收货方港口限重", "货重", "重量装载率", "OTD", "内销/外销", "DateOrig 范围", "箱数合计"]

    quav = books[15]
    milkrun = quav["Milkrun"]
    assert [c.value for c in milkrun[1]] == ["箱段 I（柜头）", "箱段 II", "箱段 III", "箱段 IV", "箱段 V", "箱段 VI",
                                            "填写说明"]
    routes = [[c.value for c in row[:6] if c.value] for row in milkrun.iter_rows(min_row=2)]
    assert len(routes) == 53 and routes[0] == ["236-STO", "639-STO"], routes[:2]
    assert routes[40] == ["689-STO", "610-STO", "638-STO", "675-STO", "603-STO", "639-STO"], routes[40]
    receivers = {row[0].value for row in quav["收货方"].iter_rows(min_row=2)}
    assert {r for route in routes for r in route} == receivers, receivers
    containers = quav["集装箱"]
    assert "Rcv" in [c.value for c in containers[1]]
    assert [r[0].value for r in containers.iter_rows(min_row=2)] == ["20GP", "40GP", "40HQ"]
    return 0


if __name__ == "__main__":
    sys.exit(main())
