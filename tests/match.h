// A match on a headless application, with both the match and the ambient generator seeded so
// that every run of a test plays the same.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "headless.h"
#include "platform/platform.h"
#include "rules/game.h"
#include "rules/random.h"

namespace vontrel {

inline constexpr double FRAME = 1.0 / 60;

class MatchTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        if (HasFatalFailure()) return;
        app->ambient_seed = 5;
        app->new_game(&rng);
        game = app->game;
        g().cues.clear();  // what the start sounds like is no test's concern
    }
    void TearDown() override {
        game.reset();
        AppTest::TearDown();
    }

    Game& g() { return *game; }
    // The screen that runs the match and turns events into its orders.
    PlayScene& play() { return dynamic_cast<PlayScene&>(app->current_scene()); }
    // How the play screen shows the match.
    MatchView& view() { return play().view; }
    // The cues of `type` the match has left since the view last took them.
    int cued(Cue::Type type) const {
        int n = 0;
        for (const Cue& c : game->cues.list()) n += c.type == type ? 1 : 0;
        return n;
    }
    Player& hero() { return *game->player; }

    // The arena without trees, stumps or rocks, so bodies and shots go where a test sends them.
    void clear_props() {
        g().world.props.clear();
        g().obstacles = g().world.obstacles();
    }
    // Straight into the fight with nothing left to release.
    void fight() {
        g().state = MatchState::fight;
        g().spawner->queue.clear();
    }
    // The bare arena mid-fight with the hero at `spot`: where most fights in the tests take place.
    void open_arena(Vector spot) {
        clear_props();
        fight();
        hero().place_at(spot);
    }
    // An enemy past its spawn, at `pos`.
    std::shared_ptr<Enemy> place(EnemyKind kind, Vector pos) {
        g().add_enemy(kind, pos);
        auto e = g().enemies.sprites().back();
        e->state = EnemyState::move;
        e->timer = 0;
        return e;
    }
    void idle(double dt = FRAME) { g().update(dt, Controls{}); }
    // An event to the play screen, whose orders the match takes with the frame's update: here
    // an update that moves nothing on.
    void press(const Event& event) {
        PlayScene& screen = play();
        screen.handle(event);
        screen.update(0);
    }
    static Event key(Key k) { return key_press(k); }
    // Lets the pause menu or the cards that just came up settle, so that they take presses.
    void settle() { play().update(SCREEN_SETTLE); }

    Rng rng{7};
    std::shared_ptr<Game> game;
};

}  // namespace vontrel
