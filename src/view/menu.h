// A column or a row of buttons, the one widget that answers the player's keys and pointer.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "view/audio.h"
#include "platform/events.h"
#include "rules/geometry.h"
#include "view/surface.h"

namespace vontrel {

// Buttons answering the arrow keys, W/S, Return/Space and the mouse; gamepads and touch arrive
// as those. A column steps with Up/Down; a row laid across the screen with Left/Right as well.
class Menu {
  public:
    // One button: the id handed back when it is chosen, and the label shown.
    using Item = std::pair<std::string, std::string>;
    enum class Layout { column, row };
    static constexpr int ROW_SPACING = 16;  // between the buttons of a row

    // `items` must hold at least one button, each `width` wide and `gap` - 8 high; a column's
    // buttons are `gap` apart from top to top.
    Menu(std::vector<Item> items, Rect::Point center, int width = 300, int gap = 40,
         Layout layout = Layout::column);

    std::vector<Rect> rects() const;
    // The id of a row chosen by this event, if any; moves the active row on the way.
    std::optional<std::string> handle(const Event& event, Audio& audio);
    void draw(Surface& surface) const;

    std::vector<Item> items;
    Rect::Point center;
    int width;
    int gap;
    Layout layout;
    int index = 0;
};

}  // namespace vontrel
