"""The three warm-cache audits on the shipped quav orders, from the command line.

In a scratch working folder (the data folders are found by walking up to the
project folder):

    VuziCli --cross-order-audit quav <sample-order> <one-container> out/co.json
    VuziCli --freeze-audit quav <one-container> out/freeze
    VuziCli --lkn-warm-switch-data-root quav <one-container> <project>/data out/lkn out/lkn/report.json

and checks:
- each exits 0 with its line: "[CrossOrderAudit] target=... after=...
  plansMatch=yes" on standard output, "[LkNWarmSwitch] PASS 2 -> 3 -> 2 ..."
  on the error stream;
- every report file (co.json, freeze_audit.json, report.json and the five
  step summaries) is ASCII only, indented by two spaces, with the keys of
  every object in byte order and one line end after the document;
- the cross-order report matches and covers cargo; the freeze report is
  valid with matching summaries, and the document on standard output equals
  the file member by member; the LkN report passes with five steps, kSteps 2,
  3, 2, 3, 2, each with an empty difference and its own summary.json.

Usage: python3 warm_audits_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from json_report_check import check_layout, ordered_pairs  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(PROJECT, "data")
SAMPLE = os.path.join(DATA, "quav", "orders", "sample-order.xlsx")
TARGET = os.path.join(DATA, "quav", "orders", "one-container.xlsx")
STEPS = [("cold2", 2), ("cold3", 3), ("warm2", 2), ("warm3", 3), ("warm2_return", 2)]


def report_file(path, failures):
    """The document of a report file, after its layout checks; None when unreadable."""
    try:
        raw = open(path, "rb").read()
    except OSError as e:
        failures.append(f"{path}: {e}")
        return None
    try:
        text = raw.decode("ascii")
    except UnicodeDecodeError:
        failures.append(f"{path}: not ASCII")
        return None
    check_layout(text, failures)
    return json.loads(text, object_pairs_hook=ordered_pairs(failures, path))


def run(program, scratch, args):
    return subprocess.run([program] + args, cwd=scratch, capture_output=True, timeout=900)


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    failures = []

    r = run(program, scratch, ["--cross-order-audit", "quav", SAMPLE, TARGET, "out/co.json"])
    line = f"[CrossOrderAudit] target={TARGET} after={SAMPLE} plansMatch=yes\n".encode()
    if r.returncode != 0 or line not in r.stdout:
        failures.append(f"cross-order: exit {r.returncode}, line missing: {r.stdout[-300:]!r}")
    co = report_file(os.path.join(scratch, "out", "co.json"), failures)
    if co is not None and not (co["plansMatch"] and co["qPlanSnapshotCoversCargo"] and "planCold" not in co):
        failures.append(f"cross-order report: {co}")

    r = run(program, scratch, ["--freeze-audit", "quav", TARGET, "out/freeze"])
    if r.returncode != 0:
        failures.append(f"freeze: exit {r.returncode}: {r.stderr.decode(errors='replace')}")
    freeze = report_file(os.path.join(scratch, "out", "freeze", "freeze_audit.json"), failures)
    out = r.stdout.decode("utf-8")
    start = out.rfind('{\n  "account"')
    if start < 0 or freeze is None:
        failures.append("freeze: no report on standard output")
    else:
        printed = json.loads(out[start:])
        if printed != freeze or list(printed) != list(freeze):
            failures.append("freeze: standard output and file differ")
        if not (freeze["valid"] and freeze["summariesMatch"] and freeze["k7ResetDelta"] == 0):
            failures.append(f"freeze report: {freeze}")
        print("freeze families:", freeze.get("families"))

    r = run(program, scratch, ["--lkn-warm-switch-data-root", "quav", TARGET, DATA, "out/lkn", "out/lkn/report.json"])
    if r.returncode != 0 or f"[LkNWarmSwitch] PASS 2 -> 3 -> 2 {TARGET}\n".encode() not in r.stderr:
        failures.append(f"lkn: exit {r.returncode}: {r.stderr[-300:]!r}")
    lkn = report_file(os.path.join(scratch, "out", "lkn", "report.json"), failures)
    if lkn is not None:
        steps = [(s["name"], s["kSteps"]) for s in lkn["steps"]]
        if steps != STEPS or not lkn["pass"]:
            failures.append(f"lkn report: steps {steps}, pass {lkn['pass']}")
        for s in lkn["steps"]:
            if s["difference"] or not s["pass"]:
                failures.append(f"lkn step {s['name']}: {s}")
    for name, _ in STEPS:
        report_file(os.path.join(scratch, "out", "lkn", name, "summary.json"), failures)

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
