#include "rules/flow_field.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace vontrel {

namespace {

// The eight neighbours, sides first: the order in which ties go to the first.
constexpr struct {
    int dc, dr;
} NEIGHBOURS[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Samples per tile along a sight line: a closed tile is never stepped over.
constexpr int SIGHT_SAMPLES = 4;

}  // namespace

FlowField::FlowField(int cols, int rows, int tile, int clearance)
    : cols_(cols),
      rows_(rows),
      tile_(tile),
      clearance_(clearance),
      open_(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 1),
      distance_(open_.size(), NO_WAY),
      sees_(open_.size(), UNSEEN) {}

void FlowField::close(const Obstacles& obstacles) {
    std::fill(open_.begin(), open_.end(), std::uint8_t{1});
    std::fill(sees_.begin(), sees_.end(), UNSEEN);
    for (const Rect& ob : obstacles) {
        // Tiles whose middle a walker may not stand in: those the grown obstacle overlaps.
        const int left = ob.left() - clearance_, top = ob.top() - clearance_;
        const int right = ob.right() + clearance_, bottom = ob.bottom() + clearance_;
        const int c0 = std::max(0, div_floor(left, tile_));
        const int r0 = std::max(0, div_floor(top, tile_));
        const int c1 = std::min(cols_ - 1, div_floor(right - 1, tile_));
        const int r1 = std::min(rows_ - 1, div_floor(bottom - 1, tile_));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) open_[index({c, r})] = 0;
    }
    goal_tile_.reset();
}

bool FlowField::aim_at(const Vector& goal) {
    goal_ = goal;
    const Tile t = tile_of(goal);
    if (goal_tile_ && *goal_tile_ == t) return false;
    goal_tile_ = t;
    sight_goal_ = goal;
    spread();
    std::fill(sees_.begin(), sees_.end(), UNSEEN);
    return true;
}

bool FlowField::sees(Tile t) const {
    if (!goal_tile_) return false;
    std::uint8_t& known = sees_[index(t)];
    if (known == UNSEEN)
        known = distance(t) != NO_WAY && clear_line(centre(t), sight_goal_) ? SEEN : HIDDEN;
    return known == SEEN;
}

FlowField::Tile FlowField::tile_of(const Vector& p) const {
    const auto clamp_to = [](double v, int tile, int count) {
        if (!(v > 0)) return 0;  // NaN too
        return std::min(count - 1, trunc_int(v / tile));
    };
    return {clamp_to(p.x, tile_, cols_), clamp_to(p.y, tile_, rows_)};
}

Vector FlowField::centre(Tile t) const {
    return {(t.col + 0.5) * tile_, (t.row + 0.5) * tile_};
}

void FlowField::spread() {
    std::fill(distance_.begin(), distance_.end(), NO_WAY);
    // Cheapest first, by a ring of buckets one per cost: a step costs less than the ring holds,
    // so while the tiles at cost d are taken, every tile waiting costs d to d + DIAGONAL and
    // the ring never wraps onto itself. Each tile's cost is the cheapest walk whatever the
    // order, so every build agrees.
    for (std::vector<std::size_t>& bucket : ring_) bucket.clear();
    std::size_t waiting = 0;
    const auto wait = [this, &waiting](int cost, std::size_t i) {
        ring_[static_cast<std::size_t>(cost) % ring_.size()].push_back(i);
        ++waiting;
    };
    distance_[index(*goal_tile_)] = 0;
    wait(0, index(*goal_tile_));
    for (int d = 0; waiting > 0; ++d) {
        std::vector<std::size_t>& bucket = ring_[static_cast<std::size_t>(d) % ring_.size()];
        for (const std::size_t i : bucket) {
            --waiting;
            if (distance_[i] != d) continue;  // reached more cheaply since
            const int col = static_cast<int>(i % static_cast<std::size_t>(cols_));
            const int row = static_cast<int>(i / static_cast<std::size_t>(cols_));
            for (const auto& n : NEIGHBOURS) {
                const int c = col + n.dc, r = row + n.dr;
                if (!inside(c, r) || !open({c, r})) continue;
                const bool corner = n.dc != 0 && n.dr != 0;
                if (corner && !(open({col + n.dc, row}) && open({col, row + n.dr}))) continue;
                const int cost = d + (corner ? DIAGONAL : STRAIGHT);
                const std::size_t j = index({c, r});
                if (cost < distance_[j]) {
                    distance_[j] = cost;
                    wait(cost, j);
                }
            }
        }
        bucket.clear();
    }
}

bool FlowField::clear_line(const Vector& from, const Vector& to) const {
    const double length = from.distance_to(to);
    const int steps = trunc_int(length * SIGHT_SAMPLES / tile_) + 1;
    for (int k = 1; k < steps; ++k) {
        const Tile t = tile_of(from + (to - from) * (static_cast<double>(k) / steps));
        if (!open(t) && !(goal_tile_ && t == *goal_tile_)) return false;
    }
    return true;
}

std::optional<Vector> FlowField::way_from(const Vector& p) const {
    const Vector straight = goal_ - p;
    const Tile here = tile_of(p);
    if (!goal_tile_ || here == *goal_tile_ || sees(here))
        return straight ? std::optional<Vector>(straight.normalize()) : std::nullopt;
    // From a closed tile (a body pushed into an obstacle's margin), any open neighbour on a way
    // to the goal does.
    int best = open(here) ? distance(here) : NO_WAY;
    std::optional<Tile> next;
    for (const auto& n : NEIGHBOURS) {
        const int c = here.col + n.dc, r = here.row + n.dr;
        if (!inside(c, r) || !open({c, r})) continue;
        const bool corner = n.dc != 0 && n.dr != 0;
        if (corner && !(open({here.col + n.dc, here.row}) && open({here.col, here.row + n.dr})))
            continue;
        if (distance({c, r}) < best) {
            best = distance({c, r});
            next = Tile{c, r};
        }
    }
    if (!next) return straight ? std::optional<Vector>(straight.normalize()) : std::nullopt;
    const Vector toward = centre(*next) - p;
    return toward ? std::optional<Vector>(toward.normalize()) : std::nullopt;
}

}  // namespace vontrel
