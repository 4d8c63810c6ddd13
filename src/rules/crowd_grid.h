// Who is near whom in a crowd, at a cost that grows with the crowd and not with its square:
// bodies bucketed by the cell of a uniform grid that holds their position, made again from plain
// arrays whenever the bodies have moved. Every answer comes in body order, so a match walks
// its crowd alike on every build.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "rules/geometry.h"

namespace vontrel {

class CrowdGrid {
  public:
    // A grid of `cell`-pixel squares over `width` × `height` pixels; bodies beyond its edges
    // fall into the nearest cell.
    CrowdGrid(int width, int height, int cell);

    // Buckets the bodies: body i stands at `positions[i]` with the box `boxes[i]`.
    void rebuild(std::span<const Vector> positions, std::span<const Rect> boxes);

    // Writes the indices of the bodies whose boxes overlap `area` into `out`, ascending.
    void overlapping(const Rect& area, std::vector<int>& out) const;
    // Writes the bodies after body `i` whose positions lie less than `within` from its own into
    // `out`, ascending.
    void after(std::size_t i, double within, std::vector<int>& out) const;
    // Writes every pair (i, j), i < j, of bodies whose positions lie less than `within` apart
    // (and not on one point) into `out`, ordered by i and then j: the pairs a scan of every
    // pair would find, in its order.
    void pairs_within(double within, std::vector<std::pair<int, int>>& out) const;

    std::size_t size() const { return positions_.size(); }

  private:
    int cell_of(double v, int count) const;
    // Calls `f` with every body bucketed in the cells from (x0, y0) to (x1, y1), in pixels.
    template <class F>
    void each_in(double x0, double y0, double x1, double y1, F&& f) const;

    int cols_, rows_, cell_;
    std::vector<Vector> positions_;
    std::vector<Rect> boxes_;
    double reach_ = 0;  // the farthest any box reaches from its body's position
    // Bodies by cell: those of cell k are members_[start_[k]] and the count_[k] - 1 after it,
    // ascending. Only the cells some body stands in are touched by a rebuild: a cell no body
    // stands in has a count of 0 and whatever start it last had.
    std::vector<int> start_, count_;
    std::vector<int> occupied_;  // the cells of the last rebuild with a body, as first met
    std::vector<int> members_;
    mutable std::vector<int> found_;  // reused by every query
    std::vector<int> cell_index_, fill_;
};

}  // namespace vontrel
