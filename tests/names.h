// Failed checks print the game's enums by the names the console uses, not as raw bytes.
#pragma once

#include <ostream>

#include "rules/boss.h"
#include "rules/enemies.h"
#include "rules/facing.h"
#include "rules/game.h"
#include "rules/player.h"
#include "rules/upgrades.h"

namespace vontrel {

// Weapons and cards also print by name inside a failure's message.
inline std::ostream& operator<<(std::ostream& out, WeaponId id) {
    return out << name(id);
}
inline std::ostream& operator<<(std::ostream& out, UpgradeId id) {
    return out << name(id);
}

inline void PrintTo(EnemyKind kind, std::ostream* os) {
    *os << name(kind);
}
inline void PrintTo(EnemyState state, std::ostream* os) {
    *os << name(state);
}
inline void PrintTo(MatchState state, std::ostream* os) {
    *os << name(state);
}
inline void PrintTo(Outcome outcome, std::ostream* os) {
    *os << name(outcome);
}
inline void PrintTo(Facing facing, std::ostream* os) {
    *os << name(facing);
}
inline void PrintTo(Side side, std::ostream* os) {
    *os << (side == Side::left ? "left" : "right");
}

}  // namespace vontrel
