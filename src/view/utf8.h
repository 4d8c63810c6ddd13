// Reading UTF-8 text one character at a time.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace vontrel {

// The character starting at byte `i` of `s`, and the byte after it. A byte that starts no
// well-formed sequence stands for itself, so every byte is passed over exactly once.
inline std::pair<char32_t, std::size_t> next_char(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 1;
    if ((lead >> 5) == 0x6)
        n = 2;
    else if ((lead >> 4) == 0xE)
        n = 3;
    else if ((lead >> 3) == 0x1E)
        n = 4;
    if (n == 1 || i + n > s.size()) return {lead, i + 1};
    char32_t c = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {lead, i + 1};
        c = c << 6 | (byte(i + k) & 0x3F);
    }
    return {c, i + n};
}

}  // namespace vontrel
