#!/usr/bin/env python3
"""Checks the translation catalogues in po/ against the template and their glossaries.

For every po/<code>.po:
  * `msgfmt --check` accepts it;
  * its headers name the language and give the plural rule the game expects for it;
  * it holds exactly the template's entries (msgctxt and msgid), none fuzzy, none untranslated;
  * every msgstr keeps the msgid's placeholders ({n}, {score}, ...) and a list text keeps its
    number of lines;
  * for every row of po/glossary/<code>.tsv, each entry whose English holds the row's term (as
    a whole word, any case, placeholders left out) has the row's translation, or one of its
    accepted forms, in its msgstr (any case).

The template itself must pass `msgfmt --check` too. Prints what it checked; on a fault prints
the file, the entry and what is wrong, and exits with 1. Needs no network.

    python3 scripts/check-glossary.py [PO_FOLDER]

Glossary rows are tab-separated: english, translation, forms, scope, note. `english` may list
alternatives separated by "|" (wave|waves); `forms` lists other accepted spellings of the
translation (inflections, stems) separated by "|". `scope` is empty for interface texts,
"keys" for the key caps (entries whose msgctxt starts with "key_"), or "all" for both: a key
cap's English is a keyboard's label, not the game's word, so the word rows leave it alone.
"label" rows hold only for entries whose whole English is the term: a button's word that
also has a common sense elsewhere ("Back", against "Keys are back to the defaults").
OTHER_SENSES names the entries where an English term means something else in every language
("record a GIF" against "New record!").
Lines starting with "#" and the header line are skipped.
"""

import re
import shutil
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]

# The plural rule each language's catalogue must carry, as gettext writes it.
PLURAL_FORMS = {
    "en": "nplurals=2; plural=(n != 1);",
    "de": "nplurals=2; plural=(n != 1);",
    "es": "nplurals=2; plural=(n != 1);",
    "fr": "nplurals=2; plural=(n > 1);",
    "pt_BR": "nplurals=2; plural=(n > 1);",
    "ru": "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
    "(n%100<10 || n%100>=20) ? 1 : 2);",
    "uk": "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
    "(n%100<10 || n%100>=20) ? 1 : 2);",
    "pl": "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
    "zh_Hans": "nplurals=1; plural=0;",
}

# The plural forms each language uses for n = 1 alone: only these may say "one" in words and
# leave out the count {n}. A form that also serves 0, 21 or 101 must show the number.
ONE_ONLY_FORMS = {"en": {0}, "de": {0}, "es": {0}, "pl": {0}}

# Entries whose English uses a glossary word in a sense other than the game's term, in every
# language alike: there the row's translation is not wanted. {term: {msgctxt: the sense there}}.
OTHER_SENSES = {
    "record": {
        "cli_opt_record": "to record a GIF (a video), not a best result",
        "console_tape_too_long": "the match's recorded inputs, not a best result",
    },
    "endless": {"cli_wave_endless": "the option --endless, named as it is typed"},
}

PLACEHOLDER = re.compile(r"\{[A-Za-z_][A-Za-z0-9_]*\}")
KEY_CAP_PREFIX = "key_"


@dataclass
class Entry:
    context: str | None = None
    msgid: str = ""
    msgid_plural: str | None = None
    msgstr: dict[int, str] = field(default_factory=dict)
    flags: set[str] = field(default_factory=set)
    line: int = 0

    @property
    def name(self):
        return self.context if self.context is not None else self.msgid


@dataclass
class GlossaryRow:
    terms: list[str]
    translation: str
    forms: list[str]
    scope: str
    line: int

    def applies_to(self, entry):
        key_cap = (entry.context or "").startswith(KEY_CAP_PREFIX)
        if self.scope == "label":
            return not key_cap and entry.msgid.strip().lower() in (t.lower() for t in self.terms)
        if self.scope == "all":
            return True
        return key_cap if self.scope == "keys" else not key_cap


ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquote(text, path, number):
    text = text.strip()
    if len(text) < 2 or not text.startswith('"') or not text.endswith('"'):
        raise ValueError(f"{path}:{number}: expected a quoted string, found {text!r}")
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), "\\" + m.group(1)), text[1:-1])


