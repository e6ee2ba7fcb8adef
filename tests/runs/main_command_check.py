"""The program's main command runs an order and saves its shipment workbook.

Runs the built program (found beside the test binary) in a scratch folder
whose "data" is a link to the project's data folder, so that the command
reads exactly as a user types it from the project folder:

    VuziCli quav data/quav/orders/sample-order.xlsx out/sample

and checks, independently of the program:
- exit 0; standard output holds, in order and with other lines between them,
  an empty line, "[zOrderFile] Start: data/quav/orders/sample-order.xlsx",
  "[zOrderFile] initSolver: OK", "[zOrderFile] CsmMake...",
  "[zOrderFile] CsmMake done" and
  "[zOrderFile] saveFile() -> out/sample/sample-order.mrwd.xlsx"; no cache
  diagnostics without QX5_CACHE_DIAG;
- the saved workbook exists and openpyxl opens it;
- QX5_CACHE_DIAG set to "0" or empty shows no diagnostics, set to "yes" five
  CacheTrack blocks in their phases and then the timing line (on the small
  one-container order);
- "VuziCli nosuch a b" prints "[VuziCli] Unknown account: nosuch" and exits 1;
- an order workbook without an "Art_No" column exits 2 with exactly one line
  on standard error, "[VuziCli] Shipment::CsmMake failed: " and the order
  check's text;
- the argument-less debug run in a folder without its order file ends with 2
  (it no longer aborts) and two lines on standard error: "[VuziCli] " with the
  order check's unreadable-sheet sentence, then the sheet it could not read,
  "文件：debug/quav/debug-order.xlsx, 表1".

Usage: python3 main_command_check.py <vuzi_tests> <scratch folder>
"""
import os
import re
import shutil
import subprocess
import sys

import openpyxl

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PHASES = ["after initSolver", "after CsmMake", "after gap fill", "after makeEmfs", "after saveFile"]


def run(cli, args, cwd, diag=None):
    env = dict(os.environ)
    env.pop("QX5_CACHE_DIAG", None)
    if diag is not None:
        env["QX5_CACHE_DIAG"] = diag
    p = subprocess.run([cli] + args, cwd=cwd, env=env, capture_output=True, timeout=600)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def in_order(text, parts):
    at = 0
    for part in parts:
        found = text.find(part, at)
        if found < 0:
            return part
        at = found + len(part)
    return None


def main():
    cli = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    os.symlink(os.path.join(PROJECT, "data"), os.path.join(scratch, "data"))
    failures = []

    code, out, err = run(cli, ["quav", "data/quav/orders/sample-order.xlsx", "out/sample"], scratch)
    if code != 0:
        failures.append(f"main command exit {code}: {err}")
    missing = in_order(out, ["\n[zOrderFile] Start: data/quav/orders/sample-order.xlsx\n",
                             "[zOrderFile] initSolver: OK\n", "[zOrderFile] CsmMake...\n",
                             "[zOrderFile] CsmMake done\n",
                             "[zOrderFile] saveFile() -> out/sample/sample-order.mrwd.xlsx\n"])
    if missing:
        failures.append(f"main command: missing or out of order: {missing!r}")
    if not out.startswith("\n[zOrderFile] Start: "):
        failures.append("main command: output does not begin with the empty line and the start line")
    if "[CacheTrack]" in out or "[zOrderFile][Timing]" in out:
        failures.append("main command: cache diagnostics without the switch")
    saved = os.path.join(scratch, "out", "sample", "sample-order.mrwd.xlsx")
    if not os.path.isfile(saved):
        failures.append("main command: no saved workbook")
    else:
        book = openpyxl.load_workbook(saved)
        if not book.sheetnames:
            failures.append("saved workbook has no sheet")

    one = ["quav", "data/quav/orders/one-container.xlsx"]
    for value in ("0", ""):
        code, out, err = run(cli, one + [f"out/diag{value or 'empty'}"], scratch, diag=value)
        if code != 0 or "[CacheTrack]" in out or "[zOrderFile][Timing]" in out:
            failures.append(f"QX5_CACHE_DIAG={value!r}: exit {code}, diagnostics shown or run failed")
    code, out, err = run(cli, one + ["out/diagyes"], scratch, diag="yes")
    blocks = re.findall(r"\n\[CacheTrack\] phase=(.*?) ws=\d+ MB private=\d+ MB\nmtrack ", out)
    if code != 0 or blocks != PHASES:
        failures.append(f"QX5_CACHE_DIAG=yes: exit {code}, CacheTrack phases {blocks}")
    timing = re.search(r"\n\[zOrderFile\]\[Timing\] initSolver=\d+ ms CsmMake=\d+ ms gapFill=\d+ ms "
                       r"makeEmfs=\d+ ms saveFile=\d+ ms total=\d+ ms", out)
    if not timing or out.rfind("\n[CacheTrack] phase=after saveFile") > timing.start():
        failures.append("QX5_CACHE_DIAG=yes: no timing line after the last CacheTrack block")

    code, out, err = run(cli, ["nosuch", "a", "b"], scratch)
    if code != 1 or err != "[VuziCli] Unknown account: nosuch\n" or "[zOrderFile]" in out:
        failures.append(f"unknown account: exit {code}, stderr {err!r}")

    bad = os.path.join(scratch, "no-art-no.xlsx")
    book = openpyxl.Workbook()
    book.active.title = "no-art-no"
    book.active.append(["Order", "Rcv", "Bkd_Qty", "Orig_Date"])
    book.active.append([4500120101, "603-STO", 8, "2026-03-09"])
    book.save(bad)
    code, out, err = run(cli, ["quav", "no-art-no.xlsx", "out/bad"], scratch)
    want = "[VuziCli] Shipment::CsmMake failed: 订单文件装箱失败：缺少 Art_No 列。请检查订单文件后重试。\n"
    if code != 2 or err != want:
        failures.append(f"order without Art_No: exit {code}, stderr {err!r}")

    code, out, err = run(cli, [], scratch)
    want = ("[VuziCli] Shipment::CsmMake failed: 订单文件装箱失败：无法读取这个 Excel 工作表。请检查文件格式或表序号，然后重试。\n"
            "文件：debug/quav/debug-order.xlsx, 表1\n")
    if code != 2 or err != want:
        failures.append(f"debug run without its order file: exit {code}, stderr {err!r}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
