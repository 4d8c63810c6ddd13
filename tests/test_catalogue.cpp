/*
 * These tests cover the game's translations, from the raw bytes of a catalogue to the text a
 * player reads. Small .mo files are built in memory and go through the parser, whole and damaged.
 * The plural rules found in their headers are checked against known counts. Further down,
 * catalogues are written to a folder and read through Lang, which falls back to English for
 * whatever is missing. The last tests cover the pseudo language and the choice of a language from
 * the system's locale names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "folder_test.h"
#include "platform/config.h"
#include "view/catalogue.h"
#include "view/i18n.h"

namespace vontrel {
namespace {

namespace fs = std::filesystem;

// The bytes of a .mo file holding `entries` (original, translation), in either byte order, as
// msgfmt lays them out: the header, the two tables of lengths and offsets, then the strings.
std::string mo_bytes(const std::vector<std::pair<std::string, std::string>>& entries,
                     bool big_endian = false) {
    std::string out;
    // Appends four bytes in the chosen order. The value 0x950412DE goes out as DE 12 04 95, or as
    // 95 04 12 DE when big_endian is set.
    auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = big_endian ? 8 * (3 - i) : 8 * i;
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    // The header is seven words, 28 bytes, and each table takes 8 bytes per entry. With four
    // entries the originals' table is at 28, the translations' at 60 and the strings begin at 92.
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t at = translations + 8 * n;
    // The format's magic number. A reader learns the byte order of the file from the order in
    // which these four bytes arrive.
    word(0x950412DE);
    word(0);
    word(n);
    word(originals);
    word(translations);
    word(0);   // no hash table
    word(at);  // where it would be
    std::string strings;
    std::vector<std::uint32_t> lengths, offsets;
    // All originals come first and then all translations, so the single loop that writes lengths
    // and offsets below yields the two tables one after the other. The entries keep the order
    // given and are not sorted, so the parser must not count on sorted originals.
    for (int side = 0; side < 2; ++side) {
        for (const auto& [original, translation] : entries) {
            const std::string& s = side == 0 ? original : translation;
            lengths.push_back(static_cast<std::uint32_t>(s.size()));
            offsets.push_back(at);
            strings += s;
            strings += '\0';
            // The stored length leaves out the closing NUL, but the next string starts after it,
            // hence the extra 1. NULs inside a plural entry are part of its length.
            at += static_cast<std::uint32_t>(s.size()) + 1;
        }
    }
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        word(lengths[i]);
        word(offsets[i]);
    }
    return out + strings;
}

constexpr const char* RU_FORMS =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
    "n%100>=20) ? 1 : 2);";

// The translation of the empty original, where gettext keeps a catalogue's own data. The parser
// takes the plural rule from its Plural-Forms line.
std::string header(const std::string& forms) {
    return "Content-Type: text/plain; charset=UTF-8\nLanguage: xx\nPlural-Forms: " + forms + "\n";
}

// A small catalogue: the header, a text, a plural text and a card.
std::vector<std::pair<std::string, std::string>> fake_entries(const std::string& forms) {
    // The character \x04 parts the context from the English text, and a NUL parts the forms of a
    // plural. The NULs are added as single characters because a string built from a literal would
    // end at the first one. A hex escape also swallows hex digits that follow it, so a text
    // starting with a letter from A to F could not stand right behind \x04.
    return {
        {"", header(forms)},
        {"play\x04Play", "Spielen"},
        {std::string("history_runs\x04{n} run in the history") + '\0' + "{n} runs in the history",
         std::string("{n} Lauf") + '\0' + "{n} Läufe" + '\0' + "{n} Läufen"},
        {"card.heart.title\x04Strong heart", "Starkes Herz"}};
}

TEST(Mo, ReadsBothByteOrders) {
    for (const bool big : {false, true}) {
        std::string problem;
        const auto c = parse_mo(mo_bytes(fake_entries(RU_FORMS), big), problem);
        ASSERT_TRUE(c) << problem;
        ASSERT_NE(c->find("play", "Play"), nullptr);
        EXPECT_EQ(*c->find("play", "Play"), "Spielen");
        EXPECT_EQ(c->find("play", "Replay"), nullptr) << "the English must match too";
        EXPECT_EQ(c->find("settings", "Play"), nullptr) << "and the context";
        EXPECT_EQ(c->plural.forms(), 3u);
        // 22 ends in 2 and is not among 12 to 14, so the rule gives form 1. An answer of 0 or 2
        // would mean that the rule was not read from the header.
        EXPECT_EQ(c->plural.form(22), 1u);
        EXPECT_TRUE(c->plural_problem.empty());
    }
}

TEST(Mo, DamagedFilesAreRefusedWithAReason) {
    const std::string good = mo_bytes(fake_entries(RU_FORMS));
    // Overwrites one little-endian word of a good file, so every such case is wrong in a single
    // place. Words 4, 8, 12 and 16 are the format's revision, the number of entries and the
    // offsets of the two tables.
    auto with_word = [&](std::size_t at, std::uint32_t v) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return bytes;
    };
    const std::uint32_t entries = 4, originals = 28, translations = originals + 8 * entries;
    // Large values test the arithmetic as well as the limits: 0xFFFFFFF0 plus 32 bytes of table
    // wraps round to 0x10 in 32 bits and would look like a place inside the file. The string with
    // the bad offset is the empty original, so an offset is checked even when the length is 0.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"cut in the header", good.substr(0, 20)},
        {"no magic", with_word(0, 0x12345678)},
        {"a newer format", with_word(4, 0x00020000)},
        {"more entries than the tables hold", with_word(8, 0x10000000)},
        {"original table past the end", with_word(12, 0xFFFFFFF0)},
        {"translation table past the end", with_word(16, static_cast<std::uint32_t>(good.size()))},
        {"a string's offset past the end", with_word(originals + 4, 0xFFFFFF00)},
        {"a string's length past the end", with_word(translations + 8, 0x7FFFFFFF)},
        {"the last string cut short", good.substr(0, good.size() - 3)},
    };
    for (const auto& [what, bytes] : cases) {
        std::string problem;
        // A refusal must come with a reason, since that is what the game can report.
        EXPECT_FALSE(parse_mo(bytes, problem)) << what;
        EXPECT_FALSE(problem.empty()) << what;
    }
}

TEST(Mo, TheBuildsRussianCatalogueHasEveryTextAndTheRussianRule) {
    std::string problem;
    const auto ru = read_mo(default_catalogue_root() + "/ru.mo", problem);
    ASSERT_TRUE(ru) << problem;
    EXPECT_TRUE(ru->plural_problem.empty()) << ru->plural_problem;
    EXPECT_EQ(ru->plural.forms(), 3u);
    // The lookup takes both the key and the present English text. Rewording a text without
    // updating the Russian catalogue therefore fails here, although the key is still there.
    for (const TextRow& row : TEXTS) EXPECT_NE(ru->find(row.key, english(row)), nullptr) << row.key;
    std::string missing;
    // A file that does not exist is reported in the same way as a damaged one: no catalogue, and a
    // reason.
    EXPECT_FALSE(read_mo(default_catalogue_root() + "/no_such.mo", missing));
    EXPECT_FALSE(missing.empty());
}

// Each language's Plural-Forms and the form it picks for n = 0, 1, 2, 5, 11, 21, 22, 111.
TEST(Plural, EveryLanguagePicksTheRightForm) {
    const std::uint64_t ns[] = {0, 1, 2, 5, 11, 21, 22, 111};
    // Polish differs from Russian at 21: only 1 itself takes the first form, so 21 takes the
    // third, where Russian returns to the first.
    const char* PL =
        "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
        "n%100>=20) ? 1 : 2);";
    const char* ENGLISH = "nplurals=2; plural=(n != 1);";
    // French counts 0 as singular, unlike English, and this is why the first column differs
    // between the two.
    const char* FRENCH = "nplurals=2; plural=(n > 1);";
    const char* CHINESE = "nplurals=1; plural=0;";
    // The eight numbers of a row follow the order of the counts in ns above.
    const struct {
        const char* language;
        const char* forms;
        std::size_t expected[8];
    } cases[] = {
        {"ru", RU_FORMS, {2, 0, 1, 2, 2, 0, 1, 2}},     {"uk", RU_FORMS, {2, 0, 1, 2, 2, 0, 1, 2}},
        {"pl", PL, {2, 0, 1, 2, 2, 2, 1, 2}},           {"en", ENGLISH, {1, 0, 1, 1, 1, 1, 1, 1}},
        {"de", ENGLISH, {1, 0, 1, 1, 1, 1, 1, 1}},      {"es", ENGLISH, {1, 0, 1, 1, 1, 1, 1, 1}},
        {"fr", FRENCH, {0, 0, 1, 1, 1, 1, 1, 1}},       {"pt_BR", FRENCH, {0, 0, 1, 1, 1, 1, 1, 1}},
        {"zh_Hans", CHINESE, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto rule = PluralRule::parse(c.forms, problem);
        ASSERT_TRUE(rule) << c.language << ": " << problem;
        for (std::size_t i = 0; i < std::size(ns); ++i)
            EXPECT_EQ(rule->form(ns[i]), c.expected[i]) << c.language << " n=" << ns[i];
    }
}

TEST(Plural, RewrittenRulesPickTheSameForms) {
    std::string problem;
    const auto reference = PluralRule::parse(RU_FORMS, problem);
    ASSERT_TRUE(reference) << problem;
    // As translators' tools and hands write the same rule: other spacing, parentheses, order.
    const char* rewritten[] = {
        "nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
        "n%100>=20) ? 1 : 2;",
        " nplurals = 3 ;plural = ( ( n % 10 == 1 ) && ( n % 100 != 11 ) ) ? 0 : ( ( ( n % 10 >= 2 "
        ") && ( n % 10 <= 4 ) && ( ( n % 100 < 10 ) || ( n % 100 >= 20 ) ) ) ? 1 : 2 ) ;",
        "plural=(n%10==1&&n%100!=11?0:n%10>=2&&n%10<=4&&(n%100<10||n%100>=20)?1:2); nplurals=3;",
        "nplurals=3; plural=(!(n%10!=1) && !(n%100==11) ? 0 : (n%10>1 && n%10<5) && !(n%100>=10 "
        "&& n%100<20) ? 1 : 2)",
    };
    // The variants cover extra and missing spaces, plural placed before nplurals, a missing last
    // semicolon, and conditions turned round with negation.
    for (const char* forms : rewritten) {
        const auto rule = PluralRule::parse(forms, problem);
        ASSERT_TRUE(rule) << forms << ": " << problem;
        EXPECT_EQ(rule->forms(), 3u);
        // The rule depends on n % 100 alone, so 300 counts go through every case three times.
        for (std::uint64_t n = 0; n < 300; ++n)
            ASSERT_EQ(rule->form(n), reference->form(n)) << forms << " n=" << n;
    }
}

TEST(Plural, UnreadableRulesAreReportedAndTakeTheFirstForm) {
    // The rows hold a missing branch, a missing colon, an open parenthesis, an unknown operator,
    // an unknown variable, a missing plural part, a count of zero, a count in words, and
    // parentheses nested 200 deep, which the parser must refuse rather than follow down.
    const std::vector<std::string> broken = {
        "nplurals=3; plural=(n==1 ? 0 : );",
        "nplurals=3; plural=(n==1 ? 0 1);",
        "nplurals=3; plural=(n==1;",
        "nplurals=3; plural=n===1;",
        "nplurals=3; plural=x>1;",
        "nplurals=3;",
        "nplurals=0; plural=0;",
        "nplurals=two; plural=(n != 1);",
        "nplurals=2; plural=" + std::string(200, '(') + "n" + std::string(200, ')') + ";",
    };
    for (const std::string& forms : broken) {
        std::string problem;
        EXPECT_FALSE(PluralRule::parse(forms, problem)) << forms;
        EXPECT_FALSE(problem.empty()) << forms;
        // A catalogue with the rule reads, says why and falls back to the first form.
        const auto c = parse_mo(mo_bytes(fake_entries(forms)), problem);
        // A bad rule does not cost the player the translations: the catalogue still loads and the
        // reason is kept in plural_problem, apart from the errors that refuse a file.
        ASSERT_TRUE(c) << forms;
        EXPECT_FALSE(c->plural_problem.empty()) << forms;
        for (const std::uint64_t n : {1, 2, 5}) EXPECT_EQ(c->plural.form(n), 0u) << forms;
    }
}

// Lang over a folder of catalogues made by the test.
class Catalogues : public FolderTest {
  protected:
    // The catalogue root is shared by the whole process. Left as it was, it would make later tests
    // read this test's folder.
    void TearDown() override {
        i18n::set_catalogue_root(default_catalogue_root());
        FolderTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps line ends as they are. If the \n in the header grew to two bytes,
        // every offset behind it would be wrong. The stream is a temporary, so the file is closed
        // by the end of the statement and can be read at once.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

TEST_F(Catalogues, ALanguageReadsItsCatalogueAndItsPlurals) {
    write("de.mo", mo_bytes(fake_entries("nplurals=2; plural=(n != 1);")));
    // The root is changed before any Lang is made, so that the language finds the file just
    // written.
    i18n::set_catalogue_root(dir.string());
    const Lang de("de");
    EXPECT_EQ(de("play"), "Spielen");
    EXPECT_EQ(de.upgrade(UpgradeId::heart).first, "Starkes Herz");
    // What the catalogue lacks stays English.
    EXPECT_EQ(de.upgrade(UpgradeId::heart).second, "+1 heart and heal");
    // The small catalogue has no entry for this text, so the English one is used, and its
    // placeholders are filled all the same.
    EXPECT_EQ(de("wave", {{"n", 3}, {"total", 10}}), "Wave 3/10");
    EXPECT_EQ(de.plural("history_runs", 1), "1 Lauf");
    // With two forms, 21 is simply not 1 and takes the second. The entry's third form stays unused
    // under this rule.
    EXPECT_EQ(de.plural("history_runs", 21), "21 Läufe");
    // A language without a catalogue counts in English.
    EXPECT_EQ(Lang("fr").plural("history_runs", 1), "1 run in the history");
    EXPECT_EQ(Lang("fr").plural("history_runs", 0), "0 runs in the history");
    EXPECT_EQ(Lang("fr")("play"), "Play");
}

TEST_F(Catalogues, AMissingOrDamagedCatalogueShowsEnglishAndIsToldOnce) {
    std::string damaged = mo_bytes(fake_entries(RU_FORMS));
    // The tables still point at strings that are no longer there, so the parser has to refuse the
    // file.
    damaged.resize(damaged.size() / 2);
    write("pl.mo", damaged);
    i18n::set_catalogue_root(dir.string());
    // The list of problems may already hold entries from earlier tests, so the new ones are
    // counted from here.
    const std::size_t before = i18n::problems().size();
    // Each round makes new Lang objects for the same two languages. The failure has to be
    // remembered outside them, or the list would grow with every round.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Lang("pl")("play"), "Play");
        EXPECT_EQ(Lang("pl")("best", {{"score", 5}}), "Best: 5");
        EXPECT_EQ(Lang("uk")("play"), "Play");
        EXPECT_EQ(Lang("uk").lines("controls_tips"), Lang("en").lines("controls_tips"));
    }
    const std::vector<std::string> told = i18n::problems();
    ASSERT_EQ(told.size(), before + 2) << "once for each language";
    EXPECT_NE(told[before].find("pl.mo"), std::string::npos) << told[before];
    EXPECT_NE(told[before + 1].find("uk.mo"), std::string::npos) << told[before + 1];
}

TEST_F(Catalogues, RussianFormsFollowTheCount) {
    // No folder is set up here, so this reads the game's own Russian catalogue, and the expected
    // texts are the real ones.
    const Lang ru("ru");
    const std::pair<int, const char*> cases[] = {
        {0, "0 забегов в истории"},  {1, "1 забег в истории"},       {2, "2 забега в истории"},
        {5, "5 забегов в истории"},  {11, "11 забегов в истории"},   {21, "21 забег в истории"},
        {22, "22 забега в истории"}, {111, "111 забегов в истории"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(ru.plural("history_runs", n), text) << n;
    EXPECT_EQ(Lang("en").plural("records_victories", 1), "1 victory so far");
    EXPECT_EQ(Lang("en").plural("records_victories", 3), "3 victories so far");
}

TEST(Pseudo, LengthensBracketsAndKeepsPlaceholders) {
    const Lang qps(PSEUDO_LANGUAGE);
    EXPECT_EQ(qps.code, PSEUDO_LANGUAGE);
    const std::string wave = qps("wave");
    EXPECT_EQ(wave.front(), '[');
    EXPECT_EQ(wave.back(), ']');
    EXPECT_NE(wave.find("{n}/{total}"), std::string::npos) << wave;
    // Once the values are filled in no brace is left, which shows that the placeholders kept their
    // exact names.
    EXPECT_EQ(qps("wave", {{"n", 3}, {"total", 10}}).find("{"), std::string::npos);
    // Counts characters rather than bytes by skipping UTF-8 continuation bytes, which have the
    // form 10xxxxxx. "Läufe" is 6 bytes but 5 characters. Counting bytes would let accented
    // letters pass for added length.
    auto characters = [](const std::string& s) {
        std::size_t n = 0;
        for (const unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
        return n;
    };
    for (const TextRow& row : TEXTS) {
        for (const std::string& line : Lang("en").lines(row.key)) {
            const std::string p = pseudo(line);
            // At least 1.4 times as long, in whole numbers: a line of 10 characters must grow to
            // 14 or more.
            EXPECT_GE(characters(p) * 10, characters(line) * 14) << line << " -> " << p;
            // No plain vowel is left outside a placeholder.
            std::string outside;
            for (std::size_t i = 0; i < p.size(); ++i) {
                // Jumps to the closing brace, and the loop's own step then moves past it. A brace
                // that is never closed counts as ordinary text.
                if (p[i] == '{' && p.find('}', i) != std::string::npos)
                    i = p.find('}', i);
                else
                    outside += p[i];
            }
            // The search looks for plain ASCII letters. An accented vowel takes several bytes,
            // none of them ASCII, so it does not match.
            EXPECT_EQ(outside.find_first_of("aeiouyAEIOUY"), std::string::npos) << p;
        }
    }
    // A list keeps its lines, each one marked.
    ASSERT_EQ(qps.lines("controls_tips").size(), 3u);
    for (const std::string& line : qps.lines("controls_tips")) EXPECT_EQ(line.front(), '[');
    // Position 1 is right behind the opening bracket, so the count was filled in and comes first
    // in the text.
    EXPECT_EQ(qps.plural("history_runs", 4).find("4 "), 1u) << qps.plural("history_runs", 4);
    // Never one of the languages the settings offer.
    Lang lang("ru");
    // Twice the number of languages, so that the toggling goes past the end of the list and round
    // again.
    for (std::size_t i = 0; i < LANGUAGES.size() * 2; ++i) {
        lang.toggle();
        EXPECT_NE(lang.code, PSEUDO_LANGUAGE);
    }
    EXPECT_EQ(std::find(LANGUAGES.begin(), LANGUAGES.end(), PSEUDO_LANGUAGE), LANGUAGES.end());
}

TEST(Locale, NamesMapToTheGamesLanguages) {
    // The encoding after the dot and the modifier after @ are ignored, and both _ and - part the
    // names. Two languages depend on more than their first part: Portuguese is accepted for Brazil
    // alone, and Chinese for CN, SG or Hans, since the game has the simplified script. A nullptr
    // means that no language fits.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"},
        {"de_AT", "de"},
        {"fr_CA.UTF-8@euro", "fr"},
        {"pt_BR", "pt_BR"},
        {"pt_BR.UTF-8", "pt_BR"},
        {"pt_PT.UTF-8", nullptr},
        {"pt", nullptr},
        {"zh_CN.UTF-8", "zh_Hans"},
        {"zh_SG", "zh_Hans"},
        {"zh_Hans", "zh_Hans"},
        {"zh-Hans-CN", "zh_Hans"},
        {"zh_TW.UTF-8", nullptr},
        {"zh-HK", nullptr},
        {"uk_UA.UTF-8", "uk"},
        {"ru_RU.KOI8-R", "ru"},
        {"en_US.UTF-8", "en"},
        {"en-GB", "en"},
        {"es", "es"},
        {"pl_PL", "pl"},
        {"C", nullptr},
        {"POSIX", nullptr},
        {"C.UTF-8", nullptr},
        {"", nullptr},
        {"it_IT.UTF-8", nullptr},
    };
    for (const auto& [locale, expected] : cases) {
        const auto got = language_of_locale(locale);
        if (expected)
            EXPECT_EQ(got.value_or("(none)"), expected) << locale;
        else
            EXPECT_FALSE(got) << locale << " -> " << *got;
    }
    // The first the game speaks wins; none gives Russian.
    const std::vector<std::string> browser = {"it-IT", "pt-PT", "pl-PL", "de-DE"};
    // Italian is not offered and European Portuguese is refused, so the third name decides, and
    // German behind it is not reached.
    EXPECT_EQ(first_language(browser), "pl");
    const std::vector<std::string> none = {"it", "C"};
    EXPECT_EQ(first_language(none), "ru");
    EXPECT_EQ(first_language({}), "ru");
}

}  // namespace
}  // namespace vontrel
