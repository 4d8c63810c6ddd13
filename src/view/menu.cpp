/*
 * Lays out a list of buttons, turns key and pointer events into a moved highlight or a chosen id,
 * and paints the result. handle() and draw() both take their boxes from rects(), worked out afresh
 * on each call, so the pointer is tested against the same layout that is drawn. The highlight is
 * index alone: keys and pointer write it, draw() reads it. A choice is not stored; the caller acts
 * on the returned id.
 */
#include "view/menu.h"

#include "view/ui.h"

namespace vontrel {

namespace {

constexpr int MARKER_GAP = 12;  // between the menu marker and its row

}  // namespace

Menu::Menu(std::vector<Item> items_, Rect::Point center_, int width_, int gap_, Layout layout_)
    : items(std::move(items_)), center(center_), width(width_), gap(gap_), layout(layout_) {}

std::vector<Rect> Menu::rects() const {
    const int n = static_cast<int>(items.size());
    const int height = gap - 8;
    std::vector<Rect> out;
    out.reserve(items.size());
    if (layout == Layout::row) {
        // Two buttons 300 wide have a pitch of 316 and span 616, so the first starts 308 left of
        // center; no spacing follows the last one.
        const int pitch = width + ROW_SPACING;
        const int left = center.first - div_floor(n * pitch - ROW_SPACING, 2);
        const int top = center.second - div_floor(height, 2);
        for (int i = 0; i < n; ++i) out.emplace_back(left + i * pitch, top, width, height);
        return out;
    }
    // The 8 pixels under the last button count too, so the block sits 4 above center: three
    // buttons at gap 40 run from 60 above it to 52 below.
    const int top = center.second - div_floor(n * gap, 2);
    const int left = center.first - div_floor(width, 2);
    for (int i = 0; i < n; ++i) out.emplace_back(left, top + i * gap, width, height);
    return out;
}

std::optional<std::string> Menu::handle(const Event& event, Audio& audio) {
    const int n = static_cast<int>(items.size());
    if (n == 0) return std::nullopt;
    const bool across = layout == Layout::row;
    switch (event.type) {
        case Event::Type::key_down:
            // index is public and may arrive out of range, for instance after items shrank; with
            // three buttons -1 becomes 2. Without this, items[index] below could read outside the
            // list.
            index = ((index % n) + n) % n;
            switch (event.key) {
                case Key::left:
                case Key::a:
                    if (!across) return std::nullopt;
                    [[fallthrough]];
                case Key::up:
                case Key::w:
                    // Adding n first keeps the remainder from going negative: from 0 of 3 the step
                    // wraps to 2.
                    index = (index + n - 1) % n;
                    audio.play("menu_move");
                    return std::nullopt;
                case Key::right:
                case Key::d:
                    if (!across) return std::nullopt;
                    [[fallthrough]];
                case Key::down:
                case Key::s:
                    index = (index + 1) % n;
                    audio.play("menu_move");
                    return std::nullopt;
                case Key::enter:
                case Key::space:
                case Key::keypad_enter:
                    audio.play("menu_accept");
                    return items[index].first;
                default:
                    return std::nullopt;
            }
        case Event::Type::mouse_motion: {
            const std::vector<Rect> rows = rects();
            for (int i = 0; i < n; ++i) {
                // Motion inside the highlighted button changes nothing, so the sound plays only on
                // entering another.
                if (i != index && rows[i].collidepoint(event.pos)) {
                    index = i;
                    audio.play("menu_move");
                }
            }
            return std::nullopt;
        }
        case Event::Type::mouse_down: {
            if (event.button != 1) return std::nullopt;
            const std::vector<Rect> rows = rects();
            for (int i = 0; i < n; ++i) {
                // Picks by position, not by index, so a press needs no motion before it.
                if (rows[i].collidepoint(event.pos)) {
                    index = i;
                    audio.play("menu_accept");
                    return items[i].first;
                }
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

void Menu::draw(Surface& surface) const {
    const std::vector<Rect> rows = rects();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const Rect& r = rows[i];
        const bool active = i == index;
        panel(surface, r, active ? ACTIVE : PANEL);
        {
            // The inner braces end box before the marker is drawn, which lies outside r.
            const TextBox box(r);
            text(surface, items[i].second, Vector(r.center()), SMALL, active ? GOLD : WHITE,
                 Anchor::center);
        }
        if (active && layout == Layout::column)  // a row has no room beside its buttons
            text(surface, ">", {double(r.left() - MARKER_GAP), double(r.centery())}, SMALL, GOLD,
                 Anchor::midright);
    }
}

}  // namespace vontrel
