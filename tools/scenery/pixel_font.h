// A 3×5 bitmap font for labels on the contact sheet and previews: no font files needed.
#pragma once

#include <cstdint>
#include <string>

namespace scenery {

// One glyph: five rows of three bits, the top row first, the leftmost pixel the highest bit.
struct Glyph {
    char c;
    std::uint8_t rows[5];
};

// Lower- and upper-case letters share shapes; unknown characters draw as a small box.
inline constexpr Glyph GLYPHS[] = {
    {'a', {2, 5, 7, 5, 5}}, {'b', {6, 5, 6, 5, 6}}, {'c', {3, 4, 4, 4, 3}}, {'d', {6, 5, 5, 5, 6}},
    {'e', {7, 4, 6, 4, 7}}, {'f', {7, 4, 6, 4, 4}}, {'g', {3, 4, 5, 5, 3}}, {'h', {5, 5, 7, 5, 5}},
    {'i', {7, 2, 2, 2, 7}}, {'j', {1, 1, 1, 5, 2}}, {'k', {5, 5, 6, 5, 5}}, {'l', {4, 4, 4, 4, 7}},
    {'m', {5, 7, 7, 5, 5}}, {'n', {6, 5, 5, 5, 5}}, {'o', {2, 5, 5, 5, 2}}, {'p', {6, 5, 6, 4, 4}},
    {'q', {2, 5, 5, 6, 3}}, {'r', {6, 5, 6, 5, 5}}, {'s', {3, 4, 2, 1, 6}}, {'t', {7, 2, 2, 2, 2}},
    {'u', {5, 5, 5, 5, 7}}, {'v', {5, 5, 5, 5, 2}}, {'w', {5, 5, 7, 7, 5}}, {'x', {5, 5, 2, 5, 5}},
    {'y', {5, 5, 2, 2, 2}}, {'z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {'/', {1, 1, 2, 4, 4}}, {'.', {0, 0, 0, 0, 2}}, {'_', {0, 0, 0, 0, 7}}, {'-', {0, 0, 7, 0, 0}},
    {' ', {0, 0, 0, 0, 0}}, {':', {0, 2, 0, 2, 0}}, {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}},
    {',', {0, 0, 0, 2, 4}}, {'+', {0, 2, 7, 2, 0}}, {'=', {0, 7, 0, 7, 0}},
};

inline constexpr int GLYPH_W = 3;
inline constexpr int GLYPH_H = 5;
inline constexpr Glyph UNKNOWN_GLYPH{'?', {7, 5, 5, 5, 7}};

inline const Glyph& glyph(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const Glyph& g : GLYPHS) {
        if (g.c == c) return g;
    }
    return UNKNOWN_GLYPH;
}

// Width in pixels of a label drawn at the given scale: glyphs plus one pixel of spacing each.
inline int text_width(const std::string& s, int scale) {
    return s.empty() ? 0 : (static_cast<int>(s.size()) * (GLYPH_W + 1) - 1) * scale;
}

// Calls plot(x, y) for each lit pixel of the label, every font pixel a scale×scale block.
template <typename Plot>
void draw_text(const std::string& s, int x, int y, int scale, Plot plot) {
    for (char c : s) {
        const Glyph& g = glyph(c);
        for (int r = 0; r < GLYPH_H; ++r) {
            for (int col = 0; col < GLYPH_W; ++col) {
                if (!(g.rows[r] & (4 >> col))) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx)
                        plot(x + col * scale + dx, y + r * scale + dy);
                }
            }
        }
        x += (GLYPH_W + 1) * scale;
    }
}

}  // namespace scenery
