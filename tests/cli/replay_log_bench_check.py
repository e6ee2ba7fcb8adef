"""VuziCli --replay-log-bench 10 -5 runs 10 UI operations with an empty
payload in a replay session of its own and prints one JSON document.

Runs the built program (found beside the test binary) in a scratch folder and
checks, from the bytes it printed: exit 0; one JSON document, indented by two
blanks with one member per line, whose keys come in the order account,
bundleBytes, bundleDir, closeMs, iterations, opMsAvg, opMsTotal, opsPerSec,
payloadBytes, replayLogBytes, type; iterations 10 and payloadBytes 0; the
bundle closed into "<bundle without _open>.zip" below tmp/replay_log_bench,
whose replay_log.txt holds ten "ToggleAnb" records with args i = 0 .. 9 and
is replayLogBytes long.

Usage: python3 replay_log_bench_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import subprocess
import sys
import zipfile

KEYS = ["account", "bundleBytes", "bundleDir", "closeMs", "iterations", "opMsAvg", "opMsTotal", "opsPerSec",
        "payloadBytes", "replayLogBytes", "type"]


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    run = subprocess.run([program, "--replay-log-bench", "10", "-5"], cwd=scratch, capture_output=True, timeout=300)
    failures = []
    if run.returncode != 0:
        failures.append(f"exit code {run.returncode}: {run.stderr.decode(errors='replace')}")
    text = run.stdout.decode("utf-8")
    pairs = json.loads(text, object_pairs_hook=lambda p: p)
    keys = [k for k, _ in pairs]
    doc = dict(pairs)
    if keys != KEYS:
        failures.append(f"keys {keys}")
    lines = text.rstrip("\n").split("\n")
    if lines[0] != "{" or lines[-1] != "}" or any(not line.startswith('  "') for line in lines[1:-1]) \
            or len(lines) != len(KEYS) + 2:
        failures.append("not one member per line with two blanks of indentation:\n" + text)
    if doc.get("iterations") != 10 or doc.get("payloadBytes") != 0 or doc.get("account") != "quav" \
            or doc.get("type") != "ReplayLogBench":
        failures.append(f"document {doc}")
    bundle = os.path.join(scratch, doc.get("bundleDir", ""))
    name = os.path.basename(bundle)
    archive = os.path.join(os.path.dirname(bundle), name[:-len("_open")] + ".zip")
    if os.path.exists(bundle) or not name.endswith("_open") or not os.path.isfile(archive):
        failures.append(f"the bundle {bundle} was not closed into {archive}")
    else:
        with zipfile.ZipFile(archive) as z:
            log = z.read("replay_log.txt")
        if len(log) != doc.get("replayLogBytes"):
            failures.append(f"replay_log.txt holds {len(log)} bytes, the report says {doc.get('replayLogBytes')}")
        records = [json.loads(line) for line in log.decode("utf-8-sig").split("\n") if line.startswith("{")]
        ops = [r for r in records if r.get("type") == "UiOp"]
        if [r.get("op") for r in ops] != ["ToggleAnb"] * 10 or [r["args"]["i"] for r in ops] != list(range(10)) \
                or any(r["args"]["payload"] != "" for r in ops):
            failures.append(f"UiOp records {ops[:2]} ...")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("replay log benchmark check passed")


if __name__ == "__main__":
    main()
