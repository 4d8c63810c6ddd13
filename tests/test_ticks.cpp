// The match in ticks: real time turned into ticks of 1/60 s, at most three a frame; the same
// match whatever the display's rate; the picture drawn between the last two ticks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "app/replay_recorder.h"
#include "match.h"
#include "rules/bot.h"
#include "rules/match_digest.h"
#include "rules/maths.h"
#include "rules/replay.h"
#include "rules/replay_play.h"
#include "rules/ticks.h"

namespace vontrel {
namespace {

TEST(TickClock, HandsOutTheTicksThatFellDueAndKeepsThePartOfOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<double> frames;  // seconds each
        std::vector<int> ticks;      // due after each
        double alpha;                // after the last
    } cases[] = {
        {"60 Hz", {TICK, TICK, TICK}, {1, 1, 1}, 0},
        {"144 Hz", std::vector<double>(5, 1.0 / 144), {0, 0, 1, 0, 1}, 1.0 / 12},
        {"30 Hz", {1.0 / 30, 1.0 / 30}, {2, 2}, 0},
        {"half a tick, then the rest", {TICK / 2, TICK / 2}, {0, 1}, 0},
        {"a quarter past", {TICK * 1.25}, {1}, 0.25},
        {"four and a half due: three, the whole one beyond dropped", {TICK * 4.5, 0}, {3, 0}, 0.5},
        {"a stall of six: three, then nothing to catch up", {0.1, 0, TICK}, {3, 0, 1}, 0},
        {"no time, a negative one, none at all", {0, -1, nan, TICK}, {0, 0, 0, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TickClock clock;
        std::vector<int> ticks;
        for (const double dt : c.frames) ticks.push_back(clock.advance(dt));
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_NEAR(clock.alpha(), c.alpha, 1e-9);
    }
}

// The rounding of a display's frame times never loses or adds a tick: a second of frames is
// sixty ticks at every rate, and a tick is never a frame late.
TEST(TickClock, ASecondOfFramesIsSixtyTicksAtEveryRate) {
    for (const int rate : {20, 30, 45, 50, 60, 75, 90, 120, 144, 165, 240, 360}) {
        SCOPED_TRACE(rate);
        TickClock clock;
        int ticks = 0;
        for (int frame = 1; frame <= rate; ++frame) {
            ticks += clock.advance(1.0 / rate);
            // Every tick whose time has come by the end of this frame has run.
            EXPECT_EQ(ticks, frame * 60 / rate) << "frame " << frame;
        }
        EXPECT_EQ(ticks, 60);
        EXPECT_NEAR(clock.alpha(), 0, 1e-9);
    }
}

// The controls of a scripted person: walking in turns toward the first foe on the field and
// striking at it in bursts, a change of course every quarter of a second; orders at whole
// seconds.
Controls scripted_controls(double t, const Game& game) {
    const int quarter = static_cast<int>(std::floor(t * 4 + 1e-9));
    const double a = quarter * 0.7;
    const Vector hero = game.player->pos;
    const auto foe = game.enemies.find([](const auto& e) { return e->active(); });
    const Vector toward = foe ? (foe->pos - hero).normalize() : Vector();
    Controls c;
    c.move =
        replay::quantise_move(quarter % 3 == 2 ? Vector(maths::cos(a), maths::sin(a)) : toward);
    c.attack = quarter % 4 != 3;
    if (foe && quarter % 2 == 0) c.target = replay::quantise_point(foe->pos);
    return c;
}

std::vector<Command> scripted_orders(double t, double frame, const Game& game) {
    using Type = Command::Type;
    std::vector<Command> orders;
    // The first frame at or after each whole second.
    const double second = std::ceil(t - 1e-9);
    if (t > 0 && second >= t - 1e-9 && second < t + frame - 1e-9) {
        const int s = static_cast<int>(second);
        if (s % 4 == 1) orders.push_back({Type::next_weapon});
        if (s % 7 == 3) orders.push_back({Type::pause});
        if (s % 7 == 4) orders.push_back({Type::resume});
    }
    if (game.state == MatchState::upgrade) orders.push_back({Type::take_card, 1});
    return orders;
}

struct Played {
    MatchDigest digest{};
    int kills = 0;
    std::int64_t ticks = 0;
    std::array<int, MAX_TICKS_PER_FRAME + 1> frames_with{};  // frames by the ticks they ran
    std::optional<Replay> replay;
};

// `seconds` of a scripted match (wave 3, seeded), in frames of 1/`rate` s of real time, run
// the way the play screen runs them, and recorded.
Played play_at(int rate, int seconds) {
    Rng rng(11);
    Game game(1, &rng, 4);
    game.skip_to(3);
    ReplayRecorder recorder(game, false, 0, 3, 0);
    game.listener = &recorder;
    TickClock clock;
    Played out;
    for (int frame = 0; frame < rate * seconds; ++frame) {
        const double t = static_cast<double>(frame) / rate;
        const int due = clock.advance(1.0 / rate);
        const std::vector<Command> orders = scripted_orders(t, 1.0 / rate, game);
        std::optional<Controls> held;
        play_ticks(game, due, orders, [&](const Game& g) {
            if (!held) held = scripted_controls(t, g);
            return *held;
        });
        game.cues.clear();
        out.ticks += due;
        ++out.frames_with.at(static_cast<std::size_t>(due));
    }
    game.listener = nullptr;
    out.digest = digest(game);
    out.kills = game.kills;
    out.replay = recorder.finish(game, true, 0);
    return out;
}

// A person's controls are read once a frame and held through its ticks: at any rate that runs
// at most one tick a frame, the match is the one of 60 frames a second.
TEST(MatchTicks, TheSameMatchAt144And60FramesASecond) {
    constexpr int SECONDS = 20;
    const Played at60 = play_at(60, SECONDS);
    ASSERT_EQ(at60.ticks, 60 * SECONDS);
    EXPECT_EQ(at60.frames_with[1], 60 * SECONDS) << "one tick in every frame";
    EXPECT_GT(at60.kills, 0) << "a fight took place";
    const Played at144 = play_at(144, SECONDS);
    EXPECT_EQ(at144.ticks, at60.ticks);
    EXPECT_EQ(at144.digest, at60.digest);
    EXPECT_GT(at144.frames_with[0], 0);
    EXPECT_GT(at144.frames_with[1], 0);
    EXPECT_EQ(at144.frames_with[2] + at144.frames_with[3], 0);
    const Played at120 = play_at(120, SECONDS);
    EXPECT_EQ(at120.digest, at60.digest);

    // Recorded at either rate, the replay is the same ticks and plays again to the same end.
    ASSERT_TRUE(at60.replay && at144.replay);
    EXPECT_EQ(at144.replay->tape, at60.replay->tape);
    EXPECT_EQ(at144.replay->checks, at60.replay->checks);
    EXPECT_EQ(at144.replay->format, replay::FORMAT);
    EXPECT_EQ(at144.replay->frames, 60 * SECONDS);
    const Verified again = verify(*at144.replay);
    EXPECT_FALSE(again.failure) << *again.failure;
}

// A tape in ticks holds ticks only: a step of another length (a replay of steps recorded afresh
// in ticks, say) leaves the recording unkept, where a tape of steps keeps it.
TEST(MatchTicks, ARecordingInTicksTakesNothingButTicks) {
    Rng rng(5);
    Game game(1, &rng, 5);
    ReplayRecorder ticks(game, false, 0, 1, 0);
    ReplayRecorder steps(game, false, 0, 1, 0, replay::STEP_FORMAT);
    const Controls still;
    for (ReplayRecorder* r : {&ticks, &steps}) r->stepped(TICK, still, game);
    ASSERT_TRUE(ticks.finish(game, false, 0));
    EXPECT_EQ(ticks.finish(game, false, 0)->format, replay::FORMAT);
    for (ReplayRecorder* r : {&ticks, &steps}) r->stepped(0.017, still, game);
    EXPECT_FALSE(ticks.finish(game, false, 0));
    const std::optional<Replay> kept = steps.finish(game, false, 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->format, replay::STEP_FORMAT);
    EXPECT_EQ(kept->frames, 2);
}

// The play screen itself, the auto-player at its controls (asked every tick, as in an unattended
// run): the match after the same time of play is the same at 144 frames a second as at 60.
class PlayScreenTicks : public MatchTest {
  protected:
    // The auto-player's match of `seconds`, in frames of 1/`rate` s; the ticks of each frame.
    MatchDigest played_at(int rate, int seconds,
                          std::array<int, MAX_TICKS_PER_FRAME + 1>* frames_with = nullptr) {
        game.reset();
        app->to_menu();
        Bot bot(3);
        app->bot = &bot;
        app->ambient_seed = 3;
        for (int frame = 0; frame < rate * seconds; ++frame) {
            app->frame(1.0 / rate);
            if (frames_with) ++frames_with->at(static_cast<std::size_t>(play().last_ticks));
        }
        app->bot = nullptr;
        return digest(*app->game);
    }
};

TEST_F(PlayScreenTicks, TheAutoPlayersMatchIsTheSameAt144And60FramesASecond) {
    constexpr int SECONDS = 6;
    std::array<int, MAX_TICKS_PER_FRAME + 1> at144{};
    const MatchDigest fast = played_at(60, SECONDS);
    EXPECT_EQ(played_at(144, SECONDS, &at144), fast);
    EXPECT_GT(at144[0], 0);
    EXPECT_GT(at144[1], 0);
    EXPECT_EQ(played_at(120, SECONDS), fast);
}

TEST_F(PlayScreenTicks, AFrameRunsAtMostThreeTicksAndDropsTheRest) {
    open_arena({300, 200});
    const double before = g().time;
    play().update(0.2);  // twelve ticks due
    EXPECT_EQ(play().last_ticks, MAX_TICKS_PER_FRAME);
    EXPECT_EQ(g().time, before + TICK + TICK + TICK);
    play().update(0);  // nothing left over to catch up on
    EXPECT_EQ(play().last_ticks, 0);
    EXPECT_EQ(g().time, before + TICK + TICK + TICK);
    play().update(TICK);
    EXPECT_EQ(play().last_ticks, 1);
}

// A pause takes no time of the match, and its end brings no burst of ticks.
TEST_F(PlayScreenTicks, APauseLeavesNoTicksToCatchUpOn) {
    open_arena({300, 200});
    press(key(Key::escape));
    ASSERT_TRUE(g().paused);
    const double before = g().time;
    for (int i = 0; i < 120; ++i) play().update(TICK);
    EXPECT_EQ(g().time, before);
    press(key(Key::escape));
    ASSERT_FALSE(g().paused);
    play().update(TICK);
    EXPECT_EQ(play().last_ticks, 1);
    EXPECT_EQ(g().time, before + TICK);
}

// The drawing between two ticks, with the hero 24 px on from where the tick before left it.
class DrawnBetweenTicks : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        if (HasFatalFailure()) return;
        open_arena({400, 300});
        idle();
        world = Surface::opaque(WIDTH, HEIGHT);
        view().draw_world(world, g());
        offset_before = view().drawn_offset();
        hero_before = only_drawn();
        view().remember(g());
        hero().place_at(hero().pos + Vector(24, 0));
        idle();
    }
    // The one picture drawn: the hero's, in the bare arena.
    Rect only_drawn() {
        EXPECT_EQ(view().drawn().size(), 1u);
        return view().drawn().empty() ? Rect() : view().drawn().front().rect;
    }

