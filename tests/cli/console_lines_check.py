"""Every tagged line the program prints, and each untagged log or error line
of a short list, begins a line of its own; every command's output ends with a
line end; and the order's import warning reaches the user.

Runs the built program (found beside the test binary) in a scratch folder
whose "data" and "input" are links to the project's folders, once per command
that prints a tagged line or a report after progress text, and reads both of
its streams line by line:

- the main job on the sample order and the order reports (summary,
  search-more, human anchor), the warm-cache audits (cross-order, LkN warm
  switch, freeze), the transition audit and the audits of one saved plan,
  the boot profile, the G7 solve profile with its flat-item dump and the
  hot-cache benchmark, the multi-day plan in both forms, the DPP memo and Bhr
  candidate benchmarks, two self-test filters, an unknown account and the
  main job with the cache diagnostics switched on;
- in every stream, each tag of the list below stands only at the start of a
  line (a progress line such as "\\n  OrderPack #7 found at 0.27 sec" leaves
  its line open, and the next tagged line must not be glued to it);
- each command's own tagged line is a whole line matching its form (the
  line a script takes as the result: the last line of the cross-order audit,
  the order reports' "[...Json] <path>"), and the main job's five
  "[zOrderFile] " lines are whole lines in their order;
- no blank line appears before a tagged line whose text does not begin with
  a line end (a line that already ended gets no second line end);
- the untagged log and error lines of the list below begin a line too, and
  every command's standard output and standard error end with a line end
  (a progress text such as " k7_m_reset " may leave the last line open only
  until the command returns);
- the multi-day plan, run from a working folder without "input" (so its
  order workbook input/WO0530.xlsx is missing), prints the stock import's
  warning and the review sheet's error as whole lines of their own, not
  glued to the progress text before them (" dayWcap:<day>" leaves its line
  open);
- an order of 23 TV benches (12 a pallet) built here from the sample order
  ships one whole pallet, 12 (the loaded quantity of the summary report, and
  the main job's saved order sheet keeps 12), and both the main job and the
  summary report print the import warning, in quav's language (Chinese),
  as the last line on standard error, after the run's own output; the
  sample order (whole pallets only) prints nothing on standard error.

Usage: python3 console_lines_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import re
import shutil
import subprocess
import sys

import openpyxl

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ORDERS = "data/quav/orders"
SAMPLE = f"{ORDERS}/sample-order.xlsx"
ONE = f"{ORDERS}/one-container.xlsx"
TWO_STOP = f"{ORDERS}/two-stop.xlsx"
ONE_HUMAN = f"{ORDERS}/one-container-human.mrwd.xlsx"
TWO_STOP_HUMAN = f"{ORDERS}/two-stop-human.mrwd.xlsx"

# The tags that the README and the program's own texts name, as printed at
# the start of a line (the cache snapshot lines and the K7 reset line are
# indented by their own text and are not in the list).
TAGS = ["VuziCli", "zOrderFile", "zOrderSearchMore", "zOrderHumanAnchor", "OrderSummaryJson",
        "OrderSearchMoreSummaryJson", "OrderHumanAnchorAnalysisJson", "CrossOrderAudit", "LkNWarmSwitch",
        "TransitionAudit", "FloorPlanJson", "SectionWarnings", "SectionIdentityAudit", "TransitionForkAudit",
        "MixedBaAudit", "ZTest", "ZPlanQUAVBench", "ZPlanQUAV", "G7QtyProfile", "G7S8", "G7HotCacheBench",
        "G7RecipeCacheWorker", "BootProfile", "DppMemoBench", "BhrCandidateBench", "CacheTrack", "MTrackPct",
        "UnitTest", "EtoBCookCensus"]
# Tagged texts that begin with a line end of their own (an empty line before
# them is part of the text).
OWN_LINE_END = ("[zOrderFile] Start: ", "[zOrderSearchMore] Start: ", "[zOrderHumanAnchor] Start: ",
                "[zOrderFile][Timing]", "[CacheTrack]", "[MTrackPct]", "[ZPlanQUAVBench]", "[ZPlanQUAV]",
                "[G7QtyProfile]", "[G7HotCacheBench]", "[BootProfile]", "[DppMemoBench]", "[BhrCandidateBench]")

# Untagged log and error lines (patterns of their beginnings) that begin a
# line of their own wherever they appear.
LINE_TEXTS = (r"Warning: WMS import: ", r"OrderSheet::Log\(\), ", r"(?<![A-Za-z])E8Memo: \d+ entries cooked\.")

# The exit codes other than 0: an unknown account; the audits of one plan
# (named by their option) exit 4 when their result is false.
EXIT_CODES = {"unknown account": 1}

WARNING_ZH = "按现有导入规则，1行订单中的非整托数量已调整为每行1整托。核对导入后的数量。"
TV_BENCH = 70412268  # 12 a pallet in data/quav/masterdata.xlsx


def run(program, scratch, args, env_extra=None, merged=False):
    env = dict(os.environ)
    for name in ("QX5_CACHE_DIAG", "QX5_G7_DUMP_S8", "QX5_ETOB_COOK_CENSUS", "QX5_ZPLAN_MTRACK"):
        env.pop(name, None)
    env.update(env_extra or {})
    p = subprocess.run([program] + args, cwd=scratch, env=env, timeout=900, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT if merged else subprocess.PIPE)
    err = "" if merged else p.stderr.decode("utf-8")
    return p.returncode, p.stdout.decode("utf-8"), err


def glued_tags(name, stream, text, failures):
    """Every tag of TAGS stands at the start of a line."""
    for tag in TAGS:
        for m in re.finditer(re.escape(f"[{tag}]"), text):
            if m.start() != 0 and text[m.start() - 1] != "\n":
                line_start = text.rfind("\n", 0, m.start()) + 1
                failures.append(f"{name} {stream}: [{tag}] inside a line: {text[line_start:m.end() + 40]!r}")


def glued_lines(name, stream, text, failures):
    """Every match of LINE_TEXTS stands at the start of a line."""
    for pattern in LINE_TEXTS:
        for m in re.finditer(pattern, text):
            if m.start() != 0 and text[m.start() - 1] != "\n":
                line_start = text.rfind("\n", 0, m.start()) + 1
                failures.append(f"{name} {stream}: {m.group()!r} inside a line: {text[line_start:m.end() + 40]!r}")


def open_last_line(name, stream, text, failures):
    """What a command printed on a stream ends with a line end."""
    if text and not text.endswith("\n"):
        failures.append(f"{name} {stream}: ends inside a line: {text[-80:]!r}")


def blank_before_tag(name, stream, text, failures):
    """No empty line before a tagged line whose text has no line end of its own."""
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if i == 0 or lines[i - 1] != "" or not line.startswith("["):
            continue
        if line.startswith(OWN_LINE_END) or not any(line.startswith(f"[{t}]") for t in TAGS):
            continue
        failures.append(f"{name} {stream}: blank line before {line[:60]!r}")


def lines_in_order(name, text, patterns, failures):
    """Each pattern matches a whole line, after the line of the one before."""
    lines = text.split("\n")
    at = 0
    for pattern in patterns:
        regex = re.compile(pattern)
        found = next((i for i in range(at, len(lines)) if regex.fullmatch(lines[i])), None)
        if found is None:
            failures.append(f"{name}: no whole line {pattern!r} (in order)")
            return
        at = found + 1


def last_line(text):
    return text.rstrip("\n").split("\n")[-1]


def bench_order(path):
    """The sample order with one row left: 23 TV benches, 12 a pallet."""
    book = openpyxl.load_workbook(os.path.join(PROJECT, SAMPLE))
    sheet = book.active
    header = [c.value for c in sheet[1]]
    art, qty = header.index("Art_No"), header.index("Bkd_Qty")
    keep = next(r for r in range(2, sheet.max_row + 1) if sheet.cell(r, art + 1).value == TV_BENCH)
    for r in range(sheet.max_row, 1, -1):
        if r != keep:
            sheet.delete_rows(r)
    sheet.cell(2, qty + 1).value = 23
    book.save(path)


def saved_order_quantities(path):
    """Art_No -> Bkd_Qty of the order sheet a saved shipment carries (None: no such sheet)."""
    book = openpyxl.load_workbook(path, read_only=True)
    for sheet in book.worksheets:
        rows = list(sheet.iter_rows(max_row=50, values_only=True))
        if rows and rows[0] and "Art_No" in rows[0] and "Bkd_Qty" in rows[0]:
            art, qty = rows[0].index("Art_No"), rows[0].index("Bkd_Qty")
            return {row[art]: row[qty] for row in rows[1:] if row and row[art] is not None}
    return None


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    for folder in ("data", "input"):
        os.symlink(os.path.join(PROJECT, folder), os.path.join(scratch, folder))
    os.makedirs(os.path.join(scratch, "no-root"))
    failures = []
    bench = "bench-23.xlsx"
    bench_order(os.path.join(scratch, bench))

    # (name, arguments, extra environment, whole lines of standard output in
    # order, whole lines of standard error in order, what the result line is)
    commands = [
        ("main", [ "quav", SAMPLE, "out/sample"], {"QX5_ETOB_COOK_CENSUS": "1"},
         [r"\[zOrderFile\] Start: " + re.escape(SAMPLE), r"\[zOrderFile\] initSolver: OK",
          r"\[zOrderFile\] CsmMake\.\.\.", r"  OrderPack #1 found at \d+\.\d\d sec", r"\[zOrderFile\] CsmMake done",
          r"\[zOrderFile\] saveFile\(\) -> out/sample/sample-order\.mrwd\.xlsx"],
         [r"\[EtoBCookCensus\] \{.*\}"], None),
        ("main diag", ["quav", bench, "out/bench"], {"QX5_CACHE_DIAG": "yes"},
         [r"\[zOrderFile\] CsmMake done", r"\[CacheTrack\] phase=after CsmMake ws=\d+ MB private=\d+ MB",
          r"\[zOrderFile\] saveFile\(\) -> out/bench/sample-order\.mrwd\.xlsx",
          r"\[zOrderFile\]\[Timing\] initSolver=\d+ ms .* total=\d+ ms"],
         [re.escape(WARNING_ZH)], None),
        ("summary", ["--order-summary-json", "quav", ONE, "out/summary", "out/summary/s.json"], None,
         [r"\[zOrderFile\] CsmMake done", r"\[OrderSummaryJson\] out/summary/s\.json"], [], "out"),
        ("search-more", ["--order-searchmore-json", "quav", ONE, "out/sm", "out/sm/sm.json"], None,
         [r"\[zOrderSearchMore\] initSolver: OK", r"\[zOrderSearchMore\] quick CsmMake\.\.\.",
          r"\[zOrderSearchMore\] SearchMore API placeholder\.\.\.",
          r"\[zOrderSearchMore\] done: quick=\d+\.\d\d m3, after=\d+\.\d\d m3, searchMoreMs=\d+",
          r"\[OrderSearchMoreSummaryJson\] out/sm/sm\.json"], [], "out"),
        ("human-anchor", ["--order-human-anchor-json", "quav", ONE, ONE_HUMAN, "out/ha", "out/ha/ha.json"], None,
         [r"\[zOrderHumanAnchor\] Start: order=.*", r"\[zOrderHumanAnchor\] done: human=\d+\.\d\d m3, "
          r"qvaK7WholeUnitProjection=(true|false)", r"\[OrderHumanAnchorAnalysisJson\] out/ha/ha\.json"], [], "out"),
        ("cross-order", ["--cross-order-audit", "quav", SAMPLE, ONE, "out/co.json"], None,
         [rf"\[CrossOrderAudit\] target={re.escape(ONE)} after={re.escape(SAMPLE)} plansMatch=(yes|NO)"], [], "out"),
        ("lkn-warm-switch", ["--lkn-warm-switch-data-root", "quav", ONE, "data", "out/lkn", "out/lkn/r.json"], None,
         [], [rf"\[LkNWarmSwitch\] (PASS|FAIL) 2 -> 3 -> 2 {re.escape(ONE)}"], "err"),
        ("transition-audit", ["--transition-audit", "quav", TWO_STOP, "out/ta.json"], None,
         [rf"\[TransitionAudit\] {re.escape(TWO_STOP)} solves=.*"], [], "out"),
        ("boot", ["--boot", "quav"], None, [r"\[BootProfile\] ok=1 .*"], [], "out"),
        # The freeze audit's report (untagged) begins a line of its own after
        # the order packs' progress lines.
        ("freeze", ["--freeze-audit", "quav", ONE, "out/freeze"], None,
         [r"\{", r'  "account": "quav",', r"\}"], [], "out"),
        ("g7-qty", ["--g7-qty", "g7", "10,20,30"], {"QX5_G7_DUMP_S8": "1"},
         [r"\[G7QtyProfile\] ok=1 .*", r"\[G7S8\] ia8p=.*"], [], None),
        ("g7-hot-cache", ["--g7-hot-cache", "g7", "10,20,30", "1"], None, [r"\[G7HotCacheBench\] ok=[01] .*"], [], "out"),
        ("zplan-shipped", ["--zplan-quav-bench-shipped", "out/zplan"], None,
         [r"\[ZPlanQUAVBench\] outputPath=.* forceInventoryConstraint=0 .*"], [], "out"),
        ("zplan-forced", ["--zplan-quav-bench", "out/zplan-forced"], None,
         [r"\[ZPlanQUAV\] forcing inventory constraint for benchmark",
          r"\[ZPlanQUAVBench\] outputPath=.* forceInventoryConstraint=1 .*"], [], "out"),
        ("dpp-memo-bench", ["--dpp-memo-bench", "1"], None, [r"\[DppMemoBench\] iterations=1 .*"], [], "out"),
        ("bhr-candidate-bench", ["--bhr-candidate-bench", "1", "1"], None,
         [r"\[BhrCandidateBench\] iterations=1 .*"], [], "out"),
        ("self-test", ["--test", "length"], None, [],
         [r"\[UnitTest\] filter=length", r"\[UnitTest\] .* PASS", r"\[UnitTest\] filter=length ran=\d+ skipped=\d+"],
         "err"),
        # Self-tests whose K7 resets print progress on standard output, the
        # last of it without a line end of its own.
        ("self-test progress", ["--test", "ModeLatch"], None, [],
         [r"\[UnitTest\] filter=modelatch", r"\[UnitTest\] filter=modelatch ran=\d+ skipped=\d+"], "err"),
        ("unknown account", ["nosuch", "a", "b"], None, [], [r"\[VuziCli\] Unknown account: nosuch"], "err"),
        ("--section-identity-audit-data-root", ["--section-identity-audit-data-root", "quav", TWO_STOP_HUMAN,
                                                "no-root", "out/no-root.json"], None,
         [], [r"\[ZTest\] initSolver failed"], None),
    ]
    for audit, tag in (("--floor-plan-json", "FloorPlanJson"), ("--shipment-section-warnings", "SectionWarnings"),
                       ("--section-identity-audit", "SectionIdentityAudit"),
                       ("--transition-fork-audit", "TransitionForkAudit"), ("--mixed-ba-audit", "MixedBaAudit")):
        commands.append((audit, [audit, "quav", TWO_STOP_HUMAN, f"out/{tag}.json"], None,
                         [rf"\[{tag}\] {re.escape(TWO_STOP_HUMAN)} .*"], [], "out"))

    runs = {}
    for name, args, env, out_lines, err_lines, result in commands:
        code, out, err = run(program, scratch, args, env)
        runs[name] = (code, out, err)
        if code != EXIT_CODES.get(name, 0) and not (name.startswith("--") and code == 4):
            failures.append(f"{name}: exit {code}: {err[-400:]!r}")
        for stream, text in (("stdout", out), ("stderr", err)):
            glued_tags(name, stream, text, failures)
            glued_lines(name, stream, text, failures)
            open_last_line(name, stream, text, failures)
            blank_before_tag(name, stream, text, failures)
        lines_in_order(f"{name} stdout", out, out_lines, failures)
        lines_in_order(f"{name} stderr", err, err_lines, failures)
        if result is not None:
            text, patterns = (out, out_lines) if result == "out" else (err, err_lines)
            if not re.fullmatch(patterns[-1], last_line(text)):
                failures.append(f"{name}: last line is not its result: {last_line(text)[:200]!r}")

    # The multi-day plan without its order workbook: a working folder with
    # "data" and no "input".
    bare = os.path.join(scratch, "no-input")
    os.makedirs(bare)
    os.symlink(os.path.join(PROJECT, "data"), os.path.join(bare, "data"))
    bench_line = r"\[ZPlanQUAVBench\] outputPath=out/zplan forceInventoryConstraint={} .*"
    review_error = r"OrderSheet::Log\(\), Excel 文件读写错。"
    for name, args, out_lines in (
            ("zplan-shipped without input", ["--zplan-quav-bench-shipped", "out/zplan"],
             [r" dayWcap:\d{1,2}/[A-Za-z]{3}/\d\d", review_error, bench_line.format(0)]),
            ("zplan-forced without input", ["--zplan-quav-bench", "out/zplan"],
             [r"\[ZPlanQUAV\] forcing inventory constraint for benchmark",
              r"Warning: WMS import: no 预排计划 sheet in input/WO0530\.xlsx\.", review_error,
              bench_line.format(1)])):
        code, out, err = run(program, bare, args)
        if code != 0:
            failures.append(f"{name}: exit {code}: {err[-400:]!r}")
        for stream, text in (("stdout", out), ("stderr", err)):
            glued_tags(name, stream, text, failures)
            glued_lines(name, stream, text, failures)
            open_last_line(name, stream, text, failures)
        lines_in_order(f"{name} stdout", out, out_lines, failures)
        if not re.fullmatch(out_lines[-1], last_line(out)):
            failures.append(f"{name}: last line is not its result: {last_line(out)[:200]!r}")

    # The sample order books whole pallets only: nothing on standard error
    # but the census line that its switch asked for.
    err = runs["main"][2]
    if [line for line in err.split("\n") if line and not line.startswith("[EtoBCookCensus] ")]:
        failures.append(f"main: standard error holds more than the census line: {err[:300]!r}")

    # The 23 TV benches: the import warning, last on standard error, in the
    # profile's language; one whole pallet saved in the order sheet.
    code, out, err = runs["main diag"]
    if err != WARNING_ZH + "\n":
        failures.append(f"main on 23 benches: standard error {err!r}")
    saved = saved_order_quantities(os.path.join(scratch, "out", "bench", "sample-order.mrwd.xlsx"))
    if saved != {TV_BENCH: 12}:
        failures.append(f"main on 23 benches: saved order quantities {saved}")

    code, out, _ = run(program, scratch, ["--order-summary-json", "quav", bench, "out/bench-summary",
                                          "out/bench-summary/s.json"], merged=True)
    lines = out.rstrip("\n").split("\n")
    if code != 0 or lines[-2:] != ["[OrderSummaryJson] out/bench-summary/s.json", WARNING_ZH]:
        failures.append(f"summary on 23 benches: exit {code}, last lines {lines[-3:]!r}")
    glued_tags("summary on 23 benches", "merged", out, failures)
    try:
        summary = json.load(open(os.path.join(scratch, "out", "bench-summary", "s.json"), encoding="ascii"))
        if summary["loaded"]["loadedQty"] != 12 or not summary["ok"]:
            failures.append(f"summary on 23 benches: loaded {summary['loaded']}, ok {summary['ok']}")
    except (OSError, ValueError, KeyError) as e:
        failures.append(f"summary on 23 benches: report: {e}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
