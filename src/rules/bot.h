// The auto-player: plays whole matches from the main menu to the results screen with the same
// three controls a person gives, and works the hero loose whenever it stands stuck.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/game.h"
#include "rules/geometry.h"
#include "rules/match_input.h"
#include "rules/random.h"

namespace vontrel {

class Enemy;

// Raised by hand with every change to how the auto-player plays: a replay it made under
// another revision would not play the same, and is refused by name.
inline constexpr std::uint16_t BOT_REVISION = 2;

class Bot {
  public:
    // Upgrades taken first: the wand wins crowds, hearts and damage keep the hero going.
    static constexpr std::array<UpgradeId, 11> PREFERENCE = {
        UpgradeId::wand,  UpgradeId::heart,   UpgradeId::damage,    UpgradeId::haste,
        UpgradeId::heal,  UpgradeId::lance,   UpgradeId::multishot, UpgradeId::speed,
        UpgradeId::reach, UpgradeId::vampire, UpgradeId::knockback};
    static constexpr double STEP = 1.0 / 60;
    static constexpr double WANTED_WAND = 70, WANTED_SWORD = 20, WANTED_LANCE = 30;
    static constexpr double CLOSE_IN = 6;         // approach when farther than wanted + this
    static constexpr double TOO_CLOSE = 12;       // back off when nearer than wanted − this
    static constexpr double CIRCLE = 0.8;         // sideways share of the backing-off vector
    static constexpr double WAND_AIM = BOLT_AIM;  // the wand shoots at foes nearer than this
    static constexpr double MELEE_AIM = 14;       // melee strikes at foes nearer than wanted + this
    static constexpr double NO_PROGRESS = 2.5;    // seconds of fruitless blows before walking round
    static constexpr double WALK_ROUND = 70;      // degrees off the direct line, times `side`
    static constexpr double DODGE_RANGE_SQ = 1600;  // shots nearer than 40 px are dodged
    static constexpr double STILL_SQ = 0.05;        // moved less than this: not moving
    static constexpr double STUCK = 0.25;           // seconds standing still before an escape
    static constexpr double ESCAPE_TURN = 80;       // degrees, times `side`
    static constexpr double ESCAPE_TIME = 0.6, ESCAPE_JITTER = 0.4;
    static constexpr int CROWD = 3;  // more active foes than this: the wand, when held

    // Mixed into the match seed for the auto-player's own generator, so that the two never
    // draw alike.
    static constexpr std::uint64_t OWN_SEED_MIX = 0x9e3779b97f4a7c15;

    // One match, made on `match_rng`, played from `seed`: the auto-player's own draws come
    // from the same seed, so its replay plays again from the match's seed alone.
    explicit Bot(std::uint64_t seed = 1) : match_rng(seed), rng(seed ^ OWN_SEED_MIX) {}

    // The index of the offered card that comes first in PREFERENCE.
    static int pick(const std::vector<UpgradeId>& offer);
    // This frame's orders for `game`, given before its controls as a person's keys would be:
    // the card to take, and the wand taken up against a crowd.
    static std::vector<Command> orders(const Game& game);
    // This frame's controls for `game`, in place of the keyboard and mouse.
    Controls controls(const Game& game, double dt = STEP);

    Rng match_rng;  // the generator the bot's match is made on
    Rng rng;        // the auto-player's own: the match's draws never depend on how it plays
    // A results screen seen: which one, and whether the match was won. Kept by value, since
    // the screen itself is gone once the next match starts.
    struct Outcome {
        std::uint64_t screen;
        bool victory;
    };
    std::vector<Outcome> finished;  // in order
    double stuck_time = 0;
    Vector escape;
    double escape_time = 0;
    std::optional<Vector> last_pos;
    std::weak_ptr<const Enemy> last_foe;  // weak: a dead foe's address may be reused
    double last_hp = 0;
    double no_progress = 0;
    int side = 1;
};

}  // namespace vontrel
