// Fingers become the match's controls: the floating stick and its dead zone, the attack button
// and the aim dragged from it, several fingers at once, the pause button.
#include <gtest/gtest.h>

#include <cmath>

#include "view/touch.h"
#include "view/ui.h"

namespace vontrel {
namespace {

using L = TouchLayout;
using Kind = TouchPad::Press::Kind;
const Vector ATTACK(L::ATTACK_X, L::ATTACK_Y);
const Vector PAUSE(L::PAUSE_X, L::PAUSE_Y);
const Vector LEFT(200, 300);  // somewhere on the left half, away from every button

bool near(Vector a, Vector b) {
    return a.distance_to(b) < 1e-9;
}

TEST(TouchStick, WalksByHowFarTheFingerMovedFromWhereItLanded) {
    struct Case {
        Vector push;  // from where the finger landed
        Vector walk;  // expected
    };
    const double span = L::STICK_TRAVEL - L::STICK_DEAD_ZONE;
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{L::STICK_DEAD_ZONE, 0}, {0, 0}},  // the edge of the dead zone rests
        {{0, -L::STICK_DEAD_ZONE + 1}, {0, 0}},
        {{L::STICK_DEAD_ZONE + span / 2, 0}, {0.5, 0}},  // half the travel past it: half speed
        {{0, L::STICK_TRAVEL}, {0, 1}},                  // the full travel: full speed
        {{-3 * L::STICK_TRAVEL, 0}, {-1, 0}},            // beyond it: still full, never more
        {{L::STICK_TRAVEL, L::STICK_TRAVEL}, {std::sqrt(0.5), std::sqrt(0.5)}},
    };
    for (const Case& c : cases) {
        TouchPad pad;
        EXPECT_EQ(pad.down(1, LEFT).kind, Kind::none);
        pad.move(1, LEFT + c.push);
        const Vector walk = pad.walk();
        EXPECT_NEAR(walk.x, c.walk.x, 1e-9) << c.push.x << "," << c.push.y;
        EXPECT_NEAR(walk.y, c.walk.y, 1e-9) << c.push.x << "," << c.push.y;
        EXPECT_FALSE(pad.attacking());
    }
}

TEST(TouchStick, FloatsWhereverTheFingerLandsOnTheLeftHalfOnly) {
    TouchPad pad;
    pad.down(1, {10, 500});
    pad.move(1, {10 + L::STICK_TRAVEL, 500});
    EXPECT_NEAR(pad.walk().x, 1, 1e-9);
    pad.up(1);
    EXPECT_TRUE(near(pad.walk(), Vector()));
    EXPECT_FALSE(pad.stick());

    // On the right half, away from the attack button, a finger does nothing.
    pad.down(2, {SCREEN_W / 2.0 + 10, 200});
    pad.move(2, {SCREEN_W / 2.0 + 10 + L::STICK_TRAVEL, 200});
    EXPECT_TRUE(near(pad.walk(), Vector()));
    EXPECT_FALSE(pad.attacking());
}

TEST(TouchAttack, StrikesAlongTheHerosAimUntilDraggedPastItsDeadZone) {
    TouchPad pad;
    pad.down(7, ATTACK + Vector(L::ATTACK_REACH - 1, 0));  // near the edge still presses it
    EXPECT_TRUE(pad.attacking());
    EXPECT_FALSE(pad.aim());
    const Vector from = ATTACK + Vector(L::ATTACK_REACH - 1, 0);
    pad.move(7, from + Vector(0, L::AIM_DEAD_ZONE));
    EXPECT_FALSE(pad.aim()) << "a drag within the dead zone keeps the hero's aim";
    pad.move(7, from + Vector(-30, -40));
    ASSERT_TRUE(pad.aim());
    EXPECT_NEAR(pad.aim()->x, -0.6, 1e-9);
    EXPECT_NEAR(pad.aim()->y, -0.8, 1e-9);
    EXPECT_TRUE(near(pad.walk(), Vector())) << "the attack finger never walks, however far it goes";
    pad.up(7);
    EXPECT_FALSE(pad.attacking());

    pad.down(8, ATTACK + Vector(0, L::ATTACK_REACH + 1));  // just outside
    EXPECT_FALSE(pad.attacking());
}

