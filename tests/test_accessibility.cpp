// The accessibility options at work: what each does to the picture and only the picture, the
// auto-attack assist, whole-pixel scaling, the accessibility page, the rebinding screen and
// the controls screen that shows the bindings.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/play_input.h"
#include "app/save.h"
#include "match.h"
#include "names.h"
#include "rules/boss.h"
#include "view/ui.h"

namespace vontrel {
namespace {

int code(const char* name) {
    return platform::scancode_from_name(name);
}

// A press of the key at the place `name`, as the keyboard reports it.
Event press_of(const char* name) {
    Event e;
    e.type = Event::Type::key_down;
    e.scancode = code(name);
    e.key = Key::unknown;
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(e.scancode));
    for (int k = 0; k <= static_cast<int>(Key::pad_next); ++k)
        if (platform::scancode_of(static_cast<Key>(k)) == e.scancode && key != SDLK_UNKNOWN)
            e.key = static_cast<Key>(k);
    return e;
}

// ---- The picture and only the picture ---------------------------------------------------

class Pictured : public MatchTest {
  protected:
    // Where `s` shows on the view, and the first opaque pixel of its plain picture that is not
    // near white, in view pixels.
    MatchView& view() { return play().view; }
    std::pair<int, int> sample_point(const Entity& s) {
        const auto [ox, oy] = view().drawn_offset();
        const auto [plain, rect] = view().picture_of(s);
        if (!plain) {
            ADD_FAILURE() << "nothing shown";
            return {0, 0};
        }
        for (int y = 0; y < plain->get_height(); ++y)
            for (int x = 0; x < plain->get_width(); ++x) {
                const Color c = plain->get_at(x, y);
                if (c.a == 255 && c.r + c.g + c.b < 600)
                    return {rect.x() - ox + x, rect.y() - oy + y};
            }
        ADD_FAILURE() << "no opaque pixel";
        return {0, 0};
    }
    // The colour the body's sample pixel is drawn in, and its plain colour there.
    std::pair<Color, Color> drawn(const Entity& s, const Pictures& pictures) {
        view().draw_world(app->view, g(), pictures);
        const auto [x, y] = sample_point(s);
        const auto [ox, oy] = view().drawn_offset();
        const auto [plain, rect] = view().picture_of(s);
        if (!plain) return {};
        return {app->view.get_at(x, y), plain->get_at(x - (rect.x() - ox), y - (rect.y() - oy))};
    }
};

TEST_F(Pictured, TheShakeSettingScalesOnlyTheDrawnOffsetAndTheMatchPlaysTheSame) {
    struct Run {
        std::vector<Vector> shaken;
        std::vector<Vector> offsets;  // drawn offset less the rounded camera
        double next_ambient;
        Vector hero;
    };
    auto run = [&](ShakeLevel level) {
        app->data.shake = level;
        Rng flow(7);
        app->new_game(&flow);
        Run out;
        for (int i = 0; i < 30; ++i) {
            if (i % 10 == 0) app->game->shake.add(3);
            app->frame(FRAME);
            const Game& m = *app->game;
            const auto [ox, oy] = play().view.drawn_offset();
            out.shaken.push_back(m.shaken);
            out.offsets.push_back(Vector(ox - round_int(m.camera.x), oy - round_int(m.camera.y)));
        }
        out.next_ambient = Rng(app->game->ambient).random();
        out.hero = app->game->player->pos;
        return out;
    };
    const Run full = run(ShakeLevel::full), reduced = run(ShakeLevel::reduced),
              off = run(ShakeLevel::off);
    for (const Run* r : {&reduced, &off}) {
        EXPECT_EQ(r->shaken, full.shaken) << "the shake is worked out the same";
        EXPECT_EQ(r->next_ambient, full.next_ambient) << "with the same draws";
        EXPECT_EQ(r->hero, full.hero);
    }
    double widest_full = 0, widest_reduced = 0;
    for (std::size_t i = 0; i < full.offsets.size(); ++i) {
        EXPECT_EQ(off.offsets[i], Vector()) << "frame " << i << ": no shake at all";
        const double limit = full.shaken[i].length() / 2 + 1;  // half, give or take rounding
        EXPECT_LE(reduced.offsets[i].length(), limit) << "frame " << i;
        widest_full = std::max(widest_full, full.offsets[i].length());
        widest_reduced = std::max(widest_reduced, reduced.offsets[i].length());
    }
    EXPECT_GE(widest_full, 2) << "the full shake does move the picture";
    EXPECT_GT(widest_reduced, 0);
    EXPECT_LT(widest_reduced, widest_full);
}

TEST_F(Pictured, ReducedFlashesShowAHitAtAThirdOfWhite) {
    clear_props();
    fight();
    auto slime = place(EnemyKind::slime, hero().pos + Vector(120, 0));
    slime->hurt(1, slime->pos, 0);
    idle();
    ASSERT_EQ(slime->figure.glare, Figure::Glare::hit);
    const auto [full, plain] = drawn(*slime, {});
    EXPECT_EQ(full, (Color{255, 255, 255})) << "a white silhouette as ever";
    const auto [reduced, same_plain] = drawn(*slime, {ShakeLevel::full, Flashes::reduced});
    EXPECT_EQ(same_plain, plain);
    const int channels[3][2] = {{reduced.r, plain.r}, {reduced.g, plain.g}, {reduced.b, plain.b}};
    for (const auto& [shown, under] : channels) {
        const double share = double(shown - under) / (255 - under);
        EXPECT_NEAR(share, 0.35, 0.01) << shown << " over " << under;
    }
    // Once the flash is over both settings draw the plain picture.
    for (int i = 0; i < 10; ++i) idle();
    EXPECT_EQ(slime->figure.glare, Figure::Glare::none);
    EXPECT_EQ(drawn(*slime, {ShakeLevel::full, Flashes::reduced}).first, plain);
}

TEST_F(Pictured, ReducedFlashesTurnTheWarningBlinksIntoASteadyTint) {
    clear_props();
    fight();
    struct Case {
        const char* what;
        EnemyKind kind;
        EnemyState state;
        double seconds;
    };
    const std::vector<Case> cases = {
        {"the ninja's wind-up", EnemyKind::ninja, EnemyState::windup, Ninja::WINDUP},
        {"the boss's arrival", EnemyKind::boss, EnemyState::spawn, Boss::SPAWN},
        {"the boss's dash wind-up", EnemyKind::boss, EnemyState::dash_windup, Boss::DASH_WINDUP},
    };
    for (const Case& c : cases) {
        for (Flashes flashes : {Flashes::full, Flashes::reduced}) {
            g().enemies.clear();
            g().boss.reset();
            g().add_enemy(c.kind, hero().pos + Vector(120, 0));
            auto foe = g().enemies.sprites().back();
            foe->state = c.state;
            foe->timer = c.seconds;
            foe->cooldown = 10;
            int white_frames = 0, changes = 0, tinted = 0, frames = 0;
            bool was_white = false;
            // Whole frames only, so the telegraph never ends inside the loop.
            for (double t = FRAME; t < c.seconds - FRAME; t += FRAME, ++frames) {
                idle();
                ASSERT_EQ(foe->state, c.state) << c.what;
                ASSERT_EQ(foe->figure.glare, Figure::Glare::warning) << c.what;
                const auto [shown, plain] = drawn(*foe, {ShakeLevel::full, flashes});
                const bool white = shown == Color{255, 255, 255};
                white_frames += white ? 1 : 0;
                tinted += !white && shown != plain ? 1 : 0;
                changes += frames > 0 && white != was_white ? 1 : 0;
                was_white = white;
            }
            if (flashes == Flashes::full) {
                // More than three blinks a second, as the telegraphs have always shown.
                EXPECT_GT(changes / 2.0 / c.seconds, 3) << c.what;
            } else {
                EXPECT_EQ(white_frames, 0) << c.what;
                EXPECT_EQ(tinted, frames) << c.what << ": tinted the whole time";
            }
        }
    }
}

// ---- Auto-attack ------------------------------------------------------------------------

class AutoAttack : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        if (HasFatalFailure()) return;
        open_arena({300, 200});
        hero().unlock(WeaponId::lance);
        hero().unlock(WeaponId::wand);
    }
    // Whether a click on `foe` would hurt it now; everything is put back as it was.
    bool click_hits(Enemy& foe) {
        const double hp = foe.hp;
        const Vector pos = foe.pos;
        g().shots.clear();
        g().attack(foe.pos);
        bool hit = foe.hp < hp;
        for (int i = 0; i < 40 && !hit; ++i) {  // a bolt takes a while to get there
            g().update_shots(FRAME);
            hit = foe.hp < hp;
        }
        foe.hp = hp;
        foe.knock = Vector();
        foe.place_at(pos);
        hero().cooldown = 0;
        g().shots.clear();
        g().cues.clear();
        return hit;
    }
};

