// Builds the arena exactly as a match does and writes it out as PNG pictures: the floor with
// every prop drawn in depth order, optionally with hit boxes and spawn points marked.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "rules/geometry.h"
#include "rules/world.h"
#include "view/arena.h"
#include "view/assets.h"
#include "view/surface.h"

using namespace vontrel;

namespace {

constexpr Color HITBOX{255, 60, 60};
constexpr Color SPAWN{80, 200, 255};
constexpr Color DROPPED_SPAWN{255, 200, 40};
constexpr int OVERVIEW_DIVISOR = 2;

void outline(Surface& target, const Rect& r, Color c) {
    target.fill_rect(Rect(r.x(), r.y(), r.w(), 1), c);
    target.fill_rect(Rect(r.x(), r.bottom() - 1, r.w(), 1), c);
    target.fill_rect(Rect(r.x(), r.y(), 1, r.h()), c);
    target.fill_rect(Rect(r.right() - 1, r.y(), 1, r.h()), c);
}

// Floor, then the props by their feet, as the game draws the ground layer.
Surface draw_arena(const World& world, bool boxes) {
    Surface out = Surface::opaque(world.width, world.height);
    const ArenaPicture picture(world);
    out.blit(picture.floor, 0, 0);
    for (const auto& prop : world.props_by_depth()) out.blit(picture.of(*prop), prop->rect);
    if (!boxes) return out;
    for (const auto& prop : world.props.sprites()) outline(out, prop->hitbox, HITBOX);
    // Kept spawn points in blue, the ones a rock or tree blocks in yellow.
    for (const Vector& p : World::spawn_candidates()) {
        const bool kept =
            std::find(world.spawns.begin(), world.spawns.end(), p) != world.spawns.end();
        outline(out, World::spawn_area(p), kept ? SPAWN : DROPPED_SPAWN);
    }
    return out;
}

bool save(const Surface& s, const std::string& path) {
    if (IMG_SavePNG(s.sdl(), path.c_str()) != 0) {
        std::fprintf(stderr, "arena_shot: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", path.c_str(), s.get_width(), s.get_height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    bool boxes = false;
    std::string root = VONTREL_ASSETS_DIR;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--boxes") == 0)
            boxes = true;
        else if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc)
            root = argv[++i];
        else
            paths.emplace_back(argv[i]);
    }
    if (paths.empty() || paths.size() > 3) {
        std::fprintf(stderr,
                     "usage: arena_shot [--boxes] [--assets DIR] ARENA.png [VIEW.png "
                     "[OVERVIEW.png]]\n"
                     "  ARENA.png    the whole arena, 832x544, floor and props by depth\n"
                     "  VIEW.png     the opening camera view (480x270) doubled to 960x540\n"
                     "  OVERVIEW.png the whole arena at half size\n");
        return 2;
    }
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    if (!platform::init(error)) {
        std::fprintf(stderr, "arena_shot: cannot start SDL: %s\n", error.c_str());
        return 1;
    }
    assets::set_root(root);
    int status = 0;
    try {
        const World world;
        std::printf("props %zu, spawn points %zu of 28\n", world.props.size(), world.spawns.size());
        const Surface arena = draw_arena(world, boxes);
        if (!save(arena, paths[0])) status = 1;
        if (status == 0 && paths.size() > 1) {
            // The camera the match opens with: the hero's start in the middle, kept inside.
            const Surface plain = boxes ? draw_arena(world, false) : arena;
            const int x =
                std::clamp(round_int(world.center.x - WIDTH / 2.0), 0, world.width - WIDTH);
            const int y =
                std::clamp(round_int(world.center.y - HEIGHT / 2.0), 0, world.height - HEIGHT);
            Surface view = Surface::opaque(WIDTH, HEIGHT);
            view.blit(plain, -x, -y);
            if (!save(view.scale_by(SCALE), paths[1])) status = 1;
        }
        if (status == 0 && paths.size() > 2) {
            const Surface small =
                arena.scaled(world.width / OVERVIEW_DIVISOR, world.height / OVERVIEW_DIVISOR);
            if (!save(small, paths[2])) status = 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arena_shot: %s\n", e.what());
        status = 1;
    }
    assets::set_root(root);  // drops the cached images while SDL is still up
    platform::quit();
    return status;
}
