#include "rules/stats.h"

#include <algorithm>

namespace vontrel {

void MatchStats::dealt_by(WeaponId weapon, double amount, double hp) {
    // Only the hit points a foe still had count: a blow past zero deals no more.
    dealt[static_cast<std::size_t>(weapon)] += std::clamp(hp, 0.0, amount);
}

void MatchStats::foes(std::size_t on_field) {
    peak_foes = std::max(peak_foes, static_cast<int>(on_field));
}

}  // namespace vontrel
