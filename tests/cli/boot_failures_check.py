"""A boot that fails on a damaged workbook names the sheet and the file that
failed: "VuziCli --boot <acct>" exits 0, prints its profile line with ok=0 on
standard output and the reason, after "[VuziCli] ", on standard error.

Runs the built program (found beside the test binary) in a folder of its own
per case below the scratch folder, each holding a copy of the account's data
folder (so the boot finds it there), and checks the exact error text:
- forp, whose master data workbook has no manifest: the part of its articles
  sheet (the first sheet) missing from the package, or cut short in the
  middle of its XML, fails on the articles sheet, sheet 1, of that workbook
  (the receivers sheet, found by its name, reads as before); the whole
  workbook cut short fails on the receivers sheet, the first one the boot
  reads, naming the file alone (no sheet can be found by name in it);
- quav, whose shipment template is built in: a pipe, a folder or an
  unreadable file (a file of mode 000 in a cache folder that cannot be
  written; as root the boot then runs as the user nobody) in place of the
  template's copy below tmp/builtin_workbooks/ fails on that copy, not on the
  account's own template path, which does not exist.

Usage: python3 boot_failures_check.py <vuzi_tests> <scratch folder>
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import zipfile

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NOBODY = 65534
LIMIT_SECONDS = 300
PROFILE_FAILED = re.compile(r"\[BootProfile\] ok=0 account=(\w+) ")


def case_folder(scratch, name, account):
    work = os.path.join(scratch, name)
    shutil.copytree(os.path.join(PROJECT, "data", account), os.path.join(work, "data", account))
    return work


def boot(program, work, account, preexec_fn=None):
    try:
        done = subprocess.run([program, "--boot", account], cwd=work, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=LIMIT_SECONDS, preexec_fn=preexec_fn)
    except subprocess.TimeoutExpired:
        return None, "", f"still running after {LIMIT_SECONDS} s"
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def expect_failed_boot(failures, what, result, account, error):
    code, out, err = result
    m = PROFILE_FAILED.search(out)
    if code != 0 or not m or m.group(1) != account or err != error:
        failures.append(f"{what}: exit {code}, output {out[-300:]!r}, error {err[-600:]!r}; expected {error!r}")


# ---- forp: a master data workbook with a damaged articles sheet -------------------

def first_sheet_part(book):
    """The package part of the workbook's first sheet."""
    workbook = book.read("xl/workbook.xml").decode("utf-8")
    rels = book.read("xl/_rels/workbook.xml.rels").decode("utf-8")
    rid = re.search(r'<sheet [^>]*r:id="([^"]+)"', workbook).group(1)
    target = re.search(r'<Relationship [^>]*Id="%s"[^>]*Target="([^"]+)"' % re.escape(rid), rels)
    if target is None:
        target = re.search(r'<Relationship [^>]*Target="([^"]+)"[^>]*Id="%s"' % re.escape(rid), rels)
    return "xl/" + target.group(1).lstrip("/").removeprefix("xl/")


def rewrite_package(path, change):
    """Writes the package again with change(name, bytes) -> bytes or None
    (None leaves the part out)."""
    with zipfile.ZipFile(path) as book:
        parts = [(info, book.read(info.filename)) for info in book.infolist()]
        first = first_sheet_part(book)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as book:
        for info, data in parts:
            data = change(info.filename, data, first)
            if data is not None:
                book.writestr(info, data)


