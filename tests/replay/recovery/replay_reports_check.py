"""The recovery reports of a real run, read by Python's own JSON reader.

In a scratch working folder with a copy of the project's data/, runs
`VuziCli --boot quav`, which leaves its replay bundle in tmp/ with the status
"open" (the program never closes its session) and no live lock once the
process has ended. ReplayReportsInterop.* then writes, into that tmp/ folder,
the recovery scan of the folder (at most one candidate) as scan.json and the
compatibility report of the missing no/such/replay_log.txt as missing.json.

Checks: each file is one compact JSON text (no blank outside strings), keys
in byte order at every level, non-ASCII text unescaped (the account's
Chinese window title is in the bundle's build identity); the scan lists one
candidate with "sessionStatus" "open", "account" "quav" and "outcome"
"verifiedRecoveryReady"; the missing log gives "outcome" "unsupportedBundle"
with "errors" ["replay_file_missing"].

Usage: python3 replay_reports_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
from gtest_run import run_one_gtest  # noqa: E402

DATA = os.path.join(HERE, "..", "..", "..", "data")


def outside_strings(text):
    """The characters of a JSON text that are not inside a string."""
    out = []
    in_string = escaped = False
    for c in text:
        if in_string:
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        else:
            out.append(c)
    return "".join(out)


def key_order_faults(pairs_value, where="$"):
    """Objects whose keys are not in ascending byte order."""
    faults = []
    if isinstance(pairs_value, list) and pairs_value and all(isinstance(p, tuple) for p in pairs_value):
        keys = [k for k, _ in pairs_value]
        if keys != sorted(keys, key=lambda k: k.encode("utf-8")):
            faults.append(f"{where}: keys {keys}")
        for k, v in pairs_value:
            faults += key_order_faults(v, f"{where}.{k}")
    elif isinstance(pairs_value, list):
        for i, v in enumerate(pairs_value):
            faults += key_order_faults(v, f"{where}[{i}]")
    return faults


def read_report(path, failures):
    raw = open(path, "rb").read()
    text = raw.decode("utf-8")
    name = os.path.basename(path)
    if any(c in " \t\r\n" for c in outside_strings(text)):
        failures.append(f"{name}: blanks outside strings")
    if "\\u" in text:
        failures.append(f"{name}: escaped characters {text[text.index(chr(92) + 'u'):][:12]}")
    failures += [f"{name}: {f}" for f in key_order_faults(json.loads(text, object_pairs_hook=list))]
    return json.loads(text), text


def main():
    tests = os.path.abspath(sys.argv[1])
    program = os.path.join(os.path.dirname(tests), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    shutil.copytree(DATA, os.path.join(scratch, "data"))
    failures = []
    boot = subprocess.run([program, "--boot", "quav"], cwd=scratch, capture_output=True, timeout=600)
    if boot.returncode != 0:
        failures.append(f"--boot quav exit code {boot.returncode}: {boot.stderr.decode(errors='replace')}")
    tmp = os.path.join(scratch, "tmp")
    bundles = [n for n in os.listdir(tmp) if n.endswith("_open")] if os.path.isdir(tmp) else []
    if len(bundles) != 1:
        failures.append(f"the boot left {bundles} in tmp/")
    if not failures and run_one_gtest(tests, "ReplayReportsInterop.*", "VUZI_REPLAY_REPORTS_TMP", tmp):
        scan, scan_text = read_report(os.path.join(tmp, "scan.json"), failures)
        missing, _ = read_report(os.path.join(tmp, "missing.json"), failures)
        if not any(ord(c) > 127 for c in scan_text):
            failures.append("scan.json holds no non-ASCII text to check")
        candidates = scan.get("candidates", [])
        if scan.get("candidateCount") != 1 or len(candidates) != 1:
            failures.append(f"scan: candidateCount {scan.get('candidateCount')}, errors {scan.get('errors')}")
        else:
            c = candidates[0]
            if c.get("sessionStatus") != "open" or c.get("account") != "quav":
                failures.append(f"candidate status {c.get('sessionStatus')}, account {c.get('account')}")
            if c.get("outcome") != "verifiedRecoveryReady":
                report = c.get("compatibility", {})
                failures.append(f"candidate outcome {c.get('outcome')}: errors {report.get('errors')}, "
                                f"warnings {report.get('warnings')}")
        if missing.get("outcome") != "unsupportedBundle" or missing.get("errors") != ["replay_file_missing"]:
            failures.append(f"missing log: outcome {missing.get('outcome')}, errors {missing.get('errors')}")
    elif not failures:
        failures.append("ReplayReportsInterop.* failed")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("replay reports check passed")


if __name__ == "__main__":
    main()
