"""Record, then replay, read from the outside by Python's own JSON reader.

Runs the GoogleTest RecordReplay.EveryKindOfEditReplaysOntoFreshBlockIds with
VUZI_ROUND_TRIP_DIR naming the scratch folder. For every kind of edit it
leaves two bundles there: <case>/recorded/tmp/*_open, the session that
recorded the edit, and <case>/replayed/tmp/*_open, the session that was open
while the replay engine re-applied it (the editing layer records the edit
again). The check compares their replay_log.txt files:
- every record line of both parses;
- the step ids of each log run 1, 2, ... without a gap;
- both hold the same edit records in the same order: the same record types,
  the same "cmd" verbs and "args", the same targets but for the block and
  placement-point ids (block positions, block and layer signatures, slot
  paths and placement-point signatures equal), and for unit edits the same
  result status.

Usage: python3 replay_round_trip_check.py <vuzi_tests> <scratch folder>
"""
import copy
import glob
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from gtest_run import run_one_gtest  # noqa: E402

TEST = "RecordReplay.EveryKindOfEditReplaysOntoFreshBlockIds"
EDIT_TYPES = {"CtrLoadEdit", "CaEdit", "BaEdit", "UaEdit"}
# The kinds of edit the GoogleTest records, one folder each.
CASES = {
    "block_delete", "block_copy_to_side", "block_move_distance", "block_move_to_position", "block_turn",
    "block_place", "block_create", "layer_add_above", "layer_add_below", "layer_add_top_slot", "layer_delete",
    "unit_article", "unit_count", "unit_section", "unit_receiver", "edit_sequence",
}
# Target members that name things by the ids of their session.
ID_KEYS = {"block": ("iib",), "blocks": ("iibs",), "placementPoint": ("iipv",)}


def read_records(log):
    """The parsed record lines of a replay_log.txt, and the problems met."""
    problems = []
    records = []
    with open(log, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")
    for number, line in enumerate(text.split("\n"), 1):
        line = line.rstrip("\r")
        if line.startswith("\ufeff"):
            line = line[1:]
        if not line.lstrip().startswith("{"):
            continue
        try:
            record = json.loads(line)
        except ValueError as error:
            problems.append(f"{log} line {number} is not JSON: {error}")
            continue
        if not isinstance(record, dict):
            problems.append(f"{log} line {number} is no object")
            continue
        records.append(record)
    ids = [r.get("stepId") for r in records]
    if ids != list(range(1, len(records) + 1)):
        problems.append(f"{log}: step ids {ids}")
    return records, problems


def target_without_ids(target):
    out = copy.deepcopy(target)
    if isinstance(out, dict):
        for member, keys in ID_KEYS.items():
            if isinstance(out.get(member), dict):
                for key in keys:
                    out[member].pop(key, None)
    return out


def member_of(target, name, key):
    part = target.get(name) if isinstance(target, dict) else None
    return part.get(key) if isinstance(part, dict) else None


def compare(case, recorded, replayed):
    problems = []
    a = [r for r in recorded if r.get("type") in EDIT_TYPES]
    b = [r for r in replayed if r.get("type") in EDIT_TYPES]
    if not a:
        problems.append(f"{case}: the recorded log holds no edit record")
    if len(a) != len(b):
        problems.append(f"{case}: {len(a)} recorded edit records, {len(b)} replayed")
    for i, (x, y) in enumerate(zip(a, b), 1):
        where = f"{case} edit {i}"
        if x.get("type") != y.get("type"):
            problems.append(f"{where}: type {x.get('type')} then {y.get('type')}")
            continue
        cx, cy = x.get("cmd"), y.get("cmd")
        if not isinstance(cx, dict) or not isinstance(cy, dict):
            problems.append(f"{where}: cmd {cx!r} then {cy!r}")
            continue
        if cx.get("verb") != cy.get("verb"):
            problems.append(f"{where}: verb {cx.get('verb')} then {cy.get('verb')}")
        if cx.get("args") != cy.get("args"):
            problems.append(f"{where}: args {json.dumps(cx.get('args'))} then {json.dumps(cy.get('args'))}")
        tx, ty = target_without_ids(cx.get("target")), target_without_ids(cy.get("target"))
        for member in ("block", "blocks"):
            for key in ("blockPos", "blockSig", "blockPositions", "blockSigs"):
                vx, vy = member_of(tx, member, key), member_of(ty, member, key)
                if vx != vy:
                    problems.append(f"{where}: target {member}.{key} {json.dumps(vx)} then {json.dumps(vy)}")
        if tx != ty:
            problems.append(f"{where}: target {json.dumps(tx)} then {json.dumps(ty)}")
        if x.get("type") == "UaEdit":
            sx = (x.get("result") or {}).get("status")
            sy = (y.get("result") or {}).get("status")
            if sx != sy:
                problems.append(f"{where}: result status {sx} then {sy}")
    return problems


def one_bundle(folder):
    bundles = glob.glob(os.path.join(folder, "tmp", "*_open"))
    if len(bundles) != 1:
        return None, f"expected one bundle below {folder}/tmp, found {bundles}"
    return bundles[0], None


def check_scratch(scratch):
    problems = []
    found = {d for d in os.listdir(scratch) if os.path.isdir(os.path.join(scratch, d))}
    if found != CASES:
        problems.append(f"case folders {sorted(found)}")
    for case in sorted(found & CASES):
        logs = []
        for side in ("recorded", "replayed"):
            bundle, problem = one_bundle(os.path.join(scratch, case, side))
            if problem:
                problems.append(f"{case}: {problem}")
                break
            records, read_problems = read_records(os.path.join(bundle, "replay_log.txt"))
            problems.extend(read_problems)
            logs.append(records)
        if len(logs) == 2:
            problems.extend(compare(case, logs[0], logs[1]))
    return problems


def main():
    tests = os.path.abspath(sys.argv[1])
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_one_gtest(tests, TEST, "VUZI_ROUND_TRIP_DIR", scratch):
        return 1
    problems = check_scratch(scratch)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
