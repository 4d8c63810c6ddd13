/*
 * Turns the bytes of a .mo file into a Catalogue and picks plural forms with a small expression
 * tree. read_mo loads a file under a size limit and passes it to parse_mo, which checks the
 * tables, copies the strings out and looks for a Plural-Forms line in the header entry.
 * PluralRule::parse hands that line's expression to PluralParser, which appends nodes to the
 * rule's vector; form() later walks them by index. Failures come back as an empty optional with
 * the reason in `problem`, but a bad plural rule still leaves a catalogue, one that uses the first
 * form throughout.
 */
#include "view/catalogue.h"

#include <cctype>
#include <fstream>

namespace vontrel {

namespace {

constexpr std::uint32_t MO_MAGIC = 0x950412DE;
// A catalogue of the game's size takes some tens of kilobytes; nothing larger is one.
constexpr std::size_t MAX_MO_BYTES = 8 * 1024 * 1024;
// Deeper nesting than any real plural rule needs is refused rather than risked.
constexpr int MAX_DEPTH = 64;
// Must stay a single digit: PluralRule::parse accepts one character and compares it with '0' +
// MAX_FORMS.
constexpr std::size_t MAX_FORMS = 6;

}  // namespace

// Recursive descent over the C operators a plural rule may use, loosest first:
// ?:, ||, &&, == !=, < > <= >=, + -, * / %, unary ! and -, then n, numbers and parentheses.
class PluralParser {
  public:
    // Keeps a view of the text and a reference to the rule, so both must outlive the parser.
    PluralParser(std::string_view text, PluralRule& rule) : text_(text), rule_(rule) {}

    // Parses the whole text or fails: anything left after a complete expression is an error, so "n
    // 5" is refused at the 5. On failure the rule may already hold some nodes, and the caller has
    // to drop it.
    bool run(std::string& problem) {
        const int root = choice(0);
        skip();
        if (root < 0 || pos_ != text_.size()) {
            problem = error_.empty() ? "unexpected '" + std::string(text_.substr(pos_, 8)) +
                                           "' in the plural rule"
                                     : error_;
            return false;
        }
        rule_.root_ = root;
        return true;
    }

  private:
    using Op = PluralRule::Op;

    void skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    // Consumes the token if it comes next. Leading spaces are skipped even when it does not match,
    // which is harmless because spaces carry no meaning here.
    bool take(std::string_view token) {
        skip();
        if (text_.substr(pos_, token.size()) != token) return false;
        // "<" is not the start of "<=", "!" not of "!=", "=" never alone.
        if (token.size() == 1 && (token == "<" || token == ">" || token == "!") &&
            pos_ + 1 < text_.size() && text_[pos_ + 1] == '=')
            return false;
        pos_ += token.size();
        return true;
    }
    // Appends a node and returns its index. Operands are added before the node that uses them, so
    // "n%10==1 ? 0 : 1" becomes n, 10, %, 1, ==, 0, 1, ?: at indices 0 to 7, with the root at 7.
    // In an operand, -1 means unused and -2 a failed parse.
    int add(Op op, int a = -1, int b = -1, int c = -1, std::uint64_t value = 0) {
        if (a == -2 || b == -2 || c == -2) return -2;
        rule_.nodes_.push_back({op, value, a, b, c});
        return static_cast<int>(rule_.nodes_.size()) - 1;
    }
    // Keeps only the first reason, the one closest to the cause, and returns the -2 that callers
    // pass upwards.
    int fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return -2;
    }

