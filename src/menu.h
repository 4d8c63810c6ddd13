// A vertical column of buttons, the one widget that answers the player's keys and pointer.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio.h"
#include "events.h"
#include "geometry.h"
#include "surface.h"

namespace vontrel {

// A vertical column of buttons answering the arrow keys, W/S, Return/Space and the mouse.
class Menu {
  public:
    // One row: the id handed back when it is chosen, and the label shown.
    using Item = std::pair<std::string, std::string>;

    // `items` must hold at least one row.
    Menu(std::vector<Item> items, Rect::Point center, int width = 300, int gap = 40);

    std::vector<Rect> rects() const;
    // The id of a row chosen by this event, if any; moves the active row on the way.
    std::optional<std::string> handle(const Event& event, Audio& audio);
    void draw(Surface& surface) const;

    std::vector<Item> items;
    Rect::Point center;
    int width;
    int gap;
    int index = 0;
};

}  // namespace vontrel