TEST_F(AutoAttack, StrikesTheNearestFoeExactlyWhenAClickOnItWouldLandForEachWeapon) {
    const std::vector<Vector> directions = {{1, 0},  {-1, 0},    {0, 1},
                                            {0, -1}, {0.8, 0.6}, {-0.6, -0.8}};
    for (const WeaponId weapon : {WeaponId::sword, WeaponId::lance}) {
        hero().weapon = weapon;
        int in = 0, out = 0;
        for (const Vector& d : directions) {
            for (double distance = 4; distance <= 80; distance += 3) {
                g().enemies.clear();
                auto foe = place(EnemyKind::slime, hero().pos + d * distance);
                Controls c;
                auto_attack(c, g());
                const bool hits = click_hits(*foe);
                EXPECT_EQ(c.attack, hits)
                    << weapon << " at " << distance << " toward " << d.x << "," << d.y;
                if (c.attack) {
                    EXPECT_EQ(c.target, foe->pos);
                }
                (c.attack ? in : out) += 1;
            }
        }
        EXPECT_GT(in, 0) << weapon;
        EXPECT_GT(out, 0) << weapon;
    }
    // The lance reaches farther than the sword.
    g().enemies.clear();
    place(EnemyKind::slime, hero().pos + Vector(40, 0));
    Controls sword, lance;
    hero().weapon = WeaponId::sword;
    auto_attack(sword, g());
    hero().weapon = WeaponId::lance;
    auto_attack(lance, g());
    EXPECT_FALSE(sword.attack);
    EXPECT_TRUE(lance.attack);
}

TEST_F(AutoAttack, TheWandShootsAtFoesNearerThanTheAutoPlayersAim) {
    hero().weapon = WeaponId::wand;
    struct Case {
        Vector offset;
        bool attack;
    };
    const std::vector<Case> cases = {
        {{129, 0}, true},  {{0, -129}, true},  {{131, 0}, false},
        {{-91, 91}, true}, {{-93, 93}, false},
    };
    for (const Case& c : cases) {
        g().enemies.clear();
        auto foe = place(EnemyKind::slime, hero().pos + c.offset);
        Controls controls;
        auto_attack(controls, g());
        EXPECT_EQ(controls.attack, c.attack) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(controls.target.has_value(), c.attack);
    }
}

