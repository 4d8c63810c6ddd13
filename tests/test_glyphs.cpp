#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "headless.h"
#include "view/assets.h"
#include "view/i18n.h"
#include "view/ui.h"
#include "view/utf8.h"

namespace vontrel {
namespace {

namespace fs = std::filesystem;

// One translated text of a catalogue: its language, key and text.
struct Entry {
    std::string lang, key, text;
};

// The text of a PO string literal: "a \"b\"\n" -> a "b" and a line break.
std::string unquote(const std::string& line) {
    const std::size_t open = line.find('"'), close = line.rfind('"');
    std::string out;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] == '\\' && i + 1 < close) {
            const char c = line[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += line[i];
        }
    }
    return out;
}

// The translations of a PO file with their keys (msgctxt, or the msgid without one); the
// language is the file's name, as in po/.
std::vector<Entry> read_catalogue(const fs::path& path) {
    std::vector<Entry> entries;
    const std::string lang = path.stem().string();
    std::ifstream in(path);
    std::string line, context, id, *open = nullptr;
    std::string* text = nullptr;
    std::vector<std::string> texts;
    const auto finish = [&] {
        // The header (an empty msgid without a key) tells about the file: it is no text.
        if (context.empty() && id.empty()) texts.clear();
        for (const std::string& t : texts)
            if (!t.empty()) entries.push_back({lang, context.empty() ? id : context, t});
        texts.clear();
        context.clear();
        id.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgctxt", 0) == 0) {
            finish();
            context = unquote(line);
            open = &context;
        } else if (line.rfind("msgid_plural", 0) == 0) {
            open = nullptr;
        } else if (line.rfind("msgid", 0) == 0) {
            if (!texts.empty()) finish();
            id = unquote(line);
            open = &id;
        } else if (line.rfind("msgstr", 0) == 0) {
            texts.push_back(unquote(line));
            text = &texts.back();
            open = text;
        } else if (line.rfind("\"", 0) == 0 && open) {
            *open += unquote(line);
        } else if (line.empty() || line[0] == '#') {
            open = nullptr;
        }
    }
    finish();
    return entries;
}

// Every text the game has in its own tables: the English, and the pseudo-language made from it.
std::vector<Entry> builtin_texts() {
    std::vector<Entry> out;
    const auto add = [&](const std::string& key, std::string_view en) {
        out.push_back({"en", key, std::string(en)});
        out.push_back({std::string(PSEUDO_LANGUAGE), key, pseudo(en)});
    };
    for (const TextRow& row : TEXTS) {
        add(std::string(row.key), english(row));
        if (!row.en_plural.empty()) add(std::string(row.key), row.en_plural);
    }
    for (const UpgradeRow& row : UPGRADES) {
        const std::string card = "card." + std::string(row.key);
        add(card + ".title", row.en_title);
        add(card + ".description", row.en_description);
    }
    return out;
}

std::vector<Entry> catalogues_in(const fs::path& folder) {
    std::vector<Entry> out;
    if (!fs::is_directory(folder)) return out;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".po") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::vector<Entry> entries = read_catalogue(file);
        out.insert(out.end(), entries.begin(), entries.end());
    }
    return out;
}

// One line per character that no face of the text font's chain draws at a text size, naming
// the character, its code point, the language and the key.
std::vector<std::string> missing_glyphs(const std::vector<Entry>& entries) {
    std::vector<std::string> missing;
    std::set<std::pair<char32_t, int>> drawn;
    for (const Entry& e : entries) {
        std::set<char32_t> reported;
        for (std::size_t i = 0; i < e.text.size();) {
            const auto [c, next] = next_char(e.text, i);
            const std::string ch = e.text.substr(i, next - i);
            i = next;
            if (c < 0x20 || reported.count(c)) continue;  // line breaks and tabs are no glyphs
            for (int size : TEXT_SIZES) {
                if (drawn.count({c, size})) continue;
                if (assets::font(size).face_for(c) >= 0) {
                    drawn.insert({c, size});
                    continue;
                }
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                missing.push_back("'" + ch + "' " + code + " (" + e.lang + ", " + e.key +
                                  ") at size " + std::to_string(size));
                reported.insert(c);
                break;
            }
        }
    }
    return missing;
}

