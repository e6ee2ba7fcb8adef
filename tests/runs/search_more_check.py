"""VuziCli --order-searchmore-json runs the sample order and writes its report.

Runs the built program (found beside the test binary) in a scratch folder
below the build tree:

    VuziCli --order-searchmore-json quav <project>/data/quav/orders/sample-order.xlsx <scratch>/out <scratch>/sm.json

and checks:
- exit 0, the line "[OrderSearchMoreSummaryJson] <report path>" on standard
  output after the run's own lines (Start, initSolver: OK, quick CsmMake...,
  SearchMore API placeholder..., done: ...) in that order;
- the file is ASCII only, indented by two spaces per level, keys of every
  object in byte order, one line end after the document;
- schemaVersion 1, ok true, the reserved arguments at their defaults
  (anchorPercents [90, 80, 70], beamSize 8, maxCandidates 24, maxProbes 400);
- the search-more block inactive with status "inactive: anchor-tail
  experiment removed", no candidate counted, the same best volume before and
  after, and that volume is the pack the run applied after the step (the last
  of the sorted set, the largest);
- the session's debug.log holds "zOrderSearchMore End";
- the quick compute already applies the largest pack: every delta value is 0
  and both selections name the same index;
- the data-root form on the project's data folder with the optional
  arguments "75,,60 0 -3 abc" reports anchorPercents [75, 60] and the three
  numbers at their defaults;
- the data-root form on a folder that holds no account exits 2 with a
  "[VuziCli] " line and writes no report.

Usage: python3 search_more_check.py <vuzi_tests> <scratch folder>
"""
import glob
import json
import os
import shutil
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from json_report_check import check_layout, ordered_pairs  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(PROJECT, "data")
ORDER = os.path.join(DATA, "quav", "orders", "sample-order.xlsx")
STATUS = "inactive: anchor-tail experiment removed"


def read_report(path, failures, where):
    with open(path, "rb") as f:
        data = f.read()
    if any(byte > 127 for byte in data):
        failures.append(f"{where}: the report holds bytes outside ASCII")
    text = data.decode("ascii", errors="replace")
    check_layout(text, failures)
    return json.loads(text, object_pairs_hook=ordered_pairs(failures, where))


def run(program, args, scratch):
    return subprocess.run([program] + args, cwd=scratch, capture_output=True, timeout=900)


