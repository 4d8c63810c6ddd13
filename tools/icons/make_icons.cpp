// Writes Vontrel's desktop icon into <asset dir>/icons/NxN.png at the usual hicolor sizes: the
// hero on a forest-green badge. Pixel art is only ever enlarged by whole factors: 64, 128 and 256
// are the 32 px portrait badge magnified, and 16 (tripled for 48) is a bust cut from the hero's
// 16 px walking sprite, which reads better that small than a shrunken portrait.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chars.h"

namespace {

using art::Canvas;
using art::Rgba;
namespace pal = art::pal;

// Whether the centre of pixel (x, y) lies in the square [0, n)^2 with corners rounded by r.
bool in_rounded_square(int x, int y, int n, double r) {
    const double px = x + 0.5, py = y + 0.5;
    const double cx = px < r ? r : (px > n - r ? n - r : px);
    const double cy = py < r ? r : (py > n - r ? n - r : py);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

// The badge: a rounded square of forest green with a pool of light behind the figure, a lit rim
// along the top and left and a shaded one along the bottom and right, the figure laid over it
// and cut at the badge's edge, and the outline round it all.
Canvas badge(int n, double corner, const Canvas& figure, int fx, int fy) {
    const int inner = n - 2;  // one pixel all round is left for the outline
    auto inside = [&](int x, int y) {
        return x >= 1 && y >= 1 && x <= inner && y <= inner &&
               in_rounded_square(x - 1, y - 1, inner, corner);
    };
    Canvas c(n, n);
    const double lx = n / 2.0, ly = n * 0.45, lr = n * 0.40;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (!inside(x, y)) continue;
            Rgba colour =
                std::hypot(x + 0.5 - lx, y + 0.5 - ly) <= lr ? pal::GREEN_MID : pal::GREEN;
            if (!inside(x + 1, y) || !inside(x, y + 1)) colour = pal::GREEN_DARK;
            if (!inside(x - 1, y) || !inside(x, y - 1)) colour = pal::GREEN_LIGHT;
            c.set(x, y, colour);
        }
    c.blit(figure, fx, fy);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (!inside(x, y)) c.set(x, y, pal::CLEAR);
    c.outline(pal::OUTLINE);
    return c;
}

struct Icon {
    int size;
    Canvas image;
};

std::vector<Icon> all_icons() {
    const Canvas face = art::hero_face();
    // Row 0, column 0 of the sheet: the hero facing the viewer; head and shoulders only, so the
    // small badge is a bust like the big one.
    const Canvas bust = art::hero_sheet().crop(0, 0, 16, 12);
    const Canvas big = badge(32, 6, face, 0, 1);
    const Canvas small = badge(16, 3, bust, 0, 3);
    return {
        {16, small},           {32, big},
        {48, small.scaled(3)}, {64, big.scaled(2)},
        {128, big.scaled(4)},  {256, big.scaled(8)},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSET_DIR\n", argc > 0 ? argv[0] : "make_icons");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/icons/";
    for (const Icon& icon : all_icons()) {
        if (icon.image.width() != icon.size || icon.image.height() != icon.size) {
            std::fprintf(stderr, "make_icons: the %d px icon came out %dx%d\n", icon.size,
                         icon.image.width(), icon.image.height());
            return 1;
        }
        const std::string name = std::to_string(icon.size) + "x" + std::to_string(icon.size);
        std::string error;
        if (!icon.image.write_png(root + name + ".png", &error)) {
            std::fprintf(stderr, "make_icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
