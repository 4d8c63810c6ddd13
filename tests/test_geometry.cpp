#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rules/geometry.h"
#include "rules/obstacles.h"
#include "rules/random.h"
#include "rules/sprite.h"

using namespace vontrel;

namespace {

::testing::AssertionResult near_color(const Color& got, const Color& want, int tol) {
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
    Surface s = alpha ? Surface::transparent(w, h) : Surface::opaque(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.set_at(x, y,
                     Color{Uint8(x * 20 + 1), Uint8(y * 20 + 1), 7, Uint8(alpha ? 200 : 255)});
    return s;
}

}  // namespace

// ---- Rounding ---------------------------------------------------------------------------

TEST(GeometryRounding, HalvesToEvenTruncateAndFloorDivide) {
    struct Case {
        double v;
        double rounded;
        int trunc;
    };
    const Case cases[] = {{2.5, 2, 2}, {3.5, 4, 3},    {-2.5, -2, -2}, {-3.5, -4, -3},
                          {2.9, 3, 2}, {-2.9, -3, -2}, {0.5, 0, 0},    {1e12, 1e12, INT32_MAX}};
    for (const Case& c : cases) {
        EXPECT_EQ(rounded(c.v), c.rounded) << c.v;
        EXPECT_EQ(trunc_int(c.v), c.trunc) << c.v;
    }
    EXPECT_EQ(round_int(100.5), 100);
    EXPECT_EQ(round_int(101.5), 102);
    EXPECT_EQ(trunc_int(NAN), 0);
    EXPECT_EQ(div_floor(45, 2), 22);
    EXPECT_EQ(div_floor(-7, 2), -4);
    EXPECT_EQ(div_floor(7, -2), -4);
    EXPECT_EQ(div_floor(-8, 2), -4);
    EXPECT_EQ(div_floor(5, 0), 0);
}

// ---- Vector -----------------------------------------------------------------------------

TEST(GeometryVector, ArithmeticWithVectorsAndPairs) {
    Vector v(true, 3);
    EXPECT_EQ(v, Vector(1, 3));
    v[0] = 4;
    v[1] += 1;
    EXPECT_EQ(v, Vector(4, 4));
    EXPECT_EQ(v + std::make_pair(1, 2), Vector(5, 6));
    EXPECT_EQ(std::make_pair(1, 2) - v, Vector(-3, -2));
    EXPECT_EQ(std::make_pair(0.5, 0.5) + v, Vector(4.5, 4.5));
    EXPECT_EQ(v * 2, Vector(8, 8));
    EXPECT_EQ(0.5 * v, Vector(2, 2));
    EXPECT_EQ(v / 4, Vector(1, 1));
    EXPECT_EQ(-v, Vector(-4, -4));
    Vector w = v;
    w += Vector(1, 0);
    w -= Vector(0, 1);
    w *= 2;
    EXPECT_EQ(w, Vector(10, 6));
    EXPECT_EQ(v, Vector(4, 4)) << "copies are independent";
    EXPECT_EQ(Vector(Rect(0, 0, 10, 20).center()), Vector(5, 10));
}

TEST(GeometryVector, TruthLengthAndDistances) {
    EXPECT_FALSE(Vector(0, 0));
    EXPECT_FALSE(Vector(-0.0, 0.0));
    EXPECT_TRUE(Vector(0, 1e-300));
    EXPECT_TRUE(Vector(-1, 0));
    const Vector v(3, 4);
    EXPECT_EQ(v.length(), 5);
    EXPECT_EQ(v.length_squared(), 25);
    EXPECT_EQ(v.normalize(), Vector(0.6, 0.8));
    EXPECT_EQ(v.dot(Vector(2, -1)), 2);
    EXPECT_EQ(Vector(1, 1).distance_to(Vector(4, 5)), 5);
    EXPECT_EQ(Vector(1, 1).distance_squared_to(Vector(4, 5)), 25);
}

TEST(GeometryVector, RotationByQuartersIsExact) {
    struct Case {
        double deg;
        Vector want;
    };
    // (3, 5) turned clockwise on screen: 90 points it along (-y, x).
    const Case cases[] = {{0, {3, 5}},    {90, {-5, 3}},    {180, {-3, -5}}, {270, {5, -3}},
                          {-90, {5, -3}}, {-180, {-3, -5}}, {-270, {-5, 3}}, {360, {3, 5}},
                          {450, {-5, 3}}, {-720, {3, 5}}};
    for (const Case& c : cases) EXPECT_EQ(Vector(3, 5).rotate(c.deg), c.want) << c.deg;

    const Vector down = Vector(1, 0).rotate(90);
    EXPECT_EQ(down.x, 0.0);
    EXPECT_FALSE(std::signbit(down.x)) << "no negative zero";
    EXPECT_EQ(down.y, 1.0);
    const Vector up = Vector(1, 0).rotate(-90);
    EXPECT_EQ(up, Vector(0, -1));
    EXPECT_FALSE(Vector(0, 0).rotate(90));

    const Vector d = Vector(1, 0).rotate(45);
    EXPECT_NEAR(d.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(d.y, std::sqrt(0.5), 1e-12);
    const Vector e = Vector(2, 0).rotate(-30);
    EXPECT_NEAR(e.x, std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(e.y, -1.0, 1e-12);
}

// ---- Rect -------------------------------------------------------------------------------

TEST(GeometryRect, ConstructionTruncatesTowardZero) {
    const Rect r(0, 0, 28.8, 40.8);
    EXPECT_EQ(r.width(), 28);
    EXPECT_EQ(r.height(), 40);
    const Rect n(-2.9, 9.9, 3, 4);
    EXPECT_EQ(n.x(), -2);
    EXPECT_EQ(n.y(), 9);
    EXPECT_EQ(r.copy(), r);
    Rect m = r.move(1.9, -1.9);
    EXPECT_EQ(m, Rect(1, -1, 28, 40));
    m.move_ip(-0.5, 2.7);
    EXPECT_EQ(m, Rect(1, 1, 28, 40));
    EXPECT_EQ(r, Rect(0, 0, 28, 40)) << "move leaves the original";
}

TEST(GeometryRect, AttributesRead) {
    const Rect r(10, 20, 45, 13);
    EXPECT_EQ(r.left(), 10);
    EXPECT_EQ(r.top(), 20);
    EXPECT_EQ(r.right(), 55);
    EXPECT_EQ(r.bottom(), 33);
    EXPECT_EQ(r.centerx(), 32);  // 10 + 45 div 2
    EXPECT_EQ(r.centery(), 26);  // 20 + 13 div 2
    using P = std::pair<int, int>;
    EXPECT_EQ(r.center(), P(32, 26));
    EXPECT_EQ(r.topleft(), P(10, 20));
    EXPECT_EQ(r.topright(), P(55, 20));
    EXPECT_EQ(r.bottomleft(), P(10, 33));
    EXPECT_EQ(r.bottomright(), P(55, 33));
    EXPECT_EQ(r.midleft(), P(10, 26));
    EXPECT_EQ(r.midright(), P(55, 26));
    EXPECT_EQ(r.midtop(), P(32, 20));
    EXPECT_EQ(r.midbottom(), P(32, 33));
}

TEST(GeometryRect, AssigningAPointMovesWithoutResizing) {
    struct Case {
        const char* name;
        void (Rect::*set)(double, double);
        int x, y;
    };
    // A 45 × 12 rect with the named point put at (100.9, 50.9), truncated to (100, 50).
    const Case cases[] = {
        {"center", &Rect::set_center, 78, 44},
        {"topleft", &Rect::set_topleft, 100, 50},
        {"topright", &Rect::set_topright, 55, 50},
        {"bottomleft", &Rect::set_bottomleft, 100, 38},
        {"bottomright", &Rect::set_bottomright, 55, 38},
        {"midleft", &Rect::set_midleft, 100, 44},
        {"midright", &Rect::set_midright, 55, 44},
        {"midtop", &Rect::set_midtop, 78, 50},
        {"midbottom", &Rect::set_midbottom, 78, 38},
    };
    for (const Case& c : cases) {
        Rect r(1, 2, 45, 12);
        (r.*c.set)(100.9, 50.9);
        EXPECT_EQ(r, Rect(c.x, c.y, 45, 12)) << c.name;
    }
    Rect r(0, 0, 45, 12);
    r.set_center(100, 50);
    EXPECT_EQ(r.centerx(), 100);
    EXPECT_EQ(r.centery(), 50);

    Rect s(5, 5, 10, 7);
    s.set_right(-3.5);  // truncated to -3 first
    EXPECT_EQ(s.x(), -13);
    s.set_bottom(20);
    EXPECT_EQ(s.y(), 13);
    s.set_centerx(0);
    EXPECT_EQ(s.x(), -5);
    s.set_centery(0);
    EXPECT_EQ(s.y(), -3);
    s.set_midbottom(Vector(10.7, 10.7));
    EXPECT_EQ(s, Rect(5, 3, 10, 7));
}

TEST(GeometryRect, Overlap) {
    struct Case {
        Rect a, b;
        bool hit;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false},  // touching along an edge
        {{0, 0, 10, 10}, {0, 10, 10, 10}, false},  // touching below
        {{0, 0, 10, 10}, {10, 10, 5, 5}, false},   // touching at a corner
        {{0, 0, 10, 10}, {9, 9, 10, 10}, true},    // one pixel of overlap
        {{0, 0, 10, 10}, {-5, -5, 6, 6}, true},   {{0, 0, 10, 10}, {2, 2, 3, 3}, true},  // enclosed
        {{0, 0, 10, 10}, {0, 0, 10, 10}, true},  // identical
        {{0, 0, 10, 10}, {5, 5, 0, 3}, false},   // zero width, enclosed
        {{0, 0, 10, 10}, {5, 5, 3, 0}, false},   // zero height, enclosed
        {{5, 5, 0, 0}, {0, 0, 10, 10}, false},    {{0, 0, 10, 10}, {-20, 0, 10, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.colliderect(c.b), c.hit) << c.a.x() << "," << c.b.x();
        EXPECT_EQ(c.b.colliderect(c.a), c.hit) << "symmetric";
    }
}

TEST(GeometryRect, PointsAreTruncatedAndRightBottomExclusive) {
    struct Case {
        double x, y;
        bool in;
    };
    const Case cases[] = {{0, 0, true},    {10, 5, false}, {9.9, 9.9, true}, {5, 10, false},
                          {-0.5, 0, true}, {-1, 0, false}, {9, 9, true},     {5, -0.9, true}};
    const Rect r(0, 0, 10, 10);
    for (const Case& c : cases) EXPECT_EQ(r.collidepoint(c.x, c.y), c.in) << c.x << "," << c.y;
    EXPECT_TRUE(r.collidepoint(Vector(3, 3)));
    EXPECT_FALSE(r.collidepoint(std::make_pair(10, 10)));
}

TEST(GeometryRect, InflateAboutTheCentre) {
    struct Case {
        Rect r;
        double dx, dy;
        Rect want;
    };
    const Case cases[] = {
        {{32, 32, 768, 480}, -56, -56, {60, 60, 712, 424}},
        {{0, 0, 10, 8}, 6, 12, {-3, -6, 16, 20}},
        {{0, 0, 10, 8}, 5, -5, {-2, 2, 15, 3}},      // odd halves truncate toward zero
        {{0, 0, 10, 8}, 5.9, -5.9, {-2, 2, 15, 3}},  // amounts truncate first
        {{0, 0, 10, 8}, -5, 5, {2, -2, 5, 13}},
        {{4, 4, 2, 2}, 0, 0, {4, 4, 2, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.r.inflate(c.dx, c.dy), c.want) << c.dx << "," << c.dy;
        Rect ip = c.r;
        ip.inflate_ip(c.dx, c.dy);
        EXPECT_EQ(ip, c.want);
    }
}

TEST(GeometryRect, ClampIntoArea) {
    struct Case {
        Rect r, area, want;
    };
    const Case cases[] = {
        {{0, 0, 30, 5}, {0, 0, 20, 50}, {-5, 0, 30, 5}},       // wider: centred, 10 - 15
        {{7, 3, 20, 5}, {0, 0, 20, 50}, {0, 3, 20, 5}},        // exactly as wide: lands on the area
        {{-9, -9, 5, 5}, {0, 0, 20, 20}, {0, 0, 5, 5}},        // before the start
        {{18, 30, 5, 5}, {0, 0, 20, 20}, {15, 15, 5, 5}},      // past the end
        {{3, 4, 5, 5}, {0, 0, 20, 20}, {3, 4, 5, 5}},          // inside: unchanged
        {{3, 100, 5, 45}, {10, 10, 20, 20}, {10, -2, 5, 45}},  // taller: 10 + 10 - 22
        {{0, 0, 31, 5}, {1, 0, 21, 50}, {-4, 0, 31, 5}},       // odd sizes: 1 + 10 - 15
    };
    for (const Case& c : cases) {
        Rect r = c.r;
        r.clamp_ip(c.area);
        EXPECT_EQ(r, c.want) << c.r.x() << "," << c.r.y();
        EXPECT_EQ(c.r.clamp(c.area), c.want);
    }
}

TEST(GeometryRect, ShortObstacleListsAndContains) {
    // Fewer rects than the grid is worth: scanned in order, touching and empty ones missed.
    const Obstacles walls = {
        {0, 0, 10, 10}, {20, 0, 10, 10}, {5, 5, 10, 10}, {10, 0, 10, 10}, {6, 6, 0, 9}};
    const Rect body(8, 8, 4, 4);
    std::vector<int> found;
    EXPECT_EQ(walls.first_overlapping(body), 0);
    walls.overlapping(body, found);
    EXPECT_EQ(found, (std::vector<int>{0, 2, 3}));
    const Rect away(100, 100, 5, 5);
    EXPECT_EQ(walls.first_overlapping(away), -1);
    walls.overlapping(away, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(walls.first_overlapping(Rect(12, 12, 1, 1)), 2);

    const Rect area(0, 0, 10, 10);
    EXPECT_TRUE(area.contains(Rect(0, 0, 10, 10)));
    EXPECT_TRUE(area.contains(Rect(2, 2, 3, 3)));
    EXPECT_FALSE(area.contains(Rect(8, 2, 3, 3)));
    EXPECT_FALSE(area.contains(Rect(-1, 2, 3, 3)));
    EXPECT_TRUE(area.contains(Rect(10, 10, 0, 0)));
}

TEST(GeometryRect, HugeInputsSaturateInsteadOfOverflowing) {
    Rect r(1e300, -1e300, 1e300, 5);
    EXPECT_EQ(r.x(), Rect::LIMIT);
    EXPECT_EQ(r.y(), -Rect::LIMIT);
    EXPECT_EQ(r.right(), 2 * Rect::LIMIT);
    r.move_ip(1e300, 0);
    EXPECT_EQ(r.x(), Rect::LIMIT);
    EXPECT_EQ(Rect(NAN, 0, 1, 1).x(), 0);
}

// ---- Surface ----------------------------------------------------------------------------

TEST(GeometrySurface, NewSurfacesAndPlacement) {
    Surface o = Surface::opaque(4, 3);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o.has_alpha());
    EXPECT_EQ(o.get_size(), std::make_pair(4, 3));
    EXPECT_EQ(o.get_at(3, 2), (Color{0, 0, 0, 255}));
    EXPECT_EQ(o.get_alpha(), 255);
    Surface t = Surface::transparent(1, 1);
    EXPECT_TRUE(t.has_alpha());
    EXPECT_EQ(t.get_at(0, 0), (Color{0, 0, 0, 0}));
    EXPECT_EQ(o.sdl()->format->format, Uint32(SDL_PIXELFORMAT_RGB888));
    EXPECT_EQ(t.sdl()->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));

    Surface img = Surface::opaque(45, 12);
    EXPECT_EQ(img.get_rect(), Rect(0, 0, 45, 12));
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

TEST(GeometrySurface, HandlesShareAndCopiesAreIndependent) {
    Surface a = Surface::transparent(2, 2);
    Surface shared = a;
    shared.set_at(0, 0, Color{1, 2, 3, 4});
    EXPECT_EQ(a.get_at(0, 0), (Color{1, 2, 3, 4}));
    EXPECT_EQ(a.id(), shared.id());

    a.set_alpha(90);
    Surface c = a.copy();
    EXPECT_NE(c.id(), a.id());
    EXPECT_EQ(c.get_at(0, 0), (Color{1, 2, 3, 4}));
    EXPECT_EQ(c.get_alpha(), 90);
    c.set_alpha(10);
    c.set_at(1, 1, Color{9, 9, 9, 9});
    EXPECT_EQ(a.get_alpha(), 90);
    EXPECT_EQ(a.get_at(1, 1), (Color{0, 0, 0, 0}));
    a.set_alpha(999);
    EXPECT_EQ(a.get_alpha(), 255);
}

TEST(GeometrySurface, BlitCopiesAndClips) {
    struct Case {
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
            src.set_at(0, 0, Color{200, 0, 0, 255});
            for (const Case& c : cases) {
                Surface dst = dst_alpha ? Surface::transparent(5, 4) : Surface::opaque(5, 4);
                dst.fill(Color{1, 1, 1, 255});
                dst.blit(src, c.x, c.y);
                int painted = 0;
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 5; ++x) {
                        const bool inside = x >= c.x && x < c.x + 3 && y >= c.y && y < c.y + 3;
                        const Color want = !inside                  ? Color{1, 1, 1}
                                           : (x == c.x && y == c.y) ? Color{200, 0, 0}
                                                                    : Color{10, 20, 30};
                        EXPECT_EQ(dst.get_at(x, y), want) << src_alpha << dst_alpha << " " << c.x
                                                          << "," << c.y << " at " << x << "," << y;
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
    dst.blit(src, Rect(1, 1, 100, 100));
    EXPECT_EQ(dst.get_at(1, 1), (Color{200, 0, 0}));
    EXPECT_EQ(dst.get_at(4, 3), (Color{0, 0, 0}));
    dst.blit(src, Vector(2.9, 0.9));
    EXPECT_EQ(dst.get_at(2, 0), (Color{200, 0, 0}));
}

TEST(GeometrySurface, BlendRule) {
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
        dst.blit(src, 1, 1);
        EXPECT_TRUE(near_color(dst.get_at(1, 1), c.want, 2)) << c.name;
        EXPECT_TRUE(near_color(dst.get_at(2, 2), c.want, 2)) << c.name;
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
    sprite.set_at(0, 0, Color{17, 34, 51, 255});
    Surface ground = Surface::opaque(2, 1);
    ground.fill(Color{90, 91, 92});
    ground.blit(sprite, 0, 0);
    EXPECT_EQ(ground.get_at(0, 0), (Color{17, 34, 51, 255}));
    EXPECT_EQ(ground.get_at(1, 0), (Color{90, 91, 92, 255}));
}

TEST(GeometrySurface, SubsurfaceSharesPixelsAndKeepsParentAlive) {
    Surface parent = Surface::transparent(8, 6);
    Surface sub = parent.subsurface(Rect(2, 1, 4, 3));
    EXPECT_EQ(sub.get_size(), std::make_pair(4, 3));
    EXPECT_NE(sub.id(), parent.id());

    sub.set_at(0, 0, Color{5, 6, 7, 8});
    EXPECT_EQ(parent.get_at(2, 1), (Color{5, 6, 7, 8})) << "writes reach the parent";
    parent.set_at(5, 3, Color{1, 1, 1, 1});
    EXPECT_EQ(sub.get_at(3, 2), (Color{1, 1, 1, 1})) << "and come back";

    sub.fill(Color{100, 0, 0, 255});
    EXPECT_EQ(parent.get_at(1, 1), (Color{0, 0, 0, 0})) << "fill stays inside the window";
    EXPECT_EQ(parent.get_at(6, 1), (Color{0, 0, 0, 0}));
    EXPECT_EQ(parent.get_at(2, 4), (Color{0, 0, 0, 0}));
    EXPECT_EQ(parent.get_at(5, 3), (Color{100, 0, 0, 255}));

    Surface inner = sub.subsurface(Rect(1, 1, 2, 2));
    inner.set_at(1, 1, Color{0, 200, 0, 255});
    EXPECT_EQ(parent.get_at(4, 3), (Color{0, 200, 0, 255}));

    sub.set_alpha(10);
    EXPECT_EQ(parent.get_alpha(), 255) << "each view has its own surface alpha";

    // Every other handle to the parent goes; the views still read its pixels.
    parent = Surface();
    EXPECT_EQ(sub.get_at(2, 2), (Color{0, 200, 0, 255}));
    Surface target = Surface::opaque(4, 3);
    sub.set_alpha(255);
    target.blit(sub, 0, 0);
    EXPECT_EQ(target.get_at(0, 0), (Color{100, 0, 0, 255}));
    sub = Surface();
    EXPECT_EQ(inner.get_at(1, 1), (Color{0, 200, 0, 255}));

    Surface edge = Surface::opaque(4, 4).subsurface(Rect(2, 2, 5, 5));
    EXPECT_EQ(edge.get_size(), std::make_pair(2, 2)) << "a rect reaching outside is cut down";
}

TEST(GeometrySurface, FillAndFillRect) {
    Surface t = Surface::transparent(3, 3);
    t.fill(Color{10, 20, 30, 40});
    EXPECT_EQ(t.get_at(2, 2), (Color{10, 20, 30, 40}));
    Surface o = Surface::opaque(3, 3);
    o.fill(Color{10, 20, 30, 40});
    EXPECT_EQ(o.get_at(2, 2), (Color{10, 20, 30, 255}));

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
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(p.get_at(x, y), p.get_at(19 - x, y)) << x << "," << y;
            EXPECT_EQ(p.get_at(x, y), p.get_at(x, 9 - y)) << x << "," << y;
        }
    EXPECT_LT(count(p), 200);
    EXPECT_GT(count(p), 200 - 4 * 16);
    // A radius larger than half the short side still draws a clipped, rounded shape.
    Surface q = Surface::transparent(10, 10);
    q.fill_rect(Rect(-2, 2, 12, 6), ink, 50);
    EXPECT_EQ(q.get_at(5, 5), ink);
    EXPECT_EQ(q.get_at(5, 1), clear);
}

TEST(GeometrySurface, SilhouetteThreshold) {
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
    EXPECT_EQ(Surface::opaque(2, 2).silhouette().get_at(1, 1), white);
}

TEST(GeometrySurface, NearestNeighbourScaling) {
    const Surface src = numbered(3, 2, false);
    // ×2 into a target: every target pixel is its source pixel, whatever was there before.
    Surface big = Surface::opaque(6, 4);
    big.fill(Color{99, 99, 99});
    src.scale_into(big);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(big.get_at(x, y), src.get_at(x / 2, y / 2)) << x << "," << y;

    const Surface tri = src.scaled(9, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(tri.get_at(x, y), src.get_at(x / 3, y / 2)) << x << "," << y;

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

TEST(GeometrySurface, QuarterTurnsAndFlipsRearrangePixelsExactly) {
    const Surface src = numbered(3, 2, true);
    // Counter-clockwise on screen: the top-right pixel goes to the top-left after 90.
    struct Case {
        double deg;
        int w, h;
        int (*sx)(int x, int y);
        int (*sy)(int x, int y);
    };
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
    EXPECT_FALSE(numbered(2, 2, false).rotated(90).has_alpha()) << "quarter turns keep format";
}

TEST(GeometrySurface, FreeAngleRotation) {
    struct Case {
        int w, h;
        double deg;
        int ow, oh;
    };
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
        EXPECT_TRUE(r.has_alpha());
    }
    // A white square turned by 45 degrees: a diamond, centred, with clear corners.
    Surface sq = Surface::opaque(16, 16);
    sq.fill(Color{255, 255, 255});
    const Surface d = sq.rotated(45);
    EXPECT_EQ(d.get_at(11, 11), (Color{255, 255, 255, 255}));
    EXPECT_EQ(d.get_at(11, 1), (Color{255, 255, 255, 255}));
    EXPECT_EQ(d.get_at(1, 11), (Color{255, 255, 255, 255}));
    for (auto [x, y] : {std::pair{0, 0}, {21, 0}, {0, 21}, {21, 21}})
        EXPECT_EQ(d.get_at(x, y), (Color{0, 0, 0, 0})) << x << "," << y;
    // Positive angles turn counter-clockwise: a mark at the right edge rises.
    Surface mark = Surface::transparent(21, 21);
    mark.fill_rect(Rect(18, 9, 3, 3), Color{255, 0, 0, 255});
    const Surface up = mark.rotated(30);
    int mx = -1, my = -1;
    for (int y = 0; y < up.get_height(); ++y)
        for (int x = 0; x < up.get_width(); ++x)
            if (up.get_at(x, y).a) mx = x, my = y;
    ASSERT_GE(mx, 0) << "the mark survives the turn";
    EXPECT_GT(mx, up.get_width() / 2);
    EXPECT_LT(my, up.get_height() / 2);
}

TEST(GeometrySurface, AdoptConvertsToTheGameFormats) {
    // A two-colour palette image with a colour key, as text rendering makes them.
    SDL_Surface* keyed = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(keyed, nullptr);
    SDL_Color colors[2] = {{0, 0, 0, 255}, {255, 200, 100, 255}};
    SDL_SetPaletteColors(keyed->format->palette, colors, 0, 2);
    static_cast<Uint8*>(keyed->pixels)[0] = 0;
    static_cast<Uint8*>(keyed->pixels)[1] = 1;
    SDL_SetColorKey(keyed, SDL_TRUE, 0);
    const Surface text = Surface::adopt(keyed);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text.has_alpha());
    EXPECT_EQ(text.get_at(0, 0).a, 0);
    EXPECT_EQ(text.get_at(1, 0), (Color{255, 200, 100, 255}));

    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(rgba, nullptr);
    *static_cast<Uint32*>(rgba->pixels) = SDL_MapRGBA(rgba->format, 1, 2, 3, 4);
    const Surface png = Surface::adopt(rgba);
    EXPECT_EQ(png.sdl()->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));
    EXPECT_EQ(png.get_at(0, 0), (Color{1, 2, 3, 4}));

    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(rgb, nullptr);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 7, 8, 9));
    const Surface photo = Surface::adopt(rgb);
    EXPECT_FALSE(photo.has_alpha());
    EXPECT_EQ(photo.get_at(0, 0), (Color{7, 8, 9, 255}));
}

// ---- Sprites and groups -----------------------------------------------------------------

namespace {

struct Mover : Sprite {
    explicit Mover(std::string n) : name(std::move(n)) {}
    std::string name;
    std::vector<std::string>* log = nullptr;
    std::function<void()> on_update;
    void update(double dt, const std::string& tag) {
        if (log) log->push_back(name + ":" + tag + ":" + std::to_string(int(dt)));
        if (on_update) on_update();
    }
};

std::vector<std::string> names(const Group<Mover>& g) {
    std::vector<std::string> out;
    for (auto& s : g.sprites()) out.push_back(s->name);
    return out;
}

}  // namespace

TEST(GeometryGroup, InsertionOrderWithoutDuplicates) {
    Group<Mover> g;
    EXPECT_FALSE(g);
    auto a = std::make_shared<Mover>("a"), b = std::make_shared<Mover>("b"),
         c = std::make_shared<Mover>("c");
    g.add(a);
    g.add(b);
    g.add(a);  // already a member: keeps its first place
    g.add(c);
    g.add(nullptr);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(g.size(), 3u);
    EXPECT_TRUE(g);
    EXPECT_TRUE(g.has(b));
    g.remove(b);
    g.remove(b);
    EXPECT_FALSE(g.has(b));
    EXPECT_FALSE(b->alive());
    g.add(b);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "c", "b"})) << "a returner goes last";

    Group<Sprite> all;  // a base-typed group holds any sprite
    all.add(a);
    EXPECT_TRUE(all.has(a));
    a->kill();
    EXPECT_FALSE(all.has(a));
    EXPECT_FALSE(g.has(a));
    EXPECT_EQ(names(g), (std::vector<std::string>{"c", "b"}));
    a->kill();  // in no group: nothing changes
    EXPECT_FALSE(a->alive());
    g.clear();
    EXPECT_TRUE(g.empty());
    EXPECT_FALSE(c->alive());
}

