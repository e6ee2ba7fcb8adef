#!/usr/bin/env python3
"""Puts a target's sources into unity batches whose files do not clash.

A unity batch compiles its sources one after another in one translation
unit, so what one source declares with internal linkage (in an unnamed
namespace, `static`, a `const` or `constexpr` variable) or as a type of its
own at namespace scope is seen by the sources after it. Two files that both
define a helper `num` cannot share a batch; nor can a file that defines a
helper `w` and one that includes a header declaring a function `w` (or
brings it in with `using ns::w;`), nor two files that reach two headers
defining different types of one name. This tool reads each source and the
project headers it reaches (its quoted includes, looked up beside the file,
then in src/ and tests/), lists the names each defines that way (a plain scan
of namespace-scope declarations, enough for the way this project writes
them), and fills batches of at most BATCH_SIZE files, in the order given,
each file into the first batch of its top-level folder (src/solver,
tests/orders, ...) that has room and where none of its names clashes.

    unity_batches.py BATCH_SIZE PREFIX SOURCE_DIR LIST_FILE

LIST_FILE holds the sources, one a line. Prints one line per source:
"<group> <source>", the group named PREFIX_<folder>_<n>.
"""

import os
import re
import sys

TOKEN = re.compile(r"[A-Za-z_][A-Za-z_0-9]*|::|->|\S")
TYPE_KEYS = {"struct", "class", "union", "enum"}
SKIP_WORDS = {"template", "typename", "static", "inline", "constexpr", "const", "consteval", "constinit",
              "extern", "thread_local", "mutable", "volatile", "unsigned", "signed", "final", "override",
              "noexcept", "operator", "decltype", "alignas", "auto", "return", "requires", "static_assert"}


def strip(text):
    """The text without comments, literals and preprocessor lines."""
    out, i, n = [], 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    i += 1
                i += 1
            continue
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
            continue
        if c in " \t\r":
            out.append(c)
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40])
        if m:
            end = text.find(")" + m.group(1) + '"', i + m.end())
            i = n if end < 0 else end + len(m.group(1)) + 2
            out.append(' "" ')
            continue
        if c in "\"'":
            if c == "'" and i > 0 and (text[i - 1].isalnum()):
                i += 1  # a digit separator
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append(' "" ')
            continue
        out.append(c)
        i += 1
    return "".join(out)


def defined_names(path, header=False, types=None):
    """Names the source defines with internal linkage or as namespace-scope
    types and constants, each with its named-namespace path. For a header
    (header=True), every namespace-scope function, variable and type it
    declares or defines: what a source that includes it sees. The names of
    the types it defines go into types as well, when given."""
    with open(path, encoding="utf-8", errors="replace") as f:
        tokens = TOKEN.findall(strip(f.read()))
    names = set()
    scope = []  # open namespaces: a name, or "" for an unnamed one
    stmt = []
    i, n = 0, len(tokens)

    def skip_braces(k):
        depth = 0
        while k < n:
            if tokens[k] == "{":
                depth += 1
            elif tokens[k] == "}":
                depth -= 1
                if depth == 0:
                    return k + 1
            k += 1
        return n

    def declared(stmt, body):
        """The name a namespace-scope statement declares and whether it
        counts (internal linkage or a type or constant)."""
        words = [t for t in stmt]
        if not words:
            return None
        in_anon = "" in scope
        if words[0] == "namespace":
            return None  # an alias may be declared again alike
        if words[0] == "using":
            # So may a type alias: two files clash only on different types.
            if len(words) > 2 and words[2] == "=":
                return words[1] + "=" + "".join(words[3:])
            return None
        if words[0] in ("friend", "typedef"):
            return words[-1] if words[0] == "typedef" and words[-1].isidentifier() else None
        # Skip a template head.
        k = 0
        if words[0] == "template":
            depth = 0
            while k < len(words):
                if words[k] == "<":
                    depth += 1
                elif words[k] == ">":
                    depth -= 1
                    if depth == 0:
                        k += 1
                        break
                k += 1
        rest = words[k:]
        for j, w in enumerate(rest):
            if w in TYPE_KEYS and "(" not in rest[:j] and "=" not in rest[:j]:
                m = j + 1
                while m < len(rest) and rest[m] in ("class", "struct") or m < len(rest) and rest[m] == "[":
                    m += 1
                if m < len(rest) and rest[m].isidentifier() and rest[m] not in SKIP_WORDS:
                    # A type's own definition counts, a forward declaration
                    # and the definition of a member type (Outer::Inner) do not.
                    if body != "type" or rest[m + 1:m + 2] == ["::"]:
                        return None
                    if types is not None:
                        types.add("::".join([s for s in scope if s] + [rest[m]]))
                    return rest[m]
                return None
        internal = header or in_anon or "static" in rest or (
            ("const" in rest[:3] or "constexpr" in rest[:3]) and "(" not in rest and "extern" not in rest
            and "inline" not in rest)
        if not internal:
            return None
        # A function: the name before the first "(" at depth 0; a variable:
        # the name before "=", "{", "[" or the end.
        depth = 0
        for j, w in enumerate(rest):
            if w == "<":
                depth += 1
            elif w == ">" and depth:
                depth -= 1
            if depth:
                continue
            if w in ("(", "=", "[", "{") or j == len(rest) - 1:
                cand = rest[j - 1] if w in ("(", "=", "[", "{") else w
                if j >= 2 and rest[j - 2] == "operator" or cand == "operator":
                    return None
                # A member defined outside its class (Type::name) is no
                # namespace-scope name.
                if j >= 2 and rest[j - 2] == "::":
                    return None
                # A name in capitals is a macro's (TEST, BENCHMARK), no helper.
                if (not cand.isidentifier() or cand in SKIP_WORDS or cand.upper() == cand
                        or cand.startswith("__")):
                    return None
                # GoogleTest's printer hook is overloaded by type by design.
                if cand == "PrintTo" and w == "(":
                    return None
                return cand
        return None

    while i < n:
        t = tokens[i]
        if t == "}":
            if scope:
                scope.pop()
            stmt = []
            i += 1
            continue
        if t == ";":
            name = declared(stmt, None) if stmt[:1] != [None] else None
            if name:
                names.add("::".join([s for s in scope if s] + [name]))
            stmt = []
            i += 1
            continue
        if t == "{":
            if stmt and stmt[0] == "namespace" or stmt[:2] == ["extern", '"']:
                if stmt[0] == "namespace":
                    scope.append("::".join(w for w in stmt[1:] if w.isidentifier()))
                else:
                    scope.append(None)
                stmt = []
                i += 1
                continue
            kind = "other"
            head = stmt
            if any(w in TYPE_KEYS for w in head) and "(" not in head and "=" not in head:
                kind = "type"
            elif "(" in head and "=" not in head:
                kind = "function"
            name = declared(stmt, kind)
            if name:
                names.add("::".join([s for s in scope if s] + [name]))
            i = skip_braces(i)
            # A function ends with its body; a type or an initializer goes on
            # to its ";", which declares nothing more.
            stmt = [] if kind == "function" else [None]
            continue
        stmt.append(t)
        i += 1
    return names


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
USING = re.compile(r"\busing\s+(?!namespace\b)[A-Za-z_][A-Za-z_0-9]*(?:::[A-Za-z_][A-Za-z_0-9]*)*::([A-Za-z_][A-Za-z_0-9]*)\s*;")


