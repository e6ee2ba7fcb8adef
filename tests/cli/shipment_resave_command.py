"""A saved shipment is saved again from the command line:
"VuziCli --shipment-resave <acct> <saved.mrwd.xlsx> <output.xlsx>".

Saves a quav shipment computed from the sample order through
ShipmentWorkbookInterop.UnitLoad of the test binary, then runs the built
program as a child process in a fresh working folder below the build tree
(the data folders are found by walking up to the project folder):
- re-saving it to out/again.mrwd.xlsx, with out/ missing, exits 0, creates
  out/, writes the workbook (with its manifest sheet) and ends standard
  output with the saved path and a line end;
- re-saving a file that is no workbook exits 4 with the open error text on
  standard error and writes nothing.

Usage: python3 shipment_resave_command.py <VuziCli> <vuzi_tests> <scratch folder>
"""
import os
import shutil
import subprocess
import sys

import openpyxl


def main():
    program, tests, scratch = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    shutil.rmtree(scratch, ignore_errors=True)
    saved_dir = os.path.join(scratch, "saved")
    work = os.path.join(scratch, "work")
    os.makedirs(saved_dir)
    os.makedirs(work)
    env = dict(os.environ, VUZI_SHIPMENT_WORKBOOK_CHECK_DIR=saved_dir)
    made = subprocess.run([tests, "--gtest_filter=ShipmentWorkbookInterop.UnitLoad"], env=env, cwd=saved_dir,
                          capture_output=True, text=True)
    saved = os.path.join(saved_dir, "unit_load.mrwd.xlsx")
    if made.returncode != 0 or not os.path.exists(saved):
        print(made.stdout[-4000:])
        print("the quav shipment could not be saved")
        return 1

    failures = []
    target = os.path.join("out", "again.mrwd.xlsx")
    run = subprocess.run([program, "--shipment-resave", "quav", saved, target], cwd=work, capture_output=True)
    out = run.stdout.decode("utf-8", "replace")
    if run.returncode != 0:
        failures.append(f"resave exited {run.returncode}: {run.stderr.decode('utf-8', 'replace')[-2000:]}")
    if not out.endswith(target + "\n"):
        failures.append(f"standard output does not end with the saved path: {out[-300:]!r}")
    written = os.path.join(work, target)
    if not os.path.isfile(written):
        failures.append("out/again.mrwd.xlsx was not written")
    elif "_mrwd_meta" not in openpyxl.load_workbook(written).sheetnames:
        failures.append("the re-saved workbook has no manifest sheet")

    bad = os.path.join(scratch, "bad.mrwd.xlsx")
    with open(bad, "w") as f:
        f.write("not a workbook\n")
    run = subprocess.run([program, "--shipment-resave", "quav", bad, os.path.join("out2", "x.mrwd.xlsx")], cwd=work,
                         capture_output=True)
    err = run.stderr.decode("utf-8", "replace")
    if run.returncode != 4:
        failures.append(f"an unreadable shipment exited {run.returncode}, expected 4")
    if not err.strip() or not err.endswith("\n") or "initSolver failed" in err:
        failures.append(f"an unreadable shipment's error text: {err[-500:]!r}")
    if os.path.exists(os.path.join(work, "out2", "x.mrwd.xlsx")):
        failures.append("an unreadable shipment was saved")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
