// Every word the interface shows: the keys and English texts here, the other languages in the
// gettext catalogues of po/, compiled at build time and read by the game itself.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/upgrades.h"

namespace vontrel {

// The languages the settings cycle through, in that order.
inline constexpr std::array<std::string_view, 9> LANGUAGES = {"ru",    "en", "de", "fr",     "es",
                                                              "pt_BR", "pl", "uk", "zh_Hans"};
// Each language by its own name, in LANGUAGES order.
inline constexpr std::array<std::string_view, 9> LANGUAGE_NAMES = {
    "Русский", "English",    "Deutsch", "Français", "Español", "Português (Brasil)",
    "Polski",  "Українська", "简体中文"};
// The language of the first start when the system's is not one of LANGUAGES.
inline constexpr std::string_view FIRST_LANGUAGE = "ru";
// A language for tests alone, never cycled to: every English text lengthened by 40 % with
// accented letters and bracketed, placeholders kept.
inline constexpr std::string_view PSEUDO_LANGUAGE = "qps";

// One interface text: its key (the catalogues' msgctxt) and its English text (their msgid).
// The controls screen's text is a list of lines, one entry joined by "\n" in the catalogues; a
// text that counts has its English plural too, the count as {n}.
struct TextRow {
    std::string_view key;
    std::string_view en;
    std::span<const std::string_view> en_lines = {};
    std::string_view en_plural = {};
};

// An upgrade card: key "card.<name>.title" and "card.<name>.description" in the catalogues.
struct UpgradeRow {
    std::string_view key;
    std::string_view en_title, en_description;
};

extern const std::span<const TextRow> TEXTS;
extern const std::array<UpgradeRow, 11> UPGRADES;

// The English of a row, lines joined by "\n".
std::string english(const TextRow& row);
// The pseudo-language's text for `english`.
std::string pseudo(std::string_view english);
// The language of a locale name such as "de_DE.UTF-8", "pt_BR" or "zh_CN" when the game speaks
// it; nothing for "C", "POSIX", "pt_PT" and the like.
std::optional<std::string> language_of_locale(std::string_view locale);

// The first of `wanted` (locale names, most wanted first) that the game speaks, else
// FIRST_LANGUAGE.
std::string first_language(std::span<const std::string> wanted);

namespace i18n {
// Where the compiled catalogues (<code>.mo) are read from: beside the assets unless a test
// points elsewhere. Catalogues already read are forgotten.
void set_catalogue_root(const std::string& root);
const std::string& catalogue_root();
// Every catalogue problem met so far, one line each, as they were told on standard error.
std::vector<std::string> problems();
}  // namespace i18n

struct Catalogue;

// A named value for a placeholder such as {score}.
struct TextValue {
    TextValue(std::string_view name, std::int64_t n) : name(name), value(std::to_string(n)) {}
    TextValue(std::string_view name, int n) : name(name), value(std::to_string(n)) {}
    TextValue(std::string_view name, std::string text) : name(name), value(std::move(text)) {}
    TextValue(std::string_view name, const char* text) : name(name), value(text) {}
    std::string_view name;
    std::string value;
};

class Lang {
  public:
    // Any code but a known language (or the pseudo-language) speaks Russian. A language whose
    // catalogue is missing or damaged shows English, told once on standard error.
    explicit Lang(std::string_view code = FIRST_LANGUAGE);

    // The next language of LANGUAGES (`step` -1: the one before), round from the last to the
    // first; anything else becomes Russian.
    void toggle(int step = 1);
    // The settings row naming this language in its own words; a language whose catalogue lacks
    // it is named in English words with its own name ("Language: Deutsch").
    std::string language_row() const;

    // The text of `key` with its placeholders filled from `values`; a key the table lacks comes
    // back as itself. Without values the placeholders stay as they are.
    std::string operator()(std::string_view key) const;
    std::string operator()(std::string_view key, std::initializer_list<TextValue> values) const;
    // Whether the table has a text for `key`.
    bool has(std::string_view key) const;
    // A list text, such as the controls screen's tips; a plain text gives one line.
    std::vector<std::string> lines(std::string_view key) const;

    // A text that counts: the form for `n` by the catalogue's plural rule, {n} filled with it.
    std::string plural(std::string_view key, std::int64_t n,
                       std::initializer_list<TextValue> values = {}) const;
    // Whether this language's catalogue translates `key` (English always does).
    bool translated(std::string_view key) const;

    // Title and description of an upgrade card.
    std::pair<std::string, std::string> upgrade(UpgradeId id) const;

    std::string code;

  private:
    // The text of `row` (its lines joined) in this language.
    std::string text(const TextRow& row) const;
    std::string text(std::string_view context, std::string_view english) const;
    const Catalogue* catalogue() const;
};

namespace i18n {
// The language of the messages on standard error that no screen shows (the files written, the
// assets read): Russian until the program sets the console's, as the command line speaks it.
Lang console();
void set_console(std::string_view code);
}  // namespace i18n

}  // namespace vontrel