def used_names(path):
    """The names a source brings in with a using-declaration (using ns::name;):
    the sources after it in a batch see them as if a header declared them."""
    with open(path, encoding="utf-8", errors="replace") as f:
        return set(USING.findall(strip(f.read())))


class Headers:
    """The project headers a source reaches through its quoted includes
    (looked up beside the including file, then in src/ and tests/) and the
    names they declare."""

    def __init__(self, source_dir):
        self.roots = [os.path.join(source_dir, "src"), os.path.join(source_dir, "tests")]
        self.includes = {}
        self.names = {}
        self.types = {}
        self.reached = {}

    def direct(self, path):
        if path not in self.includes:
            found = []
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                text = ""
            for name in INCLUDE.findall(text):
                for root in [os.path.dirname(path)] + self.roots:
                    cand = os.path.normpath(os.path.join(root, name))
                    if os.path.isfile(cand):
                        found.append(cand)
                        break
            self.includes[path] = found
        return self.includes[path]

    def closure(self, path):
        """Every header the file reaches, itself left out."""
        if path in self.reached:
            return self.reached[path]
        seen, todo = set(), list(self.direct(path))
        while todo:
            h = todo.pop()
            if h in seen or h == path:
                continue
            seen.add(h)
            if h in self.reached:
                seen |= self.reached[h]
                continue
            todo.extend(self.direct(h))
        self.reached[path] = seen
        return seen

    def declared(self, path):
        """The names the headers the source reaches declare."""
        names = set()
        for h in self.closure(path):
            if h not in self.names:
                self.types[h] = set()
                self.names[h] = defined_names(h, header=True, types=self.types[h])
            names |= self.names[h]
        return names

    def type_homes(self, path):
        """The types the headers the source reaches define, each as
        "name@header" (after declared() has read them)."""
        return {t + "@" + h for h in self.closure(path) for t in self.types[h]}


def main(argv):
    if len(argv) != 5:
        raise SystemExit(__doc__)
    batch_size, prefix, source_dir, list_file = int(argv[1]), argv[2], argv[3], argv[4]
    with open(list_file, encoding="utf-8") as f:
        sources = [line.strip() for line in f if line.strip()]
    folders = {}
    for src in sources:
        rel = os.path.relpath(src, source_dir)
        parts = rel.split(os.sep)
        folder = "_".join(parts[:2]) if len(parts) > 2 else parts[0]
        folders.setdefault(re.sub(r"[^A-Za-z0-9]", "_", folder), []).append(src)
    headers = Headers(source_dir)
    seen_of = {src: headers.declared(src) | used_names(src) for src in sources}
    # Types that two headers define alike by name: a batch must not reach
    # both headers.
    homes = {}
    for h, types in headers.types.items():
        for t in types:
            homes.setdefault(t, set()).add(h)
    twice = {t for t, hs in homes.items() if len(hs) > 1}
    for folder, files in folders.items():
        batches = []  # [own names, names of the headers reached, twice-defined types' homes, files]
        for src in files:
            seen = seen_of[src]
            # A name the file both defines and sees declared in its own
            # headers is the definition of that declaration, no helper.
            own = defined_names(src) - seen
            mine = {home for home in headers.type_homes(src) if home.split("@")[0] in twice}
            for batch in batches:
                if len(batch[3]) >= batch_size or batch[0] & (own | seen) or batch[1] & own:
                    continue
                if any(home not in batch[2] and home.split("@")[0] in {b.split("@")[0] for b in batch[2]}
                       for home in mine):
                    continue
                break
            else:
                batch = [set(), set(), set(), []]
                batches.append(batch)
            batch[0] |= own
            batch[1] |= seen
            batch[2] |= mine
            batch[3].append(src)
        for k, (_, _, _, members) in enumerate(batches):
            for src in members:
                print(f"{prefix}_{folder}_{k} {src}")


if __name__ == "__main__":
    main(sys.argv)
