"""The container sheet as openpyxl writes it reads the same as our own.

1. openpyxl writes containers.xlsx: a container sheet with every column role,
   cells of every kind the sheet meets (whole and decimal numbers, length
   texts, a boolean, empty cells, a comment row, receivers) and a manifest.
2. CtrSheetInterop.* imports it (as the account benk, which keeps receivers),
   writes the rows it read to read.json and writes the master back into a
   copy, written.xlsx, with our writer.
3. Every field of read.json is checked against what the cells say, and
   written.xlsx is read back with openpyxl.

Usage: python3 ctr_sheet_openpyxl_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import subprocess
import sys

import openpyxl

HEADER = ["型号", "中文名称", "英文名称", "内长", "内宽", "内高", "容积", "角件长", "角件宽", "角件高", "封门区长",
          "封门限宽", "封门限高", "长向裕度", "宽向裕度", "高向裕度", "限重", "开关", "Rcv"]

ROWS = [
    ["20GP", "20尺普柜", "20ft general purpose", 5898, 2352, 2393, 33.2, 150, 50, 100, 80, 2340, 2280, 20, 10, 30,
     28000, "YES", "603", "604"],
    ["备注：45HQ 暂未启用", "45尺高柜", None, 13556, 2352, 2698],
    ["40HQ", "40尺高柜", "40ft high cube", "12032", "2352.4", 2698, 76.3, 150.2, 50, 100, 80, 2340, 2585, 20, 10,
     30, 26500.5, True, "611"],
    ["TRL136", None, "13.6 m box semi-trailer", 13600, 2480, 2700, None, None, None, None, 30, None, 2650, None,
     None, None, None, "NO"],
]

# What each kept row must read as: lengths of the inside rounded down, of
# obstacles and margins up, door apertures down; kilograms to grams;
# cubic metres to cubic millimetres; empty cells give the defaults.
EXPECTED = [
    {"id": "20GP", "shortName": "20尺普柜", "fullName": "20ft general purpose", "lz": 5898, "lx": 2352, "ly": 2393,
     "vol": 33200000000, "dzNose": 150, "dxNose": 50, "dyNose": 100, "dzDoor": 80, "lxb": 2340, "lyb": 2280,
     "clearanceZ": 20, "clearanceX": 10, "clearanceY": 30, "wv": 28000000, "qSwitch": 1, "rcvs": ["603", "604"],
     "jRow": 0},
    {"id": "40HQ", "shortName": "40尺高柜", "fullName": "40ft high cube", "lz": 12032, "lx": 2352, "ly": 2698,
     "vol": 76300000000, "dzNose": 151, "dxNose": 50, "dyNose": 100, "dzDoor": 80, "lxb": 2340, "lyb": 2585,
     "clearanceZ": 20, "clearanceX": 10, "clearanceY": 30, "wv": 26500500, "qSwitch": 1, "rcvs": ["611"],
     "jRow": 1},
    {"id": "TRL136", "shortName": "", "fullName": "13.6 m box semi-trailer", "lz": 13600, "lx": 2480, "ly": 2700,
     "vol": 0, "dzNose": 0, "dxNose": 0, "dyNose": 0, "dzDoor": 30, "lxb": 10000, "lyb": 2650, "clearanceZ": 0,
     "clearanceX": 0, "clearanceY": 0, "wv": 0, "qSwitch": 0, "rcvs": [], "jRow": 2},
]


def write_source(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "集装箱"
    ws.append(HEADER)
    for row in ROWS:
        ws.append(row)
    meta = wb.create_sheet("_mrwd_meta")
    meta.append(["Mrwd File Manifest"])
    meta.append(["LengthUnit", "mm"])
    meta.append(["LengthQuantization", "CanonicalMmV1"])
    wb.save(path)


def check_written(path, failures):
    ws = openpyxl.load_workbook(path)["集装箱"]
    rows = [[c.value for c in row] for row in ws.iter_rows()]
    if rows[0][:len(HEADER)] != HEADER:
        failures.append(f"written header {rows[0]}")
    ids = [r[0] for r in rows[1:] if r[0] is not None]
    if ids != ["20GP", "40HQ", "TRL136"]:
        failures.append(f"written ids {ids}")
        return
    wanted = {1: ("20GP", 5898, "YES", ["603", "604"]), 2: ("40HQ", 12032, "YES", ["611"]),
              3: ("TRL136", 13600, "NO", [])}
    for r, (ident, length, switch, rcvs) in wanted.items():
        row = rows[r]
        got_length = row[3]
        if isinstance(got_length, str):
            got_length = float(got_length)
        if got_length != length:
            failures.append(f"written {ident} length {row[3]!r}")
        if row[17] != switch:
            failures.append(f"written {ident} switch {row[17]!r}")
        got_rcvs = [v for v in row[18:] if v is not None]
        if got_rcvs != rcvs:
            failures.append(f"written {ident} receivers {got_rcvs}")


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    write_source(os.path.join(scratch, "containers.xlsx"))

    env = dict(os.environ, VUZI_CTR_CHECK_DIR=scratch)
    run = subprocess.run([tests, "--gtest_filter=CtrSheetInterop.*"], env=env, capture_output=True, text=True)
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in run.stdout:
        print(run.stdout)
        print(run.stderr)
        print("CtrSheetInterop.* failed or did not run")
        return 1

    failures = []
    with open(os.path.join(scratch, "read.json"), encoding="utf-8") as f:
        read = json.load(f)
    if len(read) != len(EXPECTED):
        failures.append(f"{len(read)} rows read, {len(EXPECTED)} wanted")
    for got, want in zip(read, EXPECTED):
        for key, value in want.items():
            if got.get(key) != value:
                failures.append(f"{want['id']}.{key}: {got.get(key)!r} != {value!r}")
    check_written(os.path.join(scratch, "written.xlsx"), failures)
    for failure in failures:
        print(failure)
    print(f"checked {len(EXPECTED)} container rows: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
