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
    if not run_one_gtest(tests, "Viz3dEmfInterop.WritesViewPage", "VUZI_EMF_CHECK_DIR", scratch):
        return 1
    emf = os.path.join(scratch, "viz3d_view.emf")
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

    svg = os.path.join(scratch, "viz3d_view.svg")
    run = subprocess.run(["emf2svg-conv", "-i", emf, "-o", svg], capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout, run.stderr)
        failures.append("emf2svg-conv failed")
    else:
        root = ET.parse(svg).getroot()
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