TEST_F(AutoAttack, AHeldAttackWinsAndOnlyActiveFoesCount) {
    auto near = place(EnemyKind::slime, hero().pos + Vector(20, 0));
    auto nearer = place(EnemyKind::slime, hero().pos + Vector(0, 14));
    Controls held;
    held.attack = true;
    held.target = Vector(10, 10);
    held.move = Vector(1, 0);
    Controls same = held;
    auto_attack(same, g());
    EXPECT_EQ(same.attack, held.attack);
    EXPECT_EQ(same.target, held.target);

    Controls walking;
    walking.move = Vector(-1, 0);
    auto_attack(walking, g());
    EXPECT_EQ(walking.target, nearer->pos) << "the nearest";
    EXPECT_EQ(walking.move, Vector(-1, 0)) << "walking stays with the player";

    nearer->state = EnemyState::spawn;
    Controls next;
    auto_attack(next, g());
    EXPECT_EQ(next.target, near->pos) << "a foe still arriving is passed over";
    near->state = EnemyState::spawn;
    Controls none;
    auto_attack(none, g());
    EXPECT_FALSE(none.attack);
}

TEST_F(AutoAttack, ThePlayScreenAddsItOnlyWhenItIsOnAndTheMatchStrikesAtTheWeaponsPace) {
    auto foe = place(EnemyKind::cyclop, hero().pos + Vector(22, 0));
    foe->cooldown = 100;
    hero().weapon = WeaponId::sword;
    app->data.auto_attack = false;
    EXPECT_FALSE(play().read_controls().attack);
    app->data.auto_attack = true;
    const Controls c = play().read_controls();
    EXPECT_TRUE(c.attack);
    EXPECT_EQ(c.target, foe->pos);
    // Frame after frame: a blow whenever the sword's cooldown allows.
    int blows = 0;
    double last = foe->hp;
    for (int i = 0; i < 60; ++i) {
        play().update(FRAME);
        if (foe->hp < last) ++blows;
        last = foe->hp;
    }
    const int expected = static_cast<int>(1.0 / hero().current().cooldown) + 1;
    EXPECT_EQ(blows, expected);
}

// ---- Whole-pixel scaling ----------------------------------------------------------------

class Scaled : public HeadlessTest {};

TEST_F(Scaled, WholePixelsGrowByWholeMultiplesCentredAndFitBelowOne) {
    std::string error;
    auto window = platform::Window::open(SCREEN_W, SCREEN_H, true, "test", error);
    ASSERT_TRUE(window) << error;
    const Surface screen = Surface::opaque(SCREEN_W, SCREEN_H);
    struct Case {
        int w, h;
        Rect whole;  // where the picture lands with whole pixels
        Rect fit;
    };
    const std::vector<Case> cases = {
        {960, 540, Rect(0, 0, 960, 540), Rect(0, 0, 960, 540)},
        {1280, 720, Rect(160, 90, 960, 540), Rect(0, 0, 1280, 720)},
        {1920, 1080, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080)},
        {2000, 1200, Rect(40, 60, 1920, 1080), Rect(0, 37, 2000, 1125)},
        {3000, 1100, Rect(540, 10, 1920, 1080), Rect(522, 0, 1956, 1100)},
        {1000, 2000, Rect(20, 730, 960, 540), Rect(0, 718, 1000, 563)},
        {800, 450, Rect(0, 0, 800, 450), Rect(0, 0, 800, 450)},
        {640, 600, Rect(0, 120, 640, 360), Rect(0, 120, 640, 360)},
    };
    for (const Case& c : cases) {
        SDL_SetWindowSize(window->sdl(), c.w, c.h);
        SDL_PumpEvents();
        for (Scaling s : {Scaling::whole, Scaling::fit}) {
            window->set_scaling(s);
            window->present(screen);
            const Rect expected = s == Scaling::whole ? c.whole : c.fit;
            const Rect got = window->picture();
            const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " " +
                                     std::string(option_name(SCALINGS, s));
            EXPECT_NEAR(got.x(), expected.x(), 1) << what;
            EXPECT_NEAR(got.y(), expected.y(), 1) << what;
            EXPECT_NEAR(got.w(), expected.w(), 1) << what;
            EXPECT_NEAR(got.h(), expected.h(), 1) << what;
            if (s == Scaling::whole && c.whole.w() >= SCREEN_W) {
                EXPECT_EQ(got, c.whole) << what << ": exact";
                // The pointer maps back exactly: every picture pixel is k window pixels.
                const int k = c.whole.w() / SCREEN_W;
                for (auto [lx, ly] : {std::pair{0, 0}, {100, 50}, {959, 539}, {480, 270}}) {
                    const Vector at = window->to_logical(got.x() + lx * k, got.y() + ly * k);
                    EXPECT_EQ(at, Vector(lx, ly)) << what;
                    const Vector inside =
                        window->to_logical(got.x() + lx * k + k - 1, got.y() + ly * k + k - 1);
                    EXPECT_EQ(Vector(std::floor(inside.x), std::floor(inside.y)), Vector(lx, ly))
                        << what;
                }
            }
        }
    }
    EXPECT_EQ(platform::whole_multiple(1919, 1080, SCREEN_W, SCREEN_H), 1);
    EXPECT_EQ(platform::whole_multiple(959, 2000, SCREEN_W, SCREEN_H), 0);
}

// ---- The screens ------------------------------------------------------------------------

