/*
 * Finds which stored rects a given rect overlaps. The constructors here fill rects_ and then run
 * build(), which files the rect indices in a uniform grid once there are enough of them. Both
 * queries ask cells() which grid cells to look in and test the rects listed there; while grid_ is
 * empty they test the whole list instead.
 */
#include "rules/obstacles.h"

#include <algorithm>

namespace vontrel {

// ---- Obstacles --------------------------------------------------------------------------

Obstacles::Obstacles(std::vector<Rect> rects) : rects_(std::move(rects)) {
    build();
}

Obstacles::Obstacles(std::initializer_list<Rect> rects) : rects_(rects) {
    build();
}

Obstacles::Obstacles(std::span<const Rect> rects) : rects_(rects.begin(), rects.end()) {
    build();
}

void Obstacles::build() {
    grid_.clear();
    cols_ = rows_ = 0;
    // An empty grid_ is what sends the queries to the plain scan. Returning here also means that
    // rects_[0] below exists.
    if (rects_.size() < SMALL) return;
    int left = rects_[0].left(), top = rects_[0].top();
    int right = rects_[0].right(), bottom = rects_[0].bottom();
    for (const Rect& r : rects_) {
        left = std::min(left, r.left());
        top = std::min(top, r.top());
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    bounds_ = Rect(left, top, right - left, bottom - top);
    // Rounds up so that a partly covered last column still gets cells: a width of 65 gives 96 / 32
    // = 3 columns.
    cols_ = div_floor(bounds_.w() + CELL - 1, CELL);
    rows_ = div_floor(bounds_.h() + CELL - 1, CELL);
    // A huge spread of rects would make a huge grid: those few are scanned instead.
    if (cols_ <= 0 || rows_ <= 0 || std::int64_t{cols_} * rows_ > 1 << 16) {
        cols_ = rows_ = 0;
        return;
    }
    grid_.resize(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_));
    // Going through the rects in index order leaves each cell's list ascending, which
    // first_overlapping() needs to stop early.
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        int x0, y0, x1, y1;
        if (!cells(rects_[i], x0, y0, x1, y1)) continue;
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                grid_[static_cast<std::size_t>(cy * cols_ + cx)].push_back(static_cast<int>(i));
    }
}

bool Obstacles::cells(const Rect& r, int& x0, int& y0, int& x1, int& y1) const {
    const Rect in = r.clip(bounds_);
    if (in.w() <= 0 || in.h() <= 0) return false;
    x0 = div_floor(in.left() - bounds_.left(), CELL);
    y0 = div_floor(in.top() - bounds_.top(), CELL);
    // Right and bottom edges are exclusive, hence the - 1: a rect spanning offsets 0 to 32 ends in
    // cell 0, not 1, and one reaching the edge of bounds_ stays inside the grid.
    x1 = div_floor(in.right() - 1 - bounds_.left(), CELL);
    y1 = div_floor(in.bottom() - 1 - bounds_.top(), CELL);
    return true;
}

void Obstacles::overlapping(const Rect& r, std::vector<int>& out) const {
    out.clear();
    if (grid_.empty()) {
        for (std::size_t i = 0; i < rects_.size(); ++i)
            if (r.colliderect(rects_[i])) out.push_back(static_cast<int>(i));
        return;
    }
    int x0, y0, x1, y1;
    if (!cells(r, x0, y0, x1, y1)) return;
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx)
            for (int i : grid_[static_cast<std::size_t>(cy * cols_ + cx)])
                if (r.colliderect(rects_[static_cast<std::size_t>(i)])) out.push_back(i);
    // A rect spanning several cells is met once per cell.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

int Obstacles::first_overlapping(const Rect& r) const {
    if (grid_.empty()) {
        for (std::size_t i = 0; i < rects_.size(); ++i)
            if (r.colliderect(rects_[i])) return static_cast<int>(i);
        return -1;
    }
    int x0, y0, x1, y1;
    if (!cells(r, x0, y0, x1, y1)) return -1;
    // Cells come in row order, not index order, so a hit does not end the search: rect 5 from one
    // cell can give way to rect 2 from a later one.
    int first = -1;
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx)
            for (int i : grid_[static_cast<std::size_t>(cy * cols_ + cx)]) {
                if (first >= 0 && i >= first) break;  // cells hold ascending indices
                if (r.colliderect(rects_[static_cast<std::size_t>(i)])) first = i;
            }
    return first;
}

}  // namespace vontrel
