// The fixed forest arena: the floor's decor and bushes, border trees, groves, stumps,
// breakable rocks and the points where enemies come into play. Every World is the same arena:
// its generator is seeded with a constant on every build. The view paints it from this layout.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "rules/constants.h"
#include "rules/geometry.h"
#include "rules/sprite.h"
#include "rules/state_hash.h"

namespace vontrel {

enum class PropKind { tree, stump, rock };

// Sizes, bodies and rewards of the three prop kinds; the hit box is given relative to the
// prop's top-left tile corner.
struct PropInfo {
    const char* name;
    int size;  // picture side in tiles
    int hit_x, hit_y, hit_w, hit_h;
    bool breakable;
    int score;     // for breaking one
    double heart;  // chance that breaking one drops a heart
};
inline constexpr std::array<PropInfo, 3> PROP_KINDS = {{
    // name  | tiles | hit x | hit y | hit w | hit h | breakable | score | heart
    {"tree", 2, 8, 20, 16, 10, false, 0, 0},
    {"stump", 1, 2, 5, 12, 10, false, 0, 0},
    {"rock", 1, 2, 4, 12, 11, true, 5, 0.2},
}};
static_assert(PROP_KINDS.size() == static_cast<std::size_t>(PropKind::rock) + 1);

constexpr const PropInfo& prop_info(PropKind kind) {
    return PROP_KINDS[static_cast<std::size_t>(kind)];
}

// A tree, stump or rock: drawn from its tile corner, blocking with its smaller hit box.
class Prop : public Sprite {
  public:
    // A prop of `kind` in its look `variant`, with its top-left corner at the pixel (px, py).
    Prop(PropKind kind, int variant, int px, int py);

    PropKind kind;
    int variant;  // which of its kind's pictures it shows; not hashed: no rule reads it
    Rect rect;    // where its picture lies; not hashed: no rule reads it
    Rect hitbox;
    bool breakable;  // not hashed: the kind's

    // The prop's part of the checksums.
    void hash(StateHash& h) const { h.of(kind).rect(hitbox); }

    // Depth key: the bottom of the hit box, fixed when the prop is made.
    double sort_y() const override { return sort_y_; }

  private:
    int sort_y_;  // not hashed: the hit box's bottom
};

// A picture painted once on the floor: which of its kind's pictures, on which tile.
struct FloorMark {
    int variant;
    int col, row;
    friend bool operator==(const FloorMark&, const FloorMark&) = default;
};

class World {
  public:
    using Tile = std::pair<int, int>;      // (column, row)
    static constexpr int DECOR_KINDS = 5;  // flowers and stones strewn on the grass
    static constexpr int BUSH_KINDS = 4;
    static constexpr int TREE_KINDS = 3;
    static constexpr int COLS = 52;              // arena width in tiles
    static constexpr int ROWS = 34;              // arena height in tiles
    static constexpr std::uint64_t SEED = 2022;  // seed of the arena generator
    // Top-left tiles of the ten trees inside the arena, in placing order.
    static constexpr std::array<Tile, 10> GROVES = {{
        {9, 7},
        {11, 8},
        {40, 6},
        {42, 7},
        {8, 25},
        {10, 26},
        {41, 24},
        {39, 25},
        {25, 5},
        {26, 27},
    }};
    // Tiles of the seven stumps, in placing order.
    static constexpr std::array<Tile, 7> STUMPS = {{
        {17, 12},
        {34, 12},
        {17, 22},
        {34, 22},
        {25, 16},
        {21, 9},
        {30, 25},
    }};

    // Lays out the whole arena.
    World();

    int width = COLS * TILE;
    int height = ROWS * TILE;
    Group<Prop> props;  // 82 border trees, 10 grove trees, 7 stumps, 26 rocks, in that order
    // Top, bottom, left, right: the border, two tiles thick.
    std::array<Rect, 4> walls = {
        Rect(0, 0, COLS* TILE, 2 * TILE),
        Rect(0, (ROWS - 2) * TILE, COLS* TILE, 2 * TILE),
        Rect(0, 0, 2 * TILE, ROWS* TILE),
        Rect((COLS - 2) * TILE, 0, 2 * TILE, ROWS* TILE),
    };
    Rect inner = Rect(2 * TILE, 2 * TILE, (COLS - 4) * TILE, (ROWS - 4) * TILE);
    Vector center = Vector(COLS * TILE / 2.0, ROWS* TILE / 2.0 + TILE);
    std::vector<FloorMark> decor;   // on the grass, tile by tile in rows
    std::vector<FloorMark> bushes;  // painted over the decor, in placing order
    std::vector<Vector> spawns;     // where enemies come into play

    // The four walls, then every prop's hit box in group order.
    std::vector<Rect> obstacles() const;
    // True when `r` overlaps a wall or any prop's hit box.
    bool blocked(const Rect& r) const;
    // Every point where enemies may come into play, before the blocked ones are dropped:
    // three tiles in from the border, along the top and bottom, then the left and right.
    static std::vector<Vector> spawn_candidates();
    // The body that must be free around a spawn point for it to be kept.
    static Rect spawn_area(const Vector& p);
    // The props in ascending sort_y, equal keys keeping group order: the order they are drawn.
    std::vector<std::shared_ptr<Prop>> props_by_depth() const;
};

}  // namespace vontrel