class GlyphTest : public HeadlessTest {};

TEST_F(GlyphTest, EveryCharacterOfEveryCatalogueHasAGlyph) {
    std::vector<Entry> all = builtin_texts();
    const fs::path source(VONTREL_SOURCE_DIR);
    for (const fs::path& folder : {source / "po", source / "tests" / "glyphs"}) {
        const std::vector<Entry> more = catalogues_in(folder);
        all.insert(all.end(), more.begin(), more.end());
    }
    // po/ holds every language the game speaks; the samples of tests/glyphs add letters and
    // marks a translation may come to use (ẞ, quotes, the rest of Latin Extended-A).
    std::set<std::string> langs;
    for (const Entry& e : all) langs.insert(e.lang);
    for (std::string_view lang : LANGUAGES)
        EXPECT_TRUE(langs.count(std::string(lang))) << "no texts in " << lang;
    EXPECT_TRUE(langs.count(std::string(PSEUDO_LANGUAGE)));
    for (const std::string& line : missing_glyphs(all)) ADD_FAILURE() << "no glyph for " << line;
}

TEST_F(GlyphTest, AMissingGlyphIsNamedWithItsCodePointLanguageAndKey) {
    // 한 is Korean and 龘 a Chinese character no catalogue uses, so the cut face lacks it; the
    // others are drawn by the text face (é) or the Chinese one (开).
    const std::vector<Entry> sample = {
        {"zh_Hans", "play", "开始"},
        {"fr", "game_over", "été 한"},
        {"zh_Hans", "card.heart.title", "龘开龘"},
    };
    const std::vector<std::string> expected = {
        "'한' U+D55C (fr, game_over) at size 16",
        "'龘' U+9F98 (zh_Hans, card.heart.title) at size 16",
    };
    EXPECT_EQ(missing_glyphs(sample), expected);
}

TEST_F(GlyphTest, CataloguesAreReadWithKeysPluralsAndJoinedLines) {
    const std::vector<Entry> pl =
        read_catalogue(fs::path(VONTREL_SOURCE_DIR) / "tests" / "glyphs" / "pl.po");
    std::map<std::string, std::vector<std::string>> by_key;
    for (const Entry& e : pl) {
        EXPECT_EQ(e.lang, "pl");
        by_key[e.key].push_back(e.text);
    }
    EXPECT_EQ(by_key["play"], std::vector<std::string>{"Graj"});
    EXPECT_EQ(by_key["enemies_left"].size(), 3u);
    EXPECT_EQ(by_key["enemies_left"][0], "{n} wróg „w pobliżu”");
    EXPECT_EQ(by_key.count(""), 0u) << "the header is no text";
    const std::vector<Entry> fr =
        read_catalogue(fs::path(VONTREL_SOURCE_DIR) / "tests" / "glyphs" / "fr.po");
    const auto tips =
        std::find_if(fr.begin(), fr.end(), [](const Entry& e) { return e.key == "controls_tips"; });
    ASSERT_NE(tips, fr.end());
    EXPECT_EQ(std::count(tips->text.begin(), tips->text.end(), '\n'), 2);
}

// The bounding box of the opaque pixels of `s`, as a picture of '#' and '.' rows.
std::vector<std::string> ink(const Surface& s) {
    int left = s.get_width(), right = -1, top = s.get_height(), bottom = -1;
    for (int y = 0; y < s.get_height(); ++y)
        for (int x = 0; x < s.get_width(); ++x)
            if (s.get_at(x, y).a) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    std::vector<std::string> rows;
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x) row += s.get_at(x, y).a ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(GlyphTest, ChineseDotsAreWholePixelsAtEveryTextSize) {
    // At 16 and 20 points the Chinese face draws its 12-dot characters a pixel to the dot; at
    // 40 and 60 each dot is a 2 or 3 pixel square of the same picture.
    const std::vector<std::string> base = ink(assets::font(SMALL).render("开始", WHITE));
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(base.size(), 11u) << "the characters stand 11 dots high";
    EXPECT_EQ(ink(assets::font(TINY).render("开始", WHITE)), base);
    for (const auto& [size, k] : {std::pair{LARGE, 2}, std::pair{HUGE_SIZE, 3}}) {
        std::vector<std::string> scaled;
        for (const std::string& row : base) {
            std::string wide;
            for (char c : row) wide += std::string(static_cast<std::size_t>(k), c);
            for (int j = 0; j < k; ++j) scaled.push_back(wide);
        }
        EXPECT_EQ(ink(assets::font(size).render("开始", WHITE)), scaled) << size;
    }
}