    // Both branches call choice again, so "a ? b : c ? d : e" groups to the right as in C. Each
    // nested branch counts towards MAX_DEPTH.
    int choice(int depth) {
        if (depth > MAX_DEPTH) return fail("the plural rule nests too deeply");
        const int condition = either(depth);
        if (condition < 0 || !take("?")) return condition;
        const int yes = choice(depth + 1);
        if (yes < 0) return yes;
        if (!take(":")) return fail("a '?' without its ':' in the plural rule");
        const int no = choice(depth + 1);
        return no < 0 ? no : add(Op::choose, condition, yes, no);
    }
    // Parses one level of left-associative binary operators: `next` reads the operands at the
    // tighter level, and each result becomes the left side of the following operator. So n-3-2 is
    // built as (n-3)-2. The loop ends when none of the level's tokens comes next.
    template <typename Next>
    int chain(int depth, Next next, std::initializer_list<std::pair<std::string_view, Op>> ops) {
        int left = next(depth);
        for (;;) {
            if (left < 0) return left;
            bool found = false;
            for (const auto& [token, op] : ops) {
                if (take(token)) {
                    const int right = next(depth);
                    left = right < 0 ? right : add(op, left, right);
                    found = true;
                    break;
                }
            }
            if (!found) return left;
        }
    }
    int either(int d) {
        return chain(d, [this](int e) { return both(e); }, {{"||", Op::either}});
    }
    int both(int d) {
        return chain(d, [this](int e) { return equality(e); }, {{"&&", Op::both}});
    }
    int equality(int d) {
        return chain(d, [this](int e) { return relation(e); },
                     {{"==", Op::equal}, {"!=", Op::not_equal}});
    }
    int relation(int d) {
        return chain(d, [this](int e) { return sum(e); },
                     {{"<=", Op::less_equal},
                      {">=", Op::greater_equal},
                      {"<", Op::less},
                      {">", Op::greater}});
    }
    int sum(int d) {
        return chain(d, [this](int e) { return product(e); },
                     {{"+", Op::add}, {"-", Op::subtract}});
    }
    int product(int d) {
        return chain(d, [this](int e) { return unary(e); },
                     {{"*", Op::multiply}, {"/", Op::divide}, {"%", Op::remainder}});
    }
    // Repeated signs recurse without passing through choice, so the depth is checked here as well;
    // a long run of "!" would otherwise recurse once for each character.
    int unary(int depth) {
        if (depth > MAX_DEPTH) return fail("the plural rule nests too deeply");
        if (take("!")) {
            const int a = unary(depth + 1);
            return a < 0 ? a : add(Op::negate, a);
        }
        if (take("-")) {
            const int a = unary(depth + 1);
            return a < 0 ? a : add(Op::minus, a);
        }
        return primary(depth);
    }
    int primary(int depth) {
        skip();
        if (pos_ >= text_.size()) return fail("the plural rule ends too early");
        const char c = text_[pos_];
        if (c == 'n') {
            ++pos_;
            return add(Op::n);
        }
        if (c >= '0' && c <= '9') {
            std::uint64_t value = 0;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
                // Tested before the next digit is added, so a value can reach 10,000,000,009 at
                // most, far inside 64 bits.
                if (value > 1'000'000'000) return fail("a number too large in the plural rule");
                value = value * 10 + static_cast<std::uint64_t>(text_[pos_++] - '0');
            }
            return add(Op::number, -1, -1, -1, value);
        }
        if (take("(")) {
            // Parentheses restart at the loosest level, one step deeper; no node is needed for
            // them because the tree itself holds the grouping.
            const int inner = choice(depth + 1);
            if (inner < 0) return inner;
            if (!take(")")) return fail("a '(' without its ')' in the plural rule");
            return inner;
        }
        return fail("unexpected '" + std::string(text_.substr(pos_, 8)) + "' in the plural rule");
    }

    std::string_view text_;
    PluralRule& rule_;
    std::size_t pos_ = 0;
    std::string error_;
};

// The third node's fields are op, value, a and b: it compares node 0 (n) with node 1 (the number
// 1). So form(1) is 0 and form(5) is 1.
PluralRule::PluralRule() {
    // n != 1
    nodes_ = {{Op::n}, {Op::number, 1}, {Op::not_equal, 0, 0, 1}};
    root_ = 2;
}

PluralRule PluralRule::first_only() {
    PluralRule rule;
    rule.nodes_ = {{Op::number, 0}};
    rule.root_ = 0;
    rule.forms_ = 1;
    return rule;
}

