"""The README against the program it describes.

Checks, reading the sources and the README as text:
- "Quick start" names exactly the two commands `bash scripts/run-sample` and
  `bash scripts/test`, and both scripts exist;
- no paragraph about unfinished work ("not built yet", "Built so far"), and
  no reference to a document outside the project or to its numbered
  sections: the README says what the program does in its own words;
- every option of the usage text (printUsage in src/cli/run_cli.cpp) appears;
- every environment variable the program reads (getenv in src/, and the
  solver overrides read by name) appears in the "Environment" section;
- every project file or folder it names in backticks (below data/, input/,
  tests/, tools/, scripts/, bench/, src/) exists;
- "The build now has <n> steps and CTest <m> entries": n is the number of
  commands of a cold build of the build tree's default targets (ninja's step
  count) and m the number of CTest entries.

Usage: python3 readme_check.py <vuzi_tests> <scratch folder>
"""
import os
import re
import subprocess
import sys

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROJECT_FOLDERS = ("data/", "input/", "tests/", "tools/", "scripts/", "bench/", "src/")


def section(text, title):
    start = text.index(f"\n## {title}\n")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def source_texts():
    for folder, _, files in os.walk(os.path.join(PROJECT, "src")):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    yield f.read()


def count_failures(readme, build):
    """The build's step count and the CTest entry count that the README gives."""
    said = re.search(r"The build now has ([\d,]+) steps\s+and CTest ([\d,]+) entries\.", readme)
    if not said:
        return ["the README does not say how many steps the build has and how many CTest entries"]
    if not os.path.isfile(os.path.join(build, "build.ninja")):
        return []  # steps are counted in a Ninja build tree only
    steps = len(subprocess.run(["ninja", "-C", build, "-t", "commands"], capture_output=True, text=True,
                               check=True).stdout.splitlines())
    listed = subprocess.run(["ctest", "-N"], cwd=build, capture_output=True, text=True, check=True).stdout
    entries = int(re.search(r"Total Tests: (\d+)", listed).group(1))
    failures = []
    for what, written, counted in (("build steps", said.group(1), steps), ("CTest entries", said.group(2), entries)):
        if int(written.replace(",", "")) != counted:
            failures.append(f"the README gives {written} {what}; there are {counted:,}")
    return failures


def main():
    readme = open(os.path.join(PROJECT, "README.md"), encoding="utf-8").read()
    failures = []

    quick = section(readme, "Quick start")
    commands = re.findall(r"^    (\S.*)$", quick, re.M)
    if commands != ["bash scripts/run-sample", "bash scripts/test"]:
        failures.append(f"quick start commands: {commands}")
    for script in ("scripts/run-sample", "scripts/test"):
        if not os.path.isfile(os.path.join(PROJECT, script)):
            failures.append(f"{script} does not exist")

    for phrase in ("not built yet", "Built so far", "specification", "Part "):
        if phrase in readme:
            failures.append(f"the README says {phrase!r}")

    run_cli = open(os.path.join(PROJECT, "src", "cli", "run_cli.cpp"), encoding="utf-8").read()
    usage = run_cli[run_cli.index("void printUsage()"):]
    usage = usage[:usage.index("\n}\n")]
    for option in sorted(set(re.findall(r"VuziCli (--[a-z0-9-]+)", usage))):
        if not re.search(re.escape(option) + r"(?![a-z0-9-])", readme):
            failures.append(f"usage option {option} is not in the README")

    environment = section(readme, "Environment")
    variables = set()
    for text in source_texts():
        variables.update(re.findall(r'getenv\("([A-Z0-9_]+)"\)', text))
        variables.update(re.findall(r'"(QX5_[A-Z0-9_]+)"', text))
    for name in sorted(variables):
        if f"`{name}`" not in environment:
            failures.append(f"environment variable {name} is not in the Environment section")

    for name in sorted(set(re.findall(r"`([^`\s]+)`", readme))):
        if name.startswith(PROJECT_FOLDERS) and "<" not in name and "*" not in name:
            if not os.path.exists(os.path.join(PROJECT, name)):
                failures.append(f"the README names {name}, which does not exist")

    failures += count_failures(readme, os.path.dirname(os.path.abspath(sys.argv[1])))

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
