"""The catalogue check (scripts/check-glossary.py) on small catalogues made for each fault.

    python3 -m unittest discover -s tests/i18n
"""

import contextlib
import importlib.util
import io
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SPEC = importlib.util.spec_from_file_location("check_glossary", ROOT / "scripts/check-glossary.py")
check = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(check)

HEADER = """msgid ""
msgstr ""
"Language: {code}\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"Plural-Forms: {plural}\\n"
"""

# (context, English, German): a plain text, placeholders, a list text, a key cap, a button.
ENTRIES = [
    ("wave", "Wave {n}/{total}", "Welle {n}/{total}"),
    ("subtitle", "survive 10 waves", "überlebe 10 Wellen"),
    ("choose_hint", "{arrows} and {enter} or click", "{arrows} und {enter} oder Klick"),
    ("tips", "Hearts heal.\nPick an upgrade.", "Herzen heilen.\nWähle ein Upgrade."),
    ("key_Pause", "Pause", "Pause"),
    ("key_Space", "Space", "Leertaste"),
    ("back", "Back", "Zurück"),
    ("keys_reset_done", "Keys are back to the defaults", "Die Tasten sind wie am Anfang"),
]

GLOSSARY = [
    ("english", "translation", "forms", "scope", "note"),
    ("wave|waves", "Welle", "", "", ""),
    ("heart|hearts", "Herz", "", "", ""),
    ("heal", "heilen", "heil", "", ""),
    ("enter", "Eingabe", "", "", "only a key name in running text would need it"),
    ("pause|paused", "Stopp", "", "", "a word row leaves the key cap Pause alone"),
    ("Space", "Leertaste", "", "keys", ""),
    ("back", "Zurück", "", "label", ""),
]


def quoted(text):
    body = text.replace("\\", "\\\\").replace('"', '\\"')
    if "\n" not in body:
        return f'"{body}"'
    parts = body.split("\n")
    return '""\n' + "\n".join(f'"{p}\\n"' for p in parts[:-1]) + f'\n"{parts[-1]}"'


def catalogue(rows, code="de", plural="nplurals=2; plural=(n != 1);", flags=None):
    out = [HEADER.format(code=code, plural=plural)]
    for context, english, translation in rows:
        flag = f"#, {flags[context]}\n" if flags and context in flags else ""
        out.append(f"\n{flag}msgctxt {quoted(context)}\nmsgid {quoted(english)}\n"
                   f"msgstr {quoted(translation)}\n")
    return "".join(out)


