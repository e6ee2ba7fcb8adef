"""The drawing files of a shipment open in a metafile reader that is not ours.

Runs the makeEmfs tests with VUZI_EMF_CHECK_DIR set, so that each drawing file
they make is copied there (tests/shipfiles/plan_files_test.cpp); walks every
file's records here (header counts, record sizes, the end record), converts it
with emf2svg-conv (package emf2svg) and checks what the reader saw: each page
has the shape of its drawing (the portrait plan 1015 x 2500, the wider plan
2000 x 2500, the plan of a profile without an edition 2800 x 800), and the
plans carry their grey length-scale labels.

Usage: python3 plan_files_check.py <vuzi_tests> <scratch folder>
"""
import glob
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from emf_file_check import SVG, record_faults, to_svg  # noqa: E402

SUITE = "MakeEmfsTest.*"

# file name -> (page width, page height, grey scale labels expected)
PAGES = {
    "MakeEmfsTest.ThePlanIsDrawnOnThePortraitPageWithItsZStopsCooked.plan.emf": (1015, 2500, True),
    "MakeEmfsTest.AnOlderWiderFileStaysUntouchedWhileFullPageIsOff.wider.emf": (2000, 2500, True),
    "MakeEmfsTest.TheGapFilledPlanNeedsGapFillAndBothMasters.gapsfilled.emf": (1015, 2500, True),
    "MakeEmfsTest.TheOtherPageIsWideAndLow.plan.emf": (2800, 800, False),
}


def number(text):
    m = re.match(r"\s*([0-9.]+)", text or "")
    return float(m.group(1)) if m else None


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    env = dict(os.environ, VUZI_EMF_CHECK_DIR=scratch)
    run = subprocess.run([tests, f"--gtest_filter={SUITE}"], env=env, capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout[-4000:])
        print(run.stderr[-2000:])
        print("the makeEmfs tests failed")
        return 1
    failures = []
    found = {os.path.basename(p) for p in glob.glob(os.path.join(scratch, "*.emf"))}
    for name, (width, height, scale) in PAGES.items():
        if name not in found:
            failures.append(f"{name}: not written")
            continue
        emf = os.path.join(scratch, name)
        data = open(emf, "rb").read()
        failures += [f"{name}: {f}" for f in record_faults(data)]
        root = to_svg(emf, failures, name)
        if root is None:
            continue
        w, h = number(root.get("width")), number(root.get("height"))
        if not w or not h:
            failures.append(f"{name}: the SVG has no size")
        elif abs(w / h - width / height) > 0.01 * width / height:
            failures.append(f"{name}: page shape {w} x {h}, expected {width} x {height}")
        fills = " ".join(t.get("fill", "") for t in root.iter(SVG + "text")).upper()
        if scale and "#808080" not in fills:
            failures.append(f"{name}: no grey length-scale label")
        if not scale and "#808080" in fills:
            failures.append(f"{name}: a length scale on a page without an edition")
    for f in failures:
        print(f)
    print("ok" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