TEST(GeometryGroup, WalksAndUpdatesRunOverASnapshot) {
    Group<Mover> g, other;
    std::vector<std::string> log;
    std::vector<std::shared_ptr<Mover>> ms;
    for (const char* n : {"a", "b", "c", "d"}) {
        ms.push_back(std::make_shared<Mover>(n));
        ms.back()->log = &log;
        g.add(ms.back());
    }
    other.add(ms[2]);
    // a kills itself and c (held only by the groups from here on), b adds a newcomer.
    Mover* c = ms[2].get();
    ms[0]->on_update = [&] {
        ms[0]->kill();
        c->kill();
    };
    auto late = std::make_shared<Mover>("late");
    late->log = &log;
    ms[1]->on_update = [&] { g.add(late); };
    std::weak_ptr<Mover> c_weak = ms[2];
    ms[2].reset();
    g.update(2.0, "t");
    EXPECT_EQ(log, (std::vector<std::string>{"a:t:2", "b:t:2", "c:t:2", "d:t:2"}));
    EXPECT_EQ(names(g), (std::vector<std::string>{"b", "d", "late"}));
    EXPECT_TRUE(other.empty()) << "kill leaves every group";
    EXPECT_TRUE(c_weak.expired()) << "released once the walk's snapshot is gone";

    // A plain walk that kills as it goes still sees every member it started with.
    std::vector<std::string> seen;
    for (auto& s : g.sprites()) {
        seen.push_back(s->name);
        for (auto& t : g.sprites()) t->kill();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "d", "late"}));
    EXPECT_TRUE(g.empty());
}

