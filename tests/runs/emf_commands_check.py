"""The drawing and want-base commands through the built program.

Saves a quav shipment computed from the sample order through
ShipmentWorkbookInterop.UnitLoad of the test binary, then runs VuziCli (found
beside the test binary) as a child process in a scratch folder below the
build tree (the data folders are found by walking up to the project folder):

- "--shipment-open quav <saved>" prints one line with the shipment's name,
  qHasCtrLoad=YES, a positive block count and sa8ps=0 (a unit-load plan);
- "--emf3d quav <saved> <tmp>/a.emf" prints the path and exits 0; the file is
  a metafile (header record, " EMF" signature);
- "--emf2png <tmp>/a.emf <tmp>/png/a.png 640 480" makes the missing folder,
  writes a 640 x 480 8-bit RGB PNG whose four corner pixels are white and
  which holds drawing (pixels that are not white), read here from the PNG
  bytes with zlib alone;
- "--emf3dsteps" names its pages "_3d_e8_p<n>.emf" for the modes e8, E8 and
  BYE8 and "_3d_group_p<n>.emf" for group, groups and anything else, and
  prints every page it wrote;
- the argument errors of the family: "--emf3d" alone (usage, 1), "-EMF3D"
  (not the family: the program's usage, 1), width 0 (no usage, 1), width
  "abc" (usage, 1), width "640px" read as 640;
- "--wantbase-list quav" lists the sample's one want-base unit, the
  marble-top coffee table (1200 x 1000 mm, 900 mm high, bearing 200 kg);
- "--wantbase-cands-png quav auto <dir>": a first run of one picture writes it
  and wantbase_cands.md, a second and a third run into the same folder name
  their pictures with "_d1" and "_d2" and replace the listing; in a run of
  several pictures every name taken (also by the same run) moves on to the
  next free "_d" number; each picture is a 450 x 275 PNG and its metafile is
  gone; topN 0 draws nothing
  and lists "- rendered: 0"; baseNhOnly 2 keeps only grid bases of two layers
  or bases that are neither grid nor layer (code 7 when none is left); a
  wantbase_cands.md that cannot be written ends with 4 and "Failed to write";
  an entry without stacks on bases ends with 5; a je that resolves to
  nothing ends with 3.

Usage: python3 emf_commands_check.py <vuzi_tests> <scratch folder>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

USAGE_FIRST = "EMF/PNG commands:\n"


def run(program, args, work):
    done = subprocess.run([program] + args, cwd=os.path.dirname(work), capture_output=True, timeout=900)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def read_png(path):
    """(width, height, rows of RGB byte strings) of an 8-bit RGB PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 2 or interlace != 0:
        raise ValueError(f"not 8-bit RGB without interlace: depth {depth}, colour {colour}")
    raw = zlib.decompress(idat)
    stride = 3 * width
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def save_shipment(tests, scratch, failures):
    saved_dir = os.path.join(scratch, "saved")
    os.makedirs(saved_dir)
    env = dict(os.environ, VUZI_SHIPMENT_WORKBOOK_CHECK_DIR=saved_dir)
    made = subprocess.run([tests, "--gtest_filter=ShipmentWorkbookInterop.UnitLoad"], env=env, cwd=saved_dir,
                          capture_output=True, text=True, timeout=900)
    saved = os.path.join(saved_dir, "unit_load.mrwd.xlsx")
    if made.returncode != 0 or not os.path.exists(saved):
        print(made.stdout[-4000:])
        failures.append("the quav shipment could not be saved")
        return None
    return saved


