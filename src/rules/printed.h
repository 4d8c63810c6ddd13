// The printed form of the auto-player's console lines: texts in single quotes, tuples, lists
// and insertion-ordered mappings, wave times with one decimal.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vontrel {

class Printed {
  public:
    Printed(std::int64_t n) : kind_(Kind::integer), number_(n) {}  // NOLINT: implicit by design
    Printed(int n) : Printed(static_cast<std::int64_t>(n)) {}      // NOLINT
    Printed(const char* s) : kind_(Kind::text), text_(s) {}        // NOLINT
    Printed(std::string s) : kind_(Kind::text), text_(std::move(s)) {}  // NOLINT

    // A fraction written with exactly one decimal, the exact value's ties going to the even tenth.
    static Printed tenth(double value);
    static Printed tuple(std::vector<Printed> items);
    static Printed list(std::vector<Printed> items);
    static Printed mapping(std::vector<std::pair<std::string, Printed>> entries);

    std::string str() const;

  private:
    enum class Kind { integer, text, tenth, tuple, list, mapping };
    explicit Printed(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::int64_t number_ = 0;
    double fraction_ = 0;
    std::string text_;
    std::vector<Printed> items_;
    std::vector<std::string> keys_;  // the mapping's keys, parallel to items_
};

}  // namespace vontrel
