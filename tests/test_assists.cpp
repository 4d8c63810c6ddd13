// The assists: a slower game (the same ticks further apart, the run marked as assisted), the
// damage numbers over the foes and the hero's own effects drawn fainter. None of them changes
// the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <vector>

#include "app/app_records.h"
#include "app/history.h"
#include "app/replay_recorder.h"
#include "match.h"
#include "rules/bot.h"
#include "rules/match_digest.h"
#include "rules/replay.h"
#include "rules/replay_play.h"
#include "rules/ticks.h"
#include "view/hit_numbers.h"
#include "view/ui.h"

namespace vontrel {
namespace {

// ---- Game speed -------------------------------------------------------------------------

TEST(TickClock, AShareOfRealTimeSpreadsTheSameTicksOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double share;
        std::vector<double> frames;  // seconds each
        std::vector<int> ticks;      // due after each
    } cases[] = {
        {"full speed", 1, {TICK, TICK, TICK, TICK}, {1, 1, 1, 1}},
        {"three quarters", 0.75, {TICK, TICK, TICK, TICK}, {0, 1, 1, 1}},
        {"half", 0.5, {TICK, TICK, TICK, TICK}, {0, 1, 0, 1}},
        {"half at 30 Hz", 0.5, {1.0 / 30, 1.0 / 30}, {1, 1}},
        {"half a stall: still three at most", 0.5, {0.2, 0}, {3, 0}},
        {"no share at all is full speed", 0, {TICK}, {1}},
        {"a negative share too", -1, {TICK}, {1}},
        {"and no number", nan, {TICK}, {1}},
        {"faster than real time is never asked", 2, {TICK}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TickClock clock;
        clock.set_share(c.share);
        std::vector<int> ticks;
        for (const double dt : c.frames) ticks.push_back(clock.advance(dt));
        EXPECT_EQ(ticks, c.ticks);
    }
}

TEST(TickClock, ASecondOfRealTimeIsTheShareOfSixtyTicksAtEveryRate) {
    for (const int speed : GAME_SPEEDS) {
        for (const int rate : {30, 60, 144, 240}) {
            SCOPED_TRACE(testing::Message() << speed << "% at " << rate << " Hz");
            TickClock clock;
            clock.set_share(speed / 100.0);
            int ticks = 0;
            for (int frame = 0; frame < rate; ++frame) ticks += clock.advance(1.0 / rate);
            EXPECT_EQ(ticks, 60 * speed / 100);
        }
    }
}

// A person's match on the play screen, the auto-attack at the controls and the hero standing
// where the match put it, fed frames of 1/60 s of real time as the application runs them.
class GameSpeed : public MatchTest {
  protected:
    struct Played {
        std::optional<Replay> replay;
        MatchDigest digest{};
        int frames = 0;
        int kills = 0;
        bool assisted = false;
    };
    static constexpr int TICKS = 900;
    static constexpr int PAUSE_AT = 300, RESUME_AT = 360;  // ticks run before each Escape

    Played played_at(int speed) {
        game.reset();
        app->to_menu();
        flow.emplace(21);
        app->ambient_seed = 21;
        app->data.auto_attack = true;
        app->data.game_speed = speed;
        app->new_game_at(3, &*flow);
        game = app->game;
        Played out;
        int ticks = 0;
        bool paused = false, resumed = false;
        while (ticks < TICKS) {
            // An order given on the frame after a tick, whether or not that frame runs one:
            // the match takes it before its next tick either way.
            if (ticks >= PAUSE_AT && !paused) {
                play().handle(key(Key::escape));
                paused = true;
            }
            if (ticks >= RESUME_AT && !resumed) {
                play().handle(key(Key::escape));
                resumed = true;
            }
            app->frame(FRAME);
            ticks += play().last_ticks;
            ++out.frames;
        }
        EXPECT_EQ(ticks, TICKS);
        if (app->recording) out.replay = app->recording->finish(g(), false, 0);
        out.digest = digest(g());
        out.kills = g().kills;
        out.assisted = g().assisted;
        return out;
    }

