#!/usr/bin/env python3
"""The recipe-cache worker and a few argument rows through the binary.

Usage: recipe_worker_command.py VUZICLI WORKDIR

WORKDIR lies below the build tree, so the boot finds the project's data
folders by walking up. Checks: a G7 account's worker writes one cache file
per box type and exits 0; two workers started together both exit 0 and
leave the same files; a later run cooks nothing; a truncated file is cooked
again while the others stay; an account of another edition boots and exits
0 without cooking; an unknown account exits 1 with its one line.
"""
import os
import shutil
import subprocess
import sys


def run(exe, args, cwd):
    return subprocess.run([exe] + args, cwd=cwd, capture_output=True, timeout=600)


def cache_files(cwd):
    tmp = os.path.join(cwd, "tmp")
    if not os.path.isdir(tmp):
        return {}
    return {n: os.stat(os.path.join(tmp, n)).st_mtime_ns for n in sorted(os.listdir(tmp)) if n.endswith(".z36")}


def main():
    exe, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    def check(cond, text):
        if not cond:
            failures.append(text)

    other = os.path.join(work, "h7")
    os.makedirs(other)
    r = run(exe, ["--g7-cook-recipes", "h7"], other)
    check(r.returncode == 0, "h7 worker exit %d: %r" % (r.returncode, r.stderr))
    check(cache_files(other) == {}, "h7 worker cooked: %r" % cache_files(other))

    g7 = os.path.join(work, "g7")
    os.makedirs(g7)
    both = [subprocess.Popen([exe, "--g7-cook-recipes", "g7"], cwd=g7, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE) for _ in range(2)]
    codes = [p.wait(timeout=600) for p in both]
    check(codes == [0, 0], "two g7 workers exit %r" % codes)
    first = cache_files(g7)
    check(len(first) > 0, "no recipe cache file written")
    check(any(n.startswith("QX5_G7RecipeCooker_") for n in os.listdir(os.path.join(g7, "tmp"))),
          "no lock file in the recipe cache folder")

    r = run(exe, ["--g7-cook-recipes", "g7"], g7)
    check(r.returncode == 0, "rerun exit %d" % r.returncode)
    check(cache_files(g7) == first, "a rerun rewrote cache files")

    if first:
        victim = sorted(first)[0]
        path = os.path.join(g7, "tmp", victim)
        size = os.path.getsize(path)
        with open(path, "r+b") as f:
            f.truncate(max(size // 2, 1))
        r = run(exe, ["--g7-cook-recipes", "g7"], g7)
        check(r.returncode == 0, "repair exit %d" % r.returncode)
        after = cache_files(g7)
        check(os.path.getsize(path) == size, "the truncated file was not cooked again")
        changed = [n for n in first if n != victim and after.get(n) != first[n]]
        check(changed == [], "other files rewritten: %r" % changed)

    r = run(exe, ["--g7-cook-recipes", "nosuch"], work)
    check(r.returncode == 1 and r.stderr == b"[VuziCli] Unknown account: nosuch\n",
          "unknown account: %d %r" % (r.returncode, r.stderr))
    r = run(exe, ["--hardware", "a", "b"], work)
    check(r.returncode == 1 and r.stderr == b"[VuziCli] Unknown account: --hardware\n",
          "--hardware a b: %d %r" % (r.returncode, r.stderr))
    r = run(exe, ["--dpp-memo-bench", "abc"], work)
    check(r.returncode == 0 and b"iterations=1 " in r.stdout, "--dpp-memo-bench abc: %r" % r.stdout[:200])
    r = run(exe, ["--freeze-audit", "quav", "a", "b", "c"], work)
    check(r.returncode == 1 and r.stdout.startswith(b"Usage:\n"), "--freeze-audit with four: %d" % r.returncode)

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
