// The scenery, effect, item, icon and interface pictures of Vontrel, each made from code.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace scenery {

// One finished picture and where it goes, relative to the images folder.
struct Output {
    std::string path;
    art::Canvas image;
};

// Tile sheets: floor grass and decor, trees, bushes, rock and stump.
art::Canvas floor_sheet();
art::Canvas nature_sheet();

// Effect strips.
art::Canvas smoke_strip();
art::Canvas arc_strip();
art::Canvas energy_ball_strip();
art::Canvas shuriken_strip();
art::Canvas rock_strip();
art::Canvas leaf_strip();

// Items, upgrade icons and the heads-up hearts.
std::vector<Output> item_pictures();
std::vector<Output> icon_pictures();
art::Canvas hearts_strip();

// Every picture of this generator, in a fixed order.
std::vector<Output> all_pictures();

}  // namespace scenery
