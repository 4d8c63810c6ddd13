// A match on a headless application, with both the match and the ambient generator seeded so
// that every run of a test plays the same.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app.h"
#include "game.h"
#include "random.h"

namespace vontrel {

inline constexpr double FRAME = 1.0 / 60;

class MatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Nothing a test does may touch a real record, nor find one left by another test.
        save_dir = std::filesystem::temp_directory_path() /
                   ("vontrel-match-" + std::to_string(::getpid()));
        std::filesystem::remove_all(save_dir);
        ::setenv("VONTREL_SAVE", (save_dir / "save.json").c_str(), 1);
        std::string error;
        app = App::create(error);
        ASSERT_TRUE(app) << error;
        app->ambient_seed = 5;
        app->new_game(&rng);
        game = app->game;
    }
    void TearDown() override {
        game.reset();
        app.reset();
        ::unsetenv("VONTREL_SAVE");
        std::filesystem::remove_all(save_dir);
    }

    Game& g() { return *game; }
    // The screen that runs the match and turns events into its orders.
    PlayScene& play() { return dynamic_cast<PlayScene&>(app->current_scene()); }
    Player& hero() { return *game->player; }

    // The arena without trees, stumps or rocks, so bodies and shots go where a test sends them.
    void clear_props() {
        g().world.props.clear();
        g().obstacles = g().world.obstacles();
    }
    // Straight into the fight with nothing left to release.
    void fight() {
        g().state = "fight";
        g().spawner->queue.clear();
    }
    // An enemy past its spawn, at `pos`.
    std::shared_ptr<Enemy> place(const std::string& kind, Vector pos) {
        g().add_enemy(kind, pos);
        auto e = g().enemies.sprites().back();
        e->state = "move";
        e->timer = 0;
        return e;
    }
    void idle(double dt = FRAME) { g().update(dt, Controls{}); }
    static Event key(Key k) {
        Event e;
        e.type = Event::Type::key_down;
        e.key = k;
        return e;
    }

    std::filesystem::path save_dir;
    std::unique_ptr<App> app;
    Rng rng{7};
    std::shared_ptr<Game> game;
};

}  // namespace vontrel