def check_default_run(program, scratch, failures):
    report = os.path.join(scratch, "sm.json")
    done = run(program, ["--order-searchmore-json", "quav", ORDER, os.path.join(scratch, "out"), report], scratch)
    out = done.stdout.decode(errors="replace")
    if done.returncode != 0:
        failures.append(f"exit code {done.returncode}: {done.stderr.decode(errors='replace')}")
        return
    marks = [f"\n[zOrderSearchMore] Start: {ORDER}\n", "[zOrderSearchMore] initSolver: OK\n",
             "[zOrderSearchMore] quick CsmMake...\n", "[zOrderSearchMore] SearchMore API placeholder...\n",
             "[zOrderSearchMore] done: quick=", f"[OrderSearchMoreSummaryJson] {report}\n"]
    at = 0
    for mark in marks:
        found = out.find(mark, at)
        if found < 0:
            failures.append(f"console line {mark!r} missing or out of order")
            return
        at = found + len(mark)

    doc = read_report(report, failures, "the report")
    if doc.get("schemaVersion") != 1 or doc.get("ok") is not True:
        failures.append(f"schemaVersion {doc.get('schemaVersion')}, ok {doc.get('ok')}")
    reserved = {"anchorPercents": [90, 80, 70], "beamSize": 8, "maxCandidates": 24, "maxProbes": 400}
    if doc["reservedSearchMoreArgs"] != reserved:
        failures.append(f"reservedSearchMoreArgs {doc['reservedSearchMoreArgs']}")
    sm = doc["searchMore"]
    if sm["active"] is not False or sm["status"] != STATUS:
        failures.append(f"searchMore active {sm['active']}, status {sm['status']!r}")
    for key in ("candidatesAccepted", "candidatesComputed", "candidatesRejectedDominated",
                "candidatesRejectedEqualMetric"):
        if sm[key] != 0:
            failures.append(f"searchMore.{key} {sm[key]}")
    if sm["bestVfrBefore"] != sm["bestVfrAfter"] or sm["bestM3Before"] != sm["bestM3After"]:
        failures.append(f"best volume before {sm['bestVfrBefore']}, after {sm['bestVfrAfter']}")
    after, quick = doc["after"], doc["quick"]
    if after["selectedIndex"] != after["orderPackCount"] - 1:
        failures.append(f"after selects {after['selectedIndex']} of {after['orderPackCount']} packs")
    if sm["bestVfrAfter"] != after["selectedPackVfr"] or after["selectedPackVfr"] <= 0:
        failures.append(f"best volume {sm['bestVfrAfter']}, applied pack {after['selectedPackVfr']}")
    if any(value != 0 for value in doc["delta"].values()):
        failures.append(f"delta {doc['delta']}")
    if quick["selectedIndex"] != after["selectedIndex"]:
        failures.append(f"quick selects {quick['selectedIndex']}, after {after['selectedIndex']}")
    if quick["loadedQty"] <= 0 or quick["baCount"] <= 0:
        failures.append(f"the quick load holds {quick['loadedQty']} pieces in {quick['baCount']} blocks")
    if doc["orderFile"] != ORDER or doc["outputArg"] != os.path.join(scratch, "out"):
        failures.append(f"orderFile {doc['orderFile']!r}, outputArg {doc['outputArg']!r}")
    if not os.path.isdir(os.path.join(scratch, "out")):
        failures.append("the output folder was not made")
    logs = glob.glob(os.path.join(scratch, "tmp", "**", "debug.log"), recursive=True)
    texts = []
    for log in logs:
        with open(log, encoding="utf-8", errors="replace") as f:
            texts.append(f.read())
    # The start line goes to the debug log before the boot opens the session,
    # so only the end line can be there.
    if not any("zOrderSearchMore End" in t for t in texts):
        failures.append(f"no debug.log below {scratch}/tmp holds the run's end line")


def check_data_root_with_arguments(program, scratch, failures):
    report = os.path.join(scratch, "sm-root.json")
    done = run(program, ["--order-searchmore-json-data-root", "quav", ORDER, DATA, os.path.join(scratch, "out3"),
                         report, "75,,60", "0", "-3", "abc"], scratch)
    if done.returncode != 0:
        failures.append(f"data-root form exited {done.returncode}: {done.stderr.decode(errors='replace')}")
        return
    doc = read_report(report, failures, "the data-root report")
    reserved = {"anchorPercents": [75, 60], "beamSize": 8, "maxCandidates": 24, "maxProbes": 400}
    if doc["reservedSearchMoreArgs"] != reserved:
        failures.append(f"data-root reservedSearchMoreArgs {doc['reservedSearchMoreArgs']}")
    if doc["inputs"]["dataRoot"].rstrip("/") != os.path.join(DATA, "quav"):
        failures.append(f"data-root form booted from {doc['inputs']['dataRoot']!r}")


def check_refused_data_root(program, scratch, failures):
    empty_root = os.path.join(scratch, "no-account-here")
    os.makedirs(empty_root)
    refused = os.path.join(scratch, "refused.json")
    done = run(program, ["--order-searchmore-json-data-root", "quav", ORDER, empty_root,
                         os.path.join(scratch, "out2"), refused], scratch)
    err_lines = done.stderr.decode(errors="replace").splitlines()
    if done.returncode != 2:
        failures.append(f"data-root form without an account exited {done.returncode}")
    if not any(line.startswith("[VuziCli] ") for line in err_lines):
        failures.append(f"data-root form without an account wrote {err_lines!r} to standard error")
    if os.path.exists(refused) or b"[OrderSearchMoreSummaryJson]" in done.stdout:
        failures.append("a failed run wrote a report")


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    failures = []
    check_default_run(program, scratch, failures)
    check_data_root_with_arguments(program, scratch, failures)
    check_refused_data_root(program, scratch, failures)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
