/*
 * Sorts a crowd's bodies into the cells of a uniform grid, so that a question about one spot reads
 * only the cells near it. A rebuild copies the positions and boxes and lays the body indices out
 * cell by cell; the queries read those copies, so they answer for the crowd as it stood at the
 * last rebuild. Each query gathers candidates from a block of cells, tests them exactly and sorts
 * what is left into body order.
 */
#include "rules/crowd_grid.h"

#include <algorithm>

namespace vontrel {

// Rounds up, so a partly covered strip still gets a cell: 490 px in cells of 32 gives 521 / 32 =
// 16 columns. The cell size must be above 0.
CrowdGrid::CrowdGrid(int width, int height, int cell)
    : cols_(std::max(1, (width + cell - 1) / cell)),
      rows_(std::max(1, (height + cell - 1) / cell)),
      cell_(cell),
      start_(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), 0),
      count_(start_.size(), 0),
      fill_(start_.size(), 0) {}

int CrowdGrid::cell_of(double v, int count) const {
    if (!(v > 0)) return 0;  // NaN too
    return std::min(count - 1, trunc_int(v / cell_));
}

// Needs a box for each position, since both are read by the same index.
void CrowdGrid::rebuild(std::span<const Vector> positions, std::span<const Rect> boxes) {
    positions_.assign(positions.begin(), positions.end());
    boxes_.assign(boxes.begin(), boxes.end());
    reach_ = 0;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        const Vector& p = positions_[i];
        const Rect& b = boxes_[i];
        // A body at x = 100 whose box runs from 92 to 110 raises this to at least 10.
        reach_ =
            std::max({reach_, p.x - b.left(), b.right() - p.x, p.y - b.top(), b.bottom() - p.y});
    }
    // A counting sort by cell: bodies enter their cell in index order, so each cell ascends.
    // Only the cells that hold a body are counted, placed and later cleared, so a small crowd
    // costs little however many cells the arena has. The arrays are kept between rebuilds: a
    // frame allocates nothing once the crowd has been this large before.
    for (const int k : occupied_) count_[static_cast<std::size_t>(k)] = 0;
    occupied_.clear();
    cell_index_.resize(positions_.size());
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        const int k = cell_of(positions_[i].y, rows_) * cols_ + cell_of(positions_[i].x, cols_);
        cell_index_[i] = k;
        if (count_[static_cast<std::size_t>(k)]++ == 0) occupied_.push_back(k);
    }
    // Bodies 0, 1 and 2 in cells 5, 2 and 5 give cell 5 the start 0 and cell 2 the start 2, and
    // then members_ = {0, 2, 1}.
    int next = 0;
    for (const int k : occupied_) {
        const auto c = static_cast<std::size_t>(k);
        start_[c] = fill_[c] = next;
        next += count_[c];
    }
    members_.resize(positions_.size());
    for (std::size_t i = 0; i < positions_.size(); ++i)
        members_[static_cast<std::size_t>(fill_[static_cast<std::size_t>(cell_index_[i])]++)] =
            static_cast<int>(i);
}

template <class F>
void CrowdGrid::each_in(double x0, double y0, double x1, double y1, F&& f) const {
    const int c0 = cell_of(x0, cols_), c1 = cell_of(x1, cols_);
    const int r0 = cell_of(y0, rows_), r1 = cell_of(y1, rows_);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const auto k = static_cast<std::size_t>(r * cols_ + c);
            const auto first = static_cast<std::size_t>(start_[k]);
            const auto end = first + static_cast<std::size_t>(count_[k]);
            for (std::size_t m = first; m < end; ++m) f(members_[m]);
        }
}

void CrowdGrid::overlapping(const Rect& area, std::vector<int>& out) const {
    out.clear();
    // Bodies are bucketed by position, not by box, so the search widens by the longest reach;
    // without it a box poking into the area from a farther cell would be missed.
    each_in(area.left() - reach_, area.top() - reach_, area.right() + reach_,
            area.bottom() + reach_, [&](int i) {
                if (boxes_[static_cast<std::size_t>(i)].colliderect(area)) out.push_back(i);
            });
    // Cells are walked row by row, so indices ascend only within one cell until this sort.
    std::sort(out.begin(), out.end());
}

void CrowdGrid::after(std::size_t i, double within, std::vector<int>& out) const {
    out.clear();
    const Vector& a = positions_[i];
    const double limit = within * within;
    each_in(a.x - within, a.y - within, a.x + within, a.y + within, [&](int j) {
        if (static_cast<std::size_t>(j) > i &&
            (a - positions_[static_cast<std::size_t>(j)]).length_squared() < limit)
            out.push_back(j);
    });
    std::sort(out.begin(), out.end());
}

void CrowdGrid::pairs_within(double within, std::vector<std::pair<int, int>>& out) const {
    out.clear();
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        // found_ is shared scratch space: though const, this must not run on two threads at once
        // for one grid.
        after(i, within, found_);
        for (int j : found_)
            if ((positions_[i] - positions_[static_cast<std::size_t>(j)]).length_squared() > 0)
                out.emplace_back(static_cast<int>(i), j);
    }
}

}  // namespace vontrel
