// The hints name the controls of the device in hand: the keys after the keyboard, the pad's
// buttons in its family's names after a pad, nothing after a finger.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "view/prompts.h"

namespace vontrel {
namespace {

TEST(PadFamilies, SdlsTypesGiveTheFamilyWhoseNamesThePadPrints) {
    const struct {
        SDL_GameControllerType sdl;
        PadType family;
    } cases[] = {
        {SDL_CONTROLLER_TYPE_XBOX360, PadType::xbox},
        {SDL_CONTROLLER_TYPE_XBOXONE, PadType::xbox},
        {SDL_CONTROLLER_TYPE_PS3, PadType::playstation},
        {SDL_CONTROLLER_TYPE_PS4, PadType::playstation},
        {SDL_CONTROLLER_TYPE_PS5, PadType::playstation},
        {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, PadType::nintendo},
        {SDL_CONTROLLER_TYPE_UNKNOWN, PadType::other},
        {SDL_CONTROLLER_TYPE_VIRTUAL, PadType::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::pad_type(c.sdl), c.family) << static_cast<int>(c.sdl);
}

// The south button chooses and the east one goes back, whatever the label printed on them: a
// Switch pad prints B where the others print A or a cross.
TEST(PadFamilies, EachFamilyNamesItsButtonsAndWordsAreTranslated) {
    const Lang en("en"), ru("ru");
    const struct {
        PadType family;
        const char* south;
        const char* east;
        const char* start;
    } cases[] = {
        {PadType::xbox, "A", "B", "Menu"},
        {PadType::playstation, "Cross", "Circle", "Options"},
        {PadType::nintendo, "B", "A", "+"},
        {PadType::other, "A", "B", "Start"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pad_name(en, c.family, PadButton::south), c.south);
        EXPECT_EQ(pad_name(en, c.family, PadButton::east), c.east);
        EXPECT_EQ(pad_name(en, c.family, PadButton::start), c.start);
    }
    EXPECT_EQ(pad_name(ru, PadType::playstation, PadButton::south), "Крестик");
    EXPECT_EQ(pad_name(ru, PadType::xbox, PadButton::dpad), "крестовина");
    // Every word of the table has a text in each language.
    for (const PadNameRow& row : PAD_NAMES)
        for (std::string_view name : row.names)
            if (name.starts_with("pad_")) {
                EXPECT_TRUE(en.has(name)) << name;
                EXPECT_NE(ru(name), en(name)) << name;
            }
}

TEST(Prompts, TheLastDeviceUsedNamesTheControlAndOnlyDevicesCount) {
    const Lang en("en");
    auto from = [](Device device, PadType pad = PadType::other) {
        Event e;
        e.type = Event::Type::key_down;
        e.device = device;
        e.pad = pad;
        return e;
    };
    Event lost;
    lost.type = Event::Type::focus_lost;
    InputSeen seen;
    auto shown = [&] { return prompt(en, seen, "Esc", PadButton::east); };
    EXPECT_EQ(shown(), "Esc");  // before anything: the keyboard
    seen.notice(from(Device::pad, PadType::nintendo));
    EXPECT_EQ(shown(), "A");
    seen.notice(lost);  // the window's own events leave it
    EXPECT_EQ(shown(), "A");
    seen.notice(from(Device::keyboard));
    EXPECT_EQ(shown(), "Esc");
    seen.notice(from(Device::touch));
    EXPECT_EQ(shown(), "");
    seen.notice(from(Device::pad, PadType::playstation));
    EXPECT_EQ(shown(), "Circle");
}

// ---- Through the application ------------------------------------------------------------

class DeviceScreens : public AppTest {
  protected:
    void push(const SDL_Event& e) {
        SDL_Event copy = e;
        SDL_PushEvent(&copy);
        app->frame(1.0 / 60);
    }
    void key() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_LSHIFT;  // a key no screen acts on
        e.key.keysym.sym = SDLK_LSHIFT;
        push(e);
    }
    void pad_button() {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = 77;  // no pad of that number is open: a pad of no known family
        e.cbutton.button = SDL_CONTROLLER_BUTTON_Y;  // and a button no screen acts on
        push(e);
    }
    void finger() {
        SDL_Event e{};
        e.type = SDL_FINGERMOTION;
        e.tfinger.windowID = SDL_GetWindowID(app->window().sdl());
        e.tfinger.fingerId = 1;
        push(e);
    }
    std::vector<std::string> lines() {
        return controls_lines(app->lang, app->data.keys, app->input);
    }
};

TEST_F(DeviceScreens, TheControlsScreenFollowsTheKeyboardThePadAndTheFinger) {
    app->lang = Lang("en");
    const std::vector<std::string> keyboard = lines();
    ASSERT_EQ(keyboard[1], "LMB / Space / J — attack");

    pad_button();
    EXPECT_EQ(app->input.device, Device::pad);
    const std::vector<std::string> pad = lines();
    EXPECT_EQ(pad[0], "left stick / D-pad — move");
    EXPECT_EQ(pad[1], "A / RT — attack");
    EXPECT_EQ(pad[2], "RB — switch weapon");
    EXPECT_EQ(pad[5], "Start — pause");
    for (const std::string& line : pad) EXPECT_EQ(line.find("Space"), std::string::npos) << line;

    // The tips are the same on every device; a finger sees them alone.
    finger();
    EXPECT_EQ(app->input.device, Device::touch);
    const std::vector<std::string> touch = lines();
    ASSERT_FALSE(touch.empty());
    EXPECT_EQ(touch.back(), keyboard.back());
    EXPECT_EQ(touch.front(), app->lang.lines("controls_tips").front());

    key();
    EXPECT_EQ(app->input.device, Device::keyboard);
    EXPECT_EQ(lines(), keyboard);
}

}  // namespace
}  // namespace vontrel