TEST(GeometryGroup, SpritesOutliveGroupsAndGroupsOutliveSprites) {
    auto hero = std::make_shared<Mover>("hero");
    hero->rect = Rect(1, 2, 3, 4);
    {
        Group<Mover> g1;
        Group<Sprite> g2;
        g1.add(hero);
        g2.add(hero);
        EXPECT_EQ(hero->groups().size(), 2u);
        EXPECT_TRUE(hero->alive());
    }
    EXPECT_FALSE(hero->alive()) << "a destroyed group leaves its members' lists";
    EXPECT_EQ(hero->rect, Rect(1, 2, 3, 4));
    hero->kill();

    // The group holds the only reference; killing through a raw pointer is still safe.
    Group<Mover> g;
    std::weak_ptr<Mover> weak;
    {
        auto m = std::make_shared<Mover>("m");
        weak = m;
        g.add(m);
    }
    Mover* raw = g.sprites().front().get();
    raw->kill();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(g.empty());

    // A sprite held elsewhere survives the group being destroyed first.
    auto keep = std::make_shared<Mover>("keep");
    auto group = std::make_unique<Group<Mover>>();
    group->add(keep);
    Group<Mover> copy = *group;
    EXPECT_EQ(keep->groups().size(), 2u);
    group.reset();
    EXPECT_EQ(keep->groups().size(), 1u);
    EXPECT_TRUE(copy.has(keep));
    Mover twin = *keep;  // a copied sprite joins no group
    EXPECT_FALSE(twin.alive());
}

