"""The program boots an account from its data folder: "VuziCli --boot <acct>".

Runs the built program in a fresh working folder below the build tree (the
data folders are found by walking up to the project folder) and checks:
- "--boot h7" ends its output with exactly one BootProfile line with ok=1,
  account h7 and cache mode (the master reset's cache report may come
  first), exits 0, and the session's debug.log below tmp/ lists the
  Excel files in Chinese and the manifest reader mode of the H7 workbook,
  with no unit-load sheet values after it;
- "--boot quav" prints ok=1 for account quav and exits 0;
- "--boot nosuch" writes only "[VuziCli] Unknown account: nosuch" to the
  error stream, prints nothing and exits 1.

Usage: python3 boot_command.py <VuziCli> <scratch folder>
"""
import glob
import os
import re
import shutil
import subprocess
import sys

LINE = re.compile(
    r"\n\[BootProfile\] ok=1 account=(?P<account>\w+) tMode=cache initMs=\d+ workingSetMb=\d+ "
    r"peakWorkingSetMb=\d+ privateMb=\d+ nT=\d+ tMasterMb=\d+ pairRecipeCombos=\d+ z33Count=\d+ z33Mb=\d+\n")

READER_MODE_H7 = "Masterdata reader mode: Manifest, FileKind=Masterdata, CargoKind=H7, PackingModel=UnitLoad"


def run(program, folder, account):
    os.makedirs(folder, exist_ok=True)
    return subprocess.run([program, "--boot", account], cwd=folder, capture_output=True)


def debug_log_text(folder):
    logs = glob.glob(os.path.join(folder, "tmp", "**", "debug.log"), recursive=True)
    if len(logs) != 1:
        return None, f"{len(logs)} debug.log files below {folder}/tmp"
    with open(logs[0], "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    return data.decode("utf-8"), None


def main():
    program, scratch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    # The scratch folder must lie three levels or fewer below the project
    # folder for the data folders to be found; the caller passes one.
    shutil.rmtree(scratch, ignore_errors=True)
    failures = []

    for account in ("h7", "quav"):
        folder = os.path.join(scratch, account)
        r = run(program, folder, account)
        out = r.stdout.decode("utf-8", "replace")
        err = r.stderr.decode("utf-8", "replace")
        m = LINE.search(out)
        if m and (m.end() != len(out) or out.count("[BootProfile]") != 1):
            m = None
        if r.returncode != 0:
            failures.append(f"--boot {account} exit {r.returncode}")
        if not m or m.group("account") != account:
            failures.append(f"--boot {account} printed {out!r} (stderr {err!r})")
        if account == "h7":
            text, problem = debug_log_text(folder)
            if problem:
                failures.append(problem)
            else:
                if "Excel文件：\n" not in text:
                    failures.append("h7 debug.log has no Chinese Excel file list")
                mode_lines = [line for line in text.splitlines() if "Masterdata reader mode:" in line]
                if len(mode_lines) != 1 or not mode_lines[0].endswith(READER_MODE_H7):
                    failures.append(f"h7 reader mode lines {mode_lines!r}")

    r = run(program, os.path.join(scratch, "nosuch"), "nosuch")
    if r.returncode != 1 or r.stdout != b"" or r.stderr != b"[VuziCli] Unknown account: nosuch\n":
        failures.append(f"--boot nosuch: exit {r.returncode}, stdout {r.stdout!r}, stderr {r.stderr!r}")

    for failure in failures:
        print(failure)
    print(f"boot command checks: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