class Screens : public AppTest {
  protected:
    template <class S>
    S* on() {
        return dynamic_cast<S*>(&app->current_scene());
    }
    static Event key(Key k) { return key_press(k); }
    void press(Key k) { app->current_scene().handle(key(k)); }
    void press(const char* name) { app->current_scene().handle(press_of(name)); }
    std::vector<std::string> ids(const Menu& menu) {
        std::vector<std::string> out;
        for (const auto& item : menu.items) out.push_back(item.first);
        return out;
    }
    KeysScene& keys_at(Action action, int column) {
        app->set_scene(std::make_unique<KeysScene>(*app));
        KeysScene& s = *on<KeysScene>();
        s.row = static_cast<int>(action);
        s.column = column;
        return s;
    }
};

TEST_F(Screens, TheSettingsLeadToTheAccessibilityPageAndBack) {
    app->set_scene(std::make_unique<SettingsScene>(*app));
    const std::vector<std::string> rows =
        WEB ? std::vector<std::string>{"music", "sounds", "lang", "accessibility", "back"}
            : std::vector<std::string>{"music",      "sounds",        "lang",
                                       "fullscreen", "accessibility", "back"};
    EXPECT_EQ(ids(on<SettingsScene>()->menu), rows);
    on<SettingsScene>()->menu.index = static_cast<int>(rows.size()) - 2;
    const save::Data before = app->data;
    for (Key k : {Key::left, Key::right, Key::a, Key::d}) press(k);
    ASSERT_TRUE(on<SettingsScene>()) << "sideways keys do nothing on it";
    EXPECT_EQ(app->data, before);
    EXPECT_FALSE(stored());
    press(Key::enter);
    ASSERT_TRUE(on<AccessibilityScene>());
    EXPECT_EQ(ids(on<AccessibilityScene>()->menu),
              (std::vector<std::string>{"shake", "flashes", "auto_attack", "scaling", "game_speed",
                                        "damage_numbers", "own_effects", "threat_colour", "keys",
                                        "back"}));
    // Every row on the screen, under the page's title.
    for (const Rect& r : on<AccessibilityScene>()->menu.rects()) {
        EXPECT_GE(r.top(), AccessibilityScene::TITLE_Y + LARGE / 2 + 8);
        EXPECT_LE(r.bottom(), SCREEN_H - 8);
    }
    press(Key::escape);
    ASSERT_TRUE(on<SettingsScene>());
    EXPECT_EQ(on<SettingsScene>()->menu.items[on<SettingsScene>()->menu.index].first,
              "accessibility");
}

TEST_F(Screens, EachAccessibilityRowStepsThroughItsValuesAndIsStoredAtOnce) {
    app->set_scene(std::make_unique<AccessibilityScene>(*app));
    auto* page = on<AccessibilityScene>();
    auto row = [&](const std::string& id) {
        page->menu.index = static_cast<int>(
            std::find(page->menu.items.begin(), page->menu.items.end(),
                      *std::find_if(page->menu.items.begin(), page->menu.items.end(),
                                    [&](const auto& i) { return i.first == id; })) -
            page->menu.items.begin());
        return page->menu.items[static_cast<std::size_t>(page->menu.index)].second;
    };
    EXPECT_EQ(row("shake"), "Тряска экрана: полная");
    press(Key::right);
    EXPECT_EQ(app->data.shake, ShakeLevel::reduced);
    EXPECT_EQ(stored()->shake, ShakeLevel::reduced);
    press(Key::d);
    EXPECT_EQ(app->data.shake, ShakeLevel::off);
    EXPECT_EQ(row("shake"), "Тряска экрана: выкл");
    press(Key::right);
    EXPECT_EQ(app->data.shake, ShakeLevel::full) << "wraps";
    press(Key::left);
    EXPECT_EQ(stored()->shake, ShakeLevel::off);

    row("flashes");
    press(Key::enter);
    EXPECT_EQ(stored()->flashes, Flashes::reduced);
    EXPECT_EQ(row("flashes"), "Вспышки: мягкие");
    press(Key::a);
    EXPECT_EQ(app->data.flashes, Flashes::full);

    row("auto_attack");
    press(Key::right);
    EXPECT_TRUE(stored()->auto_attack);
    EXPECT_EQ(row("auto_attack"), "Автоатака: вкл");

    row("scaling");
    press(Key::enter);
    EXPECT_EQ(stored()->scaling, Scaling::whole);
    EXPECT_EQ(app->window().scaling(), Scaling::whole) << "the window follows at once";
    press(Key::right);
    EXPECT_EQ(app->window().scaling(), Scaling::fit);

    // The assists, each through its values and round again, stored at once.
    const struct {
        const char* id;
        std::vector<std::string> labels;  // Right from the default, the last one wrapping
    } assists[] = {
        {"game_speed",
         {"Скорость игры: 100%", "Скорость игры: 75%", "Скорость игры: 50%",
          "Скорость игры: 100%"}},
        {"damage_numbers",
         {"Числа урона: выкл", "Числа урона: сжатые", "Числа урона: полные", "Числа урона: выкл"}},
        {"own_effects",
         {"Эффекты героя: 100%", "Эффекты героя: 60%", "Эффекты героя: 30%",
          "Эффекты героя: 100%"}},
    };
    for (const auto& a : assists) {
        SCOPED_TRACE(a.id);
        EXPECT_EQ(row(a.id), a.labels[0]);
        for (std::size_t i = 1; i < a.labels.size(); ++i) {
            press(i == 2 ? Key::d : Key::right);
            EXPECT_EQ(row(a.id), a.labels[i]);
            EXPECT_EQ(save::to_text(*stored()), save::to_text(app->data));
        }
        press(Key::left);
        EXPECT_EQ(row(a.id), a.labels[2]) << "back the other way";
        press(Key::enter);
        EXPECT_EQ(row(a.id), a.labels[0]) << "Enter steps on, wrapping";
    }
    EXPECT_EQ(stored()->game_speed, 100);
    EXPECT_EQ(stored()->damage_numbers, DamageNumbers::off);
    EXPECT_EQ(stored()->own_effects, 100);
    // A click (or a tap) on a row's arrows steps it as the keys do.
    row("game_speed");
    const Rect speed = page->menu.rects()[static_cast<std::size_t>(page->menu.index)];
    for (const auto& [x, value] : {std::pair{speed.left() + 8, 50}, {speed.right() - 8, 100}}) {
        Event click;
        click.type = Event::Type::mouse_down;
        click.button = 1;
        click.pos = Vector(x, speed.centery());
        app->current_scene().handle(click);
        EXPECT_EQ(stored()->game_speed, value);
    }
    row("threat_colour");
    EXPECT_EQ(row("threat_colour"), "Цвет угроз: обычный");
    press(Key::right);
    EXPECT_EQ(stored()->threat_colour, ThreatColour::yellow);
    EXPECT_EQ(stored()->pictures().threat, ThreatColour::yellow);
    EXPECT_EQ(row("threat_colour"), "Цвет угроз: жёлтый");
    press(Key::left);
    press(Key::a);
    EXPECT_EQ(stored()->threat_colour, ThreatColour::white) << "wraps";

    row("keys");
    const save::Data before = app->data;
    press(Key::left);
    EXPECT_EQ(app->data, before) << "sideways keys do nothing on the way to the keys";
    press(Key::enter);
    ASSERT_TRUE(on<KeysScene>());
    press(Key::escape);
    ASSERT_TRUE(on<AccessibilityScene>());
    EXPECT_EQ(on<AccessibilityScene>()->menu.items[on<AccessibilityScene>()->menu.index].first,
              "keys");
}