namespace vontrel {
namespace {

TEST(GeometryObstacles, TheGridFindsWhatAFullScanFinds) {
    // An arena's worth of props, some spanning several cells, plus walls around it all.
    Rng rng(9);
    std::vector<Rect> rects = {Rect(0, 0, 832, 32), Rect(0, 512, 832, 32), Rect(0, 0, 32, 544),
                               Rect(800, 0, 32, 544)};
    for (int i = 0; i < 120; ++i)
        rects.emplace_back(rng.randrange(-20, 821), rng.randrange(-20, 531), rng.randrange(1, 71),
                           rng.randrange(1, 41));
    const Obstacles indexed(rects);
    auto scan = [&rects](const Rect& probe) {
        std::vector<int> all;
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (probe.colliderect(rects[i])) all.push_back(static_cast<int>(i));
        return all;
    };
    std::vector<int> found;
    for (int i = 0; i < 3000; ++i) {
        const Rect probe(rng.randrange(-100, 901), rng.randrange(-100, 641), rng.randrange(0, 121),
                         rng.randrange(0, 91));
        indexed.overlapping(probe, found);
        const std::vector<int> all = scan(probe);
        ASSERT_EQ(found, all) << i;
        ASSERT_EQ(indexed.first_overlapping(probe), all.empty() ? -1 : all.front()) << i;
    }
    // A short list is scanned as it is.
    const Obstacles few = {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10)};
    few.overlapping(Rect(6, 6, 2, 2), found);
    EXPECT_EQ(found, (std::vector<int>{0, 1}));
    EXPECT_EQ(Obstacles().first_overlapping(Rect(0, 0, 5, 5)), -1);
}

}  // namespace
}  // namespace vontrel

