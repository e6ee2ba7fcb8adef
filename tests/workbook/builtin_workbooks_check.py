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
    assert [c.value for c in cargos[1]] == ["Name", "Length/mm", "Width/mm", "Height/mm", "Weight/kg", "Capacity/kg"]
    for row in cargos.iter_rows(min_row=2):
        assert isinstance(row[0].value, str) and row[0].value
        assert all(isinstance(c.value, (int, float)) and c.value > 0 for c in row[1:]), [c.value for c in row]
    meta = {r[0].value: r[1].value for r in h7["_mrwd_meta"].iter_rows(min_row=2)}
    assert meta["LengthUnit"] == "mm" and meta["LengthQuantization"] == "CanonicalMmV1", meta

    # The printed load plan: labels with their value cells free, the bordered
    # cargo table with number and name merged, one page wide.
    for number in (2, 17, 18, 35):
        sheet = books[number]["装箱图"]
        labels = [c.value for row in sheet.iter_rows(min_row=3, max_row=12) for c in row if c.value]
        for word in ("发票号", "船公司", "批次号", "出单人", "复核人", "提单号", "箱号", "铅封号", "发货周",
                     "发货日", "目的港", "体", "制单人"):
            assert any(word in text for text in labels), (number, word)
        assert "B14:C14" in {str(r) for r in sheet.merged_cells.ranges}, number
        assert sheet["B14"].border.top.style == "thin" and sheet["E14"].border.right.style == "thin", number
        assert sheet.sheet_properties.pageSetUpPr.fitToPage and sheet.page_setup.fitToWidth == 1, number

    plan = books[3]["发货计划"]
    assert (plan["B2"].value, plan["C2"].value) == ("货号", "中文简称")
    assert [plan.cell(row=r, column=2).value for r in range(6, 15)] == [
        "总件数", "净体积", "收货方港口限重", "货重", "重量装载率", "OTD", "内销/外销", "DateOrig 范围", "箱数合计"]

    quav = books[15]
    assert [c.value for c in quav["Milkrun"][1]] == ["箱段 I（柜头）", "箱段 II", "箱段 III"]
    containers = quav["集装箱"]
    rcv = [c.value for c in containers[1]].index("Rcv")
    # After the four common containers: quav's own one with its receivers.
    assert containers[6][0].value == "40HQ-CN"
    assert [c.value for c in containers[6]][rcv:] == ["605", "607"]
    return 0


if __name__ == "__main__":
    sys.exit(main())
