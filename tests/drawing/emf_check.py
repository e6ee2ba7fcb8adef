"""Plan pages we write open in a metafile reader that is not ours.

Runs EmfInterop.WritesPlanPage, which writes plan_page.emf (the white page, a
hollow and a filled rectangle with its five flap lines, one line, a green
triangle, a text at a point and one centred in the footer) and walks its records with our own walker; converts it
with emf2svg-conv (package emf2svg, a parser built on libuemf) and expects the
scene's rectangles, lines, polygon and text in the SVG; reads the header here
too: frame, description, byte and record counts.

Usage: python3 emf_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from gtest_run import run_one_gtest  # noqa: E402
from emf_file_check import SVG, header_and_records, to_svg  # noqa: E402


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_one_gtest(tests, "EmfInterop.WritesPlanPage", "VUZI_EMF_CHECK_DIR", scratch):
        return 1
    emf = os.path.join(scratch, "plan_page.emf")
    data = open(emf, "rb").read()
    failures = []

    header_and_records(data, failures)
    root = to_svg(emf, failures)
    if root is not None:
        rects = list(root.iter(SVG + "rect"))
        paths = [p.get("d", "") for p in root.iter(SVG + "path")]
        lines = [d for d in paths if d.count("L") == 1 and "Z" not in d]
        polygons = [d for d in paths if d.strip().endswith("Z")]
        texts = list(root.iter(SVG + "text"))
        if len(rects) != 3:
            failures.append(f"{len(rects)} rectangles")
        if len(lines) != 6:
            failures.append(f"{len(lines)} lines")
        if len(polygons) != 1:
            failures.append(f"{len(polygons)} polygons")
        contents = sorted("".join(t.itertext()) for t in texts)
        if contents != ["Load 1 \u88c5\u7bb1", "V7.3"]:
            failures.append(f"texts {contents}")
        elif any(t.get("font-family") != "DengXian" for t in texts):
            failures.append("font face")
        fills = sorted(r.get("fill") for r in rects)
        if fills != ["#FFC080", "#FFFFFF", "none"]:
            failures.append(f"fills {fills}")

    for f in failures:
        print("emf_check:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