TEST_F(Screens, ChoosingASlotBindsTheNextKeyAndEscapeCancels) {
    KeysScene& s = keys_at(Action::attack, 0);
    press(Key::enter);
    EXPECT_TRUE(s.waiting);
    press(Key::escape);
    EXPECT_FALSE(s.waiting);
    EXPECT_TRUE(on<KeysScene>()) << "Escape while waiting only cancels";
    EXPECT_EQ(app->data.keys, save::default_keys());
    EXPECT_FALSE(stored());

    press(Key::space);  // Space chooses here, as Enter does
    ASSERT_TRUE(s.waiting);
    press("K");
    EXPECT_FALSE(s.waiting);
    EXPECT_EQ(app->data.keys.keys(Action::attack), (std::vector<int>{code("K"), code("J")}));
    EXPECT_EQ(stored()->keys, app->data.keys);
    EXPECT_EQ(s.message, "Удар: K");

    // Menu keys are keys like any other while a slot waits.
    s.column = 1;
    press(Key::enter);
    press(Key::enter);
    EXPECT_EQ(app->data.keys.at(Action::attack, 1), code("Return"));
}

TEST_F(Screens, AKeyBoundElsewhereMovesAndTheLastKeyOfAnActionThatNeedsOneStays) {
    KeysScene& s = keys_at(Action::pause, 1);
    press(Key::enter);
    press("Q");
    EXPECT_EQ(app->data.keys.at(Action::pause, 1), code("Q"));
    EXPECT_EQ(app->data.keys.at(Action::next_weapon, 0), 0) << "the old slot is empty";
    EXPECT_EQ(s.message, "Q снята с действия «Следующее оружие»");

    // Walking on the arrows only: the letters go, the arrows stay.
    for (Action a : {Action::up, Action::down, Action::left, Action::right}) {
        s.row = static_cast<int>(a);
        s.column = 0;
        press(Key::del);
        EXPECT_EQ(app->data.keys.at(a, 0), 0);
        s.column = 1;
        press(Key::backspace);
        EXPECT_EQ(app->data.keys.count(a), 1) << "the last key stays";
        EXPECT_EQ(s.message,
                  app->lang("keys_last", {{"action", app->lang(vontrel::row(a).label)}}));
    }
    // Taking the last walking key for another action is refused the same way.
    s.row = static_cast<int>(Action::slot_1);
    s.column = 1;
    press(Key::enter);
    press("Left");
    EXPECT_EQ(app->data.keys.at(Action::left, 1), code("Left"));
    EXPECT_EQ(app->data.keys.at(Action::slot_1, 1), 0);
    EXPECT_TRUE(stored()->keys.valid());
    EXPECT_EQ(stored()->keys.keys(Action::up), std::vector<int>{code("Up")});
}

// Pushes a key press of `scancode` (with its keycode) for the application's next frame.
void push_key(SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&e);
}

// Pushes a finger event at a point of the 960×540 picture (the test window shows it one to one).
void push_finger(SDL_Window* window, Uint32 type, SDL_FingerID finger, Vector at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.windowID = SDL_GetWindowID(window);
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = static_cast<float>(at.x / SCREEN_W);
    e.tfinger.y = static_cast<float>(at.y / SCREEN_H);
    SDL_PushEvent(&e);
}

