/*
 * Checks the Surface image handle by building small images with known pixels, running an operation
 * on them and reading the result back through get_at. The earlier tests compare against
 * hand-worked tables, covering handles and copies, clipping, blending, views, fills, scaling,
 * turning and conversion from raw SDL surfaces. The later ones draw random pixels from a fixed
 * seed and demand exact equality, either with an integer formula or with a second route that must
 * give the same picture. Tests build their own surfaces and share no state, so they can run in any
 * order. Within a test the order does matter, since blits and fills change pixels that later
 * checks read.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rules/geometry.h"
#include "rules/random.h"
#include "view/colors.h"
#include "view/surface.h"

using namespace vontrel;

namespace {

::testing::AssertionResult near_color(const Color& got, const Color& want, int tol) {
    // The largest difference over the four channels decides, so one bad channel can't hide behind
    // three good ones. The subtractions happen in int, so 3 - 5 gives -2 and then 2 instead of
    // wrapping round as a byte would.
    const int d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g),
                            std::abs(got.b - want.b), std::abs(got.a - want.a)});
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ") tolerance " << tol;
}

// A w×h image whose every pixel is distinct, so any rearrangement can be traced.
Surface numbered(int w, int h, bool alpha) {
    // The red channel encodes the column and green the row: pixel (2, 1) is (41, 21, 7). The + 1
    // keeps even pixel (0, 0) different from a blank one. Values fit a byte up to index 12 (241),
    // so wider or taller images would repeat colours. Alpha 200 makes an operation that blends or
    // drops alpha show up, where 255 could hide it.
    Surface s = alpha ? Surface::transparent(w, h) : Surface::opaque(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.set_at(x, y,
                     Color{Uint8(x * 20 + 1), Uint8(y * 20 + 1), 7, Uint8(alpha ? 200 : 255)});
    return s;
}

}  // namespace

// ---- Surface ----------------------------------------------------------------------------

TEST(Surface, NewSurfacesAndPlacement) {
    Surface o = Surface::opaque(4, 3);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o.has_alpha());
    EXPECT_EQ(o.get_size(), std::make_pair(4, 3));
    EXPECT_EQ(o.get_at(3, 2), (Color{0, 0, 0, 255}));
    EXPECT_EQ(o.get_alpha(), 255);
    Surface t = Surface::transparent(1, 1);
    EXPECT_TRUE(t.has_alpha());
    EXPECT_EQ(t.get_at(0, 0), (Color{0, 0, 0, 0}));
    // SDL's RGB888 is a 32-bit layout with an unused byte and no alpha channel, which is why an
    // opaque surface reads back alpha 255 above even though nothing has been drawn on it.
    EXPECT_EQ(o.sdl()->format->format, Uint32(SDL_PIXELFORMAT_RGB888));
    EXPECT_EQ(t.sdl()->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));

    Surface img = Surface::opaque(45, 12);
    EXPECT_EQ(img.get_rect(), Rect(0, 0, 45, 12));
    // The bottom middle of the image lands on (100, 50). Half of 45 is cut to 22, so x = 100 - 22
    // = 78, and y = 50 - 12 = 38.
    EXPECT_EQ(img.get_rect_at(Anchor::midbottom, 100, 50), Rect(78, 38, 45, 12));
    EXPECT_EQ(img.get_rect_at(Anchor::bottomright, 45, 12), img.get_rect());

    Surface empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.get_width(), 0);
    empty.blit(o, 0, 0);  // a null image draws and receives nothing, without failing
    o.blit(empty, 0, 0);
    EXPECT_FALSE(empty.copy());
    EXPECT_FALSE(Surface::adopt(nullptr));
}

TEST(Surface, HandlesShareAndCopiesAreIndependent) {
    // Assigning a Surface copies the handle, so a write through one name shows through the other
    // and both report the same id. A separate picture needs copy().
    Surface a = Surface::transparent(2, 2);
    Surface shared = a;
    shared.set_at(0, 0, Color{1, 2, 3, 4});
    EXPECT_EQ(a.get_at(0, 0), (Color{1, 2, 3, 4}));
    EXPECT_EQ(a.id(), shared.id());

    // Set before copying, so that the copy is shown to carry the surface alpha along with the
    // pixels. The changes to c afterwards must then leave both of a's values alone.
    a.set_alpha(90);
    Surface c = a.copy();
    EXPECT_NE(c.id(), a.id());
    EXPECT_EQ(c.get_at(0, 0), (Color{1, 2, 3, 4}));
    EXPECT_EQ(c.get_alpha(), 90);
    c.set_alpha(10);
    c.set_at(1, 1, Color{9, 9, 9, 9});
    EXPECT_EQ(a.get_alpha(), 90);
    EXPECT_EQ(a.get_at(1, 1), (Color{0, 0, 0, 0}));
    // Surface alpha is limited to a byte's range instead of wrapping: 999 becomes 255, where
    // keeping the low eight bits would give 231.
    a.set_alpha(999);
    EXPECT_EQ(a.get_alpha(), 255);
}

TEST(Surface, BlitCopiesAndClips) {
    struct Case {
        // Where the source's top-left corner goes on the target; it may be negative.
        int x, y;
        int painted;  // target pixels covered
    };
    // A 3×3 source onto a 5×4 target, partly or wholly off each edge.
    const Case cases[] = {{0, 0, 9}, {-1, -1, 4}, {4, 3, 1}, {-3, 0, 0}, {5, 0, 0}, {2, -2, 3}};
    // Every pairing of opaque and alpha images takes its own drawing path.
    for (const bool src_alpha : {false, true})
        for (const bool dst_alpha : {false, true}) {
            Surface src = src_alpha ? Surface::transparent(3, 3) : Surface::opaque(3, 3);
            src.fill(Color{10, 20, 30, 255});
            // The odd pixel marks the source's own corner. At (-1, -1) it falls outside, so the
            // target must show no red at all; clipping that cut the size but still read from the
            // source's start would paint it.
            src.set_at(0, 0, Color{200, 0, 0, 255});
            for (const Case& c : cases) {
                Surface dst = dst_alpha ? Surface::transparent(5, 4) : Surface::opaque(5, 4);
                dst.fill(Color{1, 1, 1, 255});
                dst.blit(src, c.x, c.y);
                int painted = 0;
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 5; ++x) {
                        // The expected picture comes from geometry alone. At (2, -2) the source's
                        // rows would land on -2, -1 and 0, so just its last row shows, over
                        // columns 2 to 4: three pixels.
                        const bool inside = x >= c.x && x < c.x + 3 && y >= c.y && y < c.y + 3;
                        const Color want = !inside                  ? Color{1, 1, 1}
                                           : (x == c.x && y == c.y) ? Color{200, 0, 0}
                                                                    : Color{10, 20, 30};
                        EXPECT_EQ(dst.get_at(x, y), want) << src_alpha << dst_alpha << " " << c.x
                                                          << "," << c.y << " at " << x << "," << y;
                        // Counts the pixels the geometry expects, not those the blit changed, so
                        // the comparison below ties the table's number to the per-pixel check.
                        painted += inside;
                    }
                EXPECT_EQ(painted, c.painted);
            }
        }
    Surface src = Surface::opaque(3, 3);
    src.fill(Color{10, 20, 30});
    src.set_at(0, 0, Color{200, 0, 0});
    // Only a rect's top-left corner counts; fractions are truncated.
    Surface dst = Surface::opaque(5, 4);
    // The 3×3 source covers (1, 1) to (3, 3) and is neither stretched nor tiled to fill the rect,
    // so (4, 3) keeps the black of a new surface.
    dst.blit(src, Rect(1, 1, 100, 100));
    EXPECT_EQ(dst.get_at(1, 1), (Color{200, 0, 0}));
    EXPECT_EQ(dst.get_at(4, 3), (Color{0, 0, 0}));
    // (2.9, 0.9) becomes (2, 0); rounding to the nearest would have put the corner at (3, 1).
    dst.blit(src, Vector(2.9, 0.9));
    EXPECT_EQ(dst.get_at(2, 0), (Color{200, 0, 0}));
}

// Colours on alpha targets are not divided by the resulting alpha: {200, 100, 50, 128} onto an
// empty pixel gives {100, 50, 25, 128}. The target's colour also counts where its alpha is 0, as
// the last case shows: blue is 50·0.502 + 200·0.498, about 125. For "accumulates", alpha is 128 +
// 128·(127/255), about 192.
TEST(Surface, BlendRule) {
    struct Case {
        const char* name;
        bool src_alpha;
        Color src;
        int surface_alpha;
        bool dst_alpha;
        Color dst;
        Color want;
    };
    // want = src·a + dst·(1 - a), a = pixel alpha × surface alpha / 255; onto alpha targets
    // a_out = a + a_dst·(1 - a).
    const Case cases[] = {
        {"opaque copy", false, {200, 100, 50}, 255, false, {0, 0, 0}, {200, 100, 50, 255}},
        {"opaque, surface alpha",
         false,
         {200, 100, 50},
         128,
         false,
         {0, 0, 200},
         {100, 50, 125, 255}},
        {"opaque, surface alpha 0", false, {200, 100, 50}, 0, false, {9, 9, 9}, {9, 9, 9, 255}},
        {"pixel alpha 255", true, {200, 100, 50, 255}, 255, false, {0, 0, 0}, {200, 100, 50, 255}},
        {"pixel alpha 0", true, {200, 100, 50, 0}, 255, false, {9, 8, 7}, {9, 8, 7, 255}},
        {"pixel alpha half",
         true,
         {200, 100, 0, 128},
         255,
         false,
         {0, 0, 200},
         {100, 50, 100, 255}},
        {"pixel × surface",
         true,
         {255, 255, 255, 255},
         128,
         false,
         {0, 0, 0},
         {128, 128, 128, 255}},
        {"pixel × surface quarter",
         true,
         {255, 255, 255, 128},
         128,
         false,
         {0, 0, 0},
         {64, 64, 64, 255}},
        {"onto empty", true, {200, 100, 50, 128}, 255, true, {0, 0, 0, 0}, {100, 50, 25, 128}},
        {"accumulates", true, {200, 100, 50, 128}, 255, true, {0, 0, 0, 128}, {100, 50, 25, 192}},
        {"accumulates with surface alpha",
         true,
         {255, 255, 255, 255},
         51,
         true,
         {0, 0, 0, 255},
         {51, 51, 51, 255}},
        {"opaque onto alpha target", false, {1, 2, 3}, 255, true, {50, 50, 50, 10}, {1, 2, 3, 255}},
        {"opaque, surface alpha, onto empty",
         false,
         {200, 100, 50},
         128,
         true,
         {0, 0, 200, 0},
         {100, 50, 125, 128}},
    };
    for (const Case& c : cases) {
        Surface src = c.src_alpha ? Surface::transparent(2, 2) : Surface::opaque(2, 2);
        src.fill(c.src);
        src.set_alpha(c.surface_alpha);
        Surface dst = c.dst_alpha ? Surface::transparent(3, 3) : Surface::opaque(3, 3);
        dst.fill(c.dst);
        // A 2×2 image at (1, 1) covers the lower right of the 3×3 target, so (1, 1) and (2, 2)
        // show the blend while (0, 0) must stay as filled.
        dst.blit(src, 1, 1);
        // Two steps of tolerance leave room for rounding, as the table's values are rounded from
        // fractions. The exact rounding is pinned down by the seeded tests further on.
        EXPECT_TRUE(near_color(dst.get_at(1, 1), c.want, 2)) << c.name;
        EXPECT_TRUE(near_color(dst.get_at(2, 2), c.want, 2)) << c.name;
        // An opaque target stores no alpha and reads back 255, so the expected colour has to
        // follow suit.
        Color untouched = c.dst;
        if (!c.dst_alpha) untouched.a = 255;
        EXPECT_EQ(dst.get_at(0, 0), untouched) << c.name;
        EXPECT_EQ(src.get_alpha(), std::clamp(c.surface_alpha, 0, 255)) << "blit keeps alpha";
    }
    // An opaque alpha image stays exactly opaque under any partly transparent layer.
    Surface canvas = Surface::transparent(1, 1);
    canvas.fill(Color{10, 20, 30, 255});
    for (int a = 1; a < 255; a += 3) {
        Surface layer = Surface::transparent(1, 1);
        layer.fill(Color{200, 100, 50, Uint8(a)});
        canvas.blit(layer, 0, 0);
        ASSERT_EQ(canvas.get_at(0, 0).a, 255) << a;
    }
    // The two exact ends of per-pixel alpha: fully opaque pixels copy, fully clear ones skip.
    Surface sprite = Surface::transparent(2, 1);
    // Pixel (1, 0) is left as created, fully clear, and serves as the one that must be skipped.
    sprite.set_at(0, 0, Color{17, 34, 51, 255});
    Surface ground = Surface::opaque(2, 1);
    ground.fill(Color{90, 91, 92});
    ground.blit(sprite, 0, 0);
    EXPECT_EQ(ground.get_at(0, 0), (Color{17, 34, 51, 255}));
    EXPECT_EQ(ground.get_at(1, 0), (Color{90, 91, 92, 255}));
}

TEST(Surface, SubsurfaceSharesPixelsAndKeepsParentAlive) {
    Surface parent = Surface::transparent(8, 6);
    // The window spans parent columns 2 to 5 and rows 1 to 3. Its coordinates start at its own
    // corner, so sub (0, 0) is parent (2, 1) and sub (3, 2) is parent (5, 3).
    Surface sub = parent.subsurface(Rect(2, 1, 4, 3));
    EXPECT_EQ(sub.get_size(), std::make_pair(4, 3));
    EXPECT_NE(sub.id(), parent.id());

    sub.set_at(0, 0, Color{5, 6, 7, 8});
    EXPECT_EQ(parent.get_at(2, 1), (Color{5, 6, 7, 8})) << "writes reach the parent";
    parent.set_at(5, 3, Color{1, 1, 1, 1});
    EXPECT_EQ(sub.get_at(3, 2), (Color{1, 1, 1, 1})) << "and come back";

    sub.fill(Color{100, 0, 0, 255});
    // The three clear pixels lie just left of, just right of and just below the window. A fill
    // that ran along the parent's full rows or went one row too far would colour them.
    EXPECT_EQ(parent.get_at(1, 1), (Color{0, 0, 0, 0})) << "fill stays inside the window";
    EXPECT_EQ(parent.get_at(6, 1), (Color{0, 0, 0, 0}));
    EXPECT_EQ(parent.get_at(2, 4), (Color{0, 0, 0, 0}));
    EXPECT_EQ(parent.get_at(5, 3), (Color{100, 0, 0, 255}));

    // A view of a view adds up the offsets: inner starts at parent (3, 2), so its (1, 1) is parent
    // (4, 3), the same pixel as sub (2, 2) further down.
    Surface inner = sub.subsurface(Rect(1, 1, 2, 2));
    inner.set_at(1, 1, Color{0, 200, 0, 255});
    EXPECT_EQ(parent.get_at(4, 3), (Color{0, 200, 0, 255}));

    sub.set_alpha(10);
    EXPECT_EQ(parent.get_alpha(), 255) << "each view has its own surface alpha";

    // Every other handle to the parent goes; the views still read its pixels.
    parent = Surface();
    EXPECT_EQ(sub.get_at(2, 2), (Color{0, 200, 0, 255}));
    Surface target = Surface::opaque(4, 3);
    // Undoes the 10 set above. The blit uses the view's own surface alpha, and at 10 the red would
    // arrive almost black.
    sub.set_alpha(255);
    target.blit(sub, 0, 0);
    EXPECT_EQ(target.get_at(0, 0), (Color{100, 0, 0, 255}));
    // With the middle view gone as well, inner must keep the shared pixels alive by itself.
    sub = Surface();
    EXPECT_EQ(inner.get_at(1, 1), (Color{0, 200, 0, 255}));

    // The parent here is a temporary that ends with this statement, so the view is its sole user
    // afterwards. From (2, 2) a 4×4 image has two columns and two rows left.
    Surface edge = Surface::opaque(4, 4).subsurface(Rect(2, 2, 5, 5));
    EXPECT_EQ(edge.get_size(), std::make_pair(2, 2)) << "a rect reaching outside is cut down";
}

TEST(Surface, FillAndFillRect) {
    Surface t = Surface::transparent(3, 3);
    t.fill(Color{10, 20, 30, 40});
    EXPECT_EQ(t.get_at(2, 2), (Color{10, 20, 30, 40}));
    Surface o = Surface::opaque(3, 3);
    // The same colour on an opaque surface loses its 40 and reads back 255.
    o.fill(Color{10, 20, 30, 40});
    EXPECT_EQ(o.get_at(2, 2), (Color{10, 20, 30, 255}));

    // Full alpha, so a filled pixel is exactly this colour and count can compare for equality. A
    // softened edge pixel would not be counted.
    const Color ink{250, 0, 0, 255};
    auto count = [&](const Surface& s) {
        int n = 0;
        for (int y = 0; y < s.get_height(); ++y)
            for (int x = 0; x < s.get_width(); ++x) n += s.get_at(x, y) == ink;
        return n;
    };
    struct Case {
        Rect r;
        int filled;
    };
    // Overlap with the 10×10 surface: a 5×5 rect at (-3, -3) reaches columns and rows 0 and 1, so
    // 4 pixels; one 100 wide from -20 spans the whole row, so 10. A zero width or height fills
    // nothing, and neither does a rect wholly outside.
    const Case cases[] = {
        {{2, 2, 3, 4}, 12}, {{-3, -3, 5, 5}, 4}, {{8, 8, 10, 10}, 4}, {{-20, 0, 100, 1}, 10},
        {{3, 3, 0, 5}, 0},  {{3, 3, 5, 0}, 0},   {{20, 20, 5, 5}, 0},
    };
    for (const Case& c : cases) {
        Surface s = Surface::transparent(10, 10);
        s.fill_rect(c.r, ink);
        EXPECT_EQ(count(s), c.filled) << c.r.x() << "," << c.r.y();
    }
    // A 20×10 panel with radius 4: corners cut, edge middles and the inside kept, and the
    // four corners are mirror images of each other.
    Surface p = Surface::transparent(20, 10);
    // Each corner's curve stays inside a 4×4 square. Pixels (4, 0) and (0, 4) are the first ones
    // past it along the edges and must be solid, as must (3, 3), its innermost pixel.
    p.fill_rect(Rect(0, 0, 20, 10), ink, 4);
    const Color clear{0, 0, 0, 0};
    EXPECT_EQ(p.get_at(0, 0), clear);
    EXPECT_EQ(p.get_at(1, 0), clear);
    EXPECT_EQ(p.get_at(0, 1), clear);
    EXPECT_EQ(p.get_at(19, 9), clear);
    EXPECT_EQ(p.get_at(10, 0), ink);
    EXPECT_EQ(p.get_at(0, 5), ink);
    EXPECT_EQ(p.get_at(19, 4), ink);
    EXPECT_EQ(p.get_at(3, 3), ink);
    EXPECT_EQ(p.get_at(4, 0), ink);
    EXPECT_EQ(p.get_at(0, 4), ink);
    // Symmetry is checked without naming the exact curve, so the rounding may change shape as long
    // as the four corners change together.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(p.get_at(x, y), p.get_at(19 - x, y)) << x << "," << y;
            EXPECT_EQ(p.get_at(x, y), p.get_at(x, 9 - y)) << x << "," << y;
        }
    // The full panel is 200 pixels. Something must be cut, but less than the four whole corner
    // squares, so the count lies between 136 and 200.
    EXPECT_LT(count(p), 200);
    EXPECT_GT(count(p), 200 - 4 * 16);
    // A radius larger than half the short side still draws a clipped, rounded shape.
    Surface q = Surface::transparent(10, 10);
    // The visible part is columns 0 to 9 and rows 2 to 7. A radius of 50 is far beyond half the
    // height, 3, yet the middle must be filled and row 1, just above the rect, left alone.
    q.fill_rect(Rect(-2, 2, 12, 6), ink, 50);
    EXPECT_EQ(q.get_at(5, 5), ink);
    EXPECT_EQ(q.get_at(5, 1), clear);
}

// Alpha decides and colour doesn't: 127 goes clear and 128 goes white, opaque black turns white,
// and a white pixel with alpha 0 disappears. Results have alpha 0 or 255, so taking the silhouette
// again changes nothing.
TEST(Surface, SilhouetteThreshold) {
    Surface s = Surface::transparent(4, 1);
    s.set_at(0, 0, Color{10, 10, 10, 127});
    s.set_at(1, 0, Color{10, 10, 10, 128});
    s.set_at(2, 0, Color{0, 0, 0, 255});
    s.set_at(3, 0, Color{255, 255, 255, 0});
    const Surface w = s.silhouette();
    EXPECT_EQ(w.get_size(), s.get_size());
    const Color white{255, 255, 255, 255}, clear{0, 0, 0, 0};
    EXPECT_EQ(w.get_at(0, 0), clear);
    EXPECT_EQ(w.get_at(1, 0), white);
    EXPECT_EQ(w.get_at(2, 0), white);
    EXPECT_EQ(w.get_at(3, 0), clear);
    const Surface again = w.silhouette();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(again.get_at(x, 0), w.get_at(x, 0));
    // An image without an alpha channel counts as solid throughout.
    EXPECT_EQ(Surface::opaque(2, 2).silhouette().get_at(1, 1), white);
}

TEST(Surface, NearestNeighbourScaling) {
    const Surface src = numbered(3, 2, false);
    // ×2 into a target: every target pixel is its source pixel, whatever was there before.
    Surface big = Surface::opaque(6, 4);
    // Fills the target with a colour that numbered can't produce, so a pixel the scaling skipped
    // would be noticed.
    big.fill(Color{99, 99, 99});
    src.scale_into(big);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(big.get_at(x, y), src.get_at(x / 2, y / 2)) << x << "," << y;

    // The two directions scale independently, here ×3 across and ×2 down, so swapped factors would
    // fail.
    const Surface tri = src.scaled(9, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(tri.get_at(x, y), src.get_at(x / 3, y / 2)) << x << "," << y;

    // Shrinking picks a pixel and doesn't average: result (1, 1) is source (2, 2), the top-left of
    // its 2×2 block.
    const Surface half = numbered(4, 4, true).scale_by(0.5);
    EXPECT_EQ(half.get_size(), std::make_pair(2, 2));
    EXPECT_EQ(half.get_at(1, 1), numbered(4, 4, true).get_at(2, 2));
    EXPECT_EQ(src.scale_by(3).get_size(), std::make_pair(9, 6));

    // An opaque image scaled into an alpha target arrives fully opaque.
    Surface glass = Surface::transparent(6, 4);
    src.scale_into(glass);
    EXPECT_EQ(glass.get_at(5, 3).a, 255);
    // A subsurface scales only its own window of the parent.
    const Surface window = numbered(5, 5, false).subsurface(Rect(1, 1, 2, 2));
    Surface out = Surface::opaque(4, 4);
    window.scale_into(out);
    EXPECT_EQ(out.get_at(3, 3), numbered(5, 5, false).get_at(2, 2));
}

TEST(Surface, QuarterTurnsAndFlipsRearrangePixelsExactly) {
    // Three by two, so a quarter turn has to swap width and height, and a turn in the wrong
    // direction can't pass by symmetry.
    const Surface src = numbered(3, 2, true);
    // Counter-clockwise on screen: the top-right pixel goes to the top-left after 90.
    struct Case {
        double deg;
        int w, h;
        // These give, for a pixel of the result, the source pixel it must come from. They map
        // backwards, so looping over the result checks all of it.
        int (*sx)(int x, int y);
        int (*sy)(int x, int y);
    };
    // For 90, result (0, 0) reads source (2, 0) and result (1, 2) reads source (0, 1). Angles a
    // full turn apart share a mapping, which is why -270 repeats 90 and 360 repeats 0.
    const Case cases[] = {
        {90, 2, 3, [](int, int y) { return 2 - y; }, [](int x, int) { return x; }},
        {-270, 2, 3, [](int, int y) { return 2 - y; }, [](int x, int) { return x; }},
        {180, 3, 2, [](int x, int) { return 2 - x; }, [](int, int y) { return 1 - y; }},
        {-180, 3, 2, [](int x, int) { return 2 - x; }, [](int, int y) { return 1 - y; }},
        {270, 2, 3, [](int, int y) { return y; }, [](int x, int) { return 1 - x; }},
        {-90, 2, 3, [](int, int y) { return y; }, [](int x, int) { return 1 - x; }},
        {360, 3, 2, [](int x, int) { return x; }, [](int, int y) { return y; }},
        {0, 3, 2, [](int x, int) { return x; }, [](int, int y) { return y; }},
    };
    for (const Case& c : cases) {
        const Surface r = src.rotated(c.deg);
        ASSERT_EQ(r.get_size(), std::make_pair(c.w, c.h)) << c.deg;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                EXPECT_EQ(r.get_at(x, y), src.get_at(c.sx(x, y), c.sy(x, y)))
                    << c.deg << " at " << x << "," << y;
    }
    EXPECT_EQ(src.rotated(90).get_at(0, 0), src.get_at(2, 0));
    EXPECT_EQ(src.rotated(-90).get_at(0, 0), src.get_at(0, 1));
    // The two turns must cancel exactly, including the 200 alpha; any resampling on the way would
    // show here.
    const Surface back = src.rotated(90).rotated(-90);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(back.get_at(x, y), src.get_at(x, y));

    const Surface h = src.flipped(true, false), v = src.flipped(false, true);
    const Surface hv = src.flipped(true, true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(h.get_at(x, y), src.get_at(2 - x, y));
            EXPECT_EQ(v.get_at(x, y), src.get_at(x, 1 - y));
            EXPECT_EQ(hv.get_at(x, y), src.get_at(2 - x, 1 - y));
        }
    // Quarter turns fill the whole result, so an opaque image needs no alpha channel. Free angles
    // do, as the next test expects.
    EXPECT_FALSE(numbered(2, 2, false).rotated(90).has_alpha()) << "quarter turns keep format";
}

TEST(Surface, FreeAngleRotation) {
    struct Case {
        int w, h;
        double deg;
        int ow, oh;
    };
    // The result's size is the turned box's extent, w·|cos| + h·|sin| across and w·|sin| + h·|cos|
    // down, with fractions dropped. A 10×4 image at 30 degrees is 10.66 by 8.46, so 10×8.
    const Case cases[] = {
        {16, 16, 45, 22, 22},                       // 22.63 truncated
        {10, 4, 30, 10, 8},                         // 8.66 + 2, 5 + 3.46
        {10, 4, -30, 10, 8},  {10, 4, 120, 8, 10},  // 5 + 3.46, 8.66 + 2
        {10, 4, 1, 10, 4},                          // 9.998 + 0.07, 0.17 + 3.999
        {1, 1, 45, 1, 1},
    };
    for (const Case& c : cases) {
        const Surface r = Surface::opaque(c.w, c.h).rotated(c.deg);
        EXPECT_EQ(r.get_size(), std::make_pair(c.ow, c.oh)) << c.w << "x" << c.h << " " << c.deg;
        // The source is opaque, but the turned image leaves corners uncovered, and those need
        // alpha to be clear.
        EXPECT_TRUE(r.has_alpha());
    }
    // A white square turned by 45 degrees: a diamond, centred, with clear corners.
    Surface sq = Surface::opaque(16, 16);
    sq.fill(Color{255, 255, 255});
    const Surface d = sq.rotated(45);
    EXPECT_EQ(d.get_at(11, 11), (Color{255, 255, 255, 255}));
    // An unturned 16×16 square centred in the 22×22 result would cover columns and rows 3 to 18.
    // Points at row 1 and column 1 are therefore white only if the square really became a diamond.
    EXPECT_EQ(d.get_at(11, 1), (Color{255, 255, 255, 255}));
    EXPECT_EQ(d.get_at(1, 11), (Color{255, 255, 255, 255}));
    for (auto [x, y] : {std::pair{0, 0}, {21, 0}, {0, 21}, {21, 21}})
        EXPECT_EQ(d.get_at(x, y), (Color{0, 0, 0, 0})) << x << "," << y;
    // Positive angles turn counter-clockwise: a mark at the right edge rises.
    Surface mark = Surface::transparent(21, 21);
    // The mark sits at the right edge, centred on the middle row of the 21×21 image, so any rise
    // or fall comes from the turn alone.
    mark.fill_rect(Rect(18, 9, 3, 3), Color{255, 0, 0, 255});
    const Surface up = mark.rotated(30);
    // Stays at -1 if no painted pixel is found, which the assertion below catches before the
    // positions are compared.
    int mx = -1, my = -1;
    // Rows are scanned from the top and later hits overwrite earlier ones, so my ends as the
    // lowest painted row. Finding it above the middle proves that the whole mark rose.
    for (int y = 0; y < up.get_height(); ++y)
        for (int x = 0; x < up.get_width(); ++x)
            if (up.get_at(x, y).a) mx = x, my = y;
    ASSERT_GE(mx, 0) << "the mark survives the turn";
    EXPECT_GT(mx, up.get_width() / 2);
    EXPECT_LT(my, up.get_height() / 2);
}

TEST(Surface, AdoptConvertsToTheGameFormats) {
    // A two-colour palette image with a colour key, as text rendering makes them.
    SDL_Surface* keyed = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(keyed, nullptr);
    SDL_Color colors[2] = {{0, 0, 0, 255}, {255, 200, 100, 255}};
    SDL_SetPaletteColors(keyed->format->palette, colors, 0, 2);
    // Pixels of this format are palette indices, one byte each. With a single row the pitch
    // doesn't come into it.
    static_cast<Uint8*>(keyed->pixels)[0] = 0;
    static_cast<Uint8*>(keyed->pixels)[1] = 1;
    // On an indexed surface the key is a palette index, so 0 makes the first pixel transparent.
    // Its palette entry has alpha 255, hence the clear result can come only from the key.
    SDL_SetColorKey(keyed, SDL_TRUE, 0);
    // The raw pointer is handed over here, and the test neither uses nor frees it afterwards; the
    // same holds for the two surfaces below.
    const Surface text = Surface::adopt(keyed);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text.has_alpha());
    EXPECT_EQ(text.get_at(0, 0).a, 0);
    EXPECT_EQ(text.get_at(1, 0), (Color{255, 200, 100, 255}));

    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(rgba, nullptr);
    *static_cast<Uint32*>(rgba->pixels) = SDL_MapRGBA(rgba->format, 1, 2, 3, 4);
    // RGBA32 and ARGB8888 order their channels differently, so four distinct values reveal a
    // conversion that moved raw words without reordering them.
    const Surface png = Surface::adopt(rgba);
    EXPECT_EQ(png.sdl()->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));
    EXPECT_EQ(png.get_at(0, 0), (Color{1, 2, 3, 4}));

    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(rgb, nullptr);
    // Pixels here are three bytes wide, so SDL does the writing. A source format without alpha
    // must become the opaque format, not an alpha image that happens to be solid.
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 7, 8, 9));
    const Surface photo = Surface::adopt(rgb);
    EXPECT_FALSE(photo.has_alpha());
    EXPECT_EQ(photo.get_at(0, 0), (Color{7, 8, 9, 255}));
}

namespace vontrel {
namespace {

TEST(Surface, SpritesBlendOntoOpaqueImagesByTheExactRule) {
    // Every opacity, in rows long enough for the four-at-a-time path and ragged at the end.
    Rng rng(4);
    // A width of 37 is nine groups of four and one pixel over.
    const int w = 37, h = 9;
    Surface sprite = Surface::transparent(w, h);
    Surface ground = Surface::opaque(w, h);
    std::vector<Color> src, dst;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int pick = rng.randrange(0, 4);  // whole quads of clear or solid pixels too
            const auto channel = [&] { return static_cast<std::uint8_t>(rng.randrange(0, 256)); };
            // Braced initialisers are evaluated left to right, so the random draws fall in a fixed
            // order and the seed gives the same picture with any compiler.
            Color s{channel(), channel(), channel(),
                    static_cast<std::uint8_t>(pick == 0   ? 0
                                              : pick == 1 ? 255
                                                          : channel())};
            // Random picks alone might not put four clear or four solid pixels side by side. The
            // first two rows guarantee such groups.
            if (y == 0) s.a = 0;
            if (y == 1) s.a = 255;
            const Color d{channel(), channel(), channel()};
            sprite.set_at(x, y, s);
            ground.set_at(x, y, d);
            // Both colours are kept aside because the blit overwrites the ground, and the expected
            // value needs what was there before.
            src.push_back(s);
            dst.push_back(d);
        }
    ground.blit(sprite, 0, 0);
    for (int i = 0; i < w * h; ++i) {
        const Color s = src[static_cast<std::size_t>(i)], d = dst[static_cast<std::size_t>(i)];
        // Adding 127 before dividing by 255 rounds to the nearest. With source 50, target 200 and
        // alpha 128: 6400 + 25400 + 127 = 31927, and 31927 / 255 gives 125, where the true value
        // is 124.7.
        auto mix = [&](int sc, int dc) {
            return static_cast<std::uint8_t>((sc * s.a + dc * (255 - s.a) + 127) / 255);
        };
        const Color want{mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), 255};
        ASSERT_EQ(ground.get_at(i % w, i / w), want) << i;
    }
}

TEST(Surface, OpaqueImagesAtASurfaceAlphaBlendByTheExactRule) {
    // Every surface alpha, as dim() uses one, over rows long enough for the four-at-a-time path
    // and ragged at the end.
    Rng rng(9);
    const int w = 23, h = 2;
    const auto channel = [&] { return static_cast<std::uint8_t>(rng.randrange(0, 256)); };
    // The ends 0 and 255 are left to the blend table above. The generator carries on from one
    // alpha to the next, so they meet different colours.
    for (int alpha = 1; alpha < 255; ++alpha) {
        Surface veil = Surface::opaque(w, h);
        Surface ground = Surface::opaque(w, h);
        std::vector<Color> src, dst;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color s{channel(), channel(), channel()}, d{channel(), channel(), channel()};
                veil.set_at(x, y, s);
                ground.set_at(x, y, d);
                src.push_back(s);
                dst.push_back(d);
            }
        veil.set_alpha(alpha);
        ground.blit(veil, 0, 0);
        for (int i = 0; i < w * h; ++i) {
            const Color s = src[static_cast<std::size_t>(i)], d = dst[static_cast<std::size_t>(i)];
            // The same rounding as for pixel alpha, with the surface alpha in its place. Width 23
            // leaves three pixels after five groups of four.
            auto mix = [&](int sc, int dc) {
                return static_cast<std::uint8_t>((sc * alpha + dc * (255 - alpha) + 127) / 255);
            };
            const Color want{mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), 255};
            ASSERT_EQ(ground.get_at(i % w, i / w), want) << "alpha " << alpha << ", pixel " << i;
        }
    }
}

TEST(Surface, ABlendedFillEqualsBlittingAnImageOfItsColour) {
    // Every opacity, over opaque and alpha targets, rows ragged for the four-at-a-time path.
    Rng rng(10);
    const auto channel = [&] { return static_cast<std::uint8_t>(rng.randrange(0, 256)); };
    const Color colour{10, 8, 14};
    for (const bool alpha_target : {false, true}) {
        // Runs one step past both ends, so fill_blended must treat -1 and 256 just as set_alpha
        // followed by a blit does.
        for (int alpha = -1; alpha <= 256; ++alpha) {
            const int w = 23, h = 3;
            Surface ground = alpha_target ? Surface::transparent(w, h) : Surface::opaque(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ground.set_at(x, y, Color{channel(), channel(), channel(), channel()});
            // Taken before either drawing, so both routes start from the same random pixels. On
            // alpha targets these have random alpha too, which brings the alpha result into the
            // comparison.
            Surface blended = ground.copy();
            blended.fill_blended(colour, alpha);
            Surface veil = Surface::opaque(w, h);
            veil.fill(colour);
            veil.set_alpha(alpha);
            ground.blit(veil, 0, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(blended.get_at(x, y), ground.get_at(x, y))
                        << "alpha " << alpha << (alpha_target ? " onto alpha" : " onto opaque")
                        << " at " << x << "," << y;
        }
    }
}

TEST(Surface, DoublingCopiesEveryPixelIntoItsFourTargets) {
    // Rows long enough for the four-at-a-time path and ragged at the end, from a window that
    // does not start at the parent's edge, into opaque and alpha targets.
    Rng rng(12);
    const auto channel = [&] { return static_cast<std::uint8_t>(rng.randrange(0, 256)); };
    Surface parent = Surface::opaque(16, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 16; ++x) parent.set_at(x, y, Color{channel(), channel(), channel()});
    // The window's rows are 13 pixels, but they lie 16 apart in the parent, so stepping by the
    // window's width would slant the picture. Thirteen is three groups of four and one over.
    const Surface src = parent.subsurface(Rect(1, 1, 13, 3));
    for (const bool alpha : {false, true}) {
        Surface big = alpha ? Surface::transparent(26, 6) : Surface::opaque(26, 6);
        // The alpha of 10 is leftover to be overwritten: the source is opaque, so even the alpha
        // target must end at 255.
        big.fill(Color{99, 98, 97, 10});
        src.scale_into(big);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 26; ++x)
                ASSERT_EQ(big.get_at(x, y), parent.get_at(1 + x / 2, 1 + y / 2))
                    << alpha << " " << x << "," << y;
    }
}

}  // namespace
}  // namespace vontrel

TEST(Surface, AFoldedAlphaBlitsToTheSamePixels) {
    // Sprites of every opacity and opaque images, at surface alphas from none to full, over
    // opaque and alpha targets, rows ragged for the four-at-a-time path.
    Rng rng(12);
    const auto channel = [&] { return static_cast<std::uint8_t>(rng.randrange(0, 256)); };
    const int w = 19, h = 3;
    for (const bool own_alpha : {true, false})
        for (const bool alpha_target : {false, true})
            for (const int alpha : {0, 1, 77, 120, 254, 255}) {
                Surface sprite = own_alpha ? Surface::transparent(w, h) : Surface::opaque(w, h);
                Surface ground = alpha_target ? Surface::transparent(w, h) : Surface::opaque(w, h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Mixes clear, solid and in-between pixels. For the opaque images the
                        // chosen alpha has no effect, as they don't store it.
                        const int pick = rng.randrange(0, 3);
                        const std::uint8_t a = pick == 0 ? 0 : pick == 1 ? 255 : channel();
                        sprite.set_at(x, y, Color{channel(), channel(), channel(), a});
                        ground.set_at(x, y, Color{channel(), channel(), channel(), channel()});
                    }
                sprite.set_alpha(alpha);
                // Folding moves the surface alpha into the pixels, so it has to follow set_alpha.
                // A solid pixel at surface alpha 120 must then act as one with alpha 120, which is
                // why even an opaque image gains an alpha channel and the result's own surface
                // alpha is back at 255.
                const Surface folded = sprite.alpha_folded();
                EXPECT_EQ(folded.get_alpha(), 255);
                EXPECT_TRUE(folded.has_alpha());
                // Copied before the first blit; a copy made later would already contain the sprite
                // and receive it twice.
                Surface by_folded = ground.copy();
                ground.blit(sprite, 0, 0);
                by_folded.blit(folded, 0, 0);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(by_folded.get_at(x, y), ground.get_at(x, y))
                            << "alpha " << alpha << (own_alpha ? " sprite" : " opaque image")
                            << (alpha_target ? " onto alpha" : " onto opaque") << " at " << x << ","
                            << y;
            }
}
