#!/usr/bin/env python3
"""Writes po/vontrel.pot from the text tables in src/view/i18n.cpp.

Every row of TEXTS becomes one entry: msgctxt is the row's key, msgid its English text (a
list text's lines joined with "\\n"). Every card of UPGRADES gives two entries,
"card.<name>.title" and "card.<name>.description".

    python3 tools/i18n/table_to_po.py [SOURCE] [OUTPUT]
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/|"((?:[^"\\]|\\.)*)"|([A-Za-z_][A-Za-z0-9_]*)|([{},])', re.S
)

ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def unescape(body):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), body)


def tokens(text):
    """The string literals (adjacent ones joined), names and braces of C++ source."""
    out = []
    for m in TOKEN.finditer(text):
        if m.group(1) is not None:
            value = unescape(m.group(1))
            if out and out[-1][0] == "str" and out[-1][2]:
                out[-1] = ("str", out[-1][1] + value, True)
            else:
                out.append(("str", value, True))
            continue
        if m.group(2) is not None:
            out.append(("name", m.group(2), False))
        elif m.group(3) is not None:
            out.append(("punct", m.group(3), False))
        if out and out[-1][0] == "str":
            out[-1] = (out[-1][0], out[-1][1], False)
    return out


def rows(source, table):
    """The rows of `table`'s brace list, each a list of strings and names."""
    start = source.index(table + " = {{")
    # From the inner brace of the array's double one: rows stand one brace deeper.
    toks = tokens(source[source.index("{{", start) + 1 :])
    result, row, depth = [], None, 0
    for kind, value, _ in toks:
        if kind == "punct" and value == "{":
            depth += 1
            if depth == 2:
                row = []
        elif kind == "punct" and value == "}":
            if depth == 2:
                result.append(row)
            depth -= 1
            if depth == 0:
                break
        elif depth == 2 and kind in ("str", "name"):
            row.append(value)
    return result


def string_list(source, name):
    body = source[source.index(name + "[] = {") :]
    body = body[: body.index("};")]
    return [value for kind, value, _ in tokens(body) if kind == "str"]


def entries(source):
    """(context, English text) for every interface text and card, in table order."""
    out = []
    for row in rows(source, "TEXTS"):
        key, _ru, en = row[:3]
        if len(row) == 5:
            en = "\n".join(string_list(source, row[4]))
        out.append((key, en))
    for key, _ru_title, _ru_description, en_title, en_description in rows(source, "UPGRADES"):
        out.append((f"card.{key}.title", en_title))
        out.append((f"card.{key}.description", en_description))
    return out


def quoted(text):
    """A PO string, split after each newline as gettext's tools write it."""
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    parts = escaped.split("\n")
    if len(parts) == 1:
        return f'"{parts[0]}"'
    pieces = [p + "\\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
    return '""\n' + "\n".join(f'"{p}"' for p in pieces)


HEADER = r'''# Vontrel's interface texts.
# This file is distributed under the same licence as the Vontrel package.
#
#, fuzzy
msgid ""
msgstr ""
"Project-Id-Version: vontrel\n"
"Report-Msgid-Bugs-To: \n"
"POT-Creation-Date: 2026-12-18 00:00+0000\n"
"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
"Last-Translator: \n"
"Language-Team: \n"
"Language: \n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"
'''


def template(source):
    parts = [HEADER]
    for context, english in entries(source):
        parts.append(f"\nmsgctxt {quoted(context)}\nmsgid {quoted(english)}\nmsgstr \"\"\n")
    return "".join(parts)


def main(argv):
    source_path = Path(argv[1]) if len(argv) > 1 else ROOT / "src/view/i18n.cpp"
    output_path = Path(argv[2]) if len(argv) > 2 else ROOT / "po/vontrel.pot"
    text = template(source_path.read_text(encoding="utf-8"))
    output_path.parent.mkdir(parents=True, exist_ok=True)
    output_path.write_text(text, encoding="utf-8")
    print(f"{output_path}: {len(entries(source_path.read_text(encoding='utf-8')))} entries")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
