// Playing with a gamepad: a virtual controller walks, aims, strikes, switches weapons, pauses,
// takes cards and finds its way through the menus, and pulling it out pauses the match.
#include <SDL.h>
#include <gtest/gtest.h>

#include "match.h"
#include "names.h"

namespace vontrel {
namespace {

// Plugs a virtual SDL controller into a running match. The helpers set raw axes and buttons on it,
// and the game sees them through its usual event and polling code once `frame()` or `controls()`
// runs.
class Gamepad : public MatchTest {
  protected:
    void SetUp() override {
        // The dummy video driver gives the window no focus; pads must still be heard.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        MatchTest::SetUp();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Vontrel test pad";
        // SDL can attach a virtual device only while its joystick subsystem is running, so this
        // follows the base set-up. The controller type with full axis and button counts lets SDL
        // treat the device as a game controller.
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        // The test's own handle, used to feed in values; the game opens the pad separately.
        stick = SDL_JoystickOpen(device);
        ASSERT_TRUE(stick) << SDL_GetError();
        frame();  // the pad announces itself and the game opens it
        ASSERT_EQ(platform::pads_open(), 1);
        clear_props();
    }
    void TearDown() override {
        // The handle is closed before the device is detached, and both before the base fixture
        // shuts down. A null `stick` or a `device` of -1 means there is nothing to release.
        if (stick) SDL_JoystickClose(stick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        MatchTest::TearDown();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
    }
    void frame() { app->frame(FRAME); }
    void axis(SDL_GameControllerAxis a, double value) {
        SDL_JoystickSetVirtualAxis(stick, a, static_cast<Sint16>(value * 32767));
    }
    // The virtual pad's triggers travel the whole raw range, from -32768 at rest.
    void trigger(double pulled) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                                   static_cast<Sint16>(-32768 + pulled * 65535));
    }
    void hold(SDL_GameControllerButton b, bool down = true) {
        SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    }
    // A press and a release, each seen by a frame of its own.
    void press(SDL_GameControllerButton b) {
        hold(b);
        frame();
        hold(b, false);
        frame();
    }
    Controls controls() {
        // Refreshes SDL's view of the pad without running a frame, so the controls can be read
        // while the match stands still.
        SDL_PumpEvents();
        return play().read_controls();
    }
    template <class S>
    S* on() {
        // Null when the current scene is of another type, so it serves both as a check and as
        // access to the scene.
        return dynamic_cast<S*>(&app->current_scene());
    }

    int device = -1;
    SDL_Joystick* stick = nullptr;
};

TEST(GamepadDeadZone, SmallDeflectionsRestAndTheRestSpreadsOverTheWholeRange) {
    // The length of this deflection is about 0.22, and the figures here fit a zone of 0.25: below,
    // 0.625 becomes (0.625 - 0.25) / 0.75 = 0.5. The zone applies to the length of the vector and
    // not to each axis.
    EXPECT_EQ(platform::dead_zone({0.2, 0.1}), Vector());
    EXPECT_EQ(platform::dead_zone({1, 0}), Vector(1, 0));
    const Vector half = platform::dead_zone({0, -0.625});
    EXPECT_DOUBLE_EQ(half.y, -0.5);
    EXPECT_DOUBLE_EQ(half.x, 0);
    EXPECT_NEAR(platform::dead_zone({1, 1}).length(), 1.0, 1e-12) << "corners are no faster";
}

TEST_F(Gamepad, TheLeftStickOrTheDpadWalksWhenTheKeysRest) {
    axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0);
    EXPECT_NEAR(controls().move.x, 1.0, 1e-4);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.1);  // inside the dead zone
    EXPECT_EQ(controls().move, Vector());
    hold(SDL_CONTROLLER_BUTTON_DPAD_UP);
    hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    // The d-pad gives whole steps on both axes, so a diagonal is not shortened at this stage.
    EXPECT_EQ(controls().move, Vector(-1, -1));
    EXPECT_FALSE(controls().attack);

    // Walking for real: the hero moves right.
    hold(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    fight();
    axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0);
    const Vector start = hero().pos;
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_GT(hero().pos.x, start.x + 10);
    EXPECT_NEAR(hero().pos.y, start.y, 1e-9);
}

TEST_F(Gamepad, TheRightStickAimsAndStrikesTheButtonsStrikeAlongTheAim) {
    axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.0);
    axis(SDL_CONTROLLER_AXIS_RIGHTY, 1.0);
    Controls c = controls();
    EXPECT_TRUE(c.attack);
    ASSERT_TRUE(c.target);
    // The target is the hero's position plus the stick's direction, so a full push down lies one
    // pixel below him.
    EXPECT_NEAR(c.target->x, hero().pos.x, 1e-9);
    EXPECT_NEAR(c.target->y, hero().pos.y + 1, 1e-4);
    axis(SDL_CONTROLLER_AXIS_RIGHTY, 0.0);

    hold(SDL_CONTROLLER_BUTTON_A);
    c = controls();
    EXPECT_TRUE(c.attack);
    EXPECT_FALSE(c.target) << "along the hero's own aim";
    hold(SDL_CONTROLLER_BUTTON_A, false);

    // The trigger has a threshold of its own: a light pull of 0.3 must not strike and one of 0.9
    // must.
    trigger(0.3);
    EXPECT_FALSE(controls().attack);
    trigger(0.9);
    EXPECT_TRUE(controls().attack);
    trigger(0.0);

    // A real blow: the stick pointing up at a slime above the hero.
    fight();
    auto slime = place(EnemyKind::slime, hero().pos + Vector(0, -16));
    const double hp = slime->hp;
    axis(SDL_CONTROLLER_AXIS_RIGHTY, -1.0);
    // A single frame is enough for the pad to be read and the blow to land.
    frame();
    EXPECT_LT(slime->hp, hp);
    EXPECT_EQ(hero().aim, Vector(0, -1));
}

