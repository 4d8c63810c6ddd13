/*
 * Turns JSON text into a tree of Value and builds JSON text back from single members. parse runs a
 * recursive-descent Parser that walks one shared position over the input, and any failed step
 * passes false up until the whole result is dropped. Reading and quoting share one strict UTF-8
 * decoder, so malformed bytes are refused in both directions. ObjectWriter gathers its members in
 * one string, with each typed method turning its value into finished JSON text before member joins
 * it on.
 */
#include "app/json.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vontrel::json {

// Defined here, where Value is complete, as the vector of key and Value pairs needs the full type
// to destroy its elements.
Value::~Value() = default;

// Scans to the end without stopping at a match, so of {"a": 1, "a": 2} it returns the 2. A Value
// that is not an object has an empty list and gives null. The pointer leads into this Value's own
// vector, so it lasts only as long as that is neither changed nor destroyed.
const Value* Value::find(std::string_view key) const {
    const Value* found = nullptr;
    for (const auto& [k, v] : object)
        if (k == key) found = &v;
    return found;
}

namespace {

// Each nested array or object uses several stack frames, so the limit keeps deep input from
// exhausting the stack. The outermost value has depth 0.
constexpr int MAX_DEPTH = 200;

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i, or -1.
long decode_utf8(std::string_view s, std::size_t& i) {
    // Reads s[i] unchecked, so the caller must make sure that i is inside the text. On failure i
    // stays where it was.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    long cp;
    // The count of leading one bits in the first byte gives the length. A stray continuation byte
    // (10xxxxxx) fits none of the three patterns and is refused.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return -1;
    }
    // The last byte of the sequence is at i + extra, so a sequence cut off by the end of the text
    // fails before any read beyond it.
    if (i + extra >= s.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr long MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
    // Refuses longer forms than needed, values past the Unicode range and surrogates. For example,
    // C0 80 decodes to 0, which is below the two-byte minimum of 0x80.
    if (cp < MIN_FOR_LENGTH[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += extra + 1;
    return cp;
}

void append_utf8(std::string& out, long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Each parsing method starts at pos_ and, on success, leaves it just past what it read. After a
// failure pos_ and the Value may be half-way, which does no harm because document() then returns
// nothing.
class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    std::optional<Value> document() {
        Value v;
        skip_space();
        if (!value(v, 0)) return std::nullopt;
        skip_space();
        // Only whitespace may follow the value, so "1 2" fails here.
        if (pos_ != s_.size()) return std::nullopt;
        return v;
    }

  private:
    std::string_view s_;
    std::size_t pos_ = 0;

    bool at_end() const { return pos_ >= s_.size(); }
    char peek() const { return s_[pos_]; }

    void skip_space() {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++pos_;
    }

    bool literal(std::string_view word) {
        // substr shortens itself at the end of the text, so a word cut off there compares unequal
        // instead of reading too far.
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // Expects v freshly made, since the branches set only what differs from the defaults: null
    // leaves the kind alone, and false leaves the flag alone. The first character alone decides
    // which form is parsed.
    bool value(Value& v, int depth) {
        if (at_end() || depth > MAX_DEPTH) return false;
        switch (peek()) {
            case '{':
                return object(v, depth);
            case '[':
                return array(v, depth);
            case '"':
                v.kind = Value::Kind::text;
                return string(v.text);
            case 't':
                v.kind = Value::Kind::boolean;
                v.boolean = true;
                return literal("true");
            case 'f':
                v.kind = Value::Kind::boolean;
                return literal("false");
            case 'n':
                return literal("null");
            default:
                return number(v);
        }
    }

    bool object(Value& v, int depth) {
        v.kind = Value::Kind::object;
        ++pos_;
        skip_space();
        if (!at_end() && peek() == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            skip_space();
            std::string key;
            // A key is required on every round, so a comma right before the closing brace fails
            // here.
            if (at_end() || peek() != '"' || !string(key)) return false;
            skip_space();
            if (at_end() || peek() != ':') return false;
            ++pos_;
            skip_space();
            Value item;
            if (!value(item, depth + 1)) return false;
            // Duplicate keys are all kept, in text order; find() chooses among them.
            v.object.emplace_back(std::move(key), std::move(item));
            skip_space();
            if (at_end()) return false;
            if (peek() == '}') {
                ++pos_;
                return true;
            }
            if (peek() != ',') return false;
            ++pos_;
        }
    }

    bool array(Value& v, int depth) {
        v.kind = Value::Kind::array;
        ++pos_;
        skip_space();
        if (!at_end() && peek() == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            skip_space();
            Value item;
            // After a comma a value must follow: in "[1,]" the bracket reaches number(), which
            // refuses it.
            if (!value(item, depth + 1)) return false;
            v.array.push_back(std::move(item));
            skip_space();
            if (at_end()) return false;
            if (peek() == ']') {
                ++pos_;
                return true;
            }
            if (peek() != ',') return false;
            ++pos_;
        }
    }

    // Reads exactly four hex digits of either case; "00e9" gives 0xE9. The length check up front
    // lets the loop read without testing for the end.
    bool hex4(long& out) {
        if (pos_ + 4 > s_.size()) return false;
        out = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[pos_++];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return false;
            out = out * 16 + d;
        }
        return true;
    }

    bool string(std::string& out) {
        ++pos_;  // opening quote
        while (!at_end()) {
            const char c = peek();
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Control characters must be escaped inside a JSON string. The cast matters where char
            // is signed, as bytes from 0x80 up would otherwise be negative and count as below
            // 0x20.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                const std::size_t start = pos_;
                // Decoding here only validates and moves pos_; the original bytes are then copied
                // unchanged.
                if (decode_utf8(s_, pos_) < 0) return false;
                out.append(s_.substr(start, pos_ - start));
                continue;
            }
            ++pos_;
            if (at_end()) return false;
            const char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    long cp;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        long low;
                        if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                            return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;  // a lone low surrogate has no UTF-8 form
                    }
                    append_utf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    bool number(Value& v) {
        const std::size_t start = pos_;
        bool integral = true;
        if (!at_end() && peek() == '-') ++pos_;
        if (at_end()) return false;
        // A leading zero ends the integer part. In "012" the number is 0, and the caller then
        // fails on the leftover "1".
        if (peek() == '0') {
            ++pos_;
        } else if (peek() >= '1' && peek() <= '9') {
            while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
        } else {
            return false;
        }
        if (!at_end() && peek() == '.') {
            integral = false;
            ++pos_;
            if (at_end() || peek() < '0' || peek() > '9') return false;
            while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            integral = false;
            ++pos_;
            if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
            if (at_end() || peek() < '0' || peek() > '9') return false;
            while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
        }
        // The C conversion functions need a terminated string, which a view into the text does not
        // provide.
        const std::string digits(s_.substr(start, pos_ - start));
        if (integral) {
            // strtoll sets errno only on failure, so an old value must be cleared first. An
            // integer beyond 64 bits, such as 9223372036854775808, falls through and is kept as a
            // fraction.
            errno = 0;
            char* end = nullptr;
            const long long n = std::strtoll(digits.c_str(), &end, 10);
            if (errno == 0) {
                v.kind = Value::Kind::integer;
                v.integer = n;
                return true;
            }
        }
        v.kind = Value::Kind::fraction;
        v.fraction = std::strtod(digits.c_str(), nullptr);
        // A number too large for a double, such as 1e999, becomes infinite and fails the whole
        // parse.
        return std::isfinite(v.fraction);
    }
};

}  // namespace

std::optional<Value> parse(std::string_view text) {
    return Parser(text).document();
}

std::optional<std::string> quote(std::string_view utf8) {
    std::string out = "\"";
    std::size_t i = 0;
    char buf[32];
    while (i < utf8.size()) {
        // Advances i past the character, so every branch below may simply continue with the next
        // one.
        const long cp = decode_utf8(utf8, i);
        if (cp < 0) return std::nullopt;
        switch (cp) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\f':
                out += "\\f";
                continue;
            default:
                break;
        }
        if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            std::snprintf(buf, sizeof buf, "\\u%04lx", cp);
            out += buf;
        } else {
            // Splits a code point above 0xFFFF into two code units: 0x1F600 leaves 0xF600, giving
            // d83d and de00.
            const long v = cp - 0x10000;
            std::snprintf(buf, sizeof buf, "\\u%04lx\\u%04lx", 0xD800 + (v >> 10),
                          0xDC00 + (v & 0x3FF));
            out += buf;
        }
    }
    return out + "\"";
}

