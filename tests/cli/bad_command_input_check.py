"""Inputs that once crashed the export, drawing and benchmark commands, or ran
them for minutes on gigabytes, get the command's error and its exit code
within bounded time and memory, and leave no file behind.

Runs the built program (found beside the test binary) in a scratch folder,
each run under a 1 GiB address-space limit:
- --g7-export: requests of 200,000 blocks, of 50,000 rows, of 101 groups
  along the length and the 241-byte request for 2.1e9 cartons answer
  "invalid" with the limit they pass; 2,000 separate one-carton blocks in 100
  groups are written; a target that is a pipe, /dev/null or a folder answers
  "error" and stays as it was; a path without ".xlsx" answers "The workbook
  could not be written."; none of them leaves a file;
- --emf2png: a font of height 0x80000000 and a pen of width 0x7FFFFFFF play
  into a PNG (exit 0);
- --replay-log-bench 1 2000000000 and 100000000 1 exit 2 with the limit on
  standard error and open no replay session;
- --wantbase-cands-png with a picture width of 1000000000 exits 1 with
  "Invalid arguments for --wantbase-cands-png" and the usage text, which
  names the limit.
- --shipment-resave of the sample's hand-made shipment with its four blocks
  copied to 20,000, and with its first block copied 1,000 times at its
  place, exits 0 within minutes (each took seconds, 3 and 9 s, once the step
  views stopped cutting every pair of copies again in every view) and writes
  the workbook with one 3-D page per six steps;
- --shipment-resave of the same shipment whose one block is a grid of
  64 x 64 x 64 units (262,144 unit texts) exits 4 within seconds with the one
  error line that names the limit of 10,000 units in a block, and writes
  nothing (its drawings alone would run to gigabytes);
- the main command on a CP order of 4,000 stores exits 2 with the one error
  line that names the limit of 1,000 receivers, and saves nothing.

Usage: python3 bad_command_input_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import re
import resource
import shutil
import stat
import struct
import subprocess
import sys
import zipfile

MEMORY_LIMIT = 1 << 30


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run(program, args, cwd, stdin=b"", timeout=300):
    return subprocess.run([program] + args, input=stdin, cwd=cwd, capture_output=True, timeout=timeout,
                          preexec_fn=limited)


def g7_request(path, rows, blocks):
    return json.dumps({"path": path, "language": "en",
                       "container": {"height": 2698, "length": 12032, "width": 2352},
                       "rows": rows, "blocks": blocks}, separators=(",", ":")).encode() + b"\n"


def carton(name):
    return {"cargo": name, "height": 100, "width": 100, "length": 100, "upright_only": False}


def one_block(i):
    # Cartons of 100 mm, 20 mm apart: 4 across, 5 high, 100 rows along the length.
    return {"row": 0, "orient": 0, "pos": [(i % 4) * 120, (i // 20 % 100) * 120, (i // 4 % 5) * 120],
            "n": [1, 1, 1]}


def entries(folder):
    return sorted(os.listdir(folder))


def check_g7_export(program, scratch, failures):
    work = os.path.join(scratch, "g7")
    os.makedirs(work)
    plan = os.path.join(work, "plan.mrwd.xlsx")
    limit = "The request has more than {0} {1}; the export takes at most {0}."
    refused = [
        ("200000 blocks", g7_request(plan, [carton("A")], [one_block(i % 2000) for i in range(200000)]),
         limit.format(2000, "blocks")),
        ("50000 rows", g7_request(plan, [carton(f"R{i}") for i in range(50000)], [one_block(0)]),
         limit.format(5000, "rows")),
        ("101 groups", g7_request(plan, [carton("A"), dict(carton("B"), height=10, width=10, length=10)],
                                  [one_block(i * 20) for i in range(100)] +
                                  [{"row": 1, "orient": 0, "pos": [0, 12000, 0], "n": [1, 1, 1]}]),
         limit.format(100, "groups along the length")),
        ("2.1e9 cartons",
         b'{"path":"plan.mrwd.xlsx","language":"en","container":{"height":3200,"length":17300,"width":2650},'
         b'"rows":[{"cargo":"A","height":1,"width":1,"length":1,"upright_only":false}],'
         b'"blocks":[{"row":0,"orient":0,"pos":[0,0,0],"n":[2000,1000,1050]}]}\n',
         limit.format(200000, "cartons")),
    ]
    for what, text, error in refused:
        done = run(program, ["--g7-export"], work, text)
        answer = done.stdout.decode(errors="replace")
        if done.returncode != 0 or answer != json.dumps({"error": error, "state": "invalid"},
                                                        separators=(",", ":")) + "\n":
            failures.append(f"g7 export, {what}: exit {done.returncode}, answer {answer[:300]!r}, "
                            f"error {done.stderr.decode(errors='replace')[-300:]!r}")
    if entries(work):
        failures.append(f"g7 export: refused requests left {entries(work)}")

    done = run(program, ["--g7-export"], work, g7_request(plan, [carton("A")], [one_block(i) for i in range(2000)]))
    answer = done.stdout.decode(errors="replace")
    if done.returncode != 0 or answer != '{"cartons":2000,"groups":100,"state":"written"}\n':
        failures.append(f"g7 export, 2000 separate blocks: exit {done.returncode}, answer {answer[:300]!r}, "
                        f"error {done.stderr.decode(errors='replace')[-300:]!r}")
    if entries(work) != ["plan.mrwd.xlsx"]:
        failures.append(f"g7 export, 2000 separate blocks: the folder holds {entries(work)}")
    os.remove(plan)

    pipe = os.path.join(work, "pipe.xlsx")
    os.mkfifo(pipe)
    folder = os.path.join(work, "folder.xlsx")
    os.makedirs(folder)
    for what, target in [("a pipe", pipe), ("/dev/null", "/dev/null"), ("a folder", folder),
                         ("a path without .xlsx", os.path.join(work, "plan"))]:
        done = run(program, ["--g7-export"], work, g7_request(target, [carton("A")], [one_block(0)]))
        answer = json.loads(done.stdout or b"{}")
        if done.returncode != 0 or answer != {"error": "The workbook could not be written.", "state": "error"}:
            failures.append(f"g7 export to {what}: exit {done.returncode}, answer {done.stdout[:300]!r}")
    if entries(work) != ["folder.xlsx", "pipe.xlsx"] or os.listdir(folder) \
            or not stat.S_ISFIFO(os.lstat(pipe).st_mode) or not stat.S_ISCHR(os.stat("/dev/null").st_mode):
        failures.append(f"g7 export to what is no workbook left {entries(work)}")


def emf(records):
    """A metafile of 200 x 100 page units (frame 2000 x 1000 0.01 mm on a
    device of 100 pixels per 10 mm) with the records and the end record."""
    body = b"".join(records) + struct.pack("<IIIII", 14, 20, 0, 0, 20)
    header = struct.pack("<II4i4iIIIIHHIII2i2i", 1, 88, 0, 0, 199, 99, 0, 0, 2000, 1000, 0x464D4520, 0x10000,
                         88 + len(body), len(records) + 2, 4, 0, 0, 0, 0, 1000, 1000, 100, 100)
    return header + body


def select(handle):
    return struct.pack("<III", 37, 12, handle)


def check_emf2png(program, scratch, failures):
    work = os.path.join(scratch, "emf")
    os.makedirs(work)
    logfont = struct.pack("<5i8B", -2 ** 31, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0x20) + b"\0" * 64
    font = struct.pack("<III", 82, 12 + len(logfont), 1) + logfont
    text = "HHHH".encode("utf-16-le")
    ext_text = struct.pack("<II4iIff2iIII4iI", 84, 76 + len(text), 0, 0, 199, 99, 1, 1.0, 1.0, 10, 10, 4, 76, 0,
                           0, 0, 0, 0, 0) + text
    wide_pen = struct.pack("<III4I", 95, 48, 1, 0, 0, 0, 0) + struct.pack("<IIIII", 0x10000, 0x7FFFFFFF, 0, 0xFF, 0)
    line = struct.pack("<IIii", 27, 16, 10, 50) + struct.pack("<IIii", 54, 16, 190, 50)
    for what, metafile in [("a font of height 0x80000000", emf([font, select(1), ext_text])),
                           ("a pen of width 0x7FFFFFFF", emf([wide_pen, select(1), line]))]:
        source = os.path.join(work, "in.emf")
        with open(source, "wb") as f:
            f.write(metafile)
        picture = os.path.join(work, "out.png")
        done = run(program, ["--emf2png", source, picture, "400", "200"], work, timeout=120)
        if done.returncode != 0 or not os.path.isfile(picture):
            failures.append(f"emf2png, {what}: exit {done.returncode}, "
                            f"error {done.stderr.decode(errors='replace')[-300:]!r}")
        elif open(picture, "rb").read(8) != b"\x89PNG\r\n\x1a\n":
            failures.append(f"emf2png, {what}: the picture is no PNG")
        if os.path.exists(picture):
            os.remove(picture)


def check_replay_log_bench(program, scratch, failures):
    work = os.path.join(scratch, "replay")
    os.makedirs(work)
    for args, line in [(["1", "2000000000"], "payloadBytes may be at most 4096"),
                       (["100000000", "1"], "iterations may be at most 2000")]:
        done = run(program, ["--replay-log-bench"] + args, work, timeout=60)
        error = done.stderr.decode(errors="replace")
        if done.returncode != 2 or error != f"[VuziCli] replay log benchmark failed: {line}\n" or done.stdout:
            failures.append(f"replay-log-bench {' '.join(args)}: exit {done.returncode}, error {error[-300:]!r}")
    if entries(work):
        failures.append(f"replay-log-bench: refused runs left {entries(work)}")


def check_wantbase_cands_png(program, scratch, failures):
    work = os.path.join(scratch, "wantbase")
    os.makedirs(work)
    out = os.path.join(work, "out")
    for args in [["8", "0", "0", "0", "0", "200", "1000000000"], ["8", "0", "0", "0", "0", "200", "450", "16385"]]:
        done = run(program, ["--wantbase-cands-png", "quav", "auto", out] + args, work, timeout=60)
        text = done.stdout.decode(errors="replace")
        if done.returncode != 1 or done.stderr != b"Invalid arguments for --wantbase-cands-png\n" \
                or "(pngW and pngH at most 16384)" not in text:
            failures.append(f"wantbase-cands-png {' '.join(args)}: exit {done.returncode}, "
                            f"error {done.stderr[-300:]!r}")
    if entries(work):
        failures.append(f"wantbase-cands-png: refused runs left {entries(work)}")


PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HUMAN = os.path.join(PROJECT, "data", "quav", "orders", "one-container-human.mrwd.xlsx")


def shipment_with_blocks(path, pick):
    """The sample's hand-made shipment with its block rows replaced by
    pick(payloads): the data sheet (xl/worksheets/sheet2.xml) gets the new
    block count and one payload row per block."""
    with zipfile.ZipFile(HUMAN) as book:
        sheet = book.read("xl/worksheets/sheet2.xml").decode()
        payloads = pick(re.findall(r"<t>(\{.*?)</t>", sheet))
        rows = ['<row r="2"><c r="A2"><v>%d</v></c><c r="E2"><v>1</v></c></row>' % len(payloads)]
        for i, text in enumerate(payloads):
            rows.append('<row r="%d"><c r="A%d" t="inlineStr"><is><t>%s</t></is></c></row>' % (i + 3, i + 3, text))
        sheet = sheet[:sheet.index('<row r="2">')] + "".join(rows) + sheet[sheet.index("</sheetData>"):]
        sheet = re.sub(r'<dimension ref="[^"]*" />', '<dimension ref="A1:L%d" />' % (len(payloads) + 2), sheet)
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
            for info in book.infolist():
                out.writestr(info.filename,
                             sheet.encode() if info.filename == "xl/worksheets/sheet2.xml" else book.read(info.filename))


def pictures_3d(path):
    """The pictures of the workbook's 3-D sheet ("装箱图3D"), by its drawing's
    relationships."""
    with zipfile.ZipFile(path) as book:
        names = book.namelist()
        workbook = book.read("xl/workbook.xml").decode()
        rid = re.search(r'<sheet name="装箱图3D"[^>]*r:id="([^"]+)"', workbook).group(1)
        rels = book.read("xl/_rels/workbook.xml.rels").decode()
        target = re.search(r'Id="%s"[^>]*Target="([^"]+)"' % rid, rels).group(1)
        sheet_rels = "xl/" + os.path.dirname(target) + "/_rels/" + os.path.basename(target) + ".rels"
        drawing = re.search(r'Target="\.\./drawings/([^"]+)"', book.read(sheet_rels).decode()).group(1)
        drawing_rels = "xl/drawings/_rels/" + drawing + ".rels"
        return len(re.findall(r"Target=", book.read(drawing_rels).decode())) if drawing_rels in names else 0


def check_slow_resaves(program, scratch, failures):
    work = os.path.join(scratch, "resave")
    os.makedirs(work)
    os.symlink(os.path.join(PROJECT, "data"), os.path.join(work, "data"))
    cases = [("20,000 copies of the four blocks", lambda p: [p[i % 4] for i in range(20000)], 20000, 600),
             ("1,000 copies of one block at its place", lambda p: [p[0]] * 1000, 1000, 450)]
    for k, (what, pick, steps, seconds) in enumerate(cases):
        source = os.path.join(work, "in%d.mrwd.xlsx" % k)
        shipment_with_blocks(source, pick)
        target = os.path.join(work, "out%d.mrwd.xlsx" % k)
        try:
            done = run(program, ["--shipment-resave", "quav", source, target], work, timeout=seconds)
        except subprocess.TimeoutExpired:
            failures.append(f"resave of {what}: still running after {seconds} s")
            continue
        if done.returncode != 0 or not os.path.isfile(target):
            failures.append(f"resave of {what}: exit {done.returncode}, "
                            f"error {done.stderr.decode(errors='replace')[-300:]!r}")
            continue
        pages = pictures_3d(target)
        if pages != (steps + 5) // 6:
            failures.append(f"resave of {what}: {pages} pictures on the 3-D sheet, expected {(steps + 5) // 6}")


def check_oversized_resave(program, scratch, failures):
    work = os.path.join(scratch, "oversized")
    os.makedirs(work)
    os.symlink(os.path.join(PROJECT, "data"), os.path.join(work, "data"))

    def one_grid(payloads):
        # Two grids of 16 x 32 x 256 of the first unit (1650 x 1000 mm), each
        # within the largest footprint, stacked: 262144 units in one block.
        block = json.loads(payloads[0])
        grid = {"lwh": True, "nh": 256, "nl": 16, "nw": 32, "t": "E8", "wlh": False}
        block["root"] = {"kids": [grid, dict(grid)], "t": "Ep"}
        block["uas"] = [block["uas"][0]] * 64 ** 3
        return [json.dumps(block, separators=(",", ":"), sort_keys=True)]

    source = os.path.join(work, "grid.mrwd.xlsx")
    shipment_with_blocks(source, one_grid)
    try:
        # About 3 s: the open of the block, then the refusal.
        done = run(program, ["--shipment-resave", "quav", source, os.path.join("out", "grid.mrwd.xlsx")], work,
                   timeout=150)
    except subprocess.TimeoutExpired:
        failures.append("resave of one block of 262144 units: still running after 150 s")
        return
    error = done.stderr.decode(errors="replace")
    if done.returncode != 4 or error != "[VuziCli] Block 1 of the load holds 262144 units; a resave draws at most " \
                                         "10000 units in one block.\n":
        failures.append(f"resave of one block of 262144 units: exit {done.returncode}, error {error[-300:]!r}")
    left = [f for _, _, files in os.walk(os.path.join(work, "out")) for f in files]
    if left:
        failures.append(f"resave of one block of 262144 units left {left}")


def check_cp_receivers(program, scratch, failures):
    import openpyxl
    work = os.path.join(scratch, "cp")
    os.makedirs(work)
    os.symlink(os.path.join(PROJECT, "data"), os.path.join(work, "data"))
    book = openpyxl.load_workbook(os.path.join(PROJECT, "data", "quav", "orders", "cp-order.xlsx"))
    sheet = book.active
    first = [c.value for c in sheet[2]]
    sheet.delete_rows(2, sheet.max_row)
    for i in range(4000):
        row = list(first)
        row[0], row[1], row[3], row[6] = 4500200000 + i, 1, "R%04d" % i, 1  # Order, Order_Seq, Rcv, Bkd_Qty
        sheet.append(row)
    book.save(os.path.join(work, "cp4000.xlsx"))
    done = run(program, ["quav", "cp4000.xlsx", "out"], work, timeout=300)
    error = done.stderr.decode(errors="replace")
    if done.returncode != 2 or error != "[VuziCli] Shipment::CsmMake failed: a CP order may name at most 1000 " \
                                        "receivers; this one names 4000.\n":
        failures.append(f"main command on 4,000 CP stores: exit {done.returncode}, error {error[-300:]!r}")
    saved = [os.path.join(d, f) for d, _, files in os.walk(os.path.join(work, "out")) for f in files
             if f.endswith(".xlsx")]
    if saved:
        failures.append(f"main command on 4,000 CP stores saved {saved}")


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    failures = []
    check_g7_export(program, scratch, failures)
    check_emf2png(program, scratch, failures)
    check_replay_log_bench(program, scratch, failures)
    check_wantbase_cands_png(program, scratch, failures)
    check_slow_resaves(program, scratch, failures)
    check_oversized_resave(program, scratch, failures)
    check_cp_receivers(program, scratch, failures)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("bad command input checks passed")


if __name__ == "__main__":
    main()
