"""Share pictures we write decode, in a reader that is not ours, to the URL.

Runs QrInterop.WritesSharePicture, which writes share.png (the QR picture of
a load's share URL at 35 mm) and share.txt (the URL, the symbol's module
count n and the pixels per module p); reads the PNG's IHDR here (width =
height = (n + 8) * p, 8-bit RGB) and decodes the picture with
`zbarimg --raw -q` (package zbar-tools), which must give back exactly the URL.

Usage: python3 qr_check.py <vuzi_tests> <scratch folder>
"""
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from gtest_run import run_one_gtest  # noqa: E402


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if not run_one_gtest(tests, "QrInterop.WritesSharePicture", "VUZI_QR_CHECK_DIR", scratch):
        return 1
    url, n, p = open(os.path.join(scratch, "share.txt"), encoding="utf-8").read().split("\n")[:3]
    n, p = int(n), int(p)
    png = open(os.path.join(scratch, "share.png"), "rb").read()
    failures = []
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        failures.append("not a PNG with IHDR first")
    else:
        width, height, depth, colour = struct.unpack(">IIBB", png[16:26])
        side = (n + 8) * p
        if (width, height) != (side, side):
            failures.append(f"size {width} x {height}, expected {side}")
        if (depth, colour) != (8, 2):
            failures.append(f"bit depth {depth}, colour type {colour}")
    run = subprocess.run(["zbarimg", "--raw", "-q", os.path.join(scratch, "share.png")],
                         capture_output=True)
    decoded = run.stdout.decode("utf-8").rstrip("\n")
    if run.returncode != 0 or decoded != url:
        failures.append(f"zbarimg gave {decoded[:60]!r} (rc {run.returncode}), expected {url[:60]!r}")
    for f in failures:
        print("qr_check:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
