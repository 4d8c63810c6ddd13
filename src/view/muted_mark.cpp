#include "view/muted_mark.h"

#include <array>
#include <string_view>

#include "view/ui.h"

namespace vontrel {

namespace {

// The mark's pixels, each drawn as a MARK_PIXEL square: '#' the speaker, 'x' the stroke.
// clang-format off
constexpr std::array<std::string_view, 9> MARK = {
    "....#.......",
    "...##.x...x.",
    "..###..x.x..",
    "#####...x...",
    "#####...x...",
    "#####..x.x..",
    "..###.x...x.",
    "...##.......",
    "....#.......",
};
// clang-format on
constexpr int MARK_PIXEL = 2;
constexpr int MARK_PAD = 4;  // of the dark plate round it

}  // namespace

Rect draw_muted_mark(Surface& screen) {
    const int w = static_cast<int>(MARK[0].size()) * MARK_PIXEL;
    const int h = static_cast<int>(MARK.size()) * MARK_PIXEL;
    const Rect plate(MUTED_MARK_RIGHT - w - 2 * MARK_PAD, MUTED_MARK_TOP, w + 2 * MARK_PAD,
                     h + 2 * MARK_PAD);
    panel(screen, plate);
    for (std::size_t row = 0; row < MARK.size(); ++row) {
        for (std::size_t col = 0; col < MARK[row].size(); ++col) {
            const char c = MARK[row][col];
            if (c == '.') continue;
            screen.fill_rect(Rect(plate.left() + MARK_PAD + static_cast<int>(col) * MARK_PIXEL,
                                  plate.top() + MARK_PAD + static_cast<int>(row) * MARK_PIXEL,
                                  MARK_PIXEL, MARK_PIXEL),
                             c == 'x' ? RED : WHITE);
        }
    }
    return plate;
}

}  // namespace vontrel
