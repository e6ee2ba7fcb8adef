"""VuziCli --g7-pack answers each standard-input line on its own output line.

Feeds the program (found beside the test binary) the example request, an
empty line and a request with a carriage return, and checks the answers: the
example loads all 100 cartons in blocks inside the container, the empty line
is rejected as invalid JSON, and the carriage return is read as white space.

Usage: python3 g7_pack_cli_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import subprocess
import sys

# With a time limit no load reaches (the largest a request takes): without one
# the search has a second, and a busy machine would answer "time_limit".
EXAMPLE = ('{"container":{"length":12032,"width":2352,"height":2698},"rows":[{"cargo":"A","length":600,'
           '"width":400,"height":300,"upright_only":true,"quantity":100}],"time_limit_ms":1073741823}')


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    lines = EXAMPLE + "\n\n" + EXAMPLE.replace('"quantity":100', '"quantity":2') + "\r\n"
    run = subprocess.run([program, "--g7-pack"], input=lines.encode(), capture_output=True, timeout=120)
    failures = []
    if run.returncode != 0:
        failures.append(f"exit code {run.returncode}")
    answers = run.stdout.decode().split("\n")
    if len(answers) != 4 or answers[3] != "":
        failures.append(f"expected three answer lines, got {answers!r}")
    else:
        first = json.loads(answers[0])
        if first["state"] != "complete" or first["rows"] != [{"cargo": "A", "requested": 100, "loaded": 100}]:
            failures.append(f"example not complete: {answers[0]}")
        cartons = 0
        for block in first["blocks"]:
            x0, z0, y0, x1, z1, y1 = block["spc"]
            if not (0 <= x0 < x1 <= 2352 and 0 <= z0 < z1 <= 12032 and 0 <= y0 < y1 <= 2698):
                failures.append(f"block outside the container: {block}")
            if block["orient"] not in (0, 1):
                failures.append(f"upright carton lying: {block}")
            cartons += block["n"][0] * block["n"][1] * block["n"][2]
        if cartons != 100:
            failures.append(f"blocks hold {cartons} cartons")
        if answers[1] != '{"state":"invalid","error":"The request is not valid JSON."}':
            failures.append(f"empty line answered {answers[1]}")
        if json.loads(answers[2])["state"] != "complete":
            failures.append(f"carriage return line answered {answers[2]}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