namespace vontrel {
namespace {

TEST(GeometrySurface, SpritesBlendOntoOpaqueImagesByTheExactRule) {
    // Every opacity, in rows long enough for the four-at-a-time path and ragged at the end.
    Rng rng(4);
    const int w = 37, h = 9;
    Surface sprite = Surface::transparent(w, h);
    Surface ground = Surface::opaque(w, h);
    std::vector<Color> src, dst;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int pick = rng.randrange(0, 4);  // whole quads of clear or solid pixels too
            const auto channel = [&] { return static_cast<std::uint8_t>(rng.randrange(0, 256)); };
            Color s{channel(), channel(), channel(),
                    static_cast<std::uint8_t>(pick == 0   ? 0
                                              : pick == 1 ? 255
                                                          : channel())};
            if (y == 0) s.a = 0;
            if (y == 1) s.a = 255;
            const Color d{channel(), channel(), channel()};
            sprite.set_at(x, y, s);
            ground.set_at(x, y, d);
            src.push_back(s);
            dst.push_back(d);
        }
    ground.blit(sprite, 0, 0);
    for (int i = 0; i < w * h; ++i) {
        const Color s = src[static_cast<std::size_t>(i)], d = dst[static_cast<std::size_t>(i)];
        auto mix = [&](int sc, int dc) {
            return static_cast<std::uint8_t>((sc * s.a + dc * (255 - s.a) + 127) / 255);
        };
        const Color want{mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), 255};
        ASSERT_EQ(ground.get_at(i % w, i / w), want) << i;
    }
}