TEST_F(Screens, MMutesAndUnmutesEverywhereLeavingTheVolumesAndBindingsAlone) {
    KeysScene& s = keys_at(Action::attack, 0);
    const double music = app->data.music, sounds = app->data.sounds;
    for (bool muted : {true, false}) {
        push_key(SDL_SCANCODE_M);
        app->frame(FRAME);
        EXPECT_EQ(app->data.mute, muted);
        EXPECT_EQ(app->audio->muted, muted);
        ASSERT_TRUE(stored());
        EXPECT_EQ(stored()->mute, muted);
        EXPECT_EQ(stored()->music, music);
        EXPECT_EQ(stored()->sounds, sounds);
        // The application takes M before the screen: no slot starts waiting for a key.
        EXPECT_FALSE(s.waiting);
        EXPECT_EQ(app->data.keys, save::default_keys());
    }
}

TEST_F(Screens, FingersWalkAndStrikeInAMatchAndTapElsewhere) {
    using L = TouchLayout;
    SDL_Window* w = app->window().sdl();
    // On the main menu a tap is a click: the play row starts a match.
    ASSERT_TRUE(on<MenuScene>());
    const Vector play_row(on<MenuScene>()->menu.rects().front().center());
    push_finger(w, SDL_FINGERDOWN, 1, play_row);
    push_finger(w, SDL_FINGERUP, 1, play_row);
    app->frame(FRAME);
    PlayScene* play = on<PlayScene>();
    ASSERT_TRUE(play);
    EXPECT_TRUE(app->touch_shown);
    EXPECT_TRUE(play->touch_drawn());

    // The stick and the attack button at once, the attack dragged to aim up.
    const Vector stick(200, 300), attack(L::ATTACK_X, L::ATTACK_Y);
    push_finger(w, SDL_FINGERDOWN, 2, stick);
    push_finger(w, SDL_FINGERMOTION, 2, stick + Vector(L::STICK_TRAVEL, 0));
    push_finger(w, SDL_FINGERDOWN, 3, attack);
    push_finger(w, SDL_FINGERMOTION, 3, attack + Vector(0, -40));
    app->frame(FRAME);
    Controls c = play->read_controls();
    EXPECT_GT(c.move.x, 0.9);
    EXPECT_TRUE(c.attack);
    ASSERT_TRUE(c.target);
    EXPECT_LT(c.target->y, play->game->player->pos.y);
    EXPECT_FALSE(platform::mouse_held(1)) << "no finger reads as a mouse button";

    // A key press hides the controls; fingers lifted leave the controls as the keys make them.
    push_key(SDL_SCANCODE_UNKNOWN);
    push_finger(w, SDL_FINGERUP, 2, stick);
    push_finger(w, SDL_FINGERUP, 3, attack);
    app->frame(FRAME);
    EXPECT_FALSE(app->touch_shown);
    EXPECT_FALSE(play->touch_drawn());
    c = play->read_controls();
    EXPECT_EQ(c.move, Vector());
    EXPECT_FALSE(c.attack);

    // The corner button pauses; on the pause menu a tap on "resume" resumes.
    push_finger(w, SDL_FINGERDOWN, 4, {L::PAUSE_X, L::PAUSE_Y});
    push_finger(w, SDL_FINGERUP, 4, {L::PAUSE_X, L::PAUSE_Y});
    app->frame(FRAME);
    EXPECT_TRUE(play->game->paused);
    EXPECT_FALSE(play->touch_drawn());
    for (double t = 0; t < SCREEN_SETTLE; t += FRAME) app->frame(FRAME);  // the menu is seen
    const Rect resume = play->pause_menu.rects().front();
    push_finger(w, SDL_FINGERDOWN, 5, Vector(resume.center()));
    push_finger(w, SDL_FINGERUP, 5, Vector(resume.center()));
    app->frame(FRAME);
    EXPECT_FALSE(play->game->paused);

    // A tap on a weapon slot takes that weapon, and the finger held there never walks.
    Player& hero = *play->game->player;
    hero.unlock(WeaponId::wand);
    ASSERT_EQ(hero.weapon, WeaponId::wand);
    const Vector sword_slot(weapon_slot_rect(0).center());
    push_finger(w, SDL_FINGERDOWN, 6, sword_slot);
    push_finger(w, SDL_FINGERMOTION, 6, sword_slot + Vector(L::STICK_TRAVEL, -L::STICK_TRAVEL));
    app->frame(FRAME);
    EXPECT_EQ(hero.weapon, WeaponId::sword);
    EXPECT_EQ(play->read_controls().move, Vector());
}

TEST_F(Screens, FixedKeysAreRefusedAndResetBringsBackTheTable) {
    KeysScene& s = keys_at(Action::attack, 0);
    for (const char* fixed : {"M", "F11"}) {
        press(Key::enter);
        press(fixed);
        EXPECT_FALSE(s.waiting);
        EXPECT_EQ(app->data.keys, save::default_keys()) << fixed;
        EXPECT_NE(s.message.find("занята"), std::string::npos) << fixed;
    }
    // Through the application too: a slot waiting for its key hears the keys the whole game
    // answers and refuses them, neither switching the window nor the sound.
    for (const SDL_Scancode fixed : {SDL_SCANCODE_F11, SDL_SCANCODE_M}) {
        press(Key::enter);
        const save::Data before = app->data;
        push_key(fixed);
        app->frame(FRAME);
        EXPECT_FALSE(s.waiting);
        EXPECT_EQ(app->data, before) << SDL_GetScancodeName(fixed);
        EXPECT_NE(s.message.find("занята"), std::string::npos) << SDL_GetScancodeName(fixed);
    }

    press(Key::enter);

    press("Escape");
    EXPECT_FALSE(s.waiting);
    s.row = static_cast<int>(Action::slot_1);
    press(Key::del);
    s.row = static_cast<int>(Action::attack);
    press(Key::enter);
    press("E");
    ASSERT_NE(app->data.keys, save::default_keys());
    s.row = KeysScene::ROWS - 1;
    s.column = 0;
    press(Key::enter);
    EXPECT_EQ(app->data.keys, save::default_keys());
    EXPECT_EQ(stored()->keys, save::default_keys());
    s.column = 1;
    press(Key::enter);
    EXPECT_TRUE(on<AccessibilityScene>());
}

