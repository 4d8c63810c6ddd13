#!/usr/bin/env python3
"""Every field of the match's state classes is fed to the checksums, or says why not.

Each class under src/rules that has a `hash(StateHash& h)` member (and each class deriving from
one) must name every data member it declares in its own hash(), or carry "not hashed" in the
member's comment. A field added to play and forgotten in hash() fails here, before it can let
two different matches pass a replay's checks.

    hashed_fields.py SRC_DIR
"""
import re
import sys
from pathlib import Path

HEADER = re.compile(r"^\s*(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::\s*(?:public|private|protected)?\s*([\w:]+))?\s*\{")
HASH = re.compile(r"\bvoid\s+hash\s*\(\s*StateHash&\s*h\s*\)\s*const")
SKIP = re.compile(r"^(static|using|friend|return|public:|private:|protected:|virtual|explicit|"
                  r"template|enum|struct|class|typedef|~|//|#|\}|[A-Z]\w*\s*\()")
MEMBER = re.compile(r"^([\w:<>,\s\*&]+?)\s+(\w+)\s*(?:=[^;]*|\{[^;]*\})?;\s*(?://(.*))?$")


def classes(text):
    """(name, base, member lines with their comments, hash body or None) for each class."""
    lines = text.split("\n")
    found = []
    i = 0
    while i < len(lines):
        m = HEADER.match(lines[i])
        if not m:
            i += 1
            continue
        name, base = m.group(1), (m.group(2) or "").split("::")[-1]
        depth, j, parens = 0, i, 0
        members, body, comment = [], None, []
        while j < len(lines):
            line = lines[j]
            stripped = line.strip()
            code = line.split("//")[0]
            inside_call = parens > 0  # the rest of a declaration that spans lines
            parens += code.count("(") - code.count(")")
            if depth == 1 and j > i and not inside_call:
                if HASH.search(line):
                    # The body runs to the brace that closes it.
                    k, level, text_of = j, 0, []
                    while True:
                        text_of.append(lines[k])
                        level += lines[k].count("{") - lines[k].count("}")
                        if level <= 0 and "{" in "".join(text_of) or lines[k].rstrip().endswith(";") and level == 0:
                            break
                        k += 1
                    body = "\n".join(text_of)
                elif stripped.startswith("//"):
                    comment.append(stripped)
                elif stripped and not SKIP.match(stripped) and "(" not in stripped.split("=")[0].split("{")[0]:
                    mm = MEMBER.match(stripped)
                    if mm:
                        members.append((mm.group(2), " ".join(comment + [mm.group(3) or ""]), j + 1))
                    comment = []
                else:
                    comment = []
            depth += line.count("{") - line.count("}")
            if depth <= 0 and j > i or (depth == 0 and "};" in line):
                break
            j += 1
        found.append((name, base, members, body))
        i = j + 1
    return found


def main():
    src = Path(sys.argv[1]) / "rules"
    all_classes = []
    for header in sorted(src.glob("*.h")):
        for name, base, members, body in classes(header.read_text()):
            all_classes.append((header.name, name, base, members, body))
    hashed = {name for _, name, _, _, body in all_classes if body}
    # A class of the state is one that hashes or derives from one that does.
    changed = True
    while changed:
        changed = False
        for _, name, base, _, _ in all_classes:
            if base in hashed and name not in hashed:
                hashed.add(name)
                changed = True
    faults, checked = [], 0
    for header, name, base, members, body in all_classes:
        if name not in hashed:
            continue
        for member, comment, line in members:
            checked += 1
            if "not hashed" in comment:
                continue
            if body is None or not re.search(r"\b%s\b" % re.escape(member), body):
                faults.append(f"{header}:{line}: {name}::{member} is neither in {name}::hash() "
                              "nor marked \"not hashed\" with the reason")
    if not hashed or checked == 0:
        print("no state classes found under", src)
        return 1
    for f in faults:
        print(f)
    print(f"{len(hashed)} state classes, {checked} fields: {len(faults)} left out")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
