// Writes the catalogues' template, po/vontrel.pot, from the text table of src/view/i18n.cpp: one
// entry a text with its key as msgctxt and its English as msgid, the cards as
// card.<name>.title and card.<name>.description. scripts/update-catalogues.sh runs it and merges
// the result into every po/<code>.po.
//
//   vontrel-pot [FILE]      (standard output without FILE)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "view/i18n.h"

namespace {

// A C string of the .po syntax; a text of several lines is cut after each "\n".
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    out += '"';
    if (text.find('\n') == std::string_view::npos) return out;
    // msgid ""  then one line each, as gettext's own tools write them.
    std::string lines = "\"\"\n\"";
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
        lines += out[i];
        if (out[i] == 'n' && out[i - 1] == '\\' && i + 2 < out.size()) lines += "\"\n\"";
    }
    return lines + "\"";
}

std::string entry(std::string_view context, std::string_view english, std::string_view plural) {
    std::string out = "msgctxt " + quoted(context) + "\nmsgid " + quoted(english) + "\n";
    if (plural.empty()) return out + "msgstr \"\"\n\n";
    return out + "msgid_plural " + quoted(plural) + "\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vontrel;
    std::string pot =
        "# The texts of Vontrel. Written by vontrel-pot from src/view/i18n.cpp\n"
        "# (scripts/update-catalogues.sh): change the texts there, never here.\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Project-Id-Version: vontrel\\n\"\n"
        "\"Language: \\n\"\n"
        "\"MIME-Version: 1.0\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Content-Transfer-Encoding: 8bit\\n\"\n"
        "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";
    for (const TextRow& row : TEXTS) pot += entry(row.key, english(row), row.en_plural);
    for (const UpgradeRow& row : UPGRADES) {
        const std::string card = "card." + std::string(row.key);
        pot += entry(card + ".title", row.en_title, {});
        pot += entry(card + ".description", row.en_description, {});
    }
    pot.pop_back();  // one newline at the end
    if (argc < 2) {
        std::fputs(pot.c_str(), stdout);
        return 0;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << pot;
    if (!out.flush()) {
        std::cerr << "vontrel-pot: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
