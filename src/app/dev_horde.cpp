/*
 * Tops a match's field up to a wanted number of foes. Each gets its kind from the number already
 * standing and its place from the caller's generator, so equal fields and equal draws give the
 * same horde.
 */
#include "app/dev_horde.h"

#include <array>

namespace vontrel {

namespace {

constexpr std::array<EnemyKind, 5> IN_TURN = {EnemyKind::slime, EnemyKind::bat, EnemyKind::ninja,
                                              EnemyKind::skeleton, EnemyKind::cyclop};
// The room a spot must leave around a foe's feet: the widest body but the boss's.
constexpr int ROOM_W = 24, ROOM_H = 16;

Vector spot(const Game& game, bool packed, Rng& place) {
    if (packed)
        return game.world.center +
               Vector(place.uniform(-1, 1), place.uniform(-1, 1)) * PACKED_RADIUS;
    const Rect& floor = game.world.inner;
    // Draws until the box meets no obstacle, so the floor must have some clear room; foes already
    // standing are not looked at.
    for (;;) {
        const Vector at(place.uniform(floor.left() + ROOM_W, floor.right() - ROOM_W),
                        place.uniform(floor.top() + ROOM_H, floor.bottom() - ROOM_H));
        Rect room(0, 0, ROOM_W, ROOM_H);
        room.set_center(at);
        if (game.obstacles.first_overlapping(room) < 0) return at;
    }
}

}  // namespace

// With 7 foes standing, 7 % 5 = 2 makes the next a ninja.
void fill_with_horde(Game& game, std::size_t count, bool packed, Rng& place) {
    while (game.enemies.size() < count)
        game.add_enemy(IN_TURN[game.enemies.size() % IN_TURN.size()], spot(game, packed, place));
}

}  // namespace vontrel