std::optional<PluralRule> PluralRule::parse(std::string_view forms, std::string& problem) {
    // "nplurals=N; plural=EXPR;" with any spacing around the names, signs and semicolons.
    auto field = [&](std::string_view name) -> std::optional<std::string_view> {
        std::size_t at = 0;
        while ((at = forms.find(name, at)) != std::string_view::npos) {
            // The name must begin the text or follow a semicolon or a space; otherwise "plural"
            // would match inside "nplurals".
            const bool starts = at == 0 || forms[at - 1] == ';' ||
                                std::isspace(static_cast<unsigned char>(forms[at - 1]));
            std::size_t i = at + name.size();
            while (i < forms.size() && std::isspace(static_cast<unsigned char>(forms[i]))) ++i;
            if (starts && i < forms.size() && forms[i] == '=') {
                // The value runs to the next semicolon, or to the end of the text when there is
                // none.
                const std::size_t end = forms.find(';', i + 1);
                return forms.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
            }
            at += name.size();
        }
        return std::nullopt;
    };
    const auto count = field("nplurals");
    const auto expression = field("plural");
    if (!count || !expression) {
        problem = "the plural forms lack nplurals= or plural=";
        return std::nullopt;
    }
    PluralRule rule;
    // Drops the nodes the constructor made for n != 1, so the parsed ones start at index 0.
    rule.nodes_.clear();
    std::string digits;
    for (char c : *count)
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    // Spaces were removed above, so " 3 " passes, while an empty value, "0", "7" and "12" are
    // refused.
    if (digits.empty() || digits.size() > 1 || digits[0] < '1' ||
        digits[0] > static_cast<char>('0' + MAX_FORMS)) {
        problem = "nplurals must be a number from 1 to " + std::to_string(MAX_FORMS) + ", not '" +
                  std::string(*count) + "'";
        return std::nullopt;
    }
    rule.forms_ = static_cast<std::size_t>(digits[0] - '0');
    PluralParser parser(*expression, rule);
    if (!parser.run(problem)) return std::nullopt;
    return rule;
}

// Computes the node at `index` for `n` in unsigned 64-bit arithmetic; comparisons and logical
// operators give 0 or 1. With n = 0, n-1 wraps round to the largest value instead of becoming
// negative.
std::uint64_t PluralRule::evaluate(int index, std::uint64_t n) const {
    const Node& node = nodes_[static_cast<std::size_t>(index)];
    // Operands are evaluated only when called for, so &&, || and ?: skip the side they do not
    // need, as in C.
    auto a = [&] { return evaluate(node.a, n); };
    auto b = [&] { return evaluate(node.b, n); };
    switch (node.op) {
        case Op::n:
            return n;
        case Op::number:
            return node.value;
        case Op::negate:
            return a() == 0;
        case Op::minus:
            return 0 - a();
        case Op::add:
            return a() + b();
        case Op::subtract:
            return a() - b();
        case Op::multiply:
            return a() * b();
        case Op::divide: {
            const std::uint64_t d = b();
            // Division and remainder by zero give 0, since a rule read from a file could otherwise
            // stop the program.
            return d == 0 ? 0 : a() / d;
        }
        case Op::remainder: {
            const std::uint64_t d = b();
            return d == 0 ? 0 : a() % d;
        }
        case Op::less:
            return a() < b();
        case Op::greater:
            return a() > b();
        case Op::less_equal:
            return a() <= b();
        case Op::greater_equal:
            return a() >= b();
        case Op::equal:
            return a() == b();
        case Op::not_equal:
            return a() != b();
        case Op::both:
            return a() != 0 && b() != 0;
        case Op::either:
            return a() != 0 || b() != 0;
        case Op::choose:
            return a() != 0 ? b() : evaluate(node.c, n);
    }
    return 0;
}

// A rule that yields -1 gives 2^64 - 1 here, which is not below forms_ and so falls back to form
// 0.
std::size_t PluralRule::form(std::uint64_t n) const {
    const std::uint64_t form = evaluate(root_, n);
    // A rule that names a form the catalogue does not have gets the first one.
    return form < forms_ ? static_cast<std::size_t>(form) : 0;
}

// An empty translation counts as missing, so the caller gets null for it too. The pointer refers
// into `messages` and lasts only as long as that entry does. For context "menu" and text "Play"
// the key is "menu", the byte 4, then "Play".
const std::string* Catalogue::find(std::string_view context, std::string_view english) const {
    std::string key;
    key.reserve(context.size() + 1 + english.size());
    key.append(context).push_back('\x04');
    key.append(english);
    const auto it = messages.find(key);
    return it == messages.end() || it->second.empty() ? nullptr : &it->second;
}

