"""Checks of the layout of the program's JSON reports (ASCII, indent 2, keys in byte order)."""


def ordered_pairs(failures, where="the report"):
    """An object hook that checks the keys arrive in byte order."""
    def hook(pairs):
        keys = [k for k, _ in pairs]
        if keys != sorted(keys, key=lambda k: k.encode("utf-8")):
            failures.append(f"keys not in byte order in {where}: {keys}")
        return dict(pairs)
    return hook


def check_layout(text, failures):
    """Two spaces per nesting level, every line; one line end at the end."""
    if not text.endswith("}\n") or text.endswith("\n\n"):
        failures.append("the document does not end in '}' and one line end")
    depth = 0
    for number, line in enumerate(text.rstrip("\n").split("\n"), 1):
        body = line.lstrip(" ")
        if body.startswith(("}", "]")):
            depth -= 1
        if len(line) - len(body) != 2 * depth:
            failures.append(f"line {number} indented {len(line) - len(body)}, expected {2 * depth}: {line!r}")
            return
        if body.endswith(("{", "[")):
            depth += 1