TEST_F(Screens, ThePointerPicksSlotsAndButtons) {
    KeysScene& s = keys_at(Action::up, 0);
    Event move;
    move.type = Event::Type::mouse_motion;
    move.pos = Vector(KeysScene::cell(4, 1).center());
    s.handle(move);
    EXPECT_EQ(s.row, 4);
    EXPECT_EQ(s.column, 1);
    Event click = move;
    click.type = Event::Type::mouse_down;
    click.button = 1;
    s.handle(click);
    EXPECT_TRUE(s.waiting);
    s.handle(click);
    EXPECT_FALSE(s.waiting) << "a click cancels the wait";
    click.pos = Vector(KeysScene::cell(KeysScene::ROWS - 1, 1).center());
    s.handle(click);
    EXPECT_TRUE(on<AccessibilityScene>());
}

TEST_F(Screens, TheControlsScreenShowsTheBindingsInBothLanguages) {
    const Lang ru("ru"), en("en");
    const std::vector<std::string> lines = controls_lines(ru, app->data.keys);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "WASD / стрелки — движение");
    EXPECT_EQ(lines[1], "ЛКМ / пробел / J — удар");
    EXPECT_EQ(lines[2], "Q / Tab / колесо / 1-3 — сменить оружие");
    EXPECT_EQ(lines[4], "Esc / P — пауза");
    EXPECT_EQ(lines[6], "M — выключить или включить звук");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(controls_lines(en, app->data.keys)[0], "WASD / arrows — move");
    EXPECT_EQ(controls_lines(en, app->data.keys)[6], "M — mute or unmute");
    EXPECT_EQ(controls_lines(en, app->data.keys)[10], "and you pick an upgrade between waves.");

    Keymap keys = app->data.keys;
    for (Action a : {Action::up, Action::down, Action::left, Action::right}) keys.clear(a, 0);
    keys.bind(Action::attack, 0, code("K"), save::fixed_key);
    keys.clear(Action::attack, 1);
    keys.bind(Action::previous_weapon, 0, code("E"), save::fixed_key);
    keys.bind(Action::slot_1, 0, code("Z"), save::fixed_key);
    keys.clear(Action::pause, 0);
    const std::vector<std::string> changed = controls_lines(en, keys);
    ASSERT_EQ(changed.size(), 12u);
    EXPECT_EQ(changed[0], "arrows — move");
    EXPECT_EQ(changed[1], "LMB / K — attack");
    EXPECT_EQ(changed[2], "Q / Tab / wheel / Z 2 3 — switch weapon");
    EXPECT_EQ(changed[3], "E — previous weapon");
    EXPECT_EQ(changed[5], "Esc — pause");

    // Names of more than one word stand apart by commas.
    keys.bind(Action::up, 0, code("Left Shift"), save::fixed_key);
    keys.bind(Action::left, 0, code("Keypad +"), save::fixed_key);
    keys.bind(Action::slot_2, 0, code("Keypad 2"), save::fixed_key);
    const std::vector<std::string> named = controls_lines(ru, keys);
    EXPECT_EQ(named[0], "левый Shift, цифр. + / стрелки — движение");
    EXPECT_NE(named[2].find(" / Z, цифр. 2, 3 — "), std::string::npos) << named[2];
}

TEST_F(Screens, TheLongestLabelOfEachLanguageFitsItsRow) {
    for (const char* code : {"ru", "en"}) {
        app->lang = Lang(code);
        // The accessibility rows with every value they can show.
        std::string longest_row;
        for (ShakeLevel shake : {ShakeLevel::full, ShakeLevel::reduced, ShakeLevel::off})
            for (Flashes flashes : {Flashes::full, Flashes::reduced})
                for (Scaling scaling : {Scaling::fit, Scaling::whole})
                    for (bool assist : {false, true}) {
                        app->data.shake = shake;
                        app->data.flashes = flashes;
                        app->data.scaling = scaling;
                        app->data.auto_attack = assist;
                        AccessibilityScene page(*app);
                        for (const auto& [id, label] : page.rows())
                            if (outlined(label, SMALL, WHITE).get_width() >
                                outlined(longest_row, SMALL, WHITE).get_width())
                                longest_row = label;
                    }
        // The assists' rows with each of their values.
        for (std::size_t i = 0; i < GAME_SPEEDS.size(); ++i) {
            app->data.game_speed = GAME_SPEEDS[i];
            app->data.damage_numbers = static_cast<DamageNumbers>(i);
            app->data.own_effects = OWN_EFFECTS[i];
            for (const auto& [id, label] : AccessibilityScene(*app).rows())
                if (outlined(label, SMALL, WHITE).get_width() >
                    outlined(longest_row, SMALL, WHITE).get_width())
                    longest_row = label;
        }
        SettingsScene settings(*app);
        for (const auto& [id, label] : settings.menu.items)
            EXPECT_LE(outlined(label, SMALL, WHITE).get_width(), settings.menu.width - 16) << label;
        EXPECT_LE(outlined(longest_row, SMALL, WHITE).get_width(), AccessibilityScene::ROW_W - 16)
            << longest_row;
        // The rebinding screen: action names before the first slot, button labels in theirs.
        for (const ActionRow& r : ACTIONS)
            EXPECT_LE(KeysScene::LABEL_X + outlined(app->lang(r.label), SMALL, WHITE).get_width(),
                      KeysScene::SLOT_X - 8)
                << r.label;
        for (const char* button : {"keys_reset", "back"})
            EXPECT_LE(outlined(app->lang(button), SMALL, WHITE).get_width(),
                      KeysScene::BUTTON_W - 16)
                << button;
        for (const char* slot : {"Space", "Up", "Left", "Right", "Down", "Return", "Tab"})
            EXPECT_LE(
                outlined(key_text(app->lang, ::vontrel::code(slot)), SMALL, WHITE).get_width(),
                KeysScene::SLOT_W - 16)
                << slot;
        for (const std::string& line : controls_lines(app->lang, app->data.keys))
            EXPECT_LE(176 + outlined(line, SMALL, WHITE).get_width(), SCREEN_W - 140 - 8) << line;
        const std::string wait =
            app->lang("keys_wait", {{"action", app->lang("action_previous")},
                                    {"cancel", key_text(app->lang, ::vontrel::code("Escape"))}});
        EXPECT_LE(outlined(wait, SMALL, WHITE).get_width(), SCREEN_W - 16) << wait;
    }
}

