#include "rules/ticks.h"

#include <algorithm>
#include <cmath>

namespace vontrel {

int TickClock::advance(double elapsed) {
    if (std::isfinite(elapsed) && elapsed > 0) gathered_ += elapsed * share_;
    int due = 0;
    while (gathered_ >= TICK - TICK_SLACK && due < MAX_TICKS_PER_FRAME) {
        gathered_ = std::max(0.0, gathered_ - TICK);
        ++due;
    }
    // Whole ticks beyond the frame's share are dropped; the part of one stays, so that the
    // picture keeps its place between the ticks.
    if (gathered_ >= TICK - TICK_SLACK) {
        gathered_ = std::fmod(gathered_, TICK);
        if (gathered_ >= TICK - TICK_SLACK) gathered_ = 0;
    }
    return due;
}

void TickClock::set_share(double share) {
    share_ = std::isfinite(share) && share > 0 && share < 1 ? share : 1;
}

double TickClock::alpha() const {
    return std::clamp(gathered_ / TICK, 0.0, 1.0);
}

}  // namespace vontrel
