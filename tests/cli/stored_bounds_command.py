"""Saved files and arguments whose numbers pass what their fields hold get an
error or a correct figure from the command line, never a crash, a wrapped
figure or a run without end; nothing is written for a refused input.

Builds each input in a scratch folder from the shipped samples (the
workbooks' own parts edited in place, the legacy .xls's one number patched in
its OLE2 stream) or, for G7, from a shipment the program exports, runs the program given (VuziCli, or vuzi_asan, the same
program under AddressSanitizer and UndefinedBehaviorSanitizer) as a child
process and checks:
- a stored unit section of 2147483647 or 1000000 in the first payload row of
  the two-stop hand-made shipment: --shipment-open and --shipment-resave exit
  4, --order-human-anchor-json exits 2 and the six shipment audits exit 5,
  each with "[VuziCli] Section index out of range in <shipment>: <value>" on
  standard error and no file written;
- an E8 grid of 37 x 36 units in that payload row: --shipment-open and
  --shipment-resave exit 4 with the row and the grid named;
- every gross weight of its artnos sheet at 99,999,999 kg: --shipment-resave
  exits 4 naming the first article's weight, nothing written;
- a legacy forp .xls whose stack announces 1e10 units: --shipment-open exits 4
  with "announces 10000000000 units and holds 1";
- a gort split count "inf" in pmsGORT.xlsx: --boot gort boots (exit 0, ok=1);
- a gort 标托件数 (column E of pmsGORT.xlsx) of "inf", 2147483647 or 1e10: --boot
  gort fails (ok=0, still exit 0) with "[VuziCli] 读取产品表失败：第 2 行的标托件数“…”
  超出一托能计的件数（最多 2147483645）。" and "文件：data/gort/pmsGORT.xlsx, 表1" on
  standard error, the cell as written;
- a G7 shipment written by --g7-export whose data sheet names a box type the
  account lacks (version-1 "jt" 999999 or -1), a container "lz" of 1e10 or
  "dyNose" of 1e300, a payload version of 1e30 or two "mancp" counts of
  2147483647 for one carton: --shipment-open, --shipment-resave and --emf3d
  exit 4 with the open-failure line "[VuziCli] 打开装箱文件失败：G7 数据表中的装箱
  方案无效（cell …: …）。文件：<shipment>", the member and its value named, and
  write nothing; the exported file itself opens;
- --g7-qty g7 2147483647,2147483647 prints requestedQty=4294967294 and exits
  0; --g7-hot-cache with 2147483648 iterations exits 2 with "[VuziCli] stoi
  argument out of range" at once.
No run may print a sanitizer report ("Sanitizer" or "runtime error:").

Usage: python3 stored_bounds_command.py <program> <scratch folder>
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import zipfile

import openpyxl

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TWO_STOP = os.path.join(PROJECT, "data", "quav", "orders", "two-stop.xlsx")
TWO_STOP_HUMAN = os.path.join(PROJECT, "data", "quav", "orders", "two-stop-human.mrwd.xlsx")
LEGACY_XLS = os.path.join(PROJECT, "data", "forp", "compat", "legacy_251219_12_19_208DT.mrwd.xls")
FIRST_UNIT = '"0_70412336;10"'
SANITIZER = re.compile(r"Sanitizer|runtime error:")
AUDITS = ["--shipment-section-warnings", "--transition-fork-audit", "--section-identity-audit",
          "--floor-plan-json", "--lkn-qualify", "--mixed-ba-audit"]


def edited_zip(source, target, edits):
    """Copies the workbook with each part named in edits rewritten by its
    function (text in, text out)."""
    with zipfile.ZipFile(source) as book, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        for item in book.infolist():
            data = book.read(item.filename)
            if item.filename in edits:
                data = edits[item.filename](data.decode("utf-8")).encode("utf-8")
            out.writestr(item, data)


def replace_first(text, old, new):
    """The first occurrence (rows are stored in order: the first payload row's)."""
    if old not in text:
        raise ValueError(f"{old!r} does not occur")
    return text.replace(old, new, 1)


def with_first_section(target, section):
    edited_zip(TWO_STOP_HUMAN, target, {
        "xl/worksheets/sheet2.xml": lambda t: replace_first(t, FIRST_UNIT, f'"{section}_70412336;10"')})


def with_grid(target, nl, nw):
    """The first block becomes one E8 grid of nl x nw units of the first
    unit's article on the floor."""
    def edit(text):
        payloads = re.findall(r"<t>(\{.*?)</t>", text)
        first = payloads[0]
        uas = ",".join([FIRST_UNIT] * (nl * nw))
        grid = ('{"dv":{"orient":0,"x0":0,"x1":1000,"y0":0,"z0":0,"z1":2000},"root":{"kids":[{"lwh":true,'
                f'"nh":1,"nl":{nl},"nw":{nw},"t":"E8","wlh":true}}],"t":"Ep"}},"uas":[{uas}],"v":1}}')
        return replace_first(text, "<t>" + first + "</t>", "<t>" + grid + "</t>")
    edited_zip(TWO_STOP_HUMAN, target, {"xl/worksheets/sheet2.xml": edit})


def with_gross_weights(target, kg):
    def edit(text):
        text, n = re.subn(r'(<c r="N([2-9]|[1-9]\d+)">\s*<v>)[^<]*(</v>)', lambda m: m.group(1) + str(kg) + m.group(3),
                          text)
        if n == 0:
            raise ValueError("no gross weight cells")
        return text
    edited_zip(TWO_STOP_HUMAN, target, {"xl/worksheets/sheet3.xml": edit})


# ---- The legacy .xls: one NUMBER cell patched in the Workbook stream --------

def ole_stream_offsets(data, name):
    """The file offset of every byte of the named stream of an OLE2 file."""
    sector = 1 << struct.unpack_from("<H", data, 30)[0]
    mini = 1 << struct.unpack_from("<H", data, 32)[0]
    fat_count, dir_start = struct.unpack_from("<I", data, 44)[0], struct.unpack_from("<I", data, 48)[0]
    cutoff, minifat_start = struct.unpack_from("<I", data, 56)[0], struct.unpack_from("<I", data, 60)[0]
    at = lambda s: (s + 1) * sector
    fat = []
    for s in struct.unpack_from("<109I", data, 76)[:fat_count]:
        fat += struct.unpack_from("<%dI" % (sector // 4), data, at(s))

    def chain(s):
        while s < 0xFFFFFFFA:
            yield s
            s = fat[s]
    entries = b"".join(data[at(s):at(s) + sector] for s in chain(dir_start))
    found, root = None, None
    for i in range(len(entries) // 128):
        e = entries[i * 128:(i + 1) * 128]
        length = struct.unpack_from("<H", e, 64)[0]
        start, size = struct.unpack_from("<II", e, 116)
        if e[66] == 5:
            root = start
        elif e[:max(length - 2, 0)].decode("utf-16-le") == name:
            found = (start, size)
    start, size = found
    if size >= cutoff:
        offsets = [at(s) + k for s in chain(start) for k in range(sector)]
    else:
        stream = [at(s) for s in chain(root)]
        minifat = []
        for s in chain(minifat_start):
            minifat += struct.unpack_from("<%dI" % (sector // 4), data, at(s))
        offsets, s = [], start
        while s < 0xFFFFFFFA:
            pos = s * mini
            offsets += [stream[pos // sector] + pos % sector + k for k in range(mini)]
            s = minifat[s]
    return offsets[:size]


def with_legacy_count(target, sheet_name, row, col, value):
    data = bytearray(open(LEGACY_XLS, "rb").read())
    offsets = ole_stream_offsets(data, "Workbook")
    stream = bytes(data[o] for o in offsets)
    sheets, i, patched = {}, 0, False
    current = None
    while i + 4 <= len(stream):
        rid, length = struct.unpack_from("<HH", stream, i)
        body = i + 4
        if rid == 0x85:  # BOUNDSHEET: stream position, flags, name
            count, flags = stream[body + 6], stream[body + 7]
            raw = stream[body + 8:body + 8 + count * (2 if flags & 1 else 1)]
            sheets[struct.unpack_from("<I", stream, body)[0]] = raw.decode("utf-16-le" if flags & 1 else "latin-1")
        elif rid == 0x809:
            current = sheets.get(i)
        elif rid == 0x203 and current == sheet_name and struct.unpack_from("<HH", stream, body) == (row, col):
            for k, byte in enumerate(struct.pack("<d", value)):
                data[offsets[body + 6 + k]] = byte
            patched = True
        i = body + length
    if not patched:
        raise ValueError(f"no number cell at row {row}, column {col} of {sheet_name}")
    open(target, "wb").write(bytes(data))


# ---- Runs -------------------------------------------------------------------

def files_below(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, fs in os.walk(folder) for f in fs)


class Checker:
    def __init__(self, program, scratch):
        self.program, self.scratch, self.failures = program, scratch, []

    def run(self, name, args, code, err_part=None, out_part=None, timeout=900):
        work = os.path.join(self.scratch, "work", name)
        os.makedirs(work)
        os.symlink(os.path.join(PROJECT, "data"), os.path.join(work, "data"))
        done = subprocess.run([self.program] + args, cwd=work, capture_output=True, timeout=timeout)
        out = done.stdout.decode("utf-8", "replace")
        err = done.stderr.decode("utf-8", "replace")
        if SANITIZER.search(out) or SANITIZER.search(err):
            self.failures.append(f"{name}: a sanitizer report:\n{err[-6000:]}")
        if done.returncode != code:
            self.failures.append(f"{name}: exit {done.returncode}, expected {code}; standard error: {err[-1500:]!r}")
        # err_part: a text, or a list of texts that must all appear.
        for part in [] if err_part is None else err_part if isinstance(err_part, list) else [err_part]:
            if part not in err:
                self.failures.append(f"{name}: standard error lacks {part!r}: {err[-1500:]!r}")
        if out_part is not None and out_part not in out:
            self.failures.append(f"{name}: standard output lacks {out_part!r}: {out[-1500:]!r}")
        return work

    def refused(self, name, args, code, err_part):
        """A refused input: its error, its code and no file but the
        session's own below tmp/."""
        work = self.run(name, args, code, err_part)
        written = [f for f in files_below(work) if not f.startswith("tmp" + os.sep)]
        if written:
            self.failures.append(f"{name}: wrote {written}")


def check_sections(c, inputs):
    for section in (2147483647, 1000000):
        shipment = os.path.join(inputs, f"section{section}.mrwd.xlsx")
        with_first_section(shipment, section)
        line = f"[VuziCli] Section index out of range in {shipment}: {section}"
        c.refused(f"open{section}", ["--shipment-open", "quav", shipment], 4, line)
        c.refused(f"resave{section}", ["--shipment-resave", "quav", shipment, "out/again.mrwd.xlsx"], 4, line)
        c.refused(f"anchor{section}", ["--order-human-anchor-json", "quav", TWO_STOP, shipment, "out",
                                       "out/summary.json"], 2, line)
        for audit in AUDITS:
            c.refused(f"{audit[2:]}{section}", [audit, "quav", shipment, "out/report.json"], 5, line)


def check_grid(c, inputs):
    shipment = os.path.join(inputs, "grid37x36.mrwd.xlsx")
    with_grid(shipment, 37, 36)
    line = "footprint grid 37 x 36 of 2000 x 1000 mm passes the largest footprint (32767 mm each way)"
    c.refused("open-grid", ["--shipment-open", "quav", shipment], 4, line)
    c.refused("resave-grid", ["--shipment-resave", "quav", shipment, "out/again.mrwd.xlsx"], 4, line)


def check_gross_weight(c, inputs):
    shipment = os.path.join(inputs, "weights.mrwd.xlsx")
    with_gross_weights(shipment, 99999999)
    line = "[VuziCli] Gross weight out of range for article 70412244: 99999999 kg"
    c.refused("resave-weight", ["--shipment-resave", "quav", shipment, "out/again.mrwd.xlsx"], 4, line)


def check_legacy_stack(c, inputs):
    shipment = os.path.join(inputs, "legacy_1e10.mrwd.xls")
    with_legacy_count(shipment, "data", 13, 1, 1e10)
    c.refused("open-legacy", ["--shipment-open", "forp", shipment], 4,
              "BaMap row 13: announces 10000000000 units and holds 1")


def boot_gort_with(c, name, header, value):
    """--boot gort on a copy of the account whose first article has value in
    the column headed header of pmsGORT.xlsx; (exit code, output, error)."""
    root = os.path.join(c.scratch, "work", name)
    data = os.path.join(root, "data", "gort")
    shutil.copytree(os.path.join(PROJECT, "data", "gort"), data)
    pms = os.path.join(data, "pmsGORT.xlsx")
    book = openpyxl.load_workbook(pms)
    sheet = book["产品表"]
    column = [cell.value for cell in sheet[1]].index(header) + 1
    sheet.cell(row=2, column=column).value = value
    book.save(pms)
    done = subprocess.run([c.program, "--boot", "gort"], cwd=root, capture_output=True, timeout=900)
    out, err = done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")
    if SANITIZER.search(out) or SANITIZER.search(err):
        c.failures.append(f"{name}: a sanitizer report:\n{err[-6000:]}")
    return done.returncode, out, err


def check_gort_split(c, inputs):
    code, out, err = boot_gort_with(c, "gort-split", "拆托1件数", "inf")
    if code != 0 or "[BootProfile] ok=1 account=gort" not in out:
        c.failures.append(f"boot-gort: exit {code}: {out[-800:]!r} {err[-800:]!r}")


def check_gort_count(c, inputs):
    """A count of pieces whose unit weight (pieces + 1, on a pallet of 1)
    passes 32 bits fails the boot, naming the cell as written."""
    for name, value, shown in (("inf", "inf", "inf"), ("int-max", 2147483647, "2147483647"),
                               ("1e10", 1e10, "10000000000")):
        code, out, err = boot_gort_with(c, f"gort-count-{name}", "标托件数", value)
        lines = ["[VuziCli] 读取产品表失败：第 2 行的标托件数“" + shown + "”超出一托能计的件数（最多 2147483645）。\n",
                 "文件：data/gort/pmsGORT.xlsx, 表1\n"]
        if code != 0 or "[BootProfile] ok=0 account=gort" not in out or any(line not in err for line in lines):
            c.failures.append(f"boot-gort-count-{name}: exit {code}: {out[-800:]!r} {err[-800:]!r}")


# ---- G7: a shipment the program exports, its data sheet edited --------------

G7_REQUEST = {
    "language": "zh", "container": {"height": 2698, "length": 12032, "width": 2352},
    "rows": [{"cargo": "A", "height": 300, "width": 400, "length": 600, "upright_only": True},
             {"cargo": "B", "height": 500, "width": 600, "length": 800, "upright_only": False}],
    "blocks": [{"row": 0, "orient": 0, "pos": [0, 0, 0], "n": [3, 2, 8]},
               {"row": 1, "orient": 1, "pos": [0, 800, 0], "n": [3, 2, 5]}]}
G7_FIRST_TYPE = re.compile(r'"t":\{[^{}]*\}\}\],"v":2\}')
G7_FIRST_COUNTS = re.compile(r'"mancp":\[\{"id":"A","ncp":48\}\]')


def g7_export(c, target):
    request = dict(G7_REQUEST, path=target)
    work = os.path.join(c.scratch, "work", "g7-export")
    os.makedirs(work)
    done = subprocess.run([c.program, "--g7-export"], input=json.dumps(request).encode("utf-8"), cwd=work,
                          capture_output=True, timeout=900)
    if done.returncode != 0 or b'"state":"written"' not in done.stdout or not os.path.exists(target):
        raise RuntimeError(f"--g7-export failed: {done.returncode} {done.stdout!r} {done.stderr!r}")


def with_g7_data(source, target, edit):
    """A copy of the G7 shipment whose data sheet (the part that holds the
    placement lists, in row order) is rewritten by edit."""
    with zipfile.ZipFile(source) as book:
        parts = [n for n in book.namelist()
                 if n.startswith("xl/worksheets/sheet") and '"sa8s"' in book.read(n).decode("utf-8")]
    if len(parts) != 1:
        raise ValueError(f"{len(parts)} data sheets in {source}")
    edited_zip(source, target, {parts[0]: edit})


def regex_first(pattern, new):
    def edit(text):
        text, n = pattern.subn(new, text, count=1)
        if n != 1:
            raise ValueError(f"{pattern.pattern!r} does not occur")
        return text
    return edit


def check_g7_payload(c, inputs):
    plan = os.path.join(inputs, "g7-plan.mrwd.xlsx")
    g7_export(c, plan)
    c.run("g7-open-plan", ["--shipment-open", "g7", plan], 0, out_part="shipment=g7-plan ")
    frame = "[VuziCli] 打开装箱文件失败：G7 数据表中的装箱方案无效（"
    box_types = ", not one of the account's box types 0 to "
    int16 = ", not a whole number from -32768 to 32767"
    cases = [
        ("jt999999", regex_first(G7_FIRST_TYPE, '"jt":999999}],"v":1}'), 'cell A4: "jt" is 999999' + box_types),
        ("jt-1", regex_first(G7_FIRST_TYPE, '"jt":-1}],"v":1}'), 'cell A4: "jt" is -1' + box_types),
        ("lz1e10", lambda t: replace_first(t, '"lz":12032', '"lz":1e10'),
         'cell U2: "lz" is 10000000000.0' + int16 + "）。"),
        ("dyNose1e300", lambda t: replace_first(t, '"dyNose":0', '"dyNose":1e300'),
         'cell U2: "dyNose" is 1e+300' + int16 + "）。"),
        ("v1e30", lambda t: replace_first(t, '"v":2}', '"v":1e30}'),
         'cell A4: "v" is 1e+30, not a whole number from -9223372036854775808 to 9223372036854775807）。'),
        ("mancp", regex_first(G7_FIRST_COUNTS, '"mancp":[{"id":"A","ncp":2147483647},{"id":"A","ncp":2147483647}]'),
         'cell A4: the counts of article "A" add up to 4294967294, more than 2147483647）。'),
    ]
    for name, edit, detail in cases:
        shipment = os.path.join(inputs, f"g7-{name}.mrwd.xlsx")
        with_g7_data(plan, shipment, edit)
        lines = [frame + detail, "）。文件：" + shipment + "\n"]
        c.refused(f"g7-open-{name}", ["--shipment-open", "g7", shipment], 4, lines)
        c.refused(f"g7-resave-{name}", ["--shipment-resave", "g7", shipment, "out/again.mrwd.xlsx"], 4, lines)
        c.refused(f"g7-emf3d-{name}", ["--emf3d", "g7", shipment, "out/plan.emf"], 4, lines)


def check_g7(c):
    c.run("g7-qty", ["--g7-qty", "g7", "2147483647,2147483647"], 0, out_part=" requestedQty=4294967294 ")
    c.refused("g7-hot-cache", ["--g7-hot-cache", "g7", "1", "2147483648"], 2,
              "[VuziCli] stoi argument out of range")


def main():
    program, scratch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    inputs = os.path.join(scratch, "inputs")
    os.makedirs(inputs)
    c = Checker(program, scratch)
    for check in (check_sections, check_grid, check_gross_weight, check_legacy_stack, check_gort_split,
                  check_gort_count, check_g7_payload):
        check(c, inputs)
    check_g7(c)
    for f in c.failures:
        print(f)
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
