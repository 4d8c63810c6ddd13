// Whole waves played by a simple scripted pilot through the same controls triple that the
// keyboard gives, drawn as the play screen draws them: under the sanitizers this walks every
// path of a real fight, and two runs with the same seeds must play the same.
#include <gtest/gtest.h>

#include <limits>

#include "match.h"
#include "names.h"

namespace vontrel {
namespace {

// Walks at the nearest enemy that can be hit and strikes at it; takes the first card.
Controls pilot(const Game& g) {
    const Player& hero = *g.player;
    const Enemy* nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    for (const auto& e : g.enemies.sprites()) {
        const double d = hero.distance_to(*e);
        if (e->active() && d < best) {
            best = d;
            nearest = e.get();
        }
    }
    Controls c;
    if (!nearest) return c;
    if (best > 18) c.move = nearest->pos - hero.pos;
    c.attack = best < 36;
    c.target = nearest->pos;
    return c;
}

struct Played {
    int wave;
    int kills;
    std::int64_t score;
    int hp;
    int level;
    std::vector<WaveRecord> log;
    long frames;
    friend bool operator==(const Played&, const Played&) = default;
};

class MatchRun : public MatchTest {
  protected:
    // Plays until wave `last` is cleared, the match is decided or the frames run out.
    Played play(int last, long max_frames) {
        long frame = 0;
        for (; frame < max_frames && !g().result && g().wave <= last; ++frame) {
            if (g().state == MatchState::upgrade) g().choose(0);
            g().update(FRAME, pilot(g()));
            view().take_cues(g(), nullptr);
            view().draw_world(app->view, g());
            if (frame % 8 == 0) {
                app->view.scale_into(app->screen);
                view().draw_ui(app->screen, g());
            }
        }
        return {g().wave, g().kills, g().score, hero().hp, hero().level, g().log, frame};
    }
};

TEST_F(MatchRun, APilotFightsThroughTheFirstWavesAndASecondRunRepeatsIt) {
    const Played first = play(3, 60 * 60 * 6);
    EXPECT_GE(first.log.size(), 2u);
    EXPECT_GT(first.kills, 20);
    EXPECT_GT(first.level, 1);
    for (const WaveRecord& w : first.log) EXPECT_GT(w.time, 1.8) << w.wave;

    rng = Rng(7);
    app->ambient_seed = 5;
    app->new_game(&rng);
    game = app->game;
    const Played second = play(3, 60 * 60 * 6);
    EXPECT_EQ(second, first);
}

TEST_F(MatchRun, AStrongHeroClearsTheMixedLateWaves) {
    // Skeletons, cyclopes, bats and ninjas together, with their shots and charges. The pilot
    // does not steer, so the props go: it would stand at a rock while a cyclop waits behind a
    // tree.
    g().world.props.clear();
    g().obstacles = g().world.obstacles();
    g().wave = 7;
    g().start_wave();
    hero().max_hp = hero().hp = 60;
    hero().damage_mult = 3;
    hero().unlock(WeaponId::lance);
    const Played out = play(8, 60 * 60 * 6);
    EXPECT_EQ(out.log.size(), 2u);
    EXPECT_EQ(out.kills, 29 + 29);
}

TEST_F(MatchRun, TheBossWaveIsFoughtToAnOutcome) {
    g().wave = WAVES_TOTAL;
    g().start_wave();
    hero().max_hp = hero().hp = 40;
    hero().damage_mult = 4;
    const Played out = play(WAVES_TOTAL, 60 * 60 * 4);
    ASSERT_TRUE(g().result);
    if (*g().result == Outcome::victory) {
        EXPECT_EQ(out.log.size(), 1u);
        EXPECT_EQ(g().boss, nullptr);
        EXPECT_TRUE(g().enemies.empty());
    }
}

}  // namespace
}  // namespace vontrel
