"""The qualification report of "--lkn-qualify" replaces its file as a whole,
so what stands at the report path and is no regular file is never written
into, and the command never waits on it.

Runs the built program (found beside the test binary) on a copy of the quav
account and its hand-made one-container shipment in a scratch folder, each run
under a time limit, so that a command that blocks fails the check instead of
hanging it:
- a pipe with no reader at the report path: exit 5 within the limit with the
  one line "[VuziCli] Could not write qualification report: <path>", and the
  pipe stays a pipe;
- a device node at the report path (made like /dev/null where the machine
  allows it, else a link to /dev/null): the same line and exit 5, and the
  device stays as it was;
- a folder at the report path: the same line and exit 5, the folder empty;
- a plain path: exit 0, the report and the floor-plan dump beside it.
In the refused runs the floor-plan dump beside the report is written first
(it is a report of its own) and the refusal leaves no other file.

Usage: python3 report_targets_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import stat
import subprocess
import sys

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HUMAN = os.path.join(PROJECT, "data", "quav", "orders", "one-container-human.mrwd.xlsx")
LIMIT_SECONDS = 120


def qualify(program, work, report):
    """(exit code, standard error) of --lkn-qualify; (None, ...) when the run
    outlived its limit and was ended."""
    try:
        done = subprocess.run([program, "--lkn-qualify", "quav", "plan.mrwd.xlsx", report], cwd=work,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=LIMIT_SECONDS)
    except subprocess.TimeoutExpired:
        return None, f"still running after {LIMIT_SECONDS} s"
    return done.returncode, done.stderr.decode("utf-8", "replace")


def make_device(path):
    """A character device like /dev/null at path, or a link to /dev/null
    where device nodes cannot be made; what it is, for the messages."""
    try:
        os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, 3))
        return "a device node"
    except OSError:
        os.symlink("/dev/null", path)
        return "a link to /dev/null"


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    work = os.path.join(scratch, "work")
    shutil.copytree(os.path.join(PROJECT, "data", "quav"), os.path.join(work, "data", "quav"))
    shutil.copyfile(HUMAN, os.path.join(work, "plan.mrwd.xlsx"))
    failures = []

    pipe = os.path.join(work, "pipe.json")
    os.mkfifo(pipe)
    device = os.path.join(work, "device.json")
    device_kind = make_device(device)
    device_before = os.stat(device).st_rdev
    folder = os.path.join(work, "folder.json")
    os.makedirs(folder)
    for what, name in [("a pipe", "pipe.json"), (device_kind, "device.json"), ("a folder", "folder.json")]:
        code, err = qualify(program, work, name)
        expected = f"[VuziCli] Could not write qualification report: {name}\n"
        if code != 5 or err != expected:
            failures.append(f"report path is {what}: exit {code}, error {err[-500:]!r}, expected 5 and {expected!r}")
        dump = os.path.join(work, name.replace(".json", ".floorplan.json"))
        if not os.path.isfile(dump):
            failures.append(f"report path is {what}: no floor-plan dump beside it")
    if not stat.S_ISFIFO(os.lstat(pipe).st_mode):
        failures.append("the pipe at the report path was replaced")
    if not stat.S_ISCHR(os.stat(device).st_mode) or os.stat(device).st_rdev != device_before:
        failures.append(f"{device_kind} at the report path was replaced")
    if os.listdir(folder):
        failures.append(f"the folder at the report path holds {os.listdir(folder)}")

    code, err = qualify(program, work, "plain.json")
    if code != 0:
        failures.append(f"a plain report path: exit {code}, error {err[-500:]!r}")
    else:
        with open(os.path.join(work, "plain.json"), encoding="ascii") as f:
            report = json.load(f)
        if report.get("dump") != "plain.floorplan.json" or len(report.get("runs", [])) != 2:
            failures.append(f"a plain report path: the report {json.dumps(report)[:300]}")

    # Besides the account's data and the shipment: the boot's tmp/ and dated output folder.
    left = sorted(name for name in os.listdir(work)
                  if name not in ("data", "plan.mrwd.xlsx", "tmp") and not name.startswith("output "))
    expected_left = sorted(["device.json", "device.floorplan.json", "folder.json", "folder.floorplan.json",
                            "pipe.json", "pipe.floorplan.json", "plain.json", "plain.floorplan.json"])
    if left != expected_left:
        failures.append(f"the working folder holds {left}, expected {expected_left}")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("report target checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