TEST(GeometrySurface, OpaqueImagesAtASurfaceAlphaBlendByTheExactRule) {
    // Every surface alpha, as dim() uses one, over rows long enough for the four-at-a-time path
    // and ragged at the end.
    Rng rng(9);
    const int w = 23, h = 2;
    const auto channel = [&] { return static_cast<std::uint8_t>(rng.randrange(0, 256)); };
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
            auto mix = [&](int sc, int dc) {
                return static_cast<std::uint8_t>((sc * alpha + dc * (255 - alpha) + 127) / 255);
            };
            const Color want{mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), 255};
            ASSERT_EQ(ground.get_at(i % w, i / w), want) << "alpha " << alpha << ", pixel " << i;
        }
    }
}

TEST(GeometrySurface, ABlendedFillEqualsBlittingAnImageOfItsColour) {
    // Every opacity, over opaque and alpha targets, rows ragged for the four-at-a-time path.
    Rng rng(10);
    const auto channel = [&] { return static_cast<std::uint8_t>(rng.randrange(0, 256)); };
    const Color colour{10, 8, 14};
    for (const bool alpha_target : {false, true}) {
        for (int alpha = -1; alpha <= 256; ++alpha) {
            const int w = 23, h = 3;
            Surface ground = alpha_target ? Surface::transparent(w, h) : Surface::opaque(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ground.set_at(x, y, Color{channel(), channel(), channel(), channel()});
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

TEST(GeometrySurface, DoublingCopiesEveryPixelIntoItsFourTargets) {
    // Rows long enough for the four-at-a-time path and ragged at the end, from a window that
    // does not start at the parent's edge, into opaque and alpha targets.
    Rng rng(12);
    const auto channel = [&] { return static_cast<std::uint8_t>(rng.randrange(0, 256)); };
    Surface parent = Surface::opaque(16, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 16; ++x) parent.set_at(x, y, Color{channel(), channel(), channel()});
    const Surface src = parent.subsurface(Rect(1, 1, 13, 3));
    for (const bool alpha : {false, true}) {
        Surface big = alpha ? Surface::transparent(26, 6) : Surface::opaque(26, 6);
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
