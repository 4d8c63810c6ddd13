// A compiled message catalogue (a gettext .mo file) as the game reads it itself, with no help
// from the system's locale, and the plural rule of its header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vontrel {

// The header's "Plural-Forms: nplurals=N; plural=EXPR;": the C-like expression over `n` that
// picks a translation's form. Without one, English's rule (n != 1) over two forms.
class PluralRule {
  public:
    PluralRule();
    // The rule of a Plural-Forms value ("nplurals=3; plural=(n%10==1 ? 0 : 1);"); nothing and
    // a reason when it cannot be read.
    static std::optional<PluralRule> parse(std::string_view forms, std::string& problem);
    // A rule that always picks the first form, for a header that could not be read.
    static PluralRule first_only();

    // The form for `n`, below forms().
    std::size_t form(std::uint64_t n) const;
    std::size_t forms() const { return forms_; }

  private:
    enum class Op : std::uint8_t {
        n,
        number,
        negate,
        minus,
        add,
        subtract,
        multiply,
        divide,
        remainder,
        less,
        greater,
        less_equal,
        greater_equal,
        equal,
        not_equal,
        both,
        either,
        choose
    };
    struct Node {
        Op op = Op::number;
        std::uint64_t value = 0;
        int a = -1, b = -1, c = -1;
    };
    friend class PluralParser;
    std::uint64_t evaluate(int node, std::uint64_t n) const;

    std::vector<Node> nodes_;
    int root_ = 0;
    std::size_t forms_ = 2;
};

// The translations of one language. A plural entry's forms are kept joined by NUL bytes, as the
// file holds them.
struct Catalogue {
    // Keyed by context, the byte 4 and the English text (a plural entry's singular).
    std::unordered_map<std::string, std::string> messages;
    PluralRule plural;
    // Why the header's plural rule could not be read (the first form is used then); empty when
    // it was.
    std::string plural_problem;

    // The translation of `english` in context `context`; null when the catalogue has none.
    const std::string* find(std::string_view context, std::string_view english) const;
};

// The catalogue in the bytes of a .mo file of either byte order; nothing and a reason when the
// bytes are not one (every offset and length is checked against the file's size).
std::optional<Catalogue> parse_mo(std::string_view bytes, std::string& problem);
// The same for the file at `path`; a file that cannot be read is a reason too.
std::optional<Catalogue> read_mo(const std::string& path, std::string& problem);

}  // namespace vontrel
