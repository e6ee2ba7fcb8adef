"""Writes the request lines of g4_edit_bounds_bench.cpp as files, one request per file, for timing a whole
VuziCli process with /usr/bin/time -v (peak memory):

    python3 edit_bounds_requests.py OUT_DIR
    /usr/bin/time -v build/VuziCli --serve < OUT_DIR/assess-2000.jsonl > /dev/null

assess-N: N identical blocks; anchors-N: N floor strips 1 mm wide with 1 mm gaps; tiles-N: a floor of N x N
100 mm tiles; fill-N: N 1 mm cubes on the floor's diagonal, filled with 600 x 400 x 300 cartons.
"""
import json
import os
import sys


def block(x0, z0, y0, x1, z1, y1, jt=0):
    return {"spc": [x0, z0, y0, x1, z1, y1], "orient": 0, "n": [1, 1, 1], "jt": jt}


def line(method, space, types, blocks, **rest):
    request = {"id": 1, "method": method, "doc": {"space": space, "types": types, "blocks": blocks}}
    request.update(rest)
    return json.dumps(request, separators=(",", ":")) + "\n"


def assess(n):
    return line("g4.edit.assess", [2352, 12032, 2698], [{"l": 600, "w": 400, "h": 300, "orients": "all"}],
                [block(0, 0, 0, 600, 400, 300)] * n, cmd={"kind": "assess"})


def anchors(n):
    return line("g4.edit.anchors", [32000, 12032, 2698], [{"l": 1, "w": 12000, "h": 10, "orients": "upright"}],
                [block(2 * k, 0, 0, 2 * k + 1, 12000, 10) for k in range(n)], jt=0)


def tiles(side):
    return line("g4.edit.anchors", [100 * side, 100 * side, 2698], [{"l": 100, "w": 100, "h": 100, "orients": "all"}],
                [block(100 * x, 100 * z, 0, 100 * x + 100, 100 * z + 100, 100) for z in range(side) for x in range(side)],
                jt=0)


def fill(n):
    return line("g4.edit.fill", [32000, 32000, 2698],
                [{"l": 1, "w": 1, "h": 1, "orients": "all"}, {"l": 600, "w": 400, "h": 300, "orients": "all"}],
                [block(2 * k, 2 * k, 0, 2 * k + 1, 2 * k + 1, 1) for k in range(n)], jt=1)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {}
    for n in (500, 1000, 2000, 4000, 8000, 16000):
        files[f"assess-{n}"] = assess(n)
    for n in (50, 100, 200, 400, 2000, 4000, 8000, 16000):
        files[f"anchors-{n}"] = anchors(n)
    for side in (10, 20, 45, 100):
        files[f"tiles-{side * side}"] = tiles(side)
    for n in (1000, 2000, 4000, 8000, 10000, 16000):
        files[f"fill-{n}"] = fill(n)
    for name, text in files.items():
        with open(os.path.join(out, name + ".jsonl"), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
