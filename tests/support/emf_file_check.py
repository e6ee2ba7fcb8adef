"""Checks every metafile check script makes of a file we wrote.

header_and_records: the header's frame (800 x 600 pixels of the reference
screen: 800 * 50800 / 1920 = 21166, 600 * 28600 / 1080 = 15888 by default),
its description, byte and record counts, every record's size a multiple of 4
and the last record EOF. to_svg: the file converted by emf2svg-conv (package
emf2svg, a parser built on libuemf, not our code); the SVG's root element, or
None with a failure noted.
"""
import struct
import subprocess
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def header_and_records(data, failures, frame_expected=(0, 0, 21166, 15888), description="QX2D\0V7.3\0\0"):
    frame = struct.unpack_from("<4i", data, 24)
    if frame != frame_expected:
        failures.append(f"frame {frame}")
    n_bytes, n_records = struct.unpack_from("<II", data, 48)
    n_desc, off_desc = struct.unpack_from("<II", data, 60)
    desc = data[off_desc:off_desc + 2 * n_desc].decode("utf-16-le")
    if desc != description:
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


def to_svg(emf, svg, failures):
    run = subprocess.run(["emf2svg-conv", "-i", emf, "-o", svg], capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout, run.stderr)
        failures.append("emf2svg-conv failed")
        return None
    return ET.parse(svg).getroot()
