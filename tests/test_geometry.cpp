/*
 * Checks the Vector and Rect arithmetic the game rules rest on, with tables of inputs and
 * hand-computed results. Rounding comes first, since the Rect tests build on it: coordinates are
 * truncated toward zero, halves are taken by integer division, and oversized values are held at a
 * limit. Vector results are compared exactly wherever the arithmetic allows it, and with a
 * tolerance of 1e-12 only for angles between the quarter turns. The tests share no state, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "rules/geometry.h"

using namespace vontrel;

// ---- Rounding ---------------------------------------------------------------------------

TEST(GeometryRounding, HalvesToEvenTruncateAndFloorDivide) {
    struct Case {
        double v;
        double rounded;
        int trunc;
    };
    // The halves separate the two rules: 2.5 goes to its even neighbour 2, while 3.5 goes to 4 but
    // truncates to 3. The last row is beyond a 32-bit int, so truncation must stop at INT32_MAX
    // instead of wrapping.
    const Case cases[] = {{2.5, 2, 2}, {3.5, 4, 3},    {-2.5, -2, -2}, {-3.5, -4, -3},
                          {2.9, 3, 2}, {-2.9, -3, -2}, {0.5, 0, 0},    {1e12, 1e12, INT32_MAX}};
    for (const Case& c : cases) {
        EXPECT_EQ(rounded(c.v), c.rounded) << c.v;
        EXPECT_EQ(trunc_int(c.v), c.trunc) << c.v;
    }
    EXPECT_EQ(round_int(100.5), 100);
    EXPECT_EQ(round_int(101.5), 102);
    // NaN has no integer value and converting it directly is undefined in C++, so the result is
    // fixed at 0.
    EXPECT_EQ(trunc_int(NAN), 0);
    EXPECT_EQ(div_floor(45, 2), 22);
    // -7 / 2 is -3.5 and its floor is -4, where the built-in division would give -3. The exact -8
    // / 2 below must not be lowered further.
    EXPECT_EQ(div_floor(-7, 2), -4);
    EXPECT_EQ(div_floor(7, -2), -4);
    EXPECT_EQ(div_floor(-8, 2), -4);
    // A zero divisor gives 0 rather than a crash.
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
    // With the pair on the left the order of subtraction must hold: (1 - 4, 2 - 4) is (-3, -2),
    // not its opposite.
    EXPECT_EQ(std::make_pair(1, 2) - v, Vector(-3, -2));
    EXPECT_EQ(std::make_pair(0.5, 0.5) + v, Vector(4.5, 4.5));
    EXPECT_EQ(v * 2, Vector(8, 8));
    EXPECT_EQ(0.5 * v, Vector(2, 2));
    EXPECT_EQ(v / 4, Vector(1, 1));
    EXPECT_EQ(-v, Vector(-4, -4));
    // Traced from (4, 4): plus (1, 0) is (5, 4), minus (0, 1) is (5, 3), doubled is (10, 6).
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
    // The square of 1e-300 underflows to zero, so truth has to come from the components and not
    // from the squared length.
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
    // Compared without tolerance, so quarter turns cannot go through a rounded sine and cosine.
    // Whole turns drop out first: 450 acts as 90, and -720 as 0.
    for (const Case& c : cases) EXPECT_EQ(Vector(3, 5).rotate(c.deg), c.want) << c.deg;

    const Vector down = Vector(1, 0).rotate(90);
    EXPECT_EQ(down.x, 0.0);
    // 0.0 and -0.0 compare equal, so the check above would let a negative zero pass; only the sign
    // bit tells them apart.
    EXPECT_FALSE(std::signbit(down.x)) << "no negative zero";
    EXPECT_EQ(down.y, 1.0);
    const Vector up = Vector(1, 0).rotate(-90);
    EXPECT_EQ(up, Vector(0, -1));
    EXPECT_FALSE(Vector(0, 0).rotate(90));

    const Vector d = Vector(1, 0).rotate(45);
    EXPECT_NEAR(d.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(d.y, std::sqrt(0.5), 1e-12);
    // A negative angle turns toward the top of the screen: (2 cos 30, -2 sin 30) is (√3, -1).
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
    // The offset is truncated before it is added: -0.5 becomes 0 and x stays 1, where truncating
    // the sum 0.5 would give 0. Likewise 2.7 becomes 2, and y goes from -1 to 1.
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
        // A pointer to the setter lets one loop run all nine named points through the same check.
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
    // The corner is found by taking the size, or its integer half, from the point: the centre
    // gives 100 - 22 = 78 and 50 - 6 = 44, the bottom right 100 - 45 = 55 and 50 - 12 = 38.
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
    // The half of 7 is 3, so the top lands on 0 - 3 = -3.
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
    // Edges are half-open, so rects that merely touch share no pixel, and one without width or
    // height hits nothing even when it lies inside the other.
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
    // Truncation toward zero widens the rect by almost a pixel at the left and top: -0.5 becomes 0
    // and is inside, -1 is not. At the far side 9.9 becomes 9 and is inside, while 10 is already
    // out.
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
    // The corner moves by half the truncated amount, the size by all of it. For 5 on a width of
    // 10, x goes to 0 - 2 = -2 and the width to 15, so an odd amount leaves the extra pixel at the
    // right.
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
    // Each axis is settled by itself, so the sixth row moves x to the area's start at 10 while its
    // y is centred.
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

TEST(GeometryRect, HugeInputsSaturateInsteadOfOverflowing) {
    // Position and size are each held at LIMIT, so right() reaches at most twice LIMIT, which
    // still has to fit in an int.
    Rect r(1e300, -1e300, 1e300, 5);
    EXPECT_EQ(r.x(), Rect::LIMIT);
    EXPECT_EQ(r.y(), -Rect::LIMIT);
    EXPECT_EQ(r.right(), 2 * Rect::LIMIT);
    r.move_ip(1e300, 0);
    EXPECT_EQ(r.x(), Rect::LIMIT);
    EXPECT_EQ(Rect(NAN, 0, 1, 1).x(), 0);
}
