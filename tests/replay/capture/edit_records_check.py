"""The bundle that real edits leave behind, read by Python's own JSON reader.

Runs the GoogleTest RealEditRecords.EveryEditOfEachKindLeavesOneRecord with
VUZI_EDIT_RECORDS_DIR naming the scratch folder, so its replay bundle stays
there, then checks that bundle from the outside: every line of replay_log.txt
that begins with "{" parses; the step ids run 1, 2, ... without a gap; every
CtrLoadEdit and BaEdit record has the members edit, cmd, summary_en and
summary_zh and a cmd verb of the command choosers; every UaEdit record's
result has a status; the manifest's stepCount equals the last step id; and
every file its "states" list names exists below state/.

Usage: python3 edit_records_check.py <vuzi_tests> <scratch folder>
"""
import glob
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from gtest_run import run_one_gtest  # noqa: E402

VERBS = {
    "layout.block.delete", "layout.block.copy", "layout.block.move", "layout.block.move_distance",
    "layout.block.moveTo", "layout.block.rotate", "layout.block.edit", "layout.block.place", "layout.block.create",
    "layout.unit.add", "layout.layer.delete", "layout.layer.edit",
    "layout.unit.set_article", "layout.unit.set_qty", "layout.unit.set_section", "layout.unit.set_receiver",
    "layout.unit.edit",
}


def check_bundle(bundle):
    failures = []
    with open(os.path.join(bundle, "replay_log.txt"), "rb") as f:
        raw = f.read()
    if not raw.startswith(b"\xef\xbb\xbf"):
        failures.append("replay_log.txt does not begin with the byte-order mark")
    records = []
    for number, line in enumerate(raw[3:].decode("utf-8").split("\n"), 1):
        if not line.startswith("{"):
            continue
        try:
            records.append(json.loads(line))
        except ValueError as error:
            failures.append(f"line {number} is not JSON: {error}: {line}")
    ids = [r.get("stepId") for r in records]
    if ids != list(range(1, len(records) + 1)):
        failures.append(f"step ids {ids}")
    kinds = {r.get("type") for r in records}
    if not {"CtrLoadEdit", "BaEdit", "UaEdit"} <= kinds:
        failures.append(f"record types {sorted(kinds)}")
    for r in records:
        if r.get("type") in ("CtrLoadEdit", "BaEdit"):
            missing = [k for k in ("edit", "cmd", "summary_en", "summary_zh") if k not in r]
            if missing:
                failures.append(f"step {r.get('stepId')} lacks {missing}")
            elif r["cmd"].get("verb") not in VERBS:
                failures.append(f"step {r.get('stepId')} verb {r['cmd'].get('verb')}")
        if r.get("type") == "UaEdit" and "status" not in r.get("result", {}):
            failures.append(f"step {r.get('stepId')} result {r.get('result')}")
    with open(os.path.join(bundle, "manifest.json"), encoding="utf-8-sig") as f:
        manifest = json.load(f)
    if not records or manifest.get("stepCount") != records[-1].get("stepId"):
        failures.append(f"manifest stepCount {manifest.get('stepCount')}, last step id {ids[-1:]}")
    for state in manifest.get("states", []):
        path = os.path.join(bundle, state.get("bundlePath", ""))
        if not os.path.isfile(path) or os.path.dirname(os.path.relpath(path, bundle)) != "state":
            failures.append(f"state file {state.get('bundlePath')} missing")
    if len(manifest.get("states", [])) != len(records):
        failures.append(f"{len(manifest.get('states', []))} state files for {len(records)} records")
    return failures


def main():
    tests = os.path.abspath(sys.argv[1])
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_one_gtest(tests, "RealEditRecords.EveryEditOfEachKindLeavesOneRecord", "VUZI_EDIT_RECORDS_DIR",
                         scratch):
        return 1
    bundles = glob.glob(os.path.join(scratch, "tmp", "*_open"))
    if len(bundles) != 1:
        print(f"expected one bundle below {scratch}/tmp, found {bundles}")
        return 1
    failures = check_bundle(bundles[0])
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