def check_forp(program, scratch, failures):
    book = "data/forp/masterdata.xlsx"
    articles = f"[VuziCli] 读取产品表失败：无法打开 Excel 文件或工作表。\n文件：{book}, 表1\n"
    receivers = f"[VuziCli] 读取收货方表失败：无法打开 Excel 文件或工作表。\n文件：{book}\n"
    cases = [
        ("the articles sheet's part missing", lambda name, data, first: None if name == first else data, articles),
        ("the articles sheet cut short",
         lambda name, data, first: data[:len(data) // 2] if name == first else data, articles),
    ]
    for what, change, error in cases:
        work = case_folder(scratch, "forp-" + what.replace(" ", "-").replace("'", ""), "forp")
        rewrite_package(os.path.join(work, book), change)
        expect_failed_boot(failures, f"forp, {what}", boot(program, work, "forp"), "forp", error)

    work = case_folder(scratch, "forp-workbook-cut-short", "forp")
    path = os.path.join(work, book)
    os.truncate(path, os.path.getsize(path) // 2)
    expect_failed_boot(failures, "forp, the workbook cut short", boot(program, work, "forp"), "forp", receivers)


# ---- quav: the copy of a built-in template that cannot be read ---------------------

def template_copy_name(program, scratch):
    """The relative path of the copy of quav's shipment template (装箱图.xlsx)
    that a boot writes below tmp/builtin_workbooks/."""
    work = case_folder(scratch, "quav-first-boot", "quav")
    code, out, err = boot(program, work, "quav")
    copies = glob.glob(os.path.join(work, "tmp", "builtin_workbooks", "data_quav_装箱图.xlsx_*.xlsx"))
    if code != 0 or "ok=1" not in out or len(copies) != 1:
        return None, f"the first quav boot: exit {code}, output {out[-300:]!r}, error {err[-300:]!r}, {copies}"
    return os.path.relpath(copies[0], work), None


def as_nobody():
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def give_to_nobody(work):
    for folder, dirs, files in os.walk(work):
        for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
            os.lchown(name, NOBODY, NOBODY)


def unreadable_copy(work, copy):
    """A copy of mode 000 in a cache folder that cannot be written, for the
    user who boots: (the function that makes the boot's process that user,
    undo)."""
    path = os.path.join(work, copy)
    cache = os.path.dirname(path)
    with open(path, "wb") as f:
        f.write(b"PK\x03\x04 a template copy that may not be read")
    if os.geteuid() != 0:
        os.chmod(path, 0)
        os.chmod(cache, 0o555)
        return None, lambda: os.chmod(cache, 0o755)
    # Root reads and replaces every file: the boot runs as nobody, who owns
    # the working folder but neither the cache folder nor the copy.
    give_to_nobody(work)
    for name in (cache, path):
        os.chown(name, 0, 0)
    os.chmod(path, 0)
    os.chmod(cache, 0o755)
    return as_nobody, lambda: None


def check_template_copies(program, scratch, failures):
    copy, problem = template_copy_name(program, scratch)
    if problem:
        failures.append(problem)
        return
    error = f"[VuziCli] 读取装箱图模板失败：无法打开 Excel 文件或工作表。\n文件：{copy}, 表1\n"
    makers = [
        ("a pipe", lambda work: (os.mkfifo(os.path.join(work, copy)), (None, lambda: None))[1]),
        ("a folder", lambda work: (os.makedirs(os.path.join(work, copy)), (None, lambda: None))[1]),
        ("an unreadable file", lambda work: unreadable_copy(work, copy)),
    ]
    for what, make in makers:
        work = case_folder(scratch, "quav-copy-" + what.replace(" ", "-"), "quav")
        os.makedirs(os.path.dirname(os.path.join(work, copy)))
        preexec_fn, undo = make(work)
        try:
            result = boot(program, work, "quav", preexec_fn)
        except (PermissionError, subprocess.SubprocessError) as e:
            print(f"NOTE: quav, the template copy is {what}: skipped, the boot cannot run as another user ({e})")
            undo()
            continue
        undo()
        expect_failed_boot(failures, f"quav, the template copy is {what}", result, "quav", error)
        if what != "an unreadable file" and os.path.isfile(os.path.join(work, copy)):
            failures.append(f"quav, the template copy is {what}: it was replaced")


def main():
    program = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "VuziCli")
    scratch = os.path.abspath(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    failures = []
    check_forp(program, scratch, failures)
    check_template_copies(program, scratch, failures)
    for failure in failures:
        print("FAIL:", failure)
    for folder, dirs, _ in os.walk(scratch):
        for name in dirs:
            try:
                os.chmod(os.path.join(folder, name), 0o755)
            except OSError:
                pass
    if failures:
        return 1
    print("boot failure checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
