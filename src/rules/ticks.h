// The match advances in ticks of exactly TICK seconds, whatever the display's rate: the play
// screen, the auto-player, a replay and an unattended run all turn the time that passed into
// ticks here, and run them the same way.
#pragma once

#include <span>

#include "rules/game.h"
#include "rules/match_input.h"

namespace vontrel {

// One tick of the match, in seconds.
inline constexpr double TICK = 1.0 / 60.0;
// The most ticks one frame runs: past that the game slows down rather than jumps.
inline constexpr int MAX_TICKS_PER_FRAME = 3;

// Real time turned into ticks: the time that passed is gathered, and every whole tick of it is
// due. A tick falls due TICK_SLACK before its exact time, so that the rounding of a display's
// frame times (144 of 1/144 s) never pushes a tick a frame late.
// At a share below 1 (a slower game) the match's time passes at that share of real time: the
// ticks come further apart, each the same tick.
class TickClock {
  public:
    static constexpr double TICK_SLACK = 1e-9;

    // Gathers `elapsed` seconds times the share (a negative or non-finite time counts as none)
    // and hands out the ticks now due, at most MAX_TICKS_PER_FRAME: the whole ticks beyond them
    // are dropped, the part of a tick kept.
    int advance(double elapsed);
    // The share of real time the match runs at, above 0 and at most 1 (anything else is 1);
    // the time gathered stays.
    void set_share(double share);
    double share() const { return share_; }
    // How far the time gathered stands between the last tick and the next: 0 right at a tick,
    // towards 1 just before the next one.
    double alpha() const;
    // Forgets the time gathered: the next tick is a whole tick away.
    void reset() { gathered_ = 0; }
    double gathered() const { return gathered_; }

  private:
    double gathered_ = 0;
    double share_ = 1;
};

// One frame of a match in ticks, as every player of it runs it (a person's play screen, the
// auto-player, a replay of ticks): the frame's orders in the order given, at once, then `ticks`
// ticks, each with the controls `player(game)` makes for it, `before(game)` told just before
// each. A frame with no tick due still takes its orders: nothing moves between them and the
// next tick, so they stand where the first tick of the frame would have taken them.
template <class Player, class Before>
void play_ticks(Game& game, int ticks, std::span<const Command> orders, Player&& player,
                Before&& before) {
    for (const Command& order : orders) game.command(order);
    for (int i = 0; i < ticks; ++i) {
        before(static_cast<const Game&>(game));
        game.update(TICK, player(static_cast<const Game&>(game)));
    }
}

template <class Player>
void play_ticks(Game& game, int ticks, std::span<const Command> orders, Player&& player) {
    play_ticks(game, ticks, orders, player, [](const Game&) {});
}

}  // namespace vontrel
