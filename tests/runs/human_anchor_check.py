"""VuziCli --order-human-anchor-json compares the hand-made plan with the quick run.

Runs the built program (found beside the test binary) in a scratch folder
below the build tree:

    VuziCli --order-human-anchor-json quav <one-container.xlsx> <one-container-human.mrwd.xlsx> <out> <ha.json> 50,50

and checks, independently of the program:
- exit 0 and the line "[OrderHumanAnchorAnalysisJson] <report>" on standard output;
- the report is ASCII, indented by two spaces, keys in byte order in every object;
- anchorPercents [50, 50]; per route-point sequence r one order-total anchor
  "orderTotal:<r>" and three date anchors in a group, the reference
  "dateOrigReference:<r>" first, then two "dateOrig:50" whose targetVfr is the
  group's referenceVfr * 50 // 100; quick-pack anchors "quickPack:<i>" in order,
  the selected one flagged;
- every anchor holds exactly its keys, coverages within 0..1, and each M3 text
  is its Vfr partner in m3 with 3 decimals (half away from zero, thousands
  grouped with ",");
- the attribution's waterfall shares add up to 1, or it is the one layer
  "noHumanGain" of share 0;
- the data-root form (percentages after the report path): "0,-5,x" yields no
  percentage and falls back to 90, 80, 70 (four date anchors per sequence);
  "120" aims above the reference volume, so its entry takes every day and
  compares exactly as the reference does;
- the console shows the run's start line and, after it, its done line with the
  human plan's net volume in m3 (2 decimals) and its K7 start flag;
- a human shipment that does not open exits 2 with "[VuziCli] Human anchor
  analysis could not open human shipment: " and the open failure text, and
  writes no report.

Usage: python3 human_anchor_check.py <vuzi_tests> <scratch folder>
"""
import json
import os
import shutil
import subprocess
import sys
from decimal import ROUND_HALF_UP, Decimal
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from json_report_check import check_layout, ordered_pairs  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ORDERS = os.path.join(PROJECT, "data", "quav", "orders")
ORDER = os.path.join(ORDERS, "one-container.xlsx")
HUMAN = os.path.join(ORDERS, "one-container-human.mrwd.xlsx")

ANCHOR_KEYS = {"anchorCoverage", "anchorM3", "anchorVfr", "extraAnchorM3", "extraAnchorVfr", "humanCoverage",
               "missingHumanM3", "missingHumanVfr", "nJa", "ncp", "overlapM3", "overlapVfr", "source",
               "topExtraInAnchor", "topMissingFromAnchor"}
TOP_KEYS = {"artId", "baseJa", "ja", "ncp", "ncpRemainder", "ncpUWhole", "nulWholeProjection", "vfr"}
PACK_KEYS = {"packIndex", "qSelected", "packVfr", "packOtd", "packText", "packTelemetry"}
TOP_LEVEL = {"account", "accountVersion", "anchorPercents", "attribution", "dateOrigAnchors", "human",
             "humanShipmentFile", "inputs", "orderFile", "orderTotalAnchors", "outputArg", "quick",
             "quickPackAnchors", "schemaVersion"}


def m3_text(vfr):
    """Cubic metres with 3 decimals, half away from zero, thousands grouped."""
    magnitude = (Decimal(abs(vfr)) / Decimal(10**9)).quantize(Decimal("0.001"), rounding=ROUND_HALF_UP)
    whole, frac = f"{magnitude:.3f}".split(".")
    return ("-" if vfr < 0 else "") + f"{int(whole):,}.{frac}"


def check_m3(obj, where, failures):
    for key, value in obj.items():
        if key.endswith("M3"):
            partner = key[:-2] + "Vfr"
            if partner in obj and value != m3_text(obj[partner]):
                failures.append(f"{where}.{key} {value!r}, {partner} {obj[partner]} is {m3_text(obj[partner])!r}")