TEST_F(GlyphTest, MixedTextKeepsTheLineAndTheTextFacesOwnPixels) {
    for (int size : TEXT_SIZES) {
        const Font& font = assets::font(size);
        const Surface latin = font.render("Wave 3 ", WHITE);
        const Surface mixed = font.render("Wave 3 开始", WHITE);
        // One line as high as the text face's, its Latin part the text face's own pixels.
        EXPECT_EQ(mixed.get_height(), font.height()) << size;
        EXPECT_EQ(mixed.get_height(), latin.get_height()) << size;
        // Measured as drawn, also when the fallback draws it all.
        for (const char* value : {"Wave 3 开始", "开始", "Wave"})
            EXPECT_EQ(font.size(value), font.render(value, WHITE).get_size()) << value << size;
        ASSERT_GT(mixed.get_width(), latin.get_width()) << size;
        int differing = 0;
        for (int y = 0; y < latin.get_height(); ++y)
            for (int x = 0; x < latin.get_width(); ++x)
                differing += mixed.get_at(x, y).a != latin.get_at(x, y).a;
        EXPECT_EQ(differing, 0) << size;
        // The Chinese characters stand on the text face's baseline: the lowest row of 开 and 始
        // is one dot below it, where "Wave 3" has its lowest pixels just above it.
        const auto lowest = [](const Surface& s, int from, int to) {
            int row = -1;
            for (int y = 0; y < s.get_height(); ++y)
                for (int x = from; x < to; ++x)
                    if (s.get_at(x, y).a) row = y;
            return row;
        };
        const FallbackFace& chinese = assets::FALLBACKS.at("text").front();
        const int dot = fallback_size(chinese, size) / chinese.em_pixels;
        EXPECT_EQ(lowest(mixed, latin.get_width(), mixed.get_width()),
                  lowest(latin, 0, latin.get_width()) + dot)
            << size;
    }
}

TEST_F(GlyphTest, AFallbackFaceThatArrivesLateDrawsWhatWasMissing) {
    // As in the page, where the Chinese face comes after the first menu: until it is there its
    // characters are the text face's empty boxes, and once it is, they are drawn by it.
    std::string name = (fs::temp_directory_path() / "vontrel-glyphs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    const fs::path dir = name, fonts = fs::path(default_asset_root()) / "fonts";
    fs::create_directories(dir / "fonts");
    fs::copy_file(fonts / assets::FONTS.at("text"), dir / "fonts" / assets::FONTS.at("text"));
    assets::set_root(dir.string());
    const Surface boxed = outlined("开始", SMALL, WHITE).copy();
    EXPECT_EQ(assets::font(SMALL).face_for(U'开'), -1);

    const std::string chinese = assets::FALLBACKS.at("text").front().file;
    fs::copy_file(fonts / chinese, dir / "fonts" / chinese);
    EXPECT_EQ(assets::font(SMALL).face_for(U'开'), -1) << "looked for again only when told";
    assets::fonts_arrived();
    EXPECT_EQ(assets::font(SMALL).face_for(U'开'), 1);
    const Surface drawn = outlined("开始", SMALL, WHITE);
    EXPECT_NE(ink(drawn), ink(boxed)) << "the cached boxes must give way";
    assets::set_root(default_asset_root());
    fs::remove_all(dir);
    EXPECT_EQ(ink(outlined("开始", SMALL, WHITE)), ink(drawn));
}

}  // namespace
}  // namespace vontrel
