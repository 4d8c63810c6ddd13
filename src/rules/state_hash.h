// The hash that the match's checksums are made of: FNV-1a over the bytes each part of the state
// feeds it, byte by byte from the low end so that every build feeds the same bytes. Each state
// class feeds its own fields in hash(), written beside their declaration, so that a field added
// to play is seen to be left out there (the `hashed_fields` test holds each class to it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/bits.h"
#include "rules/geometry.h"

namespace vontrel {

class StateHash {
  public:
    StateHash& bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ULL;
        return *this;
    }
    StateHash& u64(std::uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        return bytes(b, 8);
    }
    StateHash& i64(std::int64_t v) { return u64(static_cast<std::uint64_t>(v)); }
    StateHash& num(double v) { return u64(bit_cast<std::uint64_t>(v)); }
    StateHash& vec(const Vector& v) { return num(v.x).num(v.y); }
    StateHash& rect(const Rect& r) { return i64(r.x()).i64(r.y()).i64(r.w()).i64(r.h()); }
    StateHash& text(std::string_view s) { return u64(s.size()).bytes(s.data(), s.size()); }
    // An enum by its number.
    template <class E>
    StateHash& of(E e) {
        return i64(static_cast<std::int64_t>(e));
    }
    std::uint32_t value() const { return static_cast<std::uint32_t>(h_ ^ (h_ >> 32)); }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace vontrel