def parse_po(path):
    """The entries of a PO file, the header (msgid "") first. Obsolete (#~) entries are left out."""
    entries, current, target = [], Entry(), None

    def finish():
        nonlocal current, target
        if current.msgstr or current.msgid or current.context is not None:
            entries.append(current)
        current, target = Entry(), None

    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line:
            continue
        if line.startswith("#"):
            if target is not None and target[0] == "msgstr":
                finish()
            if line.startswith("#,"):
                current.flags.update(f.strip() for f in line[2:].split(",") if f.strip())
            continue
        if line.startswith('"'):
            if target is None:
                raise ValueError(f"{path}:{number}: a string continues nothing")
            kind, index = target
            value = unquote(line, path, number)
            if kind == "msgstr":
                current.msgstr[index] += value
            else:
                setattr(current, kind, getattr(current, kind) + value)
            continue
        word, _, rest = line.partition(" ")
        if word in ("msgctxt", "msgid") and target is not None and target[0] == "msgstr":
            finish()
        if not current.line:
            current.line = number
        value = unquote(rest, path, number)
        if word in ("msgctxt", "msgid", "msgid_plural"):
            setattr(current, "context" if word == "msgctxt" else word, value)
            target = ("context" if word == "msgctxt" else word, None)
        elif word == "msgstr" or re.fullmatch(r"msgstr\[\d+\]", word):
            index = int(word[7:-1]) if "[" in word else 0
            current.msgstr[index] = value
            target = ("msgstr", index)
        else:
            raise ValueError(f"{path}:{number}: unknown keyword {word!r}")
    finish()
    return entries


def headers(entries):
    header = next((e for e in entries if e.context is None and e.msgid == ""), None)
    if header is None:
        return None, {}
    fields = {}
    for row in header.msgstr.get(0, "").split("\n"):
        name, sep, value = row.partition(":")
        if sep:
            fields[name.strip()] = value.strip()
    return header, fields


def parse_glossary(path):
    rows = []
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not raw.strip() or raw.startswith("#"):
            continue
        cells = raw.split("\t")
        if number == 1 and cells[0].strip().lower() == "english":
            continue
        if len(cells) < 2 or not cells[0].strip() or not cells[1].strip():
            raise ValueError(f"{path}:{number}: a row needs an English term and a translation")
        cells += [""] * (5 - len(cells))
        scope = cells[3].strip()
        if scope not in ("", "keys", "all", "label"):
            raise ValueError(f"{path}:{number}: scope must be empty, 'keys', 'all' or 'label'")
        rows.append(
            GlossaryRow(
                terms=[t.strip() for t in cells[0].split("|") if t.strip()],
                translation=cells[1].strip(),
                forms=[f.strip() for f in cells[2].split("|") if f.strip()],
                scope=scope,
                line=number,
            )
        )
    return rows


def holds_term(english, term):
    """Whether `english`, its placeholders left out, holds `term` as a whole word (any case)."""
    plain = PLACEHOLDER.sub(" ", english)
    return re.search(r"(?<!\w)" + re.escape(term) + r"(?!\w)", plain, re.I) is not None


def uses_term(entry, term):
    """Whether `entry`'s English holds `term` in the glossary's sense."""
    return entry.context not in OTHER_SENSES.get(term.lower(), {}) and holds_term(entry.msgid, term)


def placeholders(text):
    return set(PLACEHOLDER.findall(text))


def msgfmt_faults(path):
    run = subprocess.run(
        ["msgfmt", "--check", "-o", "/dev/null", str(path)], capture_output=True, text=True
    )
    return [] if run.returncode == 0 else [f"msgfmt --check fails: {run.stderr.strip()}"]


