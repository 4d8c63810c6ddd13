#include "rules/stats.h"

#include <algorithm>

namespace vontrel {

void MatchStats::dealt_by(std::string_view weapon, double amount, double hp) {
    for (std::size_t i = 0; i < WEAPONS.size(); ++i)
        // Only the hit points a foe still had count: a blow past zero deals no more.
        if (WEAPONS[i].name == weapon) dealt[i] += std::clamp(hp, 0.0, amount);
}

void MatchStats::foes(std::size_t on_field) {
    peak_foes = std::max(peak_foes, static_cast<int>(on_field));
}

}  // namespace vontrel
