// Foes on foot find a hero who stands still, round whatever stands between: a slime in a cup
// of stumps and the boss behind the middle stump, where both used to stall.
#include <gtest/gtest.h>

#include <memory>

#include "rules/boss.h"
#include "rules/game.h"

namespace vontrel {
namespace {

constexpr double FRAME = 1.0 / 60;

class Pursuit : public ::testing::Test {
  protected:
    Pursuit() {
        // The bare arena mid-fight, nothing left to release.
        game.world.props.clear();
        game.state = MatchState::fight;
        game.spawner->queue.clear();
    }
    // Stumps side by side from tile (col, row), `count` of them, and the obstacles made again.
    void stumps(int col, int row, int count) {
        for (int i = 0; i < count; ++i)
            game.world.props.add(
                std::make_shared<Prop>(PropKind::stump, 0, (col + i) * TILE, row * TILE));
        game.obstacles = game.world.obstacles();
    }
    // Plays with no controls until the hero is hurt; the seconds it took, or none within `limit`.
    std::optional<double> first_blow(double limit) {
        const int hp = game.player->hp;
        for (double t = FRAME; t <= limit; t += FRAME) {
            game.update(FRAME, Controls{});
            game.cues.clear();
            if (game.player->hp < hp) return t;
        }
        return std::nullopt;
    }

    Rng rng{7};
    Game game{1, &rng, 5};
};

TEST_F(Pursuit, ASlimeWalksOutOfACupOfStumpsAndRoundItToAStillHero) {
    // A cup open away from the hero: its bottom row straight between them, its sides up to
    // the slime's height, the slime inside, the hero below. Turning aside never leads out.
    stumps(22, 14, 7);
    for (int row = 10; row < 14; ++row) {
        stumps(22, row, 1);
        stumps(28, row, 1);
    }
    game.player->place_at({25 * TILE + 8, 19 * TILE});
    game.add_enemy(EnemyKind::slime, {25 * TILE + 8, 12 * TILE});
    const auto slime = game.enemies.sprites().back();
    slime->state = EnemyState::move;
    game.update(0, Controls{});  // leads the ways to the hero
    ASSERT_FALSE(game.sees_hero(*slime));
    // Never long in one place on the way: it does not press against the stumps.
    Vector last = slime->pos;
    double still = 0;
    const int hp = game.player->hp;
    for (double t = 0; t < 20 && game.player->hp == hp; t += FRAME) {
        game.update(FRAME, Controls{});
        game.cues.clear();
        still = slime->pos.distance_squared_to(last) < 0.01 ? still + FRAME : 0;
        ASSERT_LT(still, 0.5) << "stalled at " << slime->pos.x << "," << slime->pos.y;
        last = slime->pos;
    }
    EXPECT_LT(game.player->hp, hp) << "the slime reached the hero";
}

TEST_F(Pursuit, TheBossWalksRoundTheMiddleStumpAndLinesUpItsSlash) {
    // The hero where a match puts him, under the stump in the middle; the boss above it.
    stumps(25, 16, 1);
    game.player->place_at(game.world.center);
    game.wave = WAVES_TOTAL;
    game.add_enemy(EnemyKind::boss, game.world.center - Vector(0, 90));
    ASSERT_TRUE(game.boss);
    game.boss->state = EnemyState::move;
    game.boss->cooldown = 0;
    const std::optional<double> hurt = first_blow(15);
    ASSERT_TRUE(hurt) << "the boss stood above the hero, its sideways slash missing";
    EXPECT_LT(*hurt, 10);
}

TEST_F(Pursuit, AFoeInTheOpenWalksStraightAtTheHero) {
    game.player->place_at({300, 300});
    game.add_enemy(EnemyKind::slime, {200, 240});
    const auto slime = game.enemies.sprites().back();
    game.update(0, Controls{});  // leads the ways to the hero
    EXPECT_TRUE(game.sees_hero(*slime));
    EXPECT_EQ(game.way_to_hero(*slime), slime->direction_to(*game.player));
}

}  // namespace
}  // namespace vontrel