    Surface world;
    std::pair<int, int> offset_before;
    Rect hero_before;
};

TEST_F(DrawnBetweenTicks, TheHeroAndTheCameraStandThatShareOfTheWay) {
    view().draw_world(world, g(), {}, 1);
    const Rect now = only_drawn();
    const std::pair<int, int> offset_now = view().drawn_offset();
    ASSERT_EQ(now.left() - hero_before.left(), 24);
    ASSERT_NE(offset_now, offset_before) << "the camera followed";
    const struct {
        double alpha;
        int hero_x;  // from where it stood at the tick before
    } cases[] = {{0, 0}, {0.25, 6}, {0.5, 12}, {0.75, 18}, {1, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        view().draw_world(world, g(), {}, c.alpha);
        const Rect drawn = only_drawn();
        EXPECT_EQ(drawn.left() - hero_before.left(), c.hero_x);
        EXPECT_EQ(drawn.top(), now.top());
        if (c.alpha == 0) {
            EXPECT_EQ(view().drawn_offset(), offset_before);
        }
        if (c.alpha == 1) {
            EXPECT_EQ(view().drawn_offset(), offset_now);
        }
    }
}

TEST_F(DrawnBetweenTicks, WithNothingKeptOrAtTheNewestTickThePictureIsTheTicksOwn) {
    view().draw_world(world, g(), {}, 1);
    const Rect newest = only_drawn();
    const std::pair<int, int> offset = view().drawn_offset();
    view().forget();
    view().draw_world(world, g(), {}, 0.5);
    EXPECT_EQ(only_drawn(), newest);
    EXPECT_EQ(view().drawn_offset(), offset);
}

// A shot fired in the last tick was nowhere at the tick before: it shows where it is.
TEST_F(DrawnBetweenTicks, AThingNewInTheLastTickShowsWhereItIs) {
    view().remember(g());
    hero().place_at(hero().pos + Vector(24, 0));
    g().shots.add(std::make_shared<Projectile>(ShotKind::bolt, hero().pos + Vector(40, 0),
                                               Vector(200, 0), 1.0));
    idle();
    view().draw_world(world, g(), {}, 1);
    std::vector<Rect> newest;
    for (const auto& d : view().drawn()) newest.push_back(d.rect);
    view().draw_world(world, g(), {}, 0);
    ASSERT_EQ(view().drawn().size(), 2u);
    int moved = 0;
    for (const auto& d : view().drawn())
        moved += std::find(newest.begin(), newest.end(), d.rect) == newest.end() ? 1 : 0;
    EXPECT_EQ(moved, 1) << "the hero is drawn back where it was, the shot where it is";
}

// A replay in ticks is watched in the viewer's time, a tick for each one due (times the speed);
// one of steps, a recorded frame for each frame shown (times the speed), as it always was.
TEST_F(PlayScreenTicks, AReplayIsWatchedInTicksOrInItsOwnFrames) {
    const struct {
        std::uint16_t format;
        int speed;
        bool paused;
        std::vector<double> frames;  // seconds each
        std::int64_t played;         // recorded frames after them
    } cases[] = {
        {replay::FORMAT, 1, false, {TICK, TICK / 2, TICK / 2}, 2},
        {replay::FORMAT, 1, false, {0.2}, MAX_TICKS_PER_FRAME},
        {replay::FORMAT, 4, false, {TICK, TICK}, 8},
        {replay::FORMAT, 1, true, {TICK, TICK}, 0},
        {replay::STEP_FORMAT, 1, false, {TICK, TICK / 2, 0.2}, 3},
        {replay::STEP_FORMAT, 2, false, {TICK}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " ×" << c.speed);
        // Two hundred idle frames of the match, recorded in the format.
        Rng rng(9);
        Game match(1, &rng, 9);
        ReplayRecorder recorder(match, false, 0, 1, 0, c.format);
        match.listener = &recorder;
        for (int i = 0; i < 200; ++i) match.update(TICK, Controls{});
        const std::optional<Replay> kept = recorder.finish(match, true, 0);
        ASSERT_TRUE(kept);
        ReplayScene watched(*app, std::make_shared<const Replay>(*kept), false);
        watched.speed = c.speed;
        watched.paused = c.paused;
        for (const double dt : c.frames) watched.update(dt);
        EXPECT_EQ(watched.playback->played(), c.played);
        EXPECT_FALSE(watched.playback->failure);
    }
}

}  // namespace
}  // namespace vontrel
