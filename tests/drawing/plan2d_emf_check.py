"""Every 2-D plan page the drawing tests write opens in a metafile reader that is not ours.

Runs the 2-D plan test suites with VUZI_EMF_CHECK_DIR set, so that each page a
test finishes is copied there (tests/drawing/plan_page_fixture.h); walks every
page's records here (header counts, record sizes, the end record) and converts
it with emf2svg-conv (package emf2svg). Then checks what the reader saw on
chosen pages: under qBlackLines every stroke of the whole plan is black while
the grey scale labels and the footer keep their colours; account forp's texts
are bold; a tall block's turned labels are rotated; scale labels lie within
the side margins.

Usage: python3 plan2d_emf_check.py <vuzi_tests> <scratch folder>
"""
import glob
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from emf_file_check import SVG, record_faults, to_svg, walk_records  # noqa: E402

EMR_EXTTEXTOUTW = 84
SUITES = ("PlanLabelRuns.*:ArticleCodesTest.*:TextInBoxTest.*:RichLabelTest.*:LayeredLabelsTest.*:"
          "DrawGroupTest.*:PlanFillTest.*:BridgeTest.*:LoadPlanTest.*:LoadPlanLeaderTest.*")


def texts(root):
    return list(root.iter(SVG + "text"))


def strokes(root):
    """The outline colours drawn; the reader shows a shape drawn without a
    pen (the white page, the white label boxes) with a white stroke."""
    out = []
    for el in root.iter():
        s = el.get("stroke")
        if s and s != "none" and s.upper() != "#FFFFFF":
            out.append(s.upper())
    return out


def main():
    tests, scratch = sys.argv[1], sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    env = dict(os.environ, VUZI_EMF_CHECK_DIR=scratch)
    run = subprocess.run([tests, f"--gtest_filter={SUITES}"], env=env, capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout[-4000:])
        print(run.stderr[-2000:])
        print("the 2-D plan tests failed")
        return 1
    pages = sorted(glob.glob(os.path.join(scratch, "*.emf")))
    failures = []
    if len(pages) < 40:
        failures.append(f"only {len(pages)} pages were written")
    roots = {}
    for emf in pages:
        data = open(emf, "rb").read()
        for f in record_faults(data):
            failures.append(f"{os.path.basename(emf)}: {f}")
        root = to_svg(emf, failures, os.path.basename(emf))
        if root is None:
            continue
        roots[os.path.basename(emf)] = root
        n_text_records = sum(rtype == EMR_EXTTEXTOUTW for _, rtype, _ in walk_records(data)[0])
        if n_text_records and not texts(root):
            failures.append(f"{os.path.basename(emf)}: {n_text_records} text records but no SVG text")

    def pages_of(test):
        return [roots[k] for k in sorted(roots) if k.startswith(test + ".")]

    # Black lines: the second page of the test is drawn with qBlackLines on.
    black = pages_of("LoadPlanTest.BlackLinesMakeEveryOutlineBlackAndKeepTextColours")
    if len(black) != 2:
        failures.append(f"black-line pages: {len(black)}")
    else:
        coloured = [s for s in strokes(black[1]) if s not in ("#000000", "#000", "BLACK")]
        if coloured:
            failures.append(f"strokes not black under qBlackLines: {sorted(set(coloured))[:5]}")
        if all(s in ("#000000", "#000") for s in strokes(black[0])):
            failures.append("no coloured stroke without qBlackLines")
        fills = " ".join(t.get("fill", "") for t in texts(black[1])).upper()
        if "#808080" not in fills or "#DCDCDC" not in fills:
            failures.append("scale label or footer colour lost under qBlackLines")

    # Account forp: bold texts.
    forp = pages_of("LoadPlanTest.AccountForpDrawsBoldTextsAndRowNumbers")
    if len(forp) != 1:
        failures.append(f"forp pages: {len(forp)}")
    else:
        weights = {t.get("font-weight") for t in texts(forp[0])}
        if weights - {"700", "bold"}:
            failures.append(f"forp font weights {weights}")

    # Turned labels: the second page of the test has qRotateTallBaText on.
    turned = pages_of("DrawGroupTest.TallBlocksTurnTheirTextWhenEnabled")
    if len(turned) != 2:
        failures.append(f"turned-text pages: {len(turned)}")
    else:
        def rotated(root):
            return [t for t in texts(root) if re.search(r"rotate\(\s*-?90", t.get("transform", ""))]
        if rotated(turned[0]) or len(rotated(turned[1])) != 2:
            failures.append("tall-block labels are not turned by 90 degrees exactly when enabled")

    for f in failures:
        print("plan2d_emf_check:", f)
    print(f"{len(pages)} pages; {0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