TEST(TouchControls, AddToTheControlsTheWayTheGamepadDoes) {
    const Vector hero(300, 200);
    TouchPad pad;
    pad.down(1, LEFT);
    pad.move(1, LEFT + Vector(0, L::STICK_TRAVEL));
    pad.down(2, ATTACK);
    pad.move(2, ATTACK + Vector(40, 0));

    Controls from_touch;
    add_touch(from_touch, pad, hero);
    EXPECT_TRUE(near(from_touch.move, Vector(0, 1)));
    EXPECT_TRUE(from_touch.attack);
    ASSERT_TRUE(from_touch.target);
    EXPECT_EQ(*from_touch.target, hero + Vector(1, 0));

    // Keys already walking keep their way; a held attack without a drag keeps no target.
    Controls keys;
    keys.move = Vector(-1, 0);
    pad.move(2, ATTACK);
    add_touch(keys, pad, hero);
    EXPECT_EQ(keys.move, Vector(-1, 0));
    EXPECT_TRUE(keys.attack);
    EXPECT_FALSE(keys.target);

    // No finger, no change.
    TouchPad none;
    Controls still;
    add_touch(still, none, hero);
    EXPECT_EQ(still.move, Vector());
    EXPECT_FALSE(still.attack);
}

TEST(TouchControls, SeveralFingersEachKeepTheirOwnRole) {
    TouchPad pad;
    pad.down(1, LEFT);        // the stick
    pad.down(2, ATTACK);      // the attack
    pad.down(3, {100, 100});  // a second finger on the left: not a second stick
    pad.move(3, {400, 100});
    pad.move(1, LEFT + Vector(-L::STICK_TRAVEL, 0));
    EXPECT_TRUE(near(pad.walk(), Vector(-1, 0)));
    EXPECT_TRUE(pad.attacking());
    ASSERT_TRUE(pad.stick());
    EXPECT_EQ(pad.stick()->first, LEFT);

    // Lifting the attack leaves the walking alone, and the other way round.
    pad.up(2);
    EXPECT_FALSE(pad.attacking());
    EXPECT_TRUE(near(pad.walk(), Vector(-1, 0)));
    pad.down(2, ATTACK);
    pad.up(1);
    EXPECT_TRUE(pad.attacking());
    EXPECT_TRUE(near(pad.walk(), Vector()));
    // With the stick's finger gone, the next finger on the left is the stick again.
    pad.up(3);
    pad.down(4, LEFT);
    pad.move(4, LEFT + Vector(0, -L::STICK_TRAVEL));
    EXPECT_TRUE(near(pad.walk(), Vector(0, -1)));

    // A finger reported down twice (a lost lift) starts afresh rather than counting twice.
    pad.down(4, {300, 300});
    pad.move(4, {300, 300});
    EXPECT_TRUE(near(pad.walk(), Vector()));
    pad.clear();
    EXPECT_FALSE(pad.attacking());
    EXPECT_FALSE(pad.stick());
}

TEST(TouchPause, TheCornerButtonPausesAndNeitherWalksNorStrikes) {
    TouchPad pad;
    EXPECT_EQ(pad.down(5, PAUSE + Vector(0, L::PAUSE_REACH - 1)).kind, Kind::pause);
    pad.move(5, PAUSE + Vector(-200, 100));
    EXPECT_TRUE(near(pad.walk(), Vector()));
    EXPECT_FALSE(pad.attacking());
    EXPECT_EQ(pad.down(6, PAUSE + Vector(0, L::PAUSE_REACH + 1)).kind, Kind::none);
}

TEST(TouchSlots, ATapOnAHeldWeaponsSlotTakesItAndTheFingerDoesNothingMore) {
    const Rect first = weapon_slot_rect(0), second = weapon_slot_rect(1),
               third = weapon_slot_rect(2);
    const double y = second.centery();
    struct Case {
        Vector at;
        int weapons;
        TouchPad::Press press;
    };
    const Case cases[] = {
        {Vector(second.center()), 3, {Kind::weapon, 1}},
        {Vector(third.center()), 3, {Kind::weapon, 2}},
        {Vector(third.center()), 2, {}},  // no third weapon held: the stick takes it
        {Vector(first.center()), 0, {}},
        {{second.left() - L::SLOT_REACH_X, y}, 2, {Kind::weapon, 1}},      // half the gap
        {{first.right() + L::SLOT_REACH_X - 1, y}, 2, {Kind::weapon, 0}},  // the other half
        {{double(second.centerx()), second.top() - L::SLOT_REACH_Y}, 2, {Kind::weapon, 1}},
        {{double(second.centerx()), second.top() - L::SLOT_REACH_Y - 1}, 2, {}},
    };
    for (const Case& c : cases) {
        TouchPad pad;
        EXPECT_EQ(pad.down(1, c.at, c.weapons), c.press) << c.at.x << "," << c.at.y;
        pad.move(1, c.at + Vector(L::STICK_TRAVEL, -L::STICK_TRAVEL));
        // A slot's finger never walks; any other finger on the left half does.
        EXPECT_EQ(pad.walk() == Vector(), c.press.kind == Kind::weapon) << c.at.x << "," << c.at.y;
        EXPECT_FALSE(pad.attacking());
    }
}

}  // namespace
}  // namespace vontrel
