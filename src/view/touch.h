// Touch play: a floating stick on the left half of the picture walks, a button on the right
// strikes along the hero's aim and, dragged, aims where it is dragged; a button in the corner
// pauses, and a tap on a weapon slot of the heads-up display takes that weapon. Fingers become the
// match's controls here, the way keys do in play_input.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/config.h"
#include "rules/geometry.h"
#include "rules/match_input.h"

namespace vontrel {

class Surface;

// Where the controls sit on the 960×540 screen and how far fingers travel, in screen pixels.
struct TouchLayout {
    static constexpr double STICK_TRAVEL = 70;     // a push this far walks at full speed
    static constexpr double STICK_DEAD_ZONE = 12;  // closer to where the finger landed: resting
    static constexpr double ATTACK_X = SCREEN_W - 120, ATTACK_Y = SCREEN_H - 120;
    static constexpr double ATTACK_RADIUS = 56;  // drawn
    static constexpr double ATTACK_REACH = 90;   // a finger landing this near presses it
    static constexpr double AIM_DEAD_ZONE = 18;  // a drag this short keeps the hero's own aim
    static constexpr double PAUSE_X = SCREEN_W - 40, PAUSE_Y = 72;
    static constexpr double PAUSE_RADIUS = 24;
    static constexpr double PAUSE_REACH = 40;
    // A weapon slot answers a finger this much wider (half the gap between two slots) and
    // taller than it is drawn.
    static constexpr double SLOT_REACH_X = 2, SLOT_REACH_Y = 12;
    static constexpr int ALPHA = 70;  // how faintly the controls are drawn, 0 to 255
};

// The fingers on the screen during a fight and what each of them does.
class TouchPad {
  public:
    enum class Role { stick, attack, none };
    // What a finger pressed as it landed.
    struct Press {
        enum class Kind { none, pause, weapon } kind = Kind::none;
        int slot = 0;  // for a weapon: which held one, from 0
        friend bool operator==(const Press&, const Press&) = default;
    };

    // A finger landed at `pos` while the hero holds `weapons` weapons; the pause button and the
    // weapon slots answer at once, and the finger does nothing more until it is lifted.
    Press down(std::int64_t id, Vector pos, int weapons = 0);
    void move(std::int64_t id, Vector pos);
    void up(std::int64_t id);
    // Every finger lifted, as when the match stops listening to them.
    void clear() { fingers_.clear(); }

    // Where the stick walks: length 0 to 1, zero inside the dead zone.
    Vector walk() const;
    bool attacking() const;
    // The direction dragged from the attack button, a unit vector, once past its dead zone.
    std::optional<Vector> aim() const;
    // Where the stick's finger landed and where it is now, while there is one.
    std::optional<std::pair<Vector, Vector>> stick() const;

  private:
    struct Finger {
        std::int64_t id;
        Role role;
        Vector start;
        Vector pos;
    };
    const Finger* first(Role role) const;
    std::vector<Finger> fingers_;
};

// Adds the fingers to this frame's `controls`: the stick walks when nothing else does, the
// attack button strikes, and a drag from it aims from the hero standing at `hero`.
void add_touch(Controls& controls, const TouchPad& pad, Vector hero);

// Draws the stick (where it is held), the attack and the pause buttons faintly over `screen`.
void draw_touch(Surface& screen, const TouchPad& pad);

}  // namespace vontrel