TEST_F(Screens, EveryNamedKeyHasANameInEachLanguageThatFitsItsSlot) {
    // The keys of a full keyboard: the main block, the function keys, the arrows and the
    // keypad (A to Application), and the eight modifiers.
    std::vector<int> keyboard;
    for (int k = SDL_SCANCODE_A; k <= SDL_SCANCODE_APPLICATION; ++k) keyboard.push_back(k);
    for (int k = SDL_SCANCODE_LCTRL; k <= SDL_SCANCODE_RGUI; ++k) keyboard.push_back(k);
    auto one_character = [](const std::string& label) {
        return !label.empty() && label.size() <= 4 &&
               std::count_if(label.begin(), label.end(), [](char c) {
                   return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
               }) == 1;
    };
    auto function_key = [](const std::string& label) {
        return label.size() >= 2 && label[0] == 'F' &&
               label.find_first_not_of("0123456789", 1) == std::string::npos;
    };
    for (const char* language : {"ru", "en"}) {
        const Lang lang(language);
        for (const int k : keyboard) {
            const std::string label = platform::key_label(k);
            SCOPED_TRACE(std::string(language) + " " + label);
            // Letters, digits and signs show what the layout prints on the key.
            if (label.empty() || one_character(label) || function_key(label)) continue;
            EXPECT_TRUE(lang.has("key_" + label)) << "a key named by the layout's English";
            EXPECT_LE(outlined(key_text(lang, k), SMALL, WHITE).get_width(),
                      KeysScene::SLOT_W - 16);
        }
    }
}

TEST_F(Screens, HintsNameKeysAsTheControlsDo) {
    for (const char* language : {"ru", "en"}) {
        app->lang = Lang(language);
        const std::string enter = key_text(app->lang, code("Return"));
        const std::string escape = key_text(app->lang, code("Escape"));
        EXPECT_NE(enter, "Return");
        const std::string hint = app->lang(
            "keys_hint", {{"bind", enter}, {"clear", key_text(app->lang, code("Delete"))}});
        EXPECT_EQ(hint.find(enter), 0u) << hint;
        const std::vector<std::string> lines = controls_lines(app->lang, app->data.keys);
        EXPECT_EQ(lines[4].find(escape), 0u) << lines[4];
        KeysScene keys(*app);
        keys.handle(press_of("Return"));
        ASSERT_TRUE(keys.waiting);
        EXPECT_NE(keys.message.find(escape), std::string::npos) << keys.message;
    }
}

// ---- Bindings during play ---------------------------------------------------------------

TEST_F(MatchTest, ReboundKeysWorkInTheFightAndTheCardsKeepTheirOwnKeys) {
    hero().unlock(WeaponId::lance);
    hero().unlock(WeaponId::wand);
    Keymap& keys = app->data.keys;
    keys.bind(Action::pause, 0, platform::scancode_from_name("1"), save::fixed_key);
    keys.bind(Action::slot_1, 0, platform::scancode_from_name("K"), save::fixed_key);
    keys.bind(Action::next_weapon, 0, platform::scancode_from_name("Left"), save::fixed_key);
    EXPECT_EQ(hero().weapon, WeaponId::wand);
    press(press_of("K"));
    EXPECT_EQ(hero().weapon, WeaponId::sword);
    press(press_of("Q"));
    EXPECT_EQ(hero().weapon, WeaponId::sword) << "Q is bound no more";
    press(press_of("Left"));
    EXPECT_EQ(hero().weapon, WeaponId::lance);
    press(press_of("1"));
    EXPECT_TRUE(g().paused);
    press(press_of("1"));
    EXPECT_FALSE(g().paused) << "the pause key resumes too";
    press(key(Key::escape));
    EXPECT_TRUE(g().paused) << "Escape pauses whatever the bindings";
    press(key(Key::escape));
    press(press_of("P"));
    EXPECT_FALSE(g().paused) << "P is no pause key now";

    g().state = MatchState::upgrade;
    g().offer = {UpgradeId::heart, UpgradeId::speed, UpgradeId::damage};
    press(press_of("Left"));
    EXPECT_EQ(g().card, 2) << "Left moves between the cards";
    EXPECT_FALSE(g().paused);
    press(press_of("1"));
    EXPECT_FALSE(g().paused) << "1 takes the first card";
    EXPECT_EQ(g().taken.times(UpgradeId::heart), 1);
}

}  // namespace
}  // namespace vontrel
