"""The audits of one plan, run by the built program on saved shipments, agree
with the shipment workbooks read independently with openpyxl.

Runs the built program (found beside the test binary) in a scratch folder
below the build tree (the data folders are found by walking up to the
project folder): the main command on sample-order.xlsx, then the five
shipment audits (floor plan, section warnings, section identity, transition
forks, mixed blocks) on that saved shipment and on both hand-made plans, and
checks:
- every report is ASCII, indented by two spaces per level, its keys in byte
  order;
- the block count of the data sheet (the sheet the manifest's "DataSheet"
  names; row 2, column A) equals nBa of the floor plan, the warnings scan, the
  fork audit and the mixed-block audit, and the number of "uas" entries of
  the block payloads below it equals nUa of the identity, fork and
  mixed-block audits;
- every floor-plan footprint lies inside ctrSpec lx x lz;
- each floor-plan block's iSections is its iSectionsFlat with duplicates
  removed in first-seen order, -1 becoming null;
- the mixed-block audit's nSections equals the fork audit's, its specs
  counts plus nUaNoSection equal nUa, and its four class counts add up to
  nMixedBlocks;
- a shipment that does not exist exits 4 and writes no file;
- the data-root form of the section identity audit with a root that holds no
  quav writes "[ZTest] initSolver failed" first on standard error and exits 4.

Usage: python3 audit_reports_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import subprocess
import sys

import openpyxl
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from json_report_check import check_layout, ordered_pairs  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ORDERS = os.path.join(PROJECT, "data", "quav", "orders")
AUDITS = {
    "plan": "--floor-plan-json",
    "warnings": "--shipment-section-warnings",
    "identity": "--section-identity-audit",
    "forks": "--transition-fork-audit",
    "mixed": "--mixed-ba-audit",
}


def workbook_counts(path):
    """(blocks, units) of the shipment's data sheet."""
    book = openpyxl.load_workbook(path, read_only=True)
    manifest = {row[0]: row[1] for row in book["_mrwd_meta"].iter_rows(values_only=True) if row and row[0]}
    sheet = book[manifest["DataSheet"]]
    rows = list(sheet.iter_rows(min_row=2, values_only=True))
    n_ba = int(rows[0][0])
    units = 0
    for row in rows[1:1 + n_ba]:
        units += len(json.loads(row[0])["uas"])
    return n_ba, units


def read_report(path, failures):
    with open(path, "rb") as f:
        data = f.read()
    if any(byte > 127 for byte in data):
        failures.append(f"{path}: bytes outside ASCII")
    text = data.decode("ascii", errors="replace")
    check_layout(text, failures)
    return json.loads(text, object_pairs_hook=ordered_pairs(failures, path))


def check_shipment(program, scratch, shipment, name, failures):
    reports = {}
    for key, option in AUDITS.items():
        path = os.path.join(scratch, f"{name}.{key}.json")
        run = subprocess.run([program, option, "quav", shipment, path], cwd=scratch, capture_output=True,
                             timeout=600)
        if run.returncode != 0:
            failures.append(f"{name} {option}: exit {run.returncode}: {run.stderr.decode(errors='replace')}")
            return
        reports[key] = read_report(path, failures)
    n_ba, n_ua = workbook_counts(shipment)
    for key in ("plan", "warnings", "forks", "mixed"):
        got = len(reports["plan"]["bas"]) if key == "plan" else reports[key]["nBa"]
        if got != n_ba:
            failures.append(f"{name} {key}: {got} blocks, the data sheet holds {n_ba}")
    for key in ("identity", "forks", "mixed"):
        if reports[key]["nUa"] != n_ua:
            failures.append(f"{name} {key}: nUa {reports[key]['nUa']}, the data sheet holds {n_ua} units")
    plan = reports["plan"]
    lx, lz = plan["ctrSpec"]["lx"], plan["ctrSpec"]["lz"]
    for ba in plan["bas"]:
        if not (0 <= ba["x0"] < ba["x1"] <= lx and 0 <= ba["z0"] < ba["z1"] <= lz):
            failures.append(f"{name}: block {ba['iib']} outside {lx} x {lz}")
    for ba, block in zip(plan["bas"], reports["warnings"]["blocks"]):
        distinct = []
        for s in block["iSectionsFlat"]:
            v = None if s == -1 else s
            if v not in distinct:
                distinct.append(v)
        if ba["iib"] != block["iibOpaque"] or ba["iSections"] != distinct:
            failures.append(f"{name}: block {ba['iib']} sections {ba['iSections']}, flat {block['iSectionsFlat']}")
    mixed, forks = reports["mixed"], reports["forks"]
    if mixed["nSections"] != forks["nSections"]:
        failures.append(f"{name}: mixed nSections {mixed['nSections']}, forks {forks['nSections']}")
    specs = sum(spec["nUa"] for section in mixed["cargoBySection"] for spec in section["specs"])
    if specs + mixed["nUaNoSection"] != mixed["nUa"]:
        failures.append(f"{name}: specs {specs} + no section {mixed['nUaNoSection']} != nUa {mixed['nUa']}")
    if sum(mixed["classificationCounts"].values()) != mixed["nMixedBlocks"]:
        failures.append(f"{name}: class counts {mixed['classificationCounts']}, {mixed['nMixedBlocks']} blocks")


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    failures = []
    run = subprocess.run([program, "quav", os.path.join(ORDERS, "sample-order.xlsx"), "out"], cwd=scratch,
                         capture_output=True, timeout=900)
    saved = os.path.join(scratch, "out", "sample-order.mrwd.xlsx")
    if run.returncode != 0 or not os.path.exists(saved):
        failures.append(f"the main command exited {run.returncode} without {saved}")
    else:
        check_shipment(program, scratch, saved, "sample-order", failures)
    for name in ("one-container-human", "two-stop-human"):
        check_shipment(program, scratch, os.path.join(ORDERS, f"{name}.mrwd.xlsx"), name, failures)

    missing = os.path.join(scratch, "none.json")
    run = subprocess.run([program, "--floor-plan-json", "quav", "nosuch.mrwd.xlsx", missing], cwd=scratch,
                         capture_output=True, timeout=300)
    if run.returncode != 4 or os.path.exists(missing):
        failures.append(f"a missing shipment exited {run.returncode}, file written: {os.path.exists(missing)}")

    empty_root = os.path.join(scratch, "no-account-here")
    os.makedirs(empty_root)
    refused = os.path.join(scratch, "refused.json")
    run = subprocess.run([program, "--section-identity-audit-data-root", "quav",
                          os.path.join(ORDERS, "two-stop-human.mrwd.xlsx"), empty_root, refused],
                         cwd=scratch, capture_output=True, timeout=300)
    err = run.stderr.decode(errors="replace")
    if run.returncode != 4 or not err.startswith("[ZTest] initSolver failed\n") or os.path.exists(refused):
        failures.append(f"a root without quav exited {run.returncode} with {err[:200]!r}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
