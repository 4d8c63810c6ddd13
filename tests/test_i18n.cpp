#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "view/i18n.h"

namespace vontrel {
namespace {

TEST(Lang, UnknownCodesSpeakRussianAndToggleGoesRound) {
    for (const char* code : {"ru", "", "xx", "EN", "english", "de_DE", "pt", "zh"})
        EXPECT_EQ(Lang(code).code, "ru") << code;
    for (const std::string_view code : LANGUAGES) EXPECT_EQ(Lang(code).code, code);
    EXPECT_EQ(Lang("en").code, "en");
    EXPECT_EQ(Lang("en")("play"), "Play");
    EXPECT_EQ(Lang()("play"), "Играть");
    // Forward through every language in order and back to the first; backward the other way.
    Lang lang("ru");
    for (std::size_t i = 1; i <= LANGUAGES.size(); ++i) {
        lang.toggle();
        EXPECT_EQ(lang.code, LANGUAGES[i % LANGUAGES.size()]) << i;
    }
    lang.toggle(-1);
    EXPECT_EQ(lang.code, "zh_Hans");
    lang.toggle(-1);
    EXPECT_EQ(lang.code, "uk");
    // A code that slipped in some other way toggles back to Russian.
    lang.code = "xx";
    lang.toggle();
    EXPECT_EQ(lang.code, "ru");
}

TEST(Lang, TheSettingsRowNamesEachLanguageInItsOwnWords) {
    EXPECT_EQ(Lang("ru").language_row(), "Язык: русский");
    EXPECT_EQ(Lang("en").language_row(), "Language: English");
    // Each language's own name shows, in the catalogue's words or in English ones.
    for (std::size_t i = 2; i < LANGUAGES.size(); ++i)
        EXPECT_NE(Lang(LANGUAGES[i]).language_row().find(LANGUAGE_NAMES[i]), std::string::npos)
            << LANGUAGES[i];
}

TEST(Lang, LookupFillsNamedPlaceholders) {
    const Lang ru("ru"), en("en");
    EXPECT_EQ(ru("best"), "Рекорд: {score}");
    EXPECT_EQ(ru("best", {{"score", 1500}}), "Рекорд: 1500");
    EXPECT_EQ(ru("music", {{"value", 50}}), "Музыка: 50%");
    EXPECT_EQ(en("wave", {{"n", 3}, {"total", 10}}), "Wave 3/10");
    EXPECT_EQ(ru("fullscreen", {{"value", ru("on")}}), "Полный экран: вкл");
    // Values the text does not name are ignored; a value holding braces is not filled again.
    EXPECT_EQ(en("level", {{"n", "{n}"}, {"other", 1}}), "Lv {n}");
    EXPECT_EQ(ru("no_such_key"), "no_such_key");
    EXPECT_EQ(ru("no_such_key", {{"n", 1}}), "no_such_key");
}

TEST(Lang, ListTextsComeBackAsLinesOrWhole) {
    for (const char* code : {"ru", "en"}) ASSERT_EQ(Lang(code).lines("controls_tips").size(), 3u);
    EXPECT_EQ(Lang("ru").lines("controls_tips")[0], "Сердечки из врагов и камней лечат.");
    EXPECT_EQ(Lang("en").lines("controls_tips")[2], "and you pick an upgrade between waves.");
    // Asked for as one text, with values or without, the lines come back whole.
    EXPECT_EQ(Lang("en")("controls_tips", {{"n", 1}})
                  .rfind("Hearts from enemies and rocks heal.\nEnemies", 0),
              0u);
    EXPECT_EQ(Lang("en")("play", {}), "Play");
    EXPECT_EQ(Lang("en").lines("play"), std::vector<std::string>{"Play"});
    EXPECT_TRUE(Lang("en").has("key_Space"));
    EXPECT_FALSE(Lang("en").has("key_W"));
}

TEST(Lang, TablesAreCompleteInBothLanguages) {
    const Lang ru("ru"), en("en");
    for (const TextRow& row : TEXTS) {
        EXPECT_TRUE(row.en.empty() != row.en_lines.empty()) << row.key;
        EXPECT_TRUE(ru.translated(row.key)) << row.key;
        EXPECT_FALSE(ru(row.key).empty()) << row.key;
        EXPECT_EQ(ru.lines(row.key).size(), en.lines(row.key).size()) << row.key;
    }
    for (const UpgradeRow& row : UPGRADES) {
        EXPECT_FALSE(row.en_title.empty()) << row.key;
        EXPECT_FALSE(row.en_description.empty()) << row.key;
    }
    EXPECT_EQ(ru.upgrade(UpgradeId::vampire),
              std::make_pair(std::string("Жажда боя"), std::string("шанс вылечиться за победу")));
    EXPECT_EQ(en.upgrade(UpgradeId::multishot),
              std::make_pair(std::string("Triple shot"), std::string("staff fires a fan")));
    EXPECT_EQ(ru.upgrade(UpgradeId::speed).first, "Лёгкие ноги");
    // The Russian catalogue reads cleanly.
    for (const std::string& problem : i18n::problems())
        EXPECT_EQ(problem.find("/ru.mo"), std::string::npos) << problem;
}

TEST(Lang, RussianTextsSpeakToThePlayerAsTheFirstOnesDo) {
    // The first texts say "выживи", "выбери": one player, addressed as "ты". A plural or polite
    // command ("поверните", "нажмите", "выберите") breaks that voice.
    const Lang ru("ru");
    std::vector<std::string> texts;
    for (const TextRow& row : TEXTS) {
        for (const std::string& line : ru.lines(row.key)) texts.push_back(line);
        for (const int n : {1, 2, 5})
            if (!row.en_plural.empty()) texts.push_back(ru.plural(row.key, n));
    }
    for (const Upgrade& card : POOL) {
        const auto [title, description] = ru.upgrade(card.id);
        texts.push_back(title);
        texts.push_back(description);
    }
    const std::string_view endings[] = {"ите", "йте", "ьте"};
    for (const std::string_view text : texts) {
        // Each word, cut at anything that is not a Cyrillic letter (two bytes in UTF-8).
        std::string word;
        auto check = [&] {
            for (const std::string_view ending : endings)
                EXPECT_FALSE(word.size() > ending.size() && word.ends_with(ending))
                    << "\"" << word << "\" in \"" << text << "\"";
            word.clear();
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            if ((b == 0xD0 || b == 0xD1) && i + 1 < text.size()) {
                word += text.substr(i, 2);
                ++i;
            } else {
                check();
            }
        }
        check();
    }
}

}  // namespace
}  // namespace vontrel