TEST_F(Gamepad, ShouldersSwitchWeaponsAndStartPausesAndResumes) {
    fight();
    hero().unlock(WeaponId::lance);
    hero().unlock(WeaponId::wand);
    // Each unlock puts the new weapon in hand, so the wand, unlocked last, is where the switching
    // starts. As it is also the last in order, one step forward wraps to the sword.
    ASSERT_EQ(hero().weapon, WeaponId::wand);
    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(hero().weapon, WeaponId::sword) << "forward, wrapping";
    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(hero().weapon, WeaponId::wand) << "back";

    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(g().paused) << "east does nothing in the fight";
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(g().paused);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(g().paused);
    press(SDL_CONTROLLER_BUTTON_START);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(g().paused) << "east goes back out of the pause menu";

    // The pause menu answers the d-pad and the south button once it has been seen: its second
    // row asks whether to leave, east steps back from the question, and its second answer leaves.
    press(SDL_CONTROLLER_BUTTON_START);
    // Button presses on the menu do not count until `SCREEN_SETTLE` has passed; the question that
    // follows needs the same wait before it is answered.
    for (double t = 0; t < SCREEN_SETTLE; t += FRAME) frame();
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(play().asking);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(play().asking);
    EXPECT_TRUE(g().paused) << "back on the pause menu";
    // The mark is still on the second row after stepping back, so the south button alone asks
    // again.
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(play().asking);
    for (double t = 0; t < SCREEN_SETTLE; t += FRAME) frame();
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(on<MenuScene>());
}

TEST_F(Gamepad, TheCardsAnswerLeftRightAndTheSouthButton) {
    g().state = MatchState::upgrade;
    g().offer = {UpgradeId::heart, UpgradeId::damage, UpgradeId::speed};
    g().card = 0;
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(g().card, 1);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0);  // one push, held for many frames: one step
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(g().card, 2);
    // The stick has to rest for a frame before the opposite push, which then counts as a step of
    // its own.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0);
    frame();
    axis(SDL_CONTROLLER_AXIS_LEFTX, -1.0);
    frame();
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0);
    EXPECT_EQ(g().card, 1);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(g().taken.times(UpgradeId::damage), 1);
    EXPECT_EQ(g().state, MatchState::intro);
}

TEST_F(Gamepad, MenusMoveOneRowPerPushAndEastGoesBackWhereEscapeDoes) {
    app->to_menu();
    frame();
    ASSERT_TRUE(on<MenuScene>());
    axis(SDL_CONTROLLER_AXIS_LEFTY, 1.0);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(on<MenuScene>()->menu.index, 1) << "a held stick is one step";
    // Release has a lower threshold than a push, so a stick that wavers around half way does not
    // step again. Only the return to 0 below arms the next step.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0.5);  // not back far enough to count as released
    frame();
    axis(SDL_CONTROLLER_AXIS_LEFTY, 1.0);
    frame();
    EXPECT_EQ(on<MenuScene>()->menu.index, 1);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0.0);
    frame();
    axis(SDL_CONTROLLER_AXIS_LEFTY, 1.0);
    frame();
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0.0);
    frame();
    EXPECT_EQ(on<MenuScene>()->menu.index, 2);

    press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(on<MenuScene>()) << "east does nothing on the main menu, as Escape";
    // The mark was left at index 2, and the settings lie two rows further down.
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(on<SettingsScene>());
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_DOUBLE_EQ(app->data.music, 0.6) << "the d-pad changes a setting as the arrows do";
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(on<MenuScene>());
}

TEST_F(Gamepad, PullingThePadOutPausesTheMatchAndAPadPluggedInLaterWorks) {
    fight();
    // The test's handle is given up first, and both members are reset so that `TearDown()` does
    // not release them a second time.
    SDL_JoystickClose(stick);
    stick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    device = -1;
    frame();
    EXPECT_EQ(platform::pads_open(), 0);
    EXPECT_TRUE(g().paused);

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Stored in the same members as the first pad, so the usual `TearDown()` releases this one
    // too.
    device = SDL_JoystickAttachVirtualEx(&desc);
    stick = SDL_JoystickOpen(device);
    frame();
    EXPECT_EQ(platform::pads_open(), 1);
    // The match is still paused from the loss of the first pad; that this press resumes it shows
    // the new pad is being heard.
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(g().paused);
}

}  // namespace
}  // namespace vontrel
