"""The template that vontrel-pot writes from the text table, as scripts/check-glossary.py reads it.

The glossary check compares every catalogue with po/vontrel.pot through its own PO reader; here
that reader is held against gettext's: the template is filled with its English (msgen),
compiled by msgfmt and read back by Python's gettext, and both must see the same entries.
(That po/vontrel.pot is vontrel-pot's output of today is the test catalogues_complete.)

    VONTREL_POT=build/bin/vontrel-pot python3 -m unittest discover -s tests/i18n
"""

import gettext
import importlib.util
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SPEC = importlib.util.spec_from_file_location("check_glossary", ROOT / "scripts/check-glossary.py")
check = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(check)

POT = Path(os.environ.get("VONTREL_POT", ROOT / "build/bin/vontrel-pot"))


@unittest.skipUnless(POT.exists(), f"no {POT}: build the target vontrel-pot or set VONTREL_POT")
@unittest.skipUnless(shutil.which("msgen") and shutil.which("msgfmt"), "gettext is missing")
class Template(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        folder = Path(cls.tmp.name)
        pot = folder / "vontrel.pot"
        subprocess.run([str(POT), str(pot)], check=True)
        filled = folder / "en.po"
        subprocess.run(["msgen", "-o", str(filled), str(pot)], check=True)
        mo = folder / "en.mo"
        subprocess.run(["msgfmt", "--check", "-o", str(mo), str(filled)], check=True)
        with open(mo, "rb") as stream:
            cls.compiled = gettext.GNUTranslations(stream)._catalog
        cls.entries = [e for e in check.parse_po(pot) if e.context is not None]

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_glossary_check_reads_what_gettext_compiles(self):
        seen = {}
        for e in self.entries:
            key = f"{e.context}\x04{e.msgid}"
            if e.msgid_plural is None:
                seen[key] = e.msgid
            else:
                seen[(key, 0)] = e.msgid
                seen[(key, 1)] = e.msgid_plural
        compiled = {k: v for k, v in self.compiled.items() if k != ""}
        self.assertEqual(seen, compiled)

    def test_entries_have_the_shapes_the_catalogues_rely_on(self):
        names = [e.context for e in self.entries]
        self.assertEqual(len(names), len(set(names)), "a key appears twice")
        cards = {re.sub(r"\.(title|description)$", "", n) for n in names if n.startswith("card.")}
        self.assertTrue(cards, "no card in the template")
        plurals = [e for e in self.entries if e.msgid_plural is not None]
        self.assertTrue(plurals, "no text that counts in the template")
        cases = [
            ("every card has a title and a description",
             all(f"{c}.title" in names and f"{c}.description" in names for c in cards)),
            ("a text that counts shows {n} in both forms",
             all("{n}" in e.msgid and "{n}" in e.msgid_plural for e in plurals)),
            ("a list text is one entry of several lines",
             any("\n" in e.msgid.strip("\n") for e in self.entries)),
            ("no entry is empty", all(e.msgid for e in self.entries)),
        ]
        for what, holds in cases:
            with self.subTest(what):
                self.assertTrue(holds, what)


if __name__ == "__main__":
    unittest.main()