def check_drawings(program, saved, work, failures):
    code, out, err = run(program, ["--shipment-open", "quav", saved], work)
    match = re.search(r"(?:^|\n)shipment=(.*) qHasCtrLoad=YES baMap=(\d+) sa8ps=0\n$", out)
    if code != 0 or not match or int(match.group(2)) < 1:
        failures.append(f"--shipment-open: {code} {out!r} {err[-500:]!r}")

    emf = os.path.join(work, "tmp", "a.emf")
    code, out, err = run(program, ["--emf3d", "quav", saved, emf], work)
    if code != 0 or not out.endswith("\n" + emf + "\n"):
        failures.append(f"--emf3d: {code} {out[-300:]!r} {err[-500:]!r}")
    elif not os.path.isfile(emf):
        failures.append("--emf3d wrote no file")
    else:
        with open(emf, "rb") as f:
            head = f.read(44)
        if struct.unpack("<I", head[:4])[0] != 1 or head[40:44] != b" EMF":
            failures.append("--emf3d did not write a metafile")

    png = os.path.join(work, "tmp", "png", "a.png")
    code, out, err = run(program, ["--emf2png", emf, png, "640", "480"], work)
    if code != 0 or out != png + "\n":
        failures.append(f"--emf2png: {code} {out!r} {err!r}")
    else:
        width, height, rows = read_png(png)
        if (width, height) != (640, 480):
            failures.append(f"the PNG is {width} x {height}")
        white = b"\xff\xff\xff"
        corners = [rows[0][:3], rows[0][-3:], rows[-1][:3], rows[-1][-3:]]
        if any(c != white for c in corners):
            failures.append(f"a corner pixel is not white: {corners}")
        drawn = sum(1 for row in rows for x in range(0, len(row), 3) if row[x:x + 3] != white)
        if drawn < 1000:
            failures.append(f"the PNG holds only {drawn} pixels that are not white")

    px = os.path.join(work, "tmp", "px.emf")
    code, out, err = run(program, ["--emf3d", "quav", saved, px, "640px", "480"], work)
    if code != 0 or not os.path.isfile(px):
        failures.append(f"--emf3d with width 640px: {code} {err[-300:]!r}")

    for mode, kind in (("e8", "e8"), ("E8", "e8"), ("BYE8", "e8"), ("group", "group"), ("groups", "group"),
                       ("anything", "group")):
        base = os.path.join(work, "steps", mode, "plan")
        code, out, err = run(program, ["--emf3dsteps", "quav", saved, base, mode, "2", "2", "800", "600"], work)
        lines = [line for line in out.splitlines() if line.startswith(base)]
        want = [f"{base}_3d_{kind}_p{n}.emf" for n in range(1, len(lines) + 1)]
        if code != 0 or not lines or lines != want:
            failures.append(f"--emf3dsteps {mode}: {code} {lines[:3]} {err[-300:]!r}")
        elif not all(os.path.isfile(p) for p in lines):
            failures.append(f"--emf3dsteps {mode}: a listed page was not written")

    code, out, err = run(program, ["--emf3d"], work)
    if code != 1 or not out.startswith(USAGE_FIRST) or "vuzi.exe" in out or err:
        failures.append(f"--emf3d alone: {code} {out[:80]!r}")
    code, out, err = run(program, ["-EMF3D", "quav", saved, emf], work)
    if code != 1 or not out.startswith("Usage:"):
        failures.append(f"-EMF3D: {code} {out[:80]!r}")
    code, out, err = run(program, ["--emf3d", "quav", saved, emf, "0"], work)
    if code != 1 or out != "" or err != "Invalid width/height for --emf3d\n":
        failures.append(f"--emf3d width 0: {code} {out!r} {err!r}")
    # A bad number is found before the boot: nothing else is written.
    code, out, err = run(program, ["--emf3d", "quav", saved, emf, "abc"], work)
    if code != 1 or not out.startswith(USAGE_FIRST) or err != "Invalid arguments for --emf3d\n":
        failures.append(f"--emf3d width abc: {code} {out[:40]!r} {err!r}")


def check_cands_run(out, folder, failures, what):
    """The pictures a run printed, each checked as a PNG beside no metafile,
    and the listing against them."""
    pictures = [line.split("\t")[0] for line in out.splitlines() if "\tjep=" in line]
    for path in pictures:
        if os.path.dirname(path) != folder or not os.path.isfile(path) or os.path.exists(path[:-4] + ".emf"):
            failures.append(f"{what}: {path}: no picture in the folder, or its metafile was left")
        else:
            width, height, _ = read_png(path)
            if (width, height) != (450, 275):
                failures.append(f"{what}: {path} is {width} x {height}")
    if not out.endswith("\n" + os.path.join(folder, "wantbase_cands.md") + "\n"):
        failures.append(f"{what} did not end with the listing's path")
    with open(os.path.join(folder, "wantbase_cands.md"), encoding="utf-8") as f:
        listing = f.read()
    names = re.findall(r"!\[\]\(([^)]*)\)", listing)
    if names != [os.path.basename(p) for p in pictures] or f"- rendered: {len(pictures)}\n" not in listing:
        failures.append(f"{what}: the listing names {names}, the run drew {pictures}")
    return pictures


