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
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from gtest_run import run_one_gtest  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_one_gtest(tests, "EmfInterop.WritesPlanPage", "VUZI_EMF_CHECK_DIR", scratch):
        return 1
    emf = os.path.join(scratch, "plan_page.emf")
    data = open(emf, "rb").read()
    failures = []

    # Header: frame 800 * 50800 / 1920 = 21166, 600 * 28600 / 1080 = 15888.
    frame = struct.unpack_from("<4i", data, 24)
    if frame != (0, 0, 21166, 15888):
        failures.append(f"frame {frame}")
    n_bytes, n_records = struct.unpack_from("<II", data, 48)
    n_desc, off_desc = struct.unpack_from("<II", data, 60)
    desc = data[off_desc:off_desc + 2 * n_desc].decode("utf-16-le")
    if desc != "QX2D\0V7.3\0\0":
        failures.append(f"description {desc!r}")
    if n_bytes != len(data):
        failures.append("byte count")
    at, count, last = 0, 0, None
    while at < len(data):
        rtype, size = struct.unpack_from("<II", data, at)
        if size % 4 or size < 8:
            failures.append(f"record at {at} has size {size}")
            break
        at, count, last = at + size, count + 1, rtype
    if count != n_records or last != 14:
        failures.append(f"records {count} of {n_records}, last {last}")

    svg = os.path.join(scratch, "plan_page.svg")
    run = subprocess.run(["emf2svg-conv", "-i", emf, "-o", svg], capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout, run.stderr)
        failures.append("emf2svg-conv failed")
    else:
        root = ET.parse(svg).getroot()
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
