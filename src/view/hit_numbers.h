// The damage numbers: each of the hero's blows that hurt a foe, written over the foe in the
// weapon's colour, rising and fading; in the compact style the hits on one foe in a short while
// add up into one smaller number. The numbers live in a pool of fixed size: once it is full the
// oldest goes first, and showing a number allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "rules/cues.h"
#include "rules/geometry.h"
#include "rules/player.h"
#include "view/pictures.h"
#include "view/surface.h"

namespace vontrel {

class HitNumbers {
  public:
    static constexpr std::size_t MOST = 64;  // on screen at once
    static constexpr double LIFE = 0.8;      // seconds a number shows
    static constexpr double RISE = 40;       // screen pixels a second
    static constexpr double LIFT = 6;        // arena pixels above the foe's head it starts
    // Compact: a hit on a foe joins the foe's number while it is younger than this, in seconds.
    static constexpr double MERGE_WINDOW = 0.35;
    // The text sizes of a number of each style, in DamageNumbers order (none when off).
    static constexpr std::array<int, 3> SIZES = {0, 16, 20};

    struct Number {
        bool shown = false;
        DamageNumbers style = DamageNumbers::off;
        WeaponId weapon = WeaponId::sword;
        const void* who = nullptr;  // the foe, to tell it from others; never followed
        Vector at;                  // where it started, in arena pixels
        double damage = 0;
        double age = 0;  // seconds
    };

    // Shows the hit of a Cue::Type::hit in `style`: nothing when off; in the compact style
    // added to its foe's number while that is young enough.
    void add(const Cue& hit, DamageNumbers style);
    // Ages every number by `dt` seconds of the match; a number past LIFE is gone.
    void age(double dt);
    // Draws the numbers on the interface layer, the arena's corner at `offset` (arena pixels).
    void draw(Surface& screen, std::pair<int, int> offset);
    void clear();

    const std::array<Number, MOST>& pool() const { return pool_; }
    // How many show now.
    std::size_t shown() const;
    // What a number reads: its damage rounded, at least 1.
    static int reading(double damage);
    // Its opacity at `age`: full for the first half of its life, then fading to nothing.
    static int alpha(double age);

  private:
    // The outlined digits 0 to 9 of a weapon's colour at a style's size, made on first use.
    const std::array<Surface, 10>& digits(WeaponId weapon, DamageNumbers style);

    std::array<Number, MOST> pool_{};
    std::size_t next_ = 0;  // the slot the next number takes: a free one, or the oldest
    std::array<std::array<Surface, 10>, 3 * SIZES.size()> digits_{};
};

}  // namespace vontrel