def check_catalogue(path, template, glossary_path):
    """The faults of one catalogue, and a line saying what was checked."""
    faults = msgfmt_faults(path)
    code = path.stem
    try:
        entries = parse_po(path)
    except ValueError as error:
        return faults + [str(error)], ""
    header, fields = headers(entries)
    if header is None:
        faults.append("no header entry")
    else:
        if "fuzzy" in header.flags:
            faults.append("the header is marked fuzzy")
        if fields.get("Language") != code:
            faults.append(f"header Language is {fields.get('Language')!r}, not {code!r}")
        if "charset=UTF-8" not in fields.get("Content-Type", ""):
            faults.append("header Content-Type is not text/plain; charset=UTF-8")
        want = PLURAL_FORMS.get(code)
        if want is None:
            faults.append(f"no plural rule is known for language {code!r}")
        elif fields.get("Plural-Forms") != want:
            faults.append(f"header Plural-Forms is {fields.get('Plural-Forms')!r}, not {want!r}")

    texts = [e for e in entries if e is not header]
    by_name = {}
    for e in texts:
        if e.name in by_name:
            faults.append(f"entry {e.name!r} (line {e.line}) appears twice")
        by_name[e.name] = e
    for t in template:
        e = by_name.get(t.name)
        if e is None:
            faults.append(f"entry {t.name!r} of the template is missing")
        elif e.msgid != t.msgid or e.msgid_plural != t.msgid_plural:
            faults.append(f"entry {t.name!r}: msgid {e.msgid!r} differs from the template's "
                          f"{t.msgid!r}")
    known = {t.name for t in template}
    for e in texts:
        if e.name not in known:
            faults.append(f"entry {e.name!r} (line {e.line}) is not in the template")

    for e in texts:
        label = f"entry {e.name!r} ({e.msgid!r})"
        if "fuzzy" in e.flags:
            faults.append(f"{label} is fuzzy")
        if not e.msgstr or any(not s for s in e.msgstr.values()):
            faults.append(f"{label} is untranslated")
            continue
        wanted = placeholders(e.msgid) | placeholders(e.msgid_plural or "")
        lines = e.msgid.count("\n")
        for index, text in sorted(e.msgstr.items()):
            found = placeholders(text)
            says_one = e.msgid_plural is not None and index in ONE_ONLY_FORMS.get(code, set())
            if found != wanted and not (says_one and found == wanted - {"{n}"}):
                faults.append(f"{label}: msgstr[{index}] has placeholders "
                              f"{sorted(found)}, the English {sorted(wanted)}")
            if text.count("\n") != lines:
                faults.append(f"{label}: msgstr has {text.count(chr(10)) + 1} lines, "
                              f"the English {lines + 1}")

    summary = f"{len(texts)} entries complete, placeholders and lines kept, msgfmt --check passed"
    if glossary_path.exists():
        try:
            rows = parse_glossary(glossary_path)
        except ValueError as error:
            return faults + [str(error)], summary
        uses = 0
        for row in rows:
            for e in texts:
                if not row.applies_to(e) or not any(uses_term(e, t) for t in row.terms):
                    continue
                uses += 1
                accepted = [row.translation] + row.forms
                for index, text in sorted(e.msgstr.items()):
                    if not any(a.lower() in text.lower() for a in accepted):
                        faults.append(
                            f"entry {e.name!r} ({e.msgid!r}): term {'|'.join(row.terms)!r} "
                            f"needs {' or '.join(repr(a) for a in accepted)} "
                            f"({glossary_path.name}:{row.line}), msgstr[{index}] is {text!r}")
        summary += f"; {len(rows)} glossary terms, held at {uses} places"
    else:
        summary += "; no glossary"
    return faults, summary


def shown(path):
    """`path` from the repository's root when it lies inside it."""
    try:
        return path.resolve().relative_to(ROOT)
    except ValueError:
        return path


def main(argv):
    folder = Path(argv[1]) if len(argv) > 1 else ROOT / "po"
    if shutil.which("msgfmt") is None:
        print("check-glossary: msgfmt is missing (Debian package gettext)", file=sys.stderr)
        return 1
    template_path = folder / "vontrel.pot"
    if not template_path.exists():
        print(f"check-glossary: no template {template_path}", file=sys.stderr)
        return 1
    failed = False
    faults = msgfmt_faults(template_path)
    template = [e for e in parse_po(template_path) if e.msgid or e.context is not None]
    for fault in faults:
        print(f"{shown(template_path)}: {fault}")
        failed = True
    print(f"{shown(template_path)}: {len(template)} entries, msgfmt --check "
          f"{'failed' if faults else 'passed'}")
    catalogues = sorted(folder.glob("*.po"))
    if not catalogues:
        print(f"check-glossary: no catalogues in {folder}", file=sys.stderr)
        return 1
    for path in catalogues:
        faults, summary = check_catalogue(path, template, folder / "glossary" / f"{path.stem}.tsv")
        for fault in faults:
            print(f"{shown(path)}: {fault}")
        print(f"{shown(path)}: {'FAILED' if faults else 'ok'}: {summary}")
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