std::string number(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    // The fewest significant digits that read back as the same double, as d.ddde±x.
    char buf[40];
    // Seventeen significant digits are enough for any double, so the loop ends with a text that
    // reads back equal; 0.1 already stops at one digit.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    const char* p = buf;
    std::string out = *p == '-' ? "-" : "";
    if (*p == '-') ++p;
    std::string digits;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    // atoi takes the sign as well: "e-02" gives -2.
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Written out in full: the digits with the point moved, never an exponent.
    const int before_point = exponent + 1;
    // The point goes after before_point digits. 0.05 has digits "5" and -1, giving "0." + "0" +
    // "5"; 1500 has "15" and 4, giving "1500.0"; 12.5 has "125" and 2, giving "12.5".
    const int count = static_cast<int>(digits.size());
    if (before_point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-before_point), '0') + digits;
    } else if (before_point >= count) {
        out += digits + std::string(static_cast<std::size_t>(before_point - count), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(before_point)) + "." +
               digits.substr(static_cast<std::size_t>(before_point));
    }
    return out;
}

// Inserts value as it stands, so callers must pass finished JSON text. Only the key is quoted
// here, and a key that is not UTF-8 becomes "".
ObjectWriter& ObjectWriter::member(std::string_view key, const std::string& value) {
    if (!members_.empty()) members_ += ", ";
    members_ += quote(key).value_or("\"\"") + ": " + value;
    return *this;
}

ObjectWriter& ObjectWriter::boolean(std::string_view key, bool value) {
    return member(key, value ? "true" : "false");
}

ObjectWriter& ObjectWriter::integer(std::string_view key, std::int64_t value) {
    return member(key, std::to_string(value));
}

namespace {

// JSON has no infinities and no NaN: null stands for them, where a reader still parses it.
std::string finite(double value) {
    return std::isfinite(value) ? number(value) : "null";
}

}  // namespace

ObjectWriter& ObjectWriter::fraction(std::string_view key, double value) {
    return member(key, finite(value));
}

// An empty list is written as [].
ObjectWriter& ObjectWriter::fractions(std::string_view key, std::initializer_list<double> values) {
    std::string list;
    for (const double v : values) list += (list.empty() ? "" : ", ") + finite(v);
    return member(key, "[" + list + "]");
}

ObjectWriter& ObjectWriter::text(std::string_view key, std::string_view value) {
    return member(key, quote(value).value_or("\"\""));
}

}  // namespace vontrel::json