    std::optional<Rng> flow;
};

TEST_F(GameSpeed, AReplayPlayedAtHalfSpeedHasTheTicksAndChecksumsOfFullSpeed) {
    const Played full = played_at(100);
    const Played three_quarters = played_at(75);
    const Played half = played_at(50);
    ASSERT_TRUE(full.replay && three_quarters.replay && half.replay);
    EXPECT_GT(full.kills, 0) << "a fight took place";
    EXPECT_EQ(full.frames, TICKS);
    EXPECT_EQ(half.frames, 2 * TICKS) << "a tick every other frame";
    EXPECT_GT(three_quarters.frames, full.frames);
    EXPECT_LT(three_quarters.frames, half.frames);

    for (const Played* slower : {&three_quarters, &half}) {
        EXPECT_EQ(slower->digest, full.digest);
        EXPECT_EQ(slower->replay->frames, full.replay->frames);
        EXPECT_EQ(slower->replay->tape, full.replay->tape);
        EXPECT_EQ(slower->replay->checks, full.replay->checks);
        EXPECT_EQ(slower->replay->last, full.replay->last);
        EXPECT_TRUE(slower->assisted);
        EXPECT_TRUE(slower->replay->assisted);
    }
    EXPECT_FALSE(full.assisted);
    EXPECT_FALSE(full.replay->assisted);
    EXPECT_GE(full.replay->checks.size(), static_cast<std::size_t>(TICKS / replay::CHECK_EVERY));

    // The file keeps the mark, and the replay of half speed verifies as recorded.
    std::string error;
    const std::optional<Replay> back = decode(encode(*half.replay), error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(back->assisted);
    const Verified verified = verify(*back);
    EXPECT_FALSE(verified.failure) << *verified.failure;
    EXPECT_EQ(verified.checksums, verify(*full.replay).checksums);
}

TEST_F(GameSpeed, TheAutoPlayerAlwaysPlaysAtFullSpeed) {
    app->data.game_speed = 50;
    Bot bot(3);
    app->bot = &bot;
    int ticks = 0;
    for (int frame = 0; frame < 60; ++frame) {
        app->frame(FRAME);
        ticks += play().last_ticks;
    }
    app->bot = nullptr;
    EXPECT_EQ(ticks, 60);
    EXPECT_FALSE(app->game->assisted);
}

// An assisted run keeps its mark in the history, sets no best score, and ranks after every run
// played at full speed, on the best runs and on its tier's best.
TEST_F(GameSpeed, AnAssistedRunIsMarkedAndNeverBeatsOnePlayedAtFullSpeed) {
    auto finish = [&](bool assisted, std::int64_t score) {
        g().assisted = assisted;
        g().score = score;
        g().end(Outcome::dead);
        for (int i = 0; i < 400 && !g().finished; ++i) app->frame(FRAME);
        auto* results = dynamic_cast<ResultsScene*>(&app->current_scene());
        EXPECT_TRUE(results);
        return results ? results->record : false;
    };
    EXPECT_FALSE(finish(true, 9000)) << "no new best";
    EXPECT_EQ(app->data.best, 0);
    app->new_game(&rng);
    game = app->game;
    EXPECT_TRUE(finish(false, 400));
    EXPECT_EQ(app->data.best, 400);

    const history::Read read = history::load();
    ASSERT_EQ(read.runs.size(), 2u);
    EXPECT_TRUE(read.runs[0].assisted);
    EXPECT_FALSE(read.runs[1].assisted);
    RecordsScene records(*app);
    ASSERT_EQ(records.best.size(), 2u);
    EXPECT_EQ(records.best[0].score, 400);
    EXPECT_EQ(records.best[1].score, 9000);
    ASSERT_TRUE(records.tiers[0].ten);
    EXPECT_EQ(records.tiers[0].ten->score, 400);
}

TEST(GameSpeedHistory, TheMarkFollowsTheLinesKeysAndOlderLinesReadAsNotAssisted) {
    history::Run run;
    run.date = "2026-12-18T10:00:00Z";
    run.version = "1";
    run.assisted = true;
    const std::string line = history::to_line(run);
    EXPECT_TRUE(line.ends_with(",\"endless\":false,\"assisted\":true}")) << line;
    EXPECT_EQ(history::from_line(line), run);
    std::string old = line;
    old.erase(old.find(",\"assisted\""), std::string(",\"assisted\":true").size());
    run.assisted = false;
    EXPECT_EQ(history::from_line(old), run);
    for (const char* wrong : {"1", "\"true\"", "null"}) {
        std::string bad = line;
        bad.replace(bad.find("true}"), 4, wrong);
        EXPECT_FALSE(history::from_line(bad)) << bad;
    }

    // Runs at full speed rank first, whatever the assisted runs scored.
    std::vector<history::Run> runs(4, run);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].score = static_cast<std::int64_t>(100 * (i + 1));
        runs[i].assisted = i % 2 == 1;
    }
    std::vector<std::int64_t> order;
    for (const history::Run& r : history::best(runs)) order.push_back(r.score);
    EXPECT_EQ(order, (std::vector<std::int64_t>{300, 100, 400, 200}));
}

// ---- Damage numbers ---------------------------------------------------------------------

// What the rules tell of each blow that hurts: the weapon, the foe and the damage.
class HitCues : public MatchTest {
  protected:
    std::vector<Cue> hits() const {
        std::vector<Cue> out;
        for (const Cue& c : game->cues.list())
            if (c.type == Cue::Type::hit) out.push_back(c);
        return out;
    }
};

TEST_F(HitCues, EachBlowThatHurtsTellsItsWeaponFoeAndDamage) {
    open_arena({300, 200});
    hero().unlock(WeaponId::lance);
    hero().unlock(WeaponId::wand);
    for (const WeaponId weapon : {WeaponId::sword, WeaponId::lance, WeaponId::wand}) {
        SCOPED_TRACE(name(weapon));
        g().enemies.clear();
        g().shots.clear();
        hero().weapon = weapon;
        hero().cooldown = 0;
        auto foe = place(EnemyKind::cyclop, hero().pos + Vector(22, 0));
        foe->cooldown = 100;
        const double hp = foe->hp;
        g().cues.clear();
        g().attack(foe->pos);
        for (int i = 0; i < 40 && foe->hp == hp; ++i) g().update_shots(FRAME);
        ASSERT_LT(foe->hp, hp) << "the blow landed";
        const std::vector<Cue> cues = hits();
        ASSERT_EQ(cues.size(), 1u);
        EXPECT_EQ(cues[0].name, name(weapon));
        EXPECT_EQ(cues[0].who, foe.get());
        EXPECT_EQ(cues[0].value, hp - foe->hp);
        EXPECT_EQ(cues[0].at, Vector(foe->hitbox.centerx(), foe->hitbox.top()));
    }
    // A foe still arriving takes no blow, and no number.
    g().enemies.clear();
    hero().weapon = WeaponId::sword;
    hero().cooldown = 0;
    auto arriving = place(EnemyKind::slime, hero().pos + Vector(14, 0));
    arriving->state = EnemyState::spawn;
    g().cues.clear();
    g().attack(arriving->pos);
    EXPECT_TRUE(hits().empty());
}

// A hit cue as the rules make it.
Cue hit(const void* who, double damage, WeaponId weapon = WeaponId::sword,
        Vector at = Vector(100, 100)) {
    Cue c(Cue::Type::hit, name(weapon), at);
    c.who = who;
    c.value = damage;
    return c;
}

TEST(HitNumbers, EachStyleShowsTheHitsItsOwnWay) {
    const std::array<int, 2> foes{};
    const struct {
        DamageNumbers style;
        std::vector<double> shown;  // the numbers' damage after the hits, oldest first
    } cases[] = {
        {DamageNumbers::off, {}},
        // Two quick hits on the first foe add up; the one after the window starts anew.
        {DamageNumbers::compact, {12 + 7, 5, 3}},
        {DamageNumbers::full, {12, 7, 5, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DAMAGE_NUMBERS[static_cast<std::size_t>(c.style)]);
        HitNumbers numbers;
        numbers.add(hit(&foes[0], 12), c.style);
        numbers.age(HitNumbers::MERGE_WINDOW / 2);
        numbers.add(hit(&foes[0], 7, WeaponId::wand), c.style);
        numbers.add(hit(&foes[1], 5), c.style);
        numbers.age(HitNumbers::MERGE_WINDOW);
        numbers.add(hit(&foes[0], 3), c.style);
        std::vector<double> shown;
        for (const auto& n : numbers.pool())
            if (n.shown) shown.push_back(n.damage);
        EXPECT_EQ(shown, c.shown);
        numbers.age(HitNumbers::LIFE);
        EXPECT_EQ(numbers.shown(), 0u) << "all gone after their life";
    }
    HitNumbers merged;
    merged.add(hit(&foes[0], 12), DamageNumbers::compact);
    merged.add(hit(&foes[0], 7, WeaponId::wand), DamageNumbers::compact);
    EXPECT_EQ(merged.pool()[0].weapon, WeaponId::wand) << "in the colour of the latest blow";
}

TEST(HitNumbers, PastTheMostOnScreenTheOldestGoFirst) {
    constexpr std::size_t HITS = HitNumbers::MOST + 6;
    std::array<int, HITS> foes{};
    HitNumbers numbers;
    for (std::size_t i = 0; i < HITS; ++i) {
        numbers.add(hit(&foes[i], 1), DamageNumbers::full);
        numbers.age(0.001);
    }
    EXPECT_EQ(numbers.shown(), HitNumbers::MOST);
    for (std::size_t i = 0; i < HITS; ++i) {
        const bool kept = std::any_of(numbers.pool().begin(), numbers.pool().end(),
                                      [&](const auto& n) { return n.shown && n.who == &foes[i]; });
        EXPECT_EQ(kept, i >= HITS - HitNumbers::MOST) << i;
    }
}

TEST(HitNumbers, ReadingsAreWholeAndTheFadeComesInTheSecondHalf) {
    const struct {
        double damage;
        int reading;
    } readings[] = {{0.4, 1}, {1, 1}, {12.5, 12}, {13.5, 14}, {8.6, 9}, {1234, 1234}};
    for (const auto& r : readings) EXPECT_EQ(HitNumbers::reading(r.damage), r.reading) << r.damage;
    EXPECT_EQ(HitNumbers::alpha(0), 255);
    EXPECT_EQ(HitNumbers::alpha(HitNumbers::LIFE / 2), 255);
    EXPECT_EQ(HitNumbers::alpha(HitNumbers::LIFE * 0.75), 127);
    EXPECT_EQ(HitNumbers::alpha(HitNumbers::LIFE), 0);
}

// The numbers as the play screen shows them: over the foe, in the weapon's colour, smaller
// when compact, rising as they age; none when off.
class NumbersDrawn : public MatchTest {
  protected:
    // The screen pixels of `color` after one frame with a blow of `weapon` on a foe, and where
    // they lie.
    struct Seen {
        int pixels = 0;
        Rect box;
    };
    Seen seen(DamageNumbers style, WeaponId weapon, double after = 0) {
        open_arena({300, 200});
        g().enemies.clear();
        auto foe = place(EnemyKind::cyclop, hero().pos + Vector(30, 0));
        view().numbers.clear();
        view().damage_numbers = style;
        g().cues.clear();
        g().cues.hit(name(weapon), foe.get(), Vector(foe->hitbox.centerx(), foe->hitbox.top()), 37);
        if (after > 0) g().cues.step(after);
        view().take_cues(g(), nullptr);
        Surface world = Surface::opaque(WIDTH, HEIGHT);
        view().draw_world(world, g());
        Surface screen = Surface::opaque(SCREEN_W, SCREEN_H);
        view().numbers.draw(screen, view().drawn_offset());
        const Color color = WEAPON_COLORS[static_cast<std::size_t>(weapon)].color;
        Seen out;
        int left = SCREEN_W, top = SCREEN_H, right = 0, bottom = 0;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                if (screen.get_at(x, y) != color) continue;
                ++out.pixels;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        if (out.pixels) out.box = Rect(left, top, right - left, bottom - top);
        foe_at = {round_int((foe->hitbox.centerx() - view().drawn_offset().first) * SCALE),
                  round_int((foe->hitbox.top() - view().drawn_offset().second) * SCALE)};
        return out;
    }
    std::pair<int, int> foe_at;
};

TEST_F(NumbersDrawn, OverTheFoeInTheWeaponsColourSmallerWhenCompactAndNoneWhenOff) {
    for (const WeaponId weapon : {WeaponId::sword, WeaponId::lance, WeaponId::wand}) {
        SCOPED_TRACE(name(weapon));
        EXPECT_EQ(seen(DamageNumbers::off, weapon).pixels, 0);
        const Seen full = seen(DamageNumbers::full, weapon);
        ASSERT_GT(full.pixels, 0);
        // Centred over the foe's head, standing on it.
        EXPECT_LE(std::abs(full.box.centerx() - foe_at.first), 2);
        EXPECT_LE(full.box.bottom(), foe_at.second);
        EXPECT_GE(full.box.bottom(), foe_at.second - 2 * SCALE * HitNumbers::LIFT);
        const Seen compact = seen(DamageNumbers::compact, weapon);
        EXPECT_LT(compact.box.height(), full.box.height());
        EXPECT_LT(compact.box.width(), full.box.width());
        // Half its life on, the number stands higher, as opaque as it was.
        const Seen later = seen(DamageNumbers::full, weapon, HitNumbers::LIFE / 2);
        EXPECT_EQ(later.pixels, full.pixels);
        EXPECT_EQ(later.box.top(),
                  full.box.top() - round_int(HitNumbers::RISE * HitNumbers::LIFE / 2));
    }
}

// ---- The hero's own effects -------------------------------------------------------------

class OwnEffects : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        if (HasFatalFailure()) return;
        open_arena({300, 200});
        idle();
        world = Surface::opaque(WIDTH, HEIGHT);
    }
    // The world drawn with the hero's effects at `percent`.
    Surface drawn_at(int percent) {
        Pictures pictures;
        pictures.own_effects = percent;
        view().draw_world(world, g(), pictures);
        return world.copy();
    }
    Surface world;
};

