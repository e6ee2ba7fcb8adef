"""A 3-D view we paint opens in a metafile reader that is not ours.

Runs Viz3dEmfInterop.WritesViewPage, which paints the draw commands of a
small scene (one cargo block of one unit with its label and a dunnage box
beside it) into viz3d_view.emf and walks its records with our own walker;
converts it with emf2svg-conv (package emf2svg, a parser built on libuemf)
and expects the scene's 4 polygons (cargo face, two orientation marks,
dunnage face) in their colours, its 21 lines and its one text in the SVG;
reads the header here too: frame, description, byte and record counts.

Usage: python3 viz3d_emf_check.py <vuzi_tests> <scratch folder>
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
    if not run_one_gtest(tests, "Viz3dEmfInterop.WritesViewPage", "VUZI_EMF_CHECK_DIR", scratch):
        return 1
    emf = os.path.join(scratch, "viz3d_view.emf")
    data = open(emf, "rb").read()
    failures = []

    header_and_records(data, failures)
    root = to_svg(emf, failures)
    if root is not None:
        paths = list(root.iter(SVG + "path"))
        lines = [p for p in paths if p.get("d", "").count("L") == 1 and "Z" not in p.get("d", "")]
        polygons = [p for p in paths if p.get("d", "").strip().endswith("Z")]
        texts = list(root.iter(SVG + "text"))
        if len(lines) != 21:
            failures.append(f"{len(lines)} lines")
        if len(polygons) != 4:
            failures.append(f"{len(polygons)} polygons")
        fills = sorted((p.get("fill") or "").upper() for p in polygons)
        if fills != ["#2E8B57", "#BFA673", "#F5DEB3", "#FFFFFF"]:
            failures.append(f"fills {fills}")
        contents = ["".join(t.itertext()) for t in texts]
        if contents != ["A10"]:
            failures.append(f"texts {contents}")

    for f in failures:
        print("viz3d_emf_check:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
