#include "rules/world.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "rules/random.h"

namespace vontrel {

namespace {

using Tile = World::Tile;

// The arena's build: share of floor tiles that get decor, counts of rocks and bush tries.
constexpr double DECOR_CHANCE = 0.13;
constexpr int ROCKS = 26;
constexpr int BUSH_TRIES = 40;
// Rocks stay out of the clearing around the hero's start: |x - 26| < 6 and |y - 17| < 5.
constexpr Tile CLEARING = {26, 17};
constexpr Tile CLEARING_REACH = {6, 5};
// Rocks stand on tiles x in [3, 49) and y in [3, 31); bushes on x in [2, 50) and y in [2, 32).
constexpr int ROCK_MIN = 3, ROCK_MAX_X = 49, ROCK_MAX_Y = 31;
constexpr int BUSH_MIN = 2, BUSH_MAX_X = 50, BUSH_MAX_Y = 32;
// Spawn candidates stand three tiles in from the border, every five tiles.
constexpr std::array<int, 9> SPAWN_COLUMNS = {4, 9, 14, 19, 24, 29, 34, 39, 44};
constexpr std::array<int, 5> SPAWN_ROWS = {6, 11, 16, 21, 26};
// The body a spawn point must have free around it.
constexpr int SPAWN_W = 16, SPAWN_H = 12;

// Tiles that trees, stumps and rocks stand on, only while the arena is built.
class OccupiedTiles {
  public:
    bool has(int x, int y) const { return cells_[index(x, y)]; }
    void mark(int x, int y) { cells_[index(x, y)] = true; }

  private:
    static std::size_t index(int x, int y) {
        return static_cast<std::size_t>(y) * World::COLS + static_cast<std::size_t>(x);
    }
    std::vector<bool> cells_ = std::vector<bool>(World::COLS * World::ROWS, false);
};

}  // namespace

Prop::Prop(PropKind k, int variant_, int px, int py) : kind(k), variant(variant_) {
    const PropInfo& info = prop_info(k);
    rect = Rect(px, py, info.size * TILE, info.size * TILE);
    hitbox = Rect(px + info.hit_x, py + info.hit_y, info.hit_w, info.hit_h);
    breakable = info.breakable;
    sort_y_ = hitbox.bottom();
}

World::World() {
    // Its own generator, seeded alike on every build, so every World is the same arena.
    Rng rng(SEED);
    // A pick among `n` looks, drawn as a choice from a list of them.
    auto look = [&rng](int n) {
        return static_cast<int>(rng.below(static_cast<std::uint64_t>(n)));
    };

    for (int y = 0; y < ROWS; ++y)
        for (int x = 0; x < COLS; ++x)
            if (rng.random() < DECOR_CHANCE) decor.push_back({look(DECOR_KINDS), x, y});

    OccupiedTiles occupied;
    auto tree = [&](int cx, int cy) {
        occupied.mark(cx, cy);
        occupied.mark(cx + 1, cy);
        occupied.mark(cx, cy + 1);
        occupied.mark(cx + 1, cy + 1);
        props.add(std::make_shared<Prop>(PropKind::tree, look(TREE_KINDS), cx * TILE, cy * TILE));
    };
    for (int cx = 0; cx <= COLS - 2; cx += 2) {
        tree(cx, 0);
        tree(cx, ROWS - 2);
    }
    for (int cy = 2; cy <= ROWS - 4; cy += 2) {
        tree(0, cy);
        tree(COLS - 2, cy);
    }
    for (const Tile& t : GROVES) tree(t.first, t.second);

    for (const Tile& t : STUMPS) {
        occupied.mark(t.first, t.second);
        props.add(std::make_shared<Prop>(PropKind::stump, 0, t.first * TILE, t.second * TILE));
    }

    auto free_for_rock = [&](int x, int y) {
        const bool in_clearing = std::abs(x - CLEARING.first) < CLEARING_REACH.first &&
                                 std::abs(y - CLEARING.second) < CLEARING_REACH.second;
        return x >= ROCK_MIN && x < ROCK_MAX_X && y >= ROCK_MIN && y < ROCK_MAX_Y &&
               !occupied.has(x, y) && !in_clearing;
    };
    for (int placed = 0; placed < ROCKS;) {
        const int x = static_cast<int>(rng.randrange(ROCK_MIN, ROCK_MAX_X));
        const int y = static_cast<int>(rng.randrange(ROCK_MIN, ROCK_MAX_Y));
        if (!free_for_rock(x, y)) continue;
        occupied.mark(x, y);
        props.add(std::make_shared<Prop>(PropKind::rock, 0, x * TILE, y * TILE));
        ++placed;
    }

    for (int attempt = 0; attempt < BUSH_TRIES; ++attempt) {
        const int x = static_cast<int>(rng.randrange(BUSH_MIN, BUSH_MAX_X));
        const int y = static_cast<int>(rng.randrange(BUSH_MIN, BUSH_MAX_Y));
        if (occupied.has(x, y)) continue;
        bushes.push_back({look(BUSH_KINDS), x, y});
    }

    for (const Vector& p : spawn_candidates())
        if (!blocked(spawn_area(p))) spawns.push_back(p);
}

std::vector<Vector> World::spawn_candidates() {
    std::vector<Vector> out;
    for (int x : SPAWN_COLUMNS) {
        out.emplace_back(x * TILE + TILE / 2, 3 * TILE);
        out.emplace_back(x * TILE + TILE / 2, (ROWS - 3) * TILE);
    }
    for (int y : SPAWN_ROWS) {
        out.emplace_back(3 * TILE, y * TILE + TILE / 2);
        out.emplace_back((COLS - 3) * TILE, y * TILE + TILE / 2);
    }
    return out;
}

Rect World::spawn_area(const Vector& p) {
    return Rect(p.x - SPAWN_W / 2, p.y - SPAWN_H / 2, SPAWN_W, SPAWN_H);
}

std::vector<Rect> World::obstacles() const {
    std::vector<Rect> out(walls.begin(), walls.end());
    const auto all = props.sprites();
    out.reserve(walls.size() + all.size());
    for (const auto& p : all) out.push_back(p->hitbox);
    return out;
}

bool World::blocked(const Rect& r) const {
    for (const Rect& w : walls)
        if (r.colliderect(w)) return true;
    for (const auto& p : props.sprites())
        if (r.colliderect(p->hitbox)) return true;
    return false;
}

std::vector<std::shared_ptr<Prop>> World::props_by_depth() const {
    std::vector<std::shared_ptr<Prop>> out = props.sprites();
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->sort_y() < b->sort_y(); });
    return out;
}

}  // namespace vontrel