TEST_F(OwnEffects, TheHerosArcsThrustsAndBoltsFadeAndTheFoesShotsNever) {
    const Vector hero_at = hero().pos;
    auto bolt = std::make_shared<Projectile>(ShotKind::bolt, hero_at + Vector(60, -40),
                                             Vector(200, 0), 1.0);
    auto star = std::make_shared<Projectile>(ShotKind::star, hero_at + Vector(-60, -40),
                                             Vector(-200, 0), 1.0);
    Cue slash(Cue::Type::slash, {}, hero_at + Vector(0, 40));
    slash.direction = Vector(0, 1);
    const Surface bare = drawn_at(100);
    g().shots.add(bolt);
    g().enemy_shots.add(star);
    g().cues.add(slash);
    view().take_cues(g(), nullptr);
    const Surface full = drawn_at(100);
    const auto [ox, oy] = view().drawn_offset();
    // The star is drawn as a threat, outlined and haloed over everything: its whole box.
    Rect star_rect = view().picture_of(*star).second.move(-ox, -oy);
    for (const MatchView::Threat& t : view().threats())
        if (t.kind == MatchView::Threat::Kind::shot) star_rect = t.rect.move(-ox, -oy);

    for (const int percent : {60, 30}) {
        SCOPED_TRACE(percent);
        const int alpha = round_int(255 * percent / 100.0);
        const Surface faint = drawn_at(percent);
        // The bolt's and the arc's pixels are the bare arena blended toward the full picture by
        // that share; the star's are the full picture's.
        int changed = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                const Color b = bare.get_at(x, y), f = full.get_at(x, y), s = faint.get_at(x, y);
                if (b == f || star_rect.collidepoint(x, y)) {
                    ASSERT_EQ(s, f) << x << "," << y;
                    continue;
                }
                ++changed;
                for (const auto& [from, to, got] :
                     {std::tuple{b.r, f.r, s.r}, std::tuple{b.g, f.g, s.g},
                      std::tuple{b.b, f.b, s.b}}) {
                    const double expected = from + (to - from) * alpha / 255.0;
                    ASSERT_NEAR(got, expected, 2.5) << x << "," << y;
                }
            }
        EXPECT_GT(changed, 0);
    }

    // The lance's thrust too, its spear and the tail of its arc; the hero never.
    Cue thrust(Cue::Type::thrust, {}, hero_at + Vector(-60, 40));
    thrust.direction = Vector(1, 0);
    thrust.from = hero_at + Vector(-80, 40);
    thrust.depth = hero_at.y + 41;
    g().cues.add(thrust);
    view().take_cues(g(), nullptr);
    ASSERT_EQ(view().effects.size(), 3u) << "the arc, the spear and the tail of its arc";
    for (const int percent : OWN_EFFECTS) {
        SCOPED_TRACE(percent);
        drawn_at(percent);
        const int alpha = round_int(255 * percent / 100.0);
        int faded = 0, whole = 0;
        for (const auto& d : view().drawn()) (d.alpha == alpha ? faded : whole) += 1;
        if (percent == 100) {
            EXPECT_EQ(faded, static_cast<int>(view().drawn().size()));
        } else {
            EXPECT_EQ(faded, 4) << "the bolt, the arc, the spear and its tail";
            EXPECT_EQ(whole, 1) << "the hero";
            // The star is drawn apart, over everything, as every foe's threat is: never faded.
            EXPECT_EQ(view().threats().size(), 1u);
        }
    }
}

}  // namespace
}  // namespace vontrel
