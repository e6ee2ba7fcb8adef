"""The 3-D export pages open in a metafile reader that is not ours.

Runs Emf3dExportTest.WritesPagesForTheReaderCheck, which writes scene.emf
(through the page object: one line, one filled square, one triangle outlined
with a transparent fill, the text "A10" and the caption "VuziCli 3D"), the
two step pages of a seven-block load (2 x 2 views a page) and the whole view
of a shipment; converts each with emf2svg-conv (package emf2svg, a parser
built on libuemf) and reads the headers here too: frame, description, byte
and record counts, every record a multiple of 4 bytes, EOF last.

Usage: python3 emf3d_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from gtest_run import run_one_gtest  # noqa: E402
from emf_file_check import SVG, header_faults, to_svg  # noqa: E402

FILES = ["scene.emf", "plan_3d_group_p1.emf", "plan_3d_group_p2.emf", "whole.emf"]


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_one_gtest(tests, "Emf3dExportTest.WritesPagesForTheReaderCheck", "VUZI_EMF_CHECK_DIR", scratch):
        return 1
    failures = []
    roots = {}
    for name in FILES:
        path = os.path.join(scratch, name)
        data = open(path, "rb").read()
        failures += [f"{name}: {f}" for f in header_faults(data)]
        roots[name] = to_svg(path, failures, name)

    scene = roots["scene.emf"]
    if scene is not None:
        paths = list(scene.iter(SVG + "path"))
        lines = [p for p in paths if p.get("d", "").count("L") == 1 and "Z" not in p.get("d", "")]
        polygons = [p for p in paths if p.get("d", "").strip().endswith("Z")]
        polylines = [p for p in paths if p.get("d", "").count("L") >= 2 and "Z" not in p.get("d", "")]
        if len(lines) != 1:
            failures.append(f"scene: {len(lines)} lines")
        # The blue square; the white page is a rectangle of the page's size.
        fills = sorted((p.get("fill") or "").upper() for p in polygons)
        if fills != ["#0000B4"]:
            failures.append(f"scene: polygon fills {fills}")
        pages = [r for r in scene.iter(SVG + "rect") if (r.get("fill") or "").upper() == "#FFFFFF"]
        if len(pages) != 1:
            failures.append(f"scene: {len(pages)} white page rectangles")
        # The triangle stroked back to its first point: four points, three segments.
        if len(polylines) != 1 or polylines[0].get("d", "").count("L") != 3:
            failures.append(f"scene: polylines {[p.get('d') for p in polylines]}")
        texts = sorted("".join(t.itertext()) for t in scene.iter(SVG + "text"))
        if texts != ["A10", "VuziCli 3D"]:
            failures.append(f"scene: texts {texts}")

    # Step pages and the whole view: filled faces and the caption.
    for name in FILES[1:]:
        root = roots[name]
        if root is None:
            continue
        polygons = [p for p in root.iter(SVG + "path") if p.get("d", "").strip().endswith("Z")]
        if len(polygons) < 8:
            failures.append(f"{name}: only {len(polygons)} polygons")
        texts = ["".join(t.itertext()) for t in root.iter(SVG + "text")]
        if "VuziCli 3D" not in texts:
            failures.append(f"{name}: no caption in {texts[:5]}")

    for f in failures:
        print("emf3d_check:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
