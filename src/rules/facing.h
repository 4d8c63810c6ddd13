// The four facings of a walking body, in sprite-sheet column order, and what is kept per facing.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "rules/geometry.h"

namespace vontrel {

enum class Facing { down, up, left, right };

struct Direction {
    std::string_view name;
    Vector vector;
};

inline constexpr std::array<Direction, 4> DIR_VECTORS = {{
    // name    | unit vector
    {"down", {0, 1}},
    {"up", {0, -1}},
    {"left", {-1, 0}},
    {"right", {1, 0}},
}};
static_assert(DIR_VECTORS.size() == static_cast<std::size_t>(Facing::right) + 1);

// Every facing, in sheet column order.
inline constexpr std::array<Facing, DIR_VECTORS.size()> FACINGS = {Facing::down, Facing::up,
                                                                   Facing::left, Facing::right};

constexpr const Direction& direction(Facing f) {
    return DIR_VECTORS[static_cast<std::size_t>(f)];
}
constexpr std::string_view name(Facing f) {
    return direction(f).name;
}
// The unit vector of a facing.
constexpr Vector dir_vector(Facing f) {
    return direction(f).vector;
}

// The nearest of the four facings; diagonals and the zero vector fall to down or up.
inline Facing facing_of(const Vector& v) {
    if (std::abs(v.x) > std::abs(v.y)) return v.x > 0 ? Facing::right : Facing::left;
    return v.y >= 0 ? Facing::down : Facing::up;
}

// One `T` for each facing, such as the frames of one sheet column.
template <class T>
class ByFacing {
  public:
    T& operator[](Facing f) { return items_[static_cast<std::size_t>(f)]; }
    const T& operator[](Facing f) const { return items_[static_cast<std::size_t>(f)]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::array<T, DIR_VECTORS.size()> items_{};
};

}  // namespace vontrel
