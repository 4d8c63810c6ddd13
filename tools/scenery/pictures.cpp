/*
 * Gathers all pictures into one list: nine sheets and strips whose paths are set here, then the
 * item and icon groups, which bring their own.
 */
#include "scenery.h"

namespace scenery {

std::vector<Output> all_pictures() {
    std::vector<Output> out = {
        {"tiles/floor.png", floor_sheet()},
        {"tiles/nature.png", nature_sheet()},
        {"fx/smoke.png", smoke_strip()},
        {"fx/arc.png", arc_strip()},
        {"fx/energy_ball.png", energy_ball_strip()},
        {"fx/shuriken.png", shuriken_strip()},
        {"fx/rock.png", rock_strip()},
        {"fx/leaf.png", leaf_strip()},
        {"ui/hearts.png", hearts_strip()},
    };
    // Each returned vector lives until its inner loop ends, so its pictures can be moved out.
    for (auto* group : {&item_pictures, &icon_pictures})
        for (Output& o : (*group)()) out.push_back(std::move(o));
    return out;
}

}  // namespace scenery