def check_want_base(program, work, failures):
    code, out, err = run(program, ["--wantbase-list", "quav"], work)
    # The boot writes its own progress first.
    lines = out[out.find("wantbase_count="):].splitlines() if "wantbase_count=" in out else []
    if code != 0 or len(lines) != 2 or lines[0] != "wantbase_count=1":
        failures.append(f"--wantbase-list: {code} {lines} {err[-300:]!r}")
        return
    entry = re.fullmatch(r"je=(\d+)\tid=(.+)\tlwh=1200x1000x900\twv=200000", lines[1])
    if not entry:
        failures.append(f"--wantbase-list entry: {lines[1]!r}")

    # One picture a run: the second and third runs into the same folder add
    # "_d1" and "_d2" to the first run's name.
    folder = os.path.join(work, "wb")
    first = None
    for number in range(3):
        code, out, err = run(program, ["--wantbase-cands-png", "quav", "auto", folder, "1"], work)
        pictures = check_cands_run(out, folder, failures, f"run {number + 1}")
        if code != 0 or len(pictures) != 1:
            failures.append(f"run {number + 1}: {code}, pictures {pictures}, {err[-300:]!r}")
            return
        stem = os.path.basename(pictures[0])[:-len(".png")]
        if number == 0:
            first = stem
        if stem != (first if number == 0 else f"{first}_d{number}"):
            failures.append(f"run {number + 1} named {stem} after {first}")

    # Several pictures in one run: a name already taken, also by a picture of
    # the same run, takes the next free "_d" number.
    folder = os.path.join(work, "wb_many")
    taken = set()
    for number in range(2):
        code, out, err = run(program, ["--wantbase-cands-png", "quav", "auto", folder, "4"], work)
        pictures = check_cands_run(out, folder, failures, f"run {number + 1} of four")
        if code != 0 or not pictures:
            failures.append(f"run {number + 1} of four: {code} {err[-300:]!r}")
            return
        for path in pictures:
            stem = re.sub(r"_d\d+$", "", os.path.basename(path)[:-len(".png")])
            want, k = stem, 0
            while want in taken:
                k += 1
                want = f"{stem}_d{k}"
            taken.add(want)
            if os.path.basename(path) != want + ".png":
                failures.append(f"run {number + 1} of four drew {os.path.basename(path)}, the free name was {want}")

    code, out, err = run(program, ["--wantbase-cands-png", "quav", "auto", os.path.join(work, "none"), "0"], work)
    with open(os.path.join(work, "none", "wantbase_cands.md"), encoding="utf-8") as f:
        listing = f.read()
    if code != 0 or "- rendered: 0\n" not in listing or os.listdir(os.path.join(work, "none")) != ["wantbase_cands.md"]:
        failures.append(f"topN 0: {code} {listing!r}")

    args = ["--wantbase-cands-png", "quav", "auto", os.path.join(work, "nh2"), "8", "x", "x", "x", "0", "200",
            "450", "275", "2"]
    code, out, err = run(program, args, work)
    e8 = int(re.search(r"gCandsBased base_e8_nh2_count=(\d+)", out).group(1))
    kept = int(re.search(r"gCandsBased jeps_count=(\d+)", out).group(1))
    grids = int(re.search(r"gCandsBased base_e8_count=(\d+)", out).group(1))
    layers = int(re.search(r"gCandsBased base_eq_count=(\d+)", out).group(1))
    matching = e8 + (kept - grids - layers)
    if matching == 0:
        if code != 7 or err != "No candidates match baseNhOnly=2\n":
            failures.append(f"baseNhOnly 2 without a match: {code} {err!r}")
    elif code != 0 or f"render_filter_baseNh=2\trender_count={matching}\n" not in out:
        failures.append(f"baseNhOnly 2: {code} {out[-500:]!r}")

    blocked = os.path.join(work, "blocked")
    os.makedirs(os.path.join(blocked, "wantbase_cands.md"))
    code, out, err = run(program, ["--wantbase-cands-png", "quav", "auto", blocked, "0"], work)
    md = os.path.join(blocked, "wantbase_cands.md")
    if code != 4 or err != f"Failed to write {md}\n" or md in out:
        failures.append(f"an unwritable listing: {code} {out[-200:]!r} {err!r}")

    # An entry that does not want a base (je 0 of the sample; the one that
    # does is listed above) has no stacks built on bases for it.
    code, out, err = run(program, ["--wantbase-cands-png", "quav", "0", os.path.join(work, "sofa")], work)
    if code != 5 or err != "No gCandsBased candidates for je=0\n" or "gCandsBased jeps_count=0\n" not in out:
        failures.append(f"je 0: {code} {err!r}")

    code, out, err = run(program, ["--wantbase-cands-png", "quav", "99999", os.path.join(work, "x")], work)
    if code != 3 or err != "Could not resolve je/art: 99999\n":
        failures.append(f"je 99999: {code} {err!r}")


def main():
    tests = os.path.abspath(sys.argv[1])
    program = os.path.join(os.path.dirname(tests), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    work = os.path.join(scratch, "work")
    os.makedirs(work)
    failures = []
    saved = save_shipment(tests, scratch, failures)
    # The program runs in the scratch folder, from where the data folder is
    # found three levels up; what it writes goes below work/.
    if saved:
        check_drawings(program, saved, work, failures)
    check_want_base(program, work, failures)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
