"""Checks every metafile check script makes of a file we wrote.

walk_records: the records of a metafile, walked by their sizes.
record_faults: its structure (a header record, byte and record counts, every
record's size a multiple of 4 within the file, the last record EOF).
header_faults and header_and_records: that structure and the header's frame
(800 x 600 pixels of the reference screen: 800 * 50800 / 1920 = 21166,
600 * 28600 / 1080 = 15888 by default) and description. to_svg: the file
converted by emf2svg-conv (package emf2svg, a parser built on libuemf, not
our code); the SVG's root element, or None with a failure noted.
"""
import os
import struct
import subprocess
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
EMR_HEADER = 1
EMR_EOF = 14


def has_header(data):
    return len(data) >= 88 and struct.unpack_from("<I", data, 0)[0] == EMR_HEADER


def walk_records(data):
    """The records of a metafile in order, (offset, type, size) each, and the
    fault of the record that ended the walk early: one cut short, or whose
    size is no multiple of 4, below 8 or past the end of the file (None when
    the walk reached the end)."""
    found, at = [], 0
    while at < len(data):
        if at + 8 > len(data):
            return found, f"record at {at} is cut short"
        rtype, size = struct.unpack_from("<II", data, at)
        if size % 4 or size < 8 or at + size > len(data):
            return found, f"record at {at} has size {size}"
        found.append((at, rtype, size))
        at += size
    return found, None


def record_faults(data):
    """The structural faults of one metafile (empty when sound)."""
    if not has_header(data):
        return ["no header"]
    faults = []
    n_bytes, n_records = struct.unpack_from("<II", data, 48)
    if n_bytes != len(data):
        faults.append("byte count")
    walked, fault = walk_records(data)
    if fault:
        faults.append(fault)
    last = walked[-1][1] if walked else None
    if len(walked) != n_records or last != EMR_EOF:
        faults.append(f"records {len(walked)} of {n_records}, last {last}")
    return faults


def header_faults(data, frame_expected=(0, 0, 21166, 15888), description="QX2D\0V7.3\0\0"):
    """The faults of the header's frame and description, then those of
    record_faults (empty when sound)."""
    if not has_header(data):
        return ["no header"]
    faults = []
    frame = struct.unpack_from("<4i", data, 24)
    if frame != frame_expected:
        faults.append(f"frame {frame}")
    n_desc, off_desc = struct.unpack_from("<II", data, 60)
    desc = data[off_desc:off_desc + 2 * n_desc].decode("utf-16-le", errors="replace")
    if desc != description:
        faults.append(f"description {desc!r}")
    return faults + record_faults(data)


def header_and_records(data, failures, frame_expected=(0, 0, 21166, 15888), description="QX2D\0V7.3\0\0"):
    failures += header_faults(data, frame_expected, description)


def to_svg(emf, failures, name=""):
    """emf converted into the SVG file beside it (same name, ".svg"); failures
    are noted with "<name>: " in front when a name is given."""
    svg = os.path.splitext(emf)[0] + ".svg"
    prefix = f"{name}: " if name else ""
    run = subprocess.run(["emf2svg-conv", "-i", emf, "-o", svg], capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(svg):
        print(run.stdout, run.stderr)
        failures.append(f"{prefix}emf2svg-conv failed {run.stderr.strip()}".rstrip())
        return None
    try:
        return ET.parse(svg).getroot()
    except ET.ParseError as e:
        failures.append(f"{prefix}SVG does not parse: {e}")
        return None
