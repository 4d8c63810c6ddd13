// A small JSON reader and the writing helpers the save record and the page's test read.
#pragma once

#include <cstdint>
#include <initializer_list>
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

// The shortest text that reads back as the same double, in plain decimals with a point and
// never an exponent: 0.5, 1.0, 30.0, 0.0000001. An infinity or NaN comes out as inf or nan.
std::string number(double value);

// One JSON object written a member at a time, in the order given and in the save record's
// spacing: {"a": true, "b": 2, "c": [0.5, 1.0], "d": "x"}. Text that is not UTF-8 is written "".
class ObjectWriter {
  public:
    ObjectWriter& boolean(std::string_view key, bool value);
    ObjectWriter& integer(std::string_view key, std::int64_t value);
    // As number() writes it; null for an infinity or NaN, which JSON cannot hold.
    ObjectWriter& fraction(std::string_view key, double value);
    ObjectWriter& fractions(std::string_view key, std::initializer_list<double> values);
    ObjectWriter& text(std::string_view key, std::string_view value);
    // The object so far, closed.
    std::string str() const { return "{" + members_ + "}"; }

  private:
    ObjectWriter& member(std::string_view key, const std::string& value);
    std::string members_;
};

}  // namespace vontrel::json
