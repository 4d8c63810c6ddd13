// One match, from the first wave to victory or death: the wave flow, the pause, the hero's
// controls, combat, the arrival of enemies and the camera. It draws and sounds nothing itself:
// what should be seen and heard is left in `cues` for the view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/crowd_grid.h"
#include "rules/cues.h"
#include "rules/enemies.h"
#include "rules/field.h"
#include "rules/flow_field.h"
#include "rules/geometry.h"
#include "rules/match_input.h"
#include "rules/obstacles.h"
#include "rules/outcome.h"
#include "rules/player.h"
#include "rules/pool.h"
#include "rules/random.h"
#include "rules/sprite.h"
#include "rules/stats.h"
#include "rules/tiers.h"
#include "rules/upgrades.h"
#include "rules/waves.h"
#include "rules/world.h"

namespace vontrel {

class Boss;

// Where a match stands between its waves.
enum class MatchState { intro, fight, clear, upgrade, next };

// The names the auto-player's status line prints.
inline constexpr std::array<std::string_view, 5> MATCH_STATES = {{
    // name, in MatchState order
    "intro",
    "fight",
    "clear",
    "upgrade",
    "next",
}};
static_assert(MATCH_STATES.size() == static_cast<std::size_t>(MatchState::next) + 1);

constexpr std::string_view name(MatchState state) {
    return MATCH_STATES[static_cast<std::size_t>(state)];
}

// One finished wave: its number, its time rounded to a tenth, the hero's quarters at the end.
struct WaveRecord {
    int wave;
    double time;
    int hp;
    friend bool operator==(const WaveRecord&, const WaveRecord&) = default;
};

class Game {
  public:
    static constexpr double INTRO_TIME = 1.8;
    static constexpr double END_TIME = 2.0;       // real seconds before the results screen
    static constexpr double END_SLOWDOWN = 0.35;  // world speed once the outcome is known
    static constexpr double CAMERA_EASE = 8;
    // How far beyond the middle of its tile a body reaches, in pixels: the cyclop's, the widest
    // foe on foot but the boss, and the boss's.
    static constexpr int FOE_CLEARANCE = 4, BOSS_CLEARANCE = 8;

    // A match starting at `start_wave`, drawing its flow from `rng` (kept by reference for the
    // match's life) or, without one, from a generator of its own seeded from the platform; its
    // ambient draws start from `ambient_seed`, or from the platform's entropy.
    // Its foes follow the rules of danger tier `tier` (0 to TIER_TOP).
    explicit Game(int start_wave = 1, Rng* rng = nullptr,
                  std::optional<std::uint64_t> ambient_seed = std::nullopt, int tier = 0);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- Flow and input ----
    void start_wave();
    void finish_wave();
    void open_upgrades();
    // Takes card `index` of the offer and starts the next wave; other indices do nothing.
    void choose(int index);
    // Fixes the outcome, the first time only.
    void end(Outcome outcome);
    // After the victory of the last wave: the match goes on into endless waves, with the cards
    // first. Nothing otherwise.
    void carry_on();
    // How the run went: a victory once the last of the ten waves fell, whatever came after in
    // endless waves; else the outcome, once there is one.
    std::optional<Outcome> outcome() const;
    // Carries out one of the player's orders; cards and weapons wait while the match is paused,
    // and weapons stay as they are while the cards are up.
    void command(const Command& order);
    // Hurts the hero by `amount` quarters from `source`, dealt by `from`; true when the hit
    // landed.
    bool damage_player(int amount, const Vector& source, Hurt from);
    // A shuriken from `pos` at `velocity` px/s, for `damage` quarters, thrown by `from`.
    void enemy_shot(const Vector& pos, const Vector& velocity, int damage, Hurt from);
    // One frame of `dt` seconds with the hero's `controls`; nothing moves while paused.
    void update(double dt, const Controls& controls);
    // The way `foe` walks to reach the hero, as a unit vector: round the props by the flow
    // field for its size when it goes on foot, straight when it flies. None on the hero.
    // The fields follow the hero and the obstacles as they stand when asked.
    Vector way_to_hero(const Enemy& foe);
    // Whether nothing that blocks stands between the middle of `foe`'s tile and the hero.
    bool sees_hero(const Enemy& foe);
    // What App::new_game_at does after the first wave is drawn: straight on to `wave` when it
    // is above 1, drawing its queue in place of the first wave's.
    void skip_to(int wave);

    // ---- Combat ----
    void attack(const std::optional<Vector>& target);
    // The picture of a blow: the sword's arc or the lance's thrust.
    void melee_cue(const Vector& direction, const Rect& box, WeaponKind kind);
    // What the view shows of a blow that hurt `enemy`: the weapon and the damage.
    void hit_cue(const Enemy& enemy, WeaponId weapon, double damage);
    void on_enemy_hit(Enemy& enemy);
    void kill_enemy(Enemy& enemy);
    void break_rock(Prop& prop);
    void separate();
    void contact_damage();
    void update_shots(double dt);

