"""The template po/vontrel.pot against the text tables it is written from.

    python3 -m unittest discover -s tests/i18n
"""

import importlib.util
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SPEC = importlib.util.spec_from_file_location("table_to_po", ROOT / "tools/i18n/table_to_po.py")
table_to_po = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(table_to_po)

# A table in the shape of src/view/i18n.cpp's, with what could trip a reader: a comment with
# braces, a row over two lines, adjacent literals, escapes, a list text.
SOURCE = r'''
constexpr std::string_view TIPS_RU[] = {"Раз.", "Два."};
constexpr std::string_view TIPS_EN[] = {
    "One, {n}.",
    "Two \"quoted\".",
};
const std::array<TextRow, 3> TEXTS = {{
    // key | ru | en   {"not", "a", "row"}
    {"play", "Играть", "Play"},
    {"hint", "1, 2 и {enter}",
     "1, 2 and " "{enter}"},
    {"tips", "", "", TIPS_RU, TIPS_EN},
}};
const std::array<UpgradeRow, 1> UPGRADES = {{
    {"heart", "Сердце", "+1", "Strong heart", "+1 heart and heal"},
}};
'''


class Template(unittest.TestCase):
    def test_rows_become_entries_keyed_by_their_context(self):
        self.assertEqual(
            table_to_po.entries(SOURCE),
            [
                ("play", "Play"),
                ("hint", "1, 2 and {enter}"),
                ("tips", 'One, {n}.\nTwo "quoted".'),
                ("card.heart.title", "Strong heart"),
                ("card.heart.description", "+1 heart and heal"),
            ],
        )

    def test_a_list_text_is_one_entry_split_after_each_newline(self):
        pot = table_to_po.template(SOURCE)
        self.assertIn('msgctxt "tips"\nmsgid ""\n"One, {n}.\\n"\n"Two \\"quoted\\"."\nmsgstr ""', pot)

    def test_the_committed_template_is_the_tables_of_today(self):
        source = (ROOT / "src/view/i18n.cpp").read_text(encoding="utf-8")
        committed = (ROOT / "po/vontrel.pot").read_text(encoding="utf-8")
        self.assertEqual(
            table_to_po.template(source),
            committed,
            "po/vontrel.pot is behind src/view/i18n.cpp: run python3 tools/i18n/table_to_po.py",
        )


if __name__ == "__main__":
    unittest.main()
