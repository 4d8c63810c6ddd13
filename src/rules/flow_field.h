// Which way a walker goes from anywhere on the arena's floor to come nearer the hero, round
// whatever blocks: one map over the tiles, made again only when the hero changes tile or the
// obstacles change, and read by every foe on foot, so that finding the hero costs the same for
// one foe as for a thousand.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "rules/geometry.h"
#include "rules/obstacles.h"

namespace vontrel {

class FlowField {
  public:
    // What a step to a side or a corner neighbour costs: whole numbers, so every build agrees.
    static constexpr int STRAIGHT = 10, DIAGONAL = 14;
    static constexpr int NO_WAY = std::numeric_limits<int>::max();  // no way to the goal

    struct Tile {
        int col = 0, row = 0;
        friend bool operator==(const Tile&, const Tile&) = default;
    };

    // A field over `cols` × `rows` tiles of `tile` pixels, for walkers whose bodies reach up to
    // `clearance` pixels beyond the tile they stand in the middle of.
    FlowField(int cols, int rows, int tile, int clearance);

    // Closes every tile an obstacle grown by the clearance overlaps, and forgets the goal.
    void close(const Obstacles& obstacles);
    // Leads the field to `goal`: the distances and sight lines are made again when its tile is
    // another than the last goal's (or none was set since `close`). True when they were.
    bool aim_at(const Vector& goal);

    // The tile holding `p`, clamped into the field.
    Tile tile_of(const Vector& p) const;
    Vector centre(Tile t) const;
    bool open(Tile t) const { return open_[index(t)] != 0; }
    // The cost of the cheapest walk from `t` to the goal's tile, NO_WAY where none leads.
    int distance(Tile t) const { return distance_[index(t)]; }
    // Whether a walker in the middle of `t` sees the goal where it stood when the field was last
    // made: the straight line crosses no closed tile. Worked out the first time a tile is asked
    // about after the field was made, and kept: a frame asks about the tiles its foes stand in.
    bool sees(Tile t) const;

    // The way to walk from `p`, as a unit vector: straight at the goal when `p`'s tile sees it,
    // else toward the middle of the neighbouring tile nearest the goal (a corner only when both
    // tiles beside it are open). None at the goal itself.
    std::optional<Vector> way_from(const Vector& p) const;

    int cols() const { return cols_; }
    int rows() const { return rows_; }

  private:
    std::size_t index(Tile t) const {
        return static_cast<std::size_t>(t.row) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(t.col);
    }
    bool inside(int col, int row) const {
        return col >= 0 && row >= 0 && col < cols_ && row < rows_;
    }
    void spread();
    bool clear_line(const Vector& from, const Vector& to) const;

    int cols_, rows_, tile_, clearance_;
    // The tiles waiting to spread, by cost modulo the ring's size; kept between spreads.
    std::array<std::vector<std::size_t>, DIAGONAL + 1> ring_;
    std::vector<std::uint8_t> open_;
    std::vector<int> distance_;
    // By tile: UNSEEN until asked about since the field was made, then SEEN or HIDDEN. A cache of
    // what the field already holds, so kept even by a const read.
    enum : std::uint8_t { UNSEEN, SEEN, HIDDEN };
    mutable std::vector<std::uint8_t> sees_;
    std::optional<Tile> goal_tile_;
    Vector goal_;
    Vector sight_goal_;  // the goal when the field was made: the far end of every sight line
};

}  // namespace vontrel
