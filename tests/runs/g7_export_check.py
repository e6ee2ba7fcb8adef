"""VuziCli --g7-export turns one JSON request on standard input into a G7
shipment workbook and answers with one line of JSON.

Runs the built program (found beside the test binary) in a scratch folder:
- the worked request (a 40' high cube, rows A and B, three blocks one behind
  the other) answers exactly {"cartons":126,"groups":3,"state":"written"},
  exits 0, and openpyxl opens the workbook, whose first sheet is "Load Plan";
  the GoogleTest G7ExportInterop.* then opens that very workbook as a
  shipment and checks its cartons inside the container;
- the same request in Chinese names its first sheet "货物清单";
- a container height written 3200.0 answers the range message as "invalid",
  an empty standard input answers "invalid" with the JSON parser's error;
  both exit 0 and write no workbook;
- a request past 64 MiB is answered "The request is too large.".

Usage: python3 g7_export_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import subprocess
import sys

import openpyxl


def request(path, language="en", height=2698):
    return json.dumps({
        "path": path, "language": language,
        "container": {"height": height, "length": 12032, "width": 2352},
        "rows": [{"cargo": "A", "height": 300, "width": 400, "length": 600, "upright_only": True},
                 {"cargo": "B", "height": 500, "width": 600, "length": 800, "upright_only": False}],
        "blocks": [{"row": 0, "orient": 0, "pos": [0, 0, 0], "n": [3, 2, 8]},
                   {"row": 0, "orient": 0, "pos": [0, 800, 0], "n": [3, 2, 8]},
                   {"row": 1, "orient": 1, "pos": [0, 1600, 0], "n": [3, 2, 5]}]},
        separators=(",", ":"))


def export(program, scratch, text):
    run = subprocess.run([program, "--g7-export"], input=text.encode("utf-8"), cwd=scratch,
                         capture_output=True, timeout=300)
    return run.returncode, run.stdout, run.stderr


def main():
    tests = os.path.abspath(sys.argv[1])
    program = os.path.join(os.path.dirname(tests), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    failures = []

    plan = os.path.join(scratch, "plan.mrwd.xlsx")
    code, out, err = export(program, scratch, request(plan) + "\n")
    if code != 0:
        failures.append(f"worked request: exit code {code}: {err.decode(errors='replace')}")
    if out != b'{"cartons":126,"groups":3,"state":"written"}\n':
        failures.append(f"worked request: answer {out!r}")
    if os.path.exists(plan):
        book = openpyxl.load_workbook(plan)
        if book.sheetnames[0] != "Load Plan":
            failures.append(f"first sheet {book.sheetnames[0]!r}, not 'Load Plan'")
        env = dict(os.environ, VUZI_G7_EXPORT_WORKBOOK=plan)
        opened = subprocess.run([tests, "--gtest_filter=G7ExportInterop.*"], env=env, cwd=scratch,
                                capture_output=True, timeout=300)
        if opened.returncode != 0 or b"[  PASSED  ] 1 test" not in opened.stdout:
            failures.append("G7ExportInterop did not pass on the program's workbook:\n"
                            + opened.stdout.decode(errors="replace")[-3000:])
    else:
        failures.append("worked request: no workbook written")

    chinese = os.path.join(scratch, "中文.mrwd.xlsx")
    code, out, err = export(program, scratch, request(chinese, language="zh"))
    if code != 0 or json.loads(out).get("state") != "written":
        failures.append(f"Chinese request: exit {code}, answer {out!r}")
    elif openpyxl.load_workbook(chinese).sheetnames[0] != "货物清单":
        failures.append(f"Chinese request: first sheet {openpyxl.load_workbook(chinese).sheetnames[0]!r}")

    refused = os.path.join(scratch, "refused.mrwd.xlsx")
    text = request(refused).replace('"height":2698', '"height":3200.0')
    code, out, err = export(program, scratch, text + "\n")
    expected = b'{"error":"Container height must be a whole number from 1 to 3200.","state":"invalid"}\n'
    if code != 0 or out != expected:
        failures.append(f"height 3200.0: exit {code}, answer {out!r}")
    if os.path.exists(refused):
        failures.append("an invalid request wrote a workbook")

    code, out, err = export(program, scratch, "")
    try:
        answer = json.loads(out)
    except ValueError:
        answer = {}
    if code != 0 or answer.get("state") != "invalid" or "parse error" not in answer.get("error", "") \
            or not out.endswith(b"\n") or out.count(b"\n") != 1:
        failures.append(f"empty input: exit {code}, answer {out!r}")

    code, out, err = export(program, scratch, "x" * (64 * 1024 * 1024 + 1) + "\n")
    if code != 0 or out != b'{"error":"The request is too large.","state":"invalid"}\n':
        failures.append(f"oversized request: exit {code}, answer {out[:200]!r}")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("g7 export checks passed")


if __name__ == "__main__":
    main()
