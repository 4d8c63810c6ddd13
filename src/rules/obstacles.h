// The rects that bodies and shots collide with, with a coarse grid for quick lookups.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "rules/geometry.h"

namespace vontrel {

// ---- Obstacles --------------------------------------------------------------------------

// The rects that bodies and shots collide with, read like a list. A coarse grid over them
// lets a small rect learn which ones it overlaps without testing every tree of the arena.
class Obstacles {
  public:
    Obstacles() = default;
    Obstacles(std::vector<Rect> rects);            // NOLINT: a list of rects is a set of obstacles
    Obstacles(std::initializer_list<Rect> rects);  // NOLINT
    Obstacles(std::span<const Rect> rects);        // NOLINT

    std::size_t size() const { return rects_.size(); }
    bool empty() const { return rects_.empty(); }
    const Rect& operator[](std::size_t i) const { return rects_[i]; }
    std::vector<Rect>::const_iterator begin() const { return rects_.begin(); }
    std::vector<Rect>::const_iterator end() const { return rects_.end(); }
    operator std::span<const Rect>() const { return rects_; }  // NOLINT
    friend bool operator==(const Obstacles& a, const Obstacles& b) { return a.rects_ == b.rects_; }

    // Writes the indices of every rect that `r` overlaps into `out`, ascending.
    void overlapping(const Rect& r, std::vector<int>& out) const;
    // Index of the first rect that `r` overlaps, or -1.
    int first_overlapping(const Rect& r) const;

  private:
    static constexpr int CELL = 32;          // grid cell side, px
    static constexpr std::size_t SMALL = 8;  // fewer rects are simply scanned
    void build();
    // The grid cells that `r` touches, clipped to the grid; false when it touches none.
    bool cells(const Rect& r, int& x0, int& y0, int& x1, int& y1) const;

    std::vector<Rect> rects_;
    Rect bounds_;  // all rects lie in here
    int cols_ = 0, rows_ = 0;
    std::vector<std::vector<int>> grid_;  // per cell, ascending rect indices
};

}  // namespace vontrel
