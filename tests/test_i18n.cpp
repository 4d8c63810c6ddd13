#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "view/i18n.h"

namespace vontrel {
namespace {

TEST(Lang, UnknownCodesSpeakRussianAndToggleReturns) {
    for (const char* code : {"ru", "", "de", "EN", "english"})
        EXPECT_EQ(Lang(code).code, "ru") << code;
    EXPECT_EQ(Lang("en").code, "en");
    EXPECT_EQ(Lang("en")("play"), "Play");
    EXPECT_EQ(Lang()("play"), "Играть");
    Lang lang("ru");
    lang.toggle();
    EXPECT_EQ(lang.code, "en");
    lang.toggle();
    EXPECT_EQ(lang.code, "ru");
    // A code that slipped in some other way also toggles back to Russian.
    lang.code = "xx";
    lang.toggle();
    EXPECT_EQ(lang.code, "ru");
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
    for (const TextRow& row : TEXTS) {
        const bool list = !row.ru_lines.empty();
        EXPECT_EQ(list, !row.en_lines.empty()) << row.key;
        if (!list) {
            EXPECT_FALSE(row.ru.empty()) << row.key;
            EXPECT_FALSE(row.en.empty()) << row.key;
        }
    }
    const Lang ru("ru"), en("en");
    EXPECT_EQ(ru.upgrade(UpgradeId::vampire),
              std::make_pair(std::string("Жажда боя"), std::string("шанс вылечиться за победу")));
    EXPECT_EQ(en.upgrade(UpgradeId::multishot),
              std::make_pair(std::string("Triple shot"), std::string("staff fires a fan")));
    EXPECT_EQ(ru.upgrade(UpgradeId::speed).first, "Лёгкие ноги");
}

TEST(Lang, RussianTextsSpeakToThePlayerAsTheFirstOnesDo) {
    // The first texts say "выживи", "выбери": one player, addressed as "ты". A plural or polite
    // command ("поверните", "нажмите", "выберите") breaks that voice.
    std::vector<std::string_view> texts;
    for (const TextRow& row : TEXTS) {
        texts.push_back(row.ru);
        for (const std::string_view line : row.ru_lines) texts.push_back(line);
    }
    for (const UpgradeRow& row : UPGRADES) {
        texts.push_back(row.ru_title);
        texts.push_back(row.ru_description);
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