    // ---- Arrival ----
    void add_enemy(EnemyKind kind, const Vector& pos);
    void summon(std::span<const EnemyKind> kinds, const Vector& near);

    // ---- Camera ----
    void clamp_camera();
    void follow(double dt);

  private:
    std::unique_ptr<Rng> own_rng_;  // only when nobody hands in a generator

  public:
    Rng& rng;  // the match generator: waves, cards, rewards, debris
    // The ambient generator: draws that only vary the feel of the fight (enemy speed and
    // cooldown jitter, skeleton throws, boss rings, heart bobbing, the shake), kept apart from
    // the match generator so that they never shift the waves and cards. Drawing draws from none.
    Rng ambient;
    World world;
    Obstacles walls;
    Obstacles obstacles;  // walls, then every prop's hit box
    std::shared_ptr<Player> player;
    Group<Enemy> enemies;
    Group<Projectile> shots;
    Group<Projectile> enemy_shots;
    Group<Heart> hearts;
    Shake shake;
    Vector shaken;  // this frame's shake offset, worked out by update()
    Vector camera;
    int wave;
    UpgradeCounts taken;
    int kills = 0;
    std::int64_t score = 0;
    std::vector<WaveRecord> log;
    MatchStats tally;  // counted as the match goes; no checksum covers it
    double time = 0;
    double wave_time = 0;
    std::shared_ptr<Boss> boss;
    std::optional<Outcome> result;  // how the match, or its endless part, ended
    const int tier;
    const Danger danger;
    bool endless = false;  // went on past the victory
    // Played slower than real time for some of it: the screen that runs the ticks says so, and
    // no rule reads it.
    bool assisted = false;
    std::optional<std::int64_t> ten_waves_score;  // the score when the ten waves were won
    double end_timer = 0;
    std::vector<UpgradeId> offer;
    int card = 0;
    bool paused = false;
    bool leave = false;                 // the player chose to go back to the main menu
    bool finished = false;              // the outcome has shown long enough: time for the results
    InputListener* listener = nullptr;  // told of every order and frame, when set
    // What happened to be heard and seen since the view last took them; no rule reads them.
    Cues cues;

    MatchState state = MatchState::intro;
    double timer = 0;
    std::unique_ptr<Spawner> spawner;

  private:
    void advance(double dt, const Controls& controls);

    // The foes a query walks, in group order, bucketed into the grid by the box it asks about.
    // The lists are kept between frames, so that a frame allocates nothing for them.
    // With `hold`, the foes are also held, for a walk in which some may fall.
    template <class Keep, class Box>
    void bucket(Keep keep, Box box_of, bool hold = false);

    // Led to the hero before the foes move, and closed again whenever the obstacles change:
    // one field for the foes on foot, one for the boss, whose body reaches farther. With
    // `thorough`, every obstacle is compared; else only their number, which a broken rock or a
    // new arena changes too.
    void close_the_ways(bool thorough);
    // The field `foe` walks by, led to the hero.
    FlowField& ways_for(const Enemy& foe);

    int next_identity_ = 0;
    FlowField paths_{World::COLS, World::ROWS, TILE, FOE_CLEARANCE};
    FlowField boss_paths_{World::COLS, World::ROWS, TILE, BOSS_CLEARANCE};
    std::vector<Rect> paths_closed_by_;  // the obstacles the fields were closed for
    // Cells of two crowd distances: a foe's partners in the crowd lie in the cells round it.
    CrowdGrid grid_{World::COLS * TILE, World::ROWS* TILE, 24};
    std::vector<Enemy*> crowd_;
    std::vector<std::shared_ptr<Enemy>> held_;
    std::vector<Vector> crowd_positions_;
    std::vector<Rect> crowd_boxes_;
    std::vector<int> near_;
    std::vector<std::pair<int, int>> crowd_pairs_;
    std::vector<Vector> pushes_;  // by foe of the crowd: the sum of its pushes this frame
    // Where the shots of both sides are made: a fight fires and drops them by the hundred.
    std::shared_ptr<BlockPool> shot_pool_ = std::make_shared<BlockPool>();
};

// One frame of a match as every player of it runs it (a person's play screen, the auto-player,
// a replay, a server): the frame's orders in the order given, then the update with the controls
// `player(game)` makes, asked for after the orders, since a card taken changes what a player does.
template <class Player>
void play_frame(Game& game, std::span<const Command> orders, Player&& player, double dt) {
    for (const Command& order : orders) game.command(order);
    game.update(dt, player(static_cast<const Game&>(game)));
}

// The pieces of broken rock the debris is drawn from: which one flies is drawn in play.
inline constexpr int ROCK_BITS = 4;

}  // namespace vontrel
