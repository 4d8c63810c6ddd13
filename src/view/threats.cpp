/*
 * Builds the pictures that mark threats and looks up which foe states call for a warning. A source
 * image becomes an outlined body, a dark halo and a shape mask, all on one enlarged grid so that
 * their pixels line up. The sign and the ring are set pixel by pixel on transparent surfaces.
 * Nothing is kept between calls.
 */
#include "view/threats.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rules/maths.h"

namespace vontrel {

namespace {

// The mark inside the warning sign.
constexpr Color SIGN_MARK = HALO_COLOR;
constexpr int SIGN_W = 11, SIGN_H = 10;

}  // namespace

ThreatPicture keyed(const Surface& image, Color outline) {
    const int w = image.get_width(), h = image.get_height();
    const int m = THREAT_MARGIN;
    // The margin holds the rings exactly: 1 px of outline and 3 of halo on each side, so a 10 x 10
    // image gives an 18 x 18 picture.
    const int W = w + 2 * m, H = h + 2 * m;
    // 0: outside, 1: the picture, 2: its outline; then each halo step's distance + 2.
    std::vector<int> kind(static_cast<std::size_t>(W * H), 0);
    auto at = [&](int x, int y) -> int& { return kind[static_cast<std::size_t>(y * W + x)]; };
    // An image without per-pixel alpha counts as solid over its whole rectangle.
    const bool alpha = image.has_alpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!alpha || image.get_at(x, y).a > 127) at(x + m, y + m) = 1;
    // Each ring one pixel further out, the eight neighbours of the one inside it.
    for (int step = 2; step <= 2 + HALO; ++step) {
        // New cells are written after the scan, so the grid being read holds just the earlier
        // rings.
        std::vector<std::pair<int, int>> grown;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (at(x, y) != 0) continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < W && ny < H && at(nx, ny) != 0 &&
                               at(nx, ny) < step;
                    }
                if (near) grown.emplace_back(x, y);
            }
        for (const auto& [x, y] : grown) at(x, y) = step;
    }
    ThreatPicture out{Surface::transparent(W, H), Surface::transparent(W, H),
                      std::vector<std::uint8_t>(kind.size(), 0)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int k = at(x, y);
            if (k == 1) {
                Color c = image.get_at(x - m, y - m);
                c.a = 255;
                out.body.set_at(x, y, c);
            } else if (k == 2) {
                out.body.set_at(x, y, outline);
            } else if (k > 2) {
                Color c = HALO_COLOR;
                // Kinds 3, 4 and 5 pick entries 0, 1 and 2: 250 beside the outline, 200 at the
                // outer rim.
                c.a = static_cast<std::uint8_t>(HALO_ALPHAS[static_cast<std::size_t>(k - 3)]);
                out.halo.set_at(x, y, c);
            }
            if (k == 1 || k == 2) out.shape[static_cast<std::size_t>(y * W + x)] = 1;
        }
    return out;
}

Surface warning_sign(Color colour) {
    Surface sign = Surface::transparent(SIGN_W, SIGN_H);
    const int middle = SIGN_W / 2;
    for (int y = 0; y < SIGN_H; ++y) {
        // Integer division widens the rows in steps: row 4 gives 4 * 5 / 9 = 2, so 5 pixels; the
        // last row gives 5, the full 11.
        const int half = y * middle / (SIGN_H - 1);
        for (int x = middle - half; x <= middle + half; ++x) sign.set_at(x, y, colour);
    }
    for (int y = 3; y <= 6; ++y) sign.set_at(middle, y, SIGN_MARK);
    sign.set_at(middle, 8, SIGN_MARK);
    return sign;
}

Surface dashed_ring(int rx, int ry, Color colour) {
    Surface ring = Surface::transparent(2 * rx + 1, 2 * ry + 1);
    // Enough steps round the ellipse that no pixel of a dash is skipped.
    const int steps = 8 * (rx + ry);
    for (int i = 0; i < steps; ++i) {
        const double turn = static_cast<double>(i) / steps;
        // The turn is cut into 32 equal arcs and the odd ones stay empty. With half-axes 34 and 12
        // there are 368 steps, 11.5 to an arc.
        if (static_cast<int>(turn * RING_DASHES * 2) % 2 != 0) continue;
        const double a = turn * 2 * std::numbers::pi;
        ring.set_at(rx + static_cast<int>(std::nearbyint(rx * maths::cos(a))),
                    ry + static_cast<int>(std::nearbyint(ry * maths::sin(a))), colour);
    }
    return ring;
}

// Returns a pointer into the constant table, valid for the whole run, or null when the pair has no
// row.
const WarningRow* warning_of(EnemyKind kind, EnemyState state) {
    for (const WarningRow& row : WARNINGS)
        if (row.kind == kind && row.state == state) return &row;
    return nullptr;
}

}  // namespace vontrel