def check_anchor(a, extra_keys, where, failures):
    if set(a) != ANCHOR_KEYS | extra_keys:
        failures.append(f"{where} keys {sorted(set(a) ^ (ANCHOR_KEYS | extra_keys))} differ")
        return
    for key in ("humanCoverage", "anchorCoverage"):
        if not 0.0 <= a[key] <= 1.0:
            failures.append(f"{where}.{key} {a[key]} outside 0..1")
    check_m3(a, where, failures)
    for top in ("topExtraInAnchor", "topMissingFromAnchor"):
        entries = a[top]
        if len(entries) > 8:
            failures.append(f"{where}.{top} holds {len(entries)} entries")
        for e in entries:
            if set(e) != TOP_KEYS:
                failures.append(f"{where}.{top} entry keys {sorted(e)}")
            elif e["ncpUWhole"] >= 1 and (e["nulWholeProjection"] * e["ncpUWhole"] + e["ncpRemainder"] != e["ncp"]):
                failures.append(f"{where}.{top} entry {e} does not split into units and remainder")
        order = [(-e["vfr"], e["ja"]) for e in entries if set(e) == TOP_KEYS]
        if order != sorted(order):
            failures.append(f"{where}.{top} not largest volume first")


def check_report(doc, percents, failures):
    if set(doc) != TOP_LEVEL:
        failures.append(f"top-level keys {sorted(set(doc) ^ TOP_LEVEL)} differ")
        return
    if doc["schemaVersion"] != 1 or doc["anchorPercents"] != percents:
        failures.append(f"schemaVersion {doc['schemaVersion']}, anchorPercents {doc['anchorPercents']}")
    if doc["human"].get("openIssue") != "":
        failures.append(f"human.openIssue {doc['human'].get('openIssue')!r}")
    totals = doc["orderTotalAnchors"]
    s = len(totals)
    if s < 1:
        failures.append("no order-total anchor")
    for r, a in enumerate(totals):
        check_anchor(a, {"rpsIndex", "totalVfr"}, f"orderTotalAnchors[{r}]", failures)
        if a.get("source") != f"orderTotal:{r}" or a.get("rpsIndex") != r:
            failures.append(f"orderTotalAnchors[{r}] source {a.get('source')!r} rpsIndex {a.get('rpsIndex')}")
    dates = doc["dateOrigAnchors"]
    group = len(percents) + 1
    if len(dates) != s * group:
        failures.append(f"{len(dates)} date anchors for {s} sequences and {len(percents)} percentages")
    for r in range(min(s, len(dates) // group)):
        ref = dates[r * group]
        check_anchor(ref, {"rpsIndex", "referenceVfr"}, f"dateOrigAnchors[{r * group}]", failures)
        if ref.get("source") != f"dateOrigReference:{r}" or ref.get("rpsIndex") != r:
            failures.append(f"group {r} starts with {ref.get('source')!r}")
        for k, p in enumerate(percents, 1):
            e = dates[r * group + k]
            check_anchor(e, {"anchorPercent", "rpsIndex", "targetVfr", "referenceVfr"},
                         f"dateOrigAnchors[{r * group + k}]", failures)
            if (e.get("source"), e.get("anchorPercent"), e.get("rpsIndex")) != (f"dateOrig:{p}", p, r):
                failures.append(f"group {r} entry {k}: {e.get('source')!r} {e.get('anchorPercent')}")
            if e.get("referenceVfr") != ref.get("referenceVfr") or \
                    e.get("targetVfr") != ref.get("referenceVfr", 0) * p // 100:
                failures.append(f"group {r} entry {k}: target {e.get('targetVfr')} of {e.get('referenceVfr')}")
    quick = doc["quick"]
    selected = [a.get("packIndex") for a in doc["quickPackAnchors"] if a.get("qSelected")]
    for i, a in enumerate(doc["quickPackAnchors"]):
        check_anchor(a, PACK_KEYS, f"quickPackAnchors[{i}]", failures)
        if a.get("source") != f"quickPack:{i}" or a.get("packIndex") != i:
            failures.append(f"quickPackAnchors[{i}] source {a.get('source')!r}")
    if len(doc["quickPackAnchors"]) != quick["orderPackCount"]:
        failures.append(f"{len(doc['quickPackAnchors'])} pack anchors, {quick['orderPackCount']} packs")
    want_selected = [] if quick["selectedIndex"] >= quick["orderPackCount"] else [quick["selectedIndex"]]
    if selected != want_selected:
        failures.append(f"selected pack anchors {selected}, quick.selectedIndex {quick['selectedIndex']}")
    attribution = doc["attribution"]
    waterfall = attribution["actualPairedOrder"]["waterfall"]
    shares = [layer["shareOfGain"] for layer in waterfall]
    if [layer["layer"] for layer in waterfall] == ["noHumanGain"]:
        if shares != [0.0]:
            failures.append(f"noHumanGain layer with share {shares}")
    elif abs(sum(shares) - 1.0) > 1e-9:
        failures.append(f"waterfall shares {shares} do not add up to 1")
    for layer in waterfall:
        check_m3(layer, "waterfall", failures)
    check_m3(attribution["gain"], "attribution.gain", failures)
    check_m3(attribution["actualPairedOrder"], "attribution.actualPairedOrder", failures)


def run_report(program, scratch, args, percents, failures):
    """Runs one report command; the report path is the argument after the
    output folder. Returns the report, or None when the run failed."""
    report = args[6] if args[0].endswith("-data-root") else args[5]
    run = subprocess.run([program] + args, cwd=scratch, capture_output=True, timeout=900)
    if run.returncode != 0:
        failures.append(f"{args[0]} exit code {run.returncode}: {run.stderr.decode(errors='replace')}")
        return None
    if f"[OrderHumanAnchorAnalysisJson] {report}\n".encode() not in run.stdout:
        failures.append(f"{args[0]}: no [OrderHumanAnchorAnalysisJson] line naming the report")
    with open(report, "rb") as f:
        data = f.read()
    if any(byte > 127 for byte in data):
        failures.append("the report holds bytes outside ASCII")
    text = data.decode("ascii", errors="replace")
    check_layout(text, failures)
    doc = json.loads(text, object_pairs_hook=ordered_pairs(failures))
    check_report(doc, percents, failures)
    # The run's own console lines: the start, then the end with the human
    # plan's net volume (2 decimals) and its K7 start flag.
    start = f"\n[zOrderHumanAnchor] Start: order={args[2]}, human={args[3]}\n".encode()
    human = doc.get("human", {})
    volume = (Decimal(human.get("netVolumeOms", 0)) / Decimal(10**9)).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    flag = "true" if human.get("qvaK7WholeUnitProjection") is True else "false"
    done = f"[zOrderHumanAnchor] done: human={volume:,.2f} m3, qvaK7WholeUnitProjection={flag}\n".encode()
    at_start, at_done = run.stdout.find(start), run.stdout.find(done)
    if at_start < 0 or at_done < at_start:
        failures.append(f"{args[0]}: the start and done lines are missing or out of order (want {done!r})")
    return doc


COMPARED = ("anchorVfr", "overlapVfr", "missingHumanVfr", "extraAnchorVfr", "nJa", "ncp", "humanCoverage",
            "anchorCoverage", "topExtraInAnchor", "topMissingFromAnchor")


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    failures = []

    out = lambda name: os.path.join(scratch, name)
    run_report(program, scratch, ["--order-human-anchor-json", "quav", ORDER, HUMAN, out("out"), out("ha.json"),
                                  "50,50"], [50, 50], failures)
    root = os.path.join(PROJECT, "data")
    run_report(program, scratch, ["--order-human-anchor-json-data-root", "quav", ORDER, HUMAN, root, out("out2"),
                                  out("ha2.json"), "0,-5,x"], [90, 80, 70], failures)
    doc = run_report(program, scratch, ["--order-human-anchor-json-data-root", "quav", ORDER, HUMAN, root,
                                        out("out3"), out("ha3.json"), "120"], [120], failures)
    if doc is not None:
        dates = doc["dateOrigAnchors"]
        for r in range(len(dates) // 2):
            ref, above = dates[2 * r], dates[2 * r + 1]
            if above.get("targetVfr", 0) < ref.get("referenceVfr", 0):
                failures.append(f"120 percent target {above.get('targetVfr')} below the reference")
            for key in COMPARED:
                if above.get(key) != ref.get(key):
                    failures.append(f"group {r}: 120 percent {key} {above.get(key)}, reference {ref.get(key)}")

    missing = os.path.join(scratch, "no-such-plan.mrwd.xlsx")
    refused = os.path.join(scratch, "refused.json")
    run = subprocess.run([program, "--order-human-anchor-json", "quav", ORDER, missing, out("out4"), refused],
                         cwd=scratch, capture_output=True, timeout=900)
    err = run.stderr.decode(errors="replace")
    prefix = "[VuziCli] Human anchor analysis could not open human shipment: "
    if run.returncode != 2:
        failures.append(f"a missing human plan exited {run.returncode}")
    if not err.startswith(prefix) or len(err.strip()) <= len(prefix.strip()):
        failures.append(f"a missing human plan wrote {err!r}")
    if os.path.exists(refused) or b"[OrderHumanAnchorAnalysisJson]" in run.stdout:
        failures.append("a failed run wrote a report")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
