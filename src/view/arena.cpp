/*
 * Paints the arena's floor once into a single surface and keeps the prop pictures apart, to be
 * looked up for each prop. Construction covers every tile with grass, then adds decor, then
 * bushes, so later marks lie over earlier ones. The variants stored in the World index the picture
 * tables here, whose lengths are tied to its kind counts.
 */
#include "view/arena.h"

#include "view/assets.h"

namespace vontrel {

namespace {

using Tile = World::Tile;

// Where each picture lies on its sheet, as (column, row) in tiles.
constexpr Tile GRASS = {0, 12};  // floor.png
constexpr std::array<Tile, World::DECOR_KINDS> DECOR = {
    {{1, 12}, {2, 12}, {3, 12}, {4, 12}, {3, 11}}};  // floor.png
constexpr std::array<Tile, World::BUSH_KINDS> BUSHES = {
    {{0, 10}, {1, 10}, {2, 10}, {3, 10}}};  // nature.png
constexpr std::array<Tile, World::TREE_KINDS> TREES = {
    {{0, 0}, {16, 0}, {18, 0}}};  // nature.png, 2x2
constexpr Tile STUMP = {15, 9};   // nature.png
constexpr Tile ROCK = {7, 12};    // nature.png

// Cuts N pictures, each `size` tiles square, from one sheet and keeps the table's order, so that a
// variant works directly as an index.
template <std::size_t N>
std::array<Surface, N> tiles(const char* sheet, const std::array<Tile, N>& at, int size = 1) {
    std::array<Surface, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = assets::tile(sheet, at[i].first, at[i].second, size, size);
    return out;
}

}  // namespace

ArenaPicture::ArenaPicture(const World& world)
    : floor(Surface::opaque(world.width, world.height)),
      trees_(tiles("nature.png", TREES, 2)),
      stump_(assets::tile("nature.png", STUMP.first, STUMP.second)),
      rock_(assets::tile("nature.png", ROCK.first, ROCK.second)) {
    const Surface grass = assets::tile("floor.png", GRASS.first, GRASS.second);
    // These pictures are needed only while the floor is painted, so they are locals and not
    // members.
    const auto decor = tiles("floor.png", DECOR);
    const auto bushes = tiles("nature.png", BUSHES);
    for (int y = 0; y < World::ROWS; ++y)
        for (int x = 0; x < World::COLS; ++x) floor.blit(grass, x * TILE, y * TILE);
    for (const FloorMark& m : world.decor)
        floor.blit(decor[static_cast<std::size_t>(m.variant)], m.col * TILE, m.row * TILE);
    for (const FloorMark& m : world.bushes)
        floor.blit(bushes[static_cast<std::size_t>(m.variant)], m.col * TILE, m.row * TILE);
}

const Surface& ArenaPicture::of(const Prop& prop) const {
    switch (prop.kind) {
        case PropKind::tree:
            // The index is unchecked: a tree's variant must lie from 0 to TREE_KINDS - 1, the
            // range World draws it from.
            return trees_[static_cast<std::size_t>(prop.variant)];
        case PropKind::stump:
            return stump_;
        case PropKind::rock:
            // Rocks leave the switch for the final return, so every path through the function
            // yields a picture.
            break;
    }
    return rock_;
}

}  // namespace vontrel