class CatalogueCheck(unittest.TestCase):
    def run_check(self, rows=ENTRIES, template_rows=ENTRIES, glossary=GLOSSARY, **kwargs):
        """The check's exit code and output on a folder holding these files."""
        with tempfile.TemporaryDirectory() as folder:
            po = Path(folder)
            (po / "glossary").mkdir()
            (po / "vontrel.pot").write_text(
                catalogue([(c, e, "") for c, e, _ in template_rows], code="en"), encoding="utf-8")
            (po / "de.po").write_text(catalogue(rows, **kwargs), encoding="utf-8")
            (po / "glossary" / "de.tsv").write_text(
                "".join("\t".join(r) + "\n" for r in glossary), encoding="utf-8")
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                code = check.main(["check-glossary", str(po)])
            return code, out.getvalue()

    def with_text(self, context, translation):
        return [(c, e, translation if c == context else t) for c, e, t in ENTRIES]

    def test_a_complete_catalogue_passes_and_says_what_it_checked(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("de.po: ok: 8 entries complete", out)
        self.assertIn("7 glossary terms", out)

    def test_each_fault_is_reported_with_the_file_and_the_entry(self):
        cases = [
            # (what, catalogue rows, other arguments, words the report must hold)
            ("term missing", self.with_text("subtitle", "überlebe 10 Runden"), {},
             ["de.po", "'subtitle'", "'wave|waves'", "'Welle'"]),
            ("term missing in one line of a list", self.with_text("tips", "Heilt.\nWähle."), {},
             ["'tips'", "'heart|hearts'", "'Herz'"]),
            ("placeholder left out", self.with_text("wave", "Welle {n}"), {},
             ["'wave'", "placeholders", "{total}"]),
            ("placeholder renamed", self.with_text("wave", "Welle {n}/{gesamt}"), {},
             ["'wave'", "{gesamt}"]),
            ("list text with a line less", self.with_text("tips", "Herzen heilen, Welle."), {},
             ["'tips'", "1 lines, the English 2"]),
            ("untranslated", self.with_text("back", ""), {}, ["'back'", "untranslated"]),
            ("fuzzy", ENTRIES, {"flags": {"wave": "fuzzy"}}, ["'wave'", "fuzzy"]),
            ("wrong plural rule", ENTRIES, {"plural": "nplurals=2; plural=(n > 1);"},
             ["Plural-Forms"]),
            ("wrong language", ENTRIES, {"code": "fr"}, ["Language is 'fr'"]),
            ("broken plural rule", ENTRIES, {"plural": "nplurals=x; plural=n;"},
             ["msgfmt --check fails"]),
            ("entry missing", ENTRIES[1:], {}, ["'wave' of the template is missing"]),
            ("entry the template lacks", ENTRIES + [("extra", "Extra", "Extra")], {},
             ["'extra'", "not in the template"]),
            ("key cap against its key row", self.with_text("key_Space", "Space"), {},
             ["'key_Space'", "'Leertaste'"]),
            ("button against its label row", self.with_text("back", "Weg"), {},
             ["'back'", "'Zurück'"]),
        ]
        for what, rows, kwargs, words in cases:
            with self.subTest(what):
                code, out = self.run_check(rows=rows, **kwargs)
                self.assertEqual(code, 1, out)
                self.assertIn("de.po: FAILED", out)
                for word in words:
                    self.assertIn(word, out)

    def test_what_the_glossary_leaves_alone(self):
        cases = [
            # An inflected form listed in the row stands for the term.
            ("accepted form", self.with_text("tips", "Herzen heilen.\nWähle.")),
            ("other case", self.with_text("subtitle", "ÜBERLEBE 10 WELLEN")),
            # "{enter}" is a placeholder, not the word "enter".
            ("placeholder named like a term", ENTRIES),
            # The key cap "Pause" is a keyboard's label: the word row "pause" passes it by.
            ("key cap under a word row", ENTRIES),
            # "back" in a sentence is not the Back button.
            ("word of a label row in a sentence", ENTRIES),
        ]
        for what, rows in cases:
            with self.subTest(what):
                code, out = self.run_check(rows=rows)
                self.assertEqual(code, 0, out)

    def test_an_entry_using_a_term_in_another_sense_is_left_alone_there_only(self):
        other = next(iter(check.OTHER_SENSES["record"]))
        glossary = GLOSSARY + [("records|record", "Rekord", "Rekorde", "", "")]
        cases = [
            # (msgctxt, German, whether the check fails)
            ("new_record", "Neuer Rekord!", False),
            ("new_record", "Neue Aufnahme!", True),
            (other, "Neue Aufnahme!", False),
        ]
        for context, german, fails in cases:
            with self.subTest(context=context, german=german):
                rows = ENTRIES + [(context, "New record!", german)]
                code, out = self.run_check(rows=rows, template_rows=rows, glossary=glossary)
                self.assertEqual(code, 1 if fails else 0, out)

    def test_a_word_row_matches_whole_words_only(self):
        self.assertTrue(check.holds_term("Skeleton's shuriken", "skeleton"))
        self.assertTrue(check.holds_term("Auto-attack: {value}", "attack"))
        self.assertFalse(check.holds_term("Watch replay", "play"))
        self.assertFalse(check.holds_term("{arrows} and {enter}", "enter"))

    def test_a_plural_entry_keeps_its_count_where_the_form_serves_more_than_one(self):
        entry = ('\nmsgctxt "left"\nmsgid "One foe left"\nmsgid_plural "{n} foes left"\n'
                 'msgstr[0] "{one}"\nmsgstr[1] "{other}"\n')
        cases = [
            # (language, its plural rule, form 0, form 1, whether the check fails)
            ("de", "nplurals=2; plural=(n != 1);", "Ein Gegner übrig", "{n} Gegner übrig", False),
            ("de", "nplurals=2; plural=(n != 1);", "Ein Gegner übrig", "Gegner übrig", True),
            # French says "0 ennemi" with form 0: it must show the count.
            ("fr", "nplurals=2; plural=(n > 1);", "Un ennemi restant", "{n} ennemis", True),
            ("fr", "nplurals=2; plural=(n > 1);", "{n} ennemi restant", "{n} ennemis", False),
        ]
        for code, plural, one, other, fails in cases:
            with self.subTest(code=code, one=one, other=other), \
                    tempfile.TemporaryDirectory() as folder:
                po = Path(folder)
                (po / "vontrel.pot").write_text(
                    HEADER.format(code="en", plural="nplurals=2; plural=(n != 1);")
                    + entry.replace("{one}", "").replace("{other}", ""), encoding="utf-8")
                (po / f"{code}.po").write_text(
                    HEADER.format(code=code, plural=plural)
                    + entry.replace("{one}", one).replace("{other}", other), encoding="utf-8")
                out = io.StringIO()
                with contextlib.redirect_stdout(out):
                    code = check.main(["check-glossary", str(po)])
                self.assertEqual(code, 1 if fails else 0, out.getvalue())


if __name__ == "__main__":
    unittest.main()