std::optional<Catalogue> parse_mo(std::string_view bytes, std::string& problem) {
    // Builds a 32-bit word byte by byte, so the result does not depend on the machine's own byte
    // order. The caller must have checked that four bytes exist at `at`.
    auto word = [&](std::size_t at, bool swapped) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
            v |= static_cast<std::uint32_t>(byte) << (swapped ? 8 * (3 - i) : 8 * i);
        }
        return v;
    };
    // The header words read below end at byte 20, so this check covers them all.
    if (bytes.size() < 28) {
        problem = "too short for a catalogue (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    bool swapped = false;
    // The magic number read in the wrong order shows that the file is big-endian; every later word
    // is then read with the same flag.
    if (word(0, false) != MO_MAGIC) {
        swapped = true;
        if (word(0, true) != MO_MAGIC) {
            problem = "not a compiled catalogue (no .mo magic number)";
            return std::nullopt;
        }
    }
    const std::uint32_t revision = word(4, swapped);
    // The major revision is the high half of the word; 0 and 1 are accepted whatever the minor
    // half says.
    if ((revision >> 16) > 1) {
        problem = "catalogue format revision " + std::to_string(revision >> 16) + " is unknown";
        return std::nullopt;
    }
    // Held in 64 bits so that the sums in the bounds checks cannot wrap: a count near 2^32 times 8
    // would overflow 32 bits and could pass as small.
    const std::uint64_t count = word(8, swapped);
    const std::uint64_t originals = word(12, swapped);
    const std::uint64_t translations = word(16, swapped);
    const std::uint64_t size = bytes.size();
    if (originals + count * 8 > size || translations + count * 8 > size) {
        problem = "the string tables reach past the end of the file";
        return std::nullopt;
    }
    // Table entries are eight bytes, a length and then an offset. `out` is a view into `bytes`,
    // set only when the string fits.
    auto text = [&](std::uint64_t table, std::uint64_t i, std::string_view& out) {
        const std::uint64_t length = word(static_cast<std::size_t>(table + i * 8), swapped);
        const std::uint64_t offset = word(static_cast<std::size_t>(table + i * 8 + 4), swapped);
        // Each string is followed by a NUL that its length does not count.
        if (offset + length + 1 > size) return false;
        out = bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
        return true;
    };
    Catalogue catalogue;
    std::string_view header;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string_view original, translation;
        if (!text(originals, i, original) || !text(translations, i, translation)) {
            problem = "string " + std::to_string(i) + " reaches past the end of the file";
            return std::nullopt;
        }
        // A plural entry's original holds the singular, a NUL and the plural: kept by the first.
        const std::string_view key = original.substr(0, original.find('\0'));
        // The entry with an empty original is the header, whose translation holds lines of
        // metadata.
        if (key.empty()) header = translation;
        // Both strings are copied, so the catalogue does not depend on `bytes` afterwards. emplace
        // keeps the first of two entries with the same key.
        catalogue.messages.emplace(std::string(key), std::string(translation));
    }
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find('\n', at);
        if (end == std::string_view::npos) end = header.size();
        const std::string_view line = header.substr(at, end - at);
        constexpr std::string_view NAME = "Plural-Forms:";
        if (line.substr(0, NAME.size()) == NAME) {
            std::string why;
            if (auto rule = PluralRule::parse(line.substr(NAME.size()), why)) {
                catalogue.plural = std::move(*rule);
            } else {
                // An unreadable rule does not reject the catalogue: its messages stay usable and
                // the reason is kept for the caller.
                catalogue.plural = PluralRule::first_only();
                catalogue.plural_problem = why;
            }
        }
        at = end + 1;
    }
    return catalogue;
}

std::optional<Catalogue> read_mo(const std::string& path, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    std::string bytes;
    char chunk[16384];
    // The last read usually comes up short and sets the fail state, so gcount() is checked too;
    // without it the final partial chunk would be lost.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so an oversized file is given up at most one chunk past the
        // limit.
        if (bytes.size() > MAX_MO_BYTES) {
            problem = "larger than " + std::to_string(MAX_MO_BYTES) + " bytes";
            return std::nullopt;
        }
    }
    // Reaching the end also leaves the stream failed; only bad() marks a real read error.
    if (in.bad()) {
        problem = "cannot be read";
        return std::nullopt;
    }
    return parse_mo(bytes, problem);
}

}  // namespace vontrel
