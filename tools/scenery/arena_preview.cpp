// Paints a patch of arena from the finished tile sheets the way the game lays its floor
// (grass everywhere, decor on about one tile in eight, bushes, then trees, stumps and rocks
// sorted by their feet), to judge seams, repetition and how the props sit together.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "canvas.h"
#include "image_io.h"

namespace {

constexpr int T = 16;
constexpr int COLS = 30;
constexpr int ROWS = 17;
constexpr int ZOOM = 3;
constexpr double DECOR_CHANCE = 0.13;

struct Cell {
    int col, row;
};

// Cells are column and row in tile units. DECOR is cut from floor.png, the other lists from
// nature.png. The random draws below repeat the list lengths as plain numbers (5, 4 and 3), so
// adding or removing a cell means changing the matching call too.
constexpr Cell DECOR[] = {{1, 12}, {2, 12}, {3, 12}, {4, 12}, {3, 11}};
constexpr Cell BUSHES[] = {{0, 10}, {1, 10}, {2, 10}, {3, 10}};
constexpr Cell TREES[] = {{0, 0}, {16, 0}, {18, 0}};
constexpr Cell ROCK{7, 12};
constexpr Cell STUMP{15, 9};

// x and y are the top-left corner in view pixels; sort_y is the foot line that decides which prop
// is painted over which.
struct Prop {
    art::Canvas image;
    int x, y;
    int sort_y;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: arena_preview <asset-dir> <out.png>\n");
        return 2;
    }
    const std::string tiles = std::string(argv[1]) + "/images/tiles/";
    art::Canvas floor_png, nature_png;
    std::string error;
    if (!scenery::load_png(tiles + "floor.png", &floor_png, &error) ||
        !scenery::load_png(tiles + "nature.png", &nature_png, &error)) {
        std::fprintf(stderr, "arena_preview: %s\n", error.c_str());
        return 1;
    }
    // Converts tile units to pixels: TREES[1] with w and h of 2 crops 32 by 32 pixels from (256,
    // 0).
    auto cut = [](const art::Canvas& sheet, Cell c, int w = 1, int h = 1) {
        return sheet.crop(c.col * T, c.row * T, w * T, h * T);
    };

    // One generator with a fixed seed feeds every random choice, so the picture repeats from run
    // to run. Adding, removing or reordering a draw shifts all the placements after it.
    art::Rng rng(2022);
    art::Canvas view(COLS * T, ROWS * T, art::pal::OUTLINE);
    const art::Canvas grass = cut(floor_png, {0, 12});
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLS; ++x) {
            view.blit(grass, x * T, y * T);
            if (rng.fraction() < DECOR_CHANCE)
                view.blit(cut(floor_png, DECOR[rng.range(0, 5)]), x * T, y * T);
        }
    }

    std::vector<std::vector<bool>> taken(ROWS, std::vector<bool>(COLS, false));
    std::vector<Prop> props;
    // A tree claims a 2 by 2 block. The bounds test is needed because the left border's last tree
    // starts at row 16 and its lower half would index row 17 of 17. Its foot line is 30, not 31,
    // so a rock in the tree's lower row sorts in front: for a tree at row 6, 126 against 127.
    auto tree = [&](int cx, int cy) {
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                if (cy + j < ROWS && cx + i < COLS) taken[cy + j][cx + i] = true;
        props.push_back(
            {cut(nature_png, TREES[rng.range(0, 3)], 2, 2), cx * T, cy * T, cy * T + 30});
    };
    for (int cx = 0; cx < COLS; cx += 2) tree(cx, 0);
    // Starts at row 2 because the corner tree of the top border already fills rows 0 and 1.
    for (int cy = 2; cy < ROWS; cy += 2) tree(0, cy);
    for (Cell g : {Cell{9, 6}, Cell{11, 7}, Cell{22, 5}, Cell{24, 12}, Cell{6, 12}})
        tree(g.col, g.row);
    for (Cell s : {Cell{15, 10}, Cell{19, 7}, Cell{5, 4}}) {
        taken[s.row][s.col] = true;
        props.push_back({cut(nature_png, STUMP), s.col * T, s.row * T, s.row * T + 15});
    }
    // Only a successful placement counts, so an occupied cell costs another draw. The loop needs
    // at least nine free cells in its range to finish.
    for (int placed = 0; placed < 9;) {
        const int x = rng.range(3, COLS - 1), y = rng.range(3, ROWS - 1);
        if (taken[y][x]) continue;
        taken[y][x] = true;
        props.push_back({cut(nature_png, ROCK), x * T, y * T, y * T + 15});
        ++placed;
    }
    // These are sixteen tries, not sixteen bushes: occupied cells are skipped. Bushes go straight
    // onto the view, so this must run before the props are painted.
    for (int i = 0; i < 16; ++i) {
        const int x = rng.range(2, COLS), y = rng.range(2, ROWS);
        if (!taken[y][x]) view.blit(cut(nature_png, BUSHES[rng.range(0, 4)]), x * T, y * T);
    }
    // The stable sort keeps insertion order for props whose feet are level.
    std::stable_sort(props.begin(), props.end(),
                     [](const Prop& a, const Prop& b) { return a.sort_y < b.sort_y; });
    for (const Prop& p : props) view.blit(p.image, p.x, p.y);

    if (!view.scaled(ZOOM).write_png(argv[2], &error)) {
        std::fprintf(stderr, "arena_preview: %s\n", error.c_str());
        return 1;
    }
    std::printf("arena_preview: %d×%d tiles -> %s\n", COLS, ROWS, argv[2]);
    return 0;
}
