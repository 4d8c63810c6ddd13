// A small JSON reader and the writing helpers the save record needs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vontrel::json {

struct Value {
    enum class Kind { null, boolean, integer, fraction, text, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    std::int64_t integer = 0;
    double fraction = 0;
    std::string text;
    std::vector<Value> array;
    std::vector<std::pair<std::string, Value>> object;  // in the order of the text

    // The destructor is out of line: clang with libstdc++ cannot otherwise complete the pair of
    // a key and a Value while Value itself is still being defined.
    Value() = default;
    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    ~Value();

    bool is_number() const { return kind == Kind::integer || kind == Kind::fraction; }
    double number() const {
        return kind == Kind::integer ? static_cast<double>(integer) : fraction;
    }
    // The last entry of that key, as later duplicates win in the usual readers.
    const Value* find(std::string_view key) const;
};

// Parses a whole UTF-8 JSON text; nothing on any error (bad syntax, bad UTF-8, a byte-order
// mark, trailing garbage, nesting deeper than a sane limit).
std::optional<Value> parse(std::string_view text);

// A JSON string literal with every character outside ASCII as \u escapes of lower-case hex
// (UTF-16 code units); nothing if the text is not valid UTF-8.
std::optional<std::string> quote(std::string_view utf8);

// The shortest text that reads back as the same double, always with a decimal point or
// exponent: 0.5, 1.0, 0.7.
std::string number(double value);

}  // namespace vontrel::json
