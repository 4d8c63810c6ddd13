/*
 * Builds a tree of printable values and writes it out as one string. The factories set the kind
 * and the fields that belong to it; str() picks the form by kind and calls itself on nested items,
 * directly for mappings and through joined() for tuples and lists.
 */
#include "rules/printed.h"

#include <cstdio>

namespace vontrel {

Printed Printed::tenth(double value) {
    Printed p(Kind::tenth);
    p.fraction_ = value;
    return p;
}

Printed Printed::tuple(std::vector<Printed> items) {
    Printed p(Kind::tuple);
    p.items_ = std::move(items);
    return p;
}

Printed Printed::list(std::vector<Printed> items) {
    Printed p(Kind::list);
    p.items_ = std::move(items);
    return p;
}

Printed Printed::mapping(std::vector<std::pair<std::string, Printed>> entries) {
    Printed p(Kind::mapping);
    // Key and value are pushed together, so keys_[i] stays matched to items_[i]. Entries keep
    // their given order, and repeated keys are all kept.
    for (auto& [key, value] : entries) {
        p.keys_.push_back(std::move(key));
        p.items_.push_back(std::move(value));
    }
    return p;
}

namespace {

std::string quoted(const std::string& s) {
    // Texts here are identifiers; a quote or backslash inside is escaped so the line stays
    // readable.
    std::string out = "'";
    for (char c : s) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// No items give just the brackets, and a single one gets no trailing comma: a tuple of 7 prints as
// (7).
std::string joined(const std::vector<Printed>& items, const char* open, const char* close) {
    std::string out = open;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += items[i].str();
    }
    return out + close;
}

}  // namespace

std::string Printed::str() const {
    switch (kind_) {
        case Kind::integer:
            return std::to_string(number_);
        case Kind::text:
            return quoted(text_);
        case Kind::tenth: {
            // printf rounds the exact binary value, ties to even, in glibc and musl alike.
            char buf[64];
            // 0.25 is an exact tie and prints as 0.2, while 0.75 prints as 0.8.
            std::snprintf(buf, sizeof buf, "%.1f", fraction_);
            return buf;
        }
        case Kind::tuple:
            return joined(items_, "(", ")");
        case Kind::list:
            return joined(items_, "[", "]");
        case Kind::mapping: {
            std::string out = "{";
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ", ";
                out += quoted(keys_[i]) + ": " + items_[i].str();
            }
            return out + "}";
        }
    }
    return {};
}

}  // namespace vontrel
