"""VuziCli --order-summary-json runs the sample order and writes its report.

Runs the built program (found beside the test binary) in a scratch folder
below the build tree (the data folders are found by walking up to the
project folder):

    VuziCli --order-summary-json quav <project>/data/quav/orders/sample-order.xlsx <scratch>/out <scratch>/summary.json

and checks, independently of the program's own reading of the order:
- exit 0 and the line "[OrderSummaryJson] <summary path>" on standard output;
- the file is ASCII only, indented by two spaces per level, with the keys of
  every object in byte order (so "timingMs" starts with "CsmMake") and one
  line end after the document;
- schemaVersion 1, ok true, no "secondAttempt" and no "oracle" in floorPlan
  (the account's defaults);
- bModel.summary's six counts equal their sums over bModel.bas;
- every block's footprint lies inside floorPlan.ctrLx x floorPlan.ctrLz, and
  two blocks whose footprints overlap stand at different levels;
- loaded.loadedQty equals the sum of ncp over all units of bModel, and per
  article the loaded pieces never exceed the order's Bkd_Qty (read with
  openpyxl) of that Art_No;
- the data-root form with a folder that holds no account exits 2 with a
  "[VuziCli] " error line and writes no report.

Usage: python3 order_summary_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import subprocess
import sys
from collections import defaultdict

import openpyxl
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from json_report_check import check_layout, ordered_pairs  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ORDER = os.path.join(PROJECT, "data", "quav", "orders", "sample-order.xlsx")
SUMMARY_COUNTS = ("baCount", "flatLayerCount", "layerCount", "loadedQty", "uaCount", "ueCount")


def ordered_quantities():
    """Bkd_Qty per Art_No text over every row of the order's first sheet."""
    sheet = openpyxl.load_workbook(ORDER, read_only=True).worksheets[0]
    rows = sheet.iter_rows(values_only=True)
    header = list(next(rows))
    art, qty = header.index("Art_No"), header.index("Bkd_Qty")
    ordered = defaultdict(int)
    for row in rows:
        if row[art] is None:
            continue
        ordered[str(row[art])] += int(row[qty])
    return ordered


def check_model(doc, failures):
    model = doc["bModel"]
    bas = model["bas"]
    units = [ua for ba in bas for layer in ba["layers"] for ua in layer["uas"]]
    sums = {
        "baCount": len(bas),
        "flatLayerCount": sum(ba["b"]["nLayersFlat"] for ba in bas),
        "layerCount": sum(ba["b"]["nLayers"] for ba in bas),
        "loadedQty": sum(ua["ncp"] for ua in units),
        "uaCount": sum(ba["b"]["nua"] for ba in bas),
        "ueCount": sum(ba["b"]["nueFlat"] for ba in bas),
    }
    for key in SUMMARY_COUNTS:
        if model["summary"][key] != sums[key]:
            failures.append(f"bModel.summary.{key} {model['summary'][key]}, sum over the blocks {sums[key]}")
    if not bas:
        failures.append("the load has no blocks")
    lx, lz = doc["floorPlan"]["ctrLx"], doc["floorPlan"]["ctrLz"]
    boxes = []
    for ba in bas:
        p = ba["dv"]["spc2dY"]
        if not (0 <= p["x0"] < p["x1"] <= lx and 0 <= p["z0"] < p["z1"] <= lz):
            failures.append(f"block {ba['iib']} footprint {p} outside {lx} x {lz}")
        boxes.append((ba["iib"], p))
    for i, (ia, a) in enumerate(boxes):
        for ib, b in boxes[i + 1:]:
            overlap = a["x0"] < b["x1"] and b["x0"] < a["x1"] and a["z0"] < b["z1"] and b["z0"] < a["z1"]
            if overlap and a["y"] == b["y"]:
                failures.append(f"blocks {ia} and {ib} overlap on the floor at the same level {a['y']}")
    if doc["loaded"]["loadedQty"] != sums["loadedQty"]:
        failures.append(f"loaded.loadedQty {doc['loaded']['loadedQty']}, units hold {sums['loadedQty']}")
    loaded = defaultdict(int)
    for ua in units:
        loaded[ua["artId"]] += ua["ncp"]
    ordered = ordered_quantities()
    for art, pieces in sorted(loaded.items()):
        if art not in ordered:
            failures.append(f"article {art!r} loaded ({pieces}) but not ordered")
        elif pieces > ordered[art]:
            failures.append(f"article {art}: {pieces} loaded, {ordered[art]} ordered")


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    summary = os.path.join(scratch, "summary.json")
    run = subprocess.run([program, "--order-summary-json", "quav", ORDER, os.path.join(scratch, "out"), summary],
                         cwd=scratch, capture_output=True, timeout=600)
    failures = []
    if run.returncode != 0:
        failures.append(f"exit code {run.returncode}: {run.stderr.decode(errors='replace')}")
    if f"[OrderSummaryJson] {summary}\n".encode() not in run.stdout:
        failures.append("no [OrderSummaryJson] line naming the report")
    if not failures:
        with open(summary, "rb") as f:
            data = f.read()
        if any(byte > 127 for byte in data):
            failures.append("the report holds bytes outside ASCII")
        text = data.decode("ascii", errors="replace")
        check_layout(text, failures)
        doc = json.loads(text, object_pairs_hook=ordered_pairs(failures, "the report"))
        if doc.get("schemaVersion") != 1 or doc.get("ok") is not True:
            failures.append(f"schemaVersion {doc.get('schemaVersion')}, ok {doc.get('ok')}")
        if "secondAttempt" in doc["floorPlan"] or "oracle" in doc["floorPlan"]:
            failures.append("floorPlan holds secondAttempt or oracle under the account defaults")
        if next(iter(doc["timingMs"])) != "CsmMake":
            failures.append(f"timingMs starts with {next(iter(doc['timingMs']))}")
        check_model(doc, failures)

    empty_root = os.path.join(scratch, "no-account-here")
    os.makedirs(empty_root)
    refused = os.path.join(scratch, "refused.json")
    run = subprocess.run([program, "--order-summary-json-data-root", "quav", ORDER, empty_root,
                          os.path.join(scratch, "out2"), refused], cwd=scratch, capture_output=True, timeout=600)
    err_lines = run.stderr.decode(errors="replace").splitlines()
    if run.returncode != 2:
        failures.append(f"data-root form without an account exited {run.returncode}")
    if not any(line.startswith("[VuziCli] ") for line in err_lines):
        failures.append(f"data-root form without an account wrote {err_lines!r} to standard error")
    if os.path.exists(refused) or b"[OrderSummaryJson]" in run.stdout:
        failures.append("a failed run wrote a report")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
