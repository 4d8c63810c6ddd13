// Every word the interface shows, in Russian and English.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/upgrades.h"

namespace vontrel {

inline constexpr std::array<std::string_view, 2> LANGUAGES = {"ru", "en"};

// One interface text in both languages. The controls screen's text is a list of lines.
struct TextRow {
    std::string_view key;
    std::string_view ru;
    std::string_view en;
    std::span<const std::string_view> ru_lines = {};
    std::span<const std::string_view> en_lines = {};
};

struct UpgradeRow {
    std::string_view key;
    std::string_view ru_title, ru_description;
    std::string_view en_title, en_description;
};

extern const std::array<TextRow, 237> TEXTS;
extern const std::array<UpgradeRow, 11> UPGRADES;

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
    // Any code but a known language speaks Russian.
    explicit Lang(std::string_view code = "ru");

    // "ru" becomes "en", anything else "ru".
    void toggle();

    // The text of `key` with its placeholders filled from `values`; a key the table lacks comes
    // back as itself. Without values the placeholders stay as they are.
    std::string operator()(std::string_view key) const;
    std::string operator()(std::string_view key, std::initializer_list<TextValue> values) const;
    // Whether the table has a text for `key`.
    bool has(std::string_view key) const;
    // A list text, such as the controls screen's tips; a plain text gives one line.
    std::vector<std::string> lines(std::string_view key) const;

    // Title and description of an upgrade card.
    std::pair<std::string, std::string> upgrade(UpgradeId id) const;

    std::string code;

  private:
    bool english() const { return code == "en"; }
};

}  // namespace vontrel
