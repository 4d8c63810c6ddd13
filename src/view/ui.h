// The interface layer's widgets: outlined pixel text, panels, dimming, the
// hearts, bars and weapon slots of the heads-up display and the upgrade cards. Everything is
// drawn in 960×540 screen pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/config.h"
#include "rules/geometry.h"
#include "rules/player.h"
#include "rules/upgrades.h"
#include "view/assets.h"
#include "view/i18n.h"
#include "view/surface.h"

namespace vontrel {

// Text sizes in font points. The largest is not called HUGE: the C maths header defines
// that name as a macro.
inline constexpr int TINY = 16;  // side notes only: two screen pixels to a dot of the face
inline constexpr int SMALL = 20;
inline constexpr int LARGE = 40;
inline constexpr int HUGE_SIZE = 60;
// Every size the text face is drawn at.
inline constexpr int TEXT_SIZES[] = {TINY, SMALL, LARGE, HUGE_SIZE};

inline constexpr Color OUTLINE{20, 16, 24};   // default edge around every text
inline constexpr Color ACTIVE{86, 58, 52};    // active menu row, current slot, selected card
inline constexpr Color VEIL{10, 8, 14};       // colour that dim() lays over a screen
inline constexpr Color BAR_BACK{40, 30, 40};  // empty part of a bar
inline constexpr int DIM_ALPHA = 150;         // dim() without an opacity
inline constexpr int PLATE_ALPHA = 130;       // the veil behind text over the world
inline constexpr int PLATE_PAD = 4;           // how far the plate reaches past the text's edge
inline constexpr std::size_t TEXT_CACHE_LIMIT = 600;

// The colours of the weapons' own pictures: the bars of damage dealt, the damage numbers.
struct WeaponColor {
    WeaponId id;
    Color color;
};
// clang-format off
inline constexpr std::array<WeaponColor, 3> WEAPON_COLORS = {{
    // weapon          colour
    {WeaponId::sword, {196, 206, 222}},
    {WeaponId::lance, {214, 160, 84}},
    {WeaponId::wand,  {156, 112, 236}},
}};
// clang-format on
static_assert(WEAPON_COLORS.size() == WEAPONS.size() && rows_in_id_order(WEAPON_COLORS));

// The outlined image of `value`, shared through a cache: callers copy it before changing it.
Surface outlined(const std::string& value, int size, Color color, Color outline = OUTLINE,
                 const std::string& face = "text");
// Outline width for a font size: 2 at 20, 4 at 40, 6 at 60 and 64.
int outline_width(int size);
// How many text images the cache holds now.
std::size_t text_cache_size();

// Draws `value` with its `anchor` point at `pos` and returns where it landed.
Rect text(Surface& surface, const std::string& value, Vector pos, int size = SMALL,
          Color color = WHITE, Anchor anchor = Anchor::topleft, const std::string& face = "text");
Rect text(Surface& surface, std::int64_t value, Vector pos, int size = SMALL, Color color = WHITE,
          Anchor anchor = Anchor::topleft, const std::string& face = "text");

// As text(), on a translucent dark plate a little larger than the line: for words drawn
// straight over the arena or the menu's backdrop, where a tree or a rock could run through
// the outline. Returns where the text landed.
Rect plated_text(Surface& surface, const std::string& value, Vector pos, int size = SMALL,
                 Color color = WHITE, Anchor anchor = Anchor::topleft);

// Where the texts of a screen land, for the layout checks. While a TextLog is open, every text
// drawn through text() and plated_text() is noted: its words, the rectangle its letters cover
// (the outline included, the empty rows and columns of the line left out) and the box it
// belongs to. A text belongs to the innermost TextBox open as it is drawn, else to the surface
// it is drawn on.
struct PlacedText {
    std::string value;
    Rect rect;
    Rect box;
};
class TextLog {
  public:
    TextLog();
    ~TextLog();
    TextLog(const TextLog&) = delete;
    TextLog& operator=(const TextLog&) = delete;
    std::vector<PlacedText> texts;

  private:
    TextLog* outer_;
};
class TextBox {
  public:
    explicit TextBox(const Rect& box);
    ~TextBox();
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

  private:
    std::optional<Rect> outer_;
};

// Blits `image`, a text made beforehand (with outlined()) and called `value` in the log, at
// `where`, as text() would.
void blit_text(Surface& surface, const std::string& value, const Surface& image, const Rect& where);

// A new image scaled by `factor` with nearest-neighbour sampling.
Surface big(const Surface& image, double factor = SCALE);

// A framed box: edge, light rim, then the fill, each with rounded corners.
void panel(Surface& surface, const Rect& rect, Color color = PANEL, Color edge = PANEL_EDGE,
           Color light = PANEL_LIGHT);
// Darkens the whole surface with the veil colour at opacity `alpha` (0 to 255).
void dim(Surface& surface, int alpha = DIM_ALPHA);

// The hero's hearts from `pos` rightward; `hp` and `max_hp` are in quarters of a heart.
void draw_hearts(Surface& surface, int hp, int max_hp, Vector pos);
// `quarters` of a heart as hearts in the HUD's pictures: a full heart for each whole one and
// the HUD's partial heart for the quarters left; more than COUNT_DRAWN whole hearts are a
// number in `color` and one heart ("12×" ♥), and nothing is one empty heart.
inline constexpr int COUNT_HEART = 32;  // a heart of a count: the HUD's, doubled
inline constexpr int COUNT_PITCH = 24;  // from one heart of a count to the next
inline constexpr int COUNT_DRAWN = 3;
Surface heart_count(int quarters, Color color = WHITE);
// A framed bar filled from the left to `ratio` (clamped to 1) of its inner width.
void bar(Surface& surface, const Rect& rect, double ratio, Color color, Color back = BAR_BACK);
// Where the heads-up display shows the weapon slots: the first one's top left.
inline constexpr Vector WEAPON_SLOTS_AT{12, SCREEN_H - 66};
// Weapon slot `index` (from 0) of the slots drawn from `pos`.
Rect weapon_slot_rect(int index, Vector pos = WEAPON_SLOTS_AT);
// One numbered slot per held weapon, the current one highlighted.
void draw_weapon_slots(Surface& surface, std::span<const WeaponId> weapons, WeaponId current,
                       Vector pos = WEAPON_SLOTS_AT);

// Where `count` upgrade cards stand; pointer tests use these same rectangles.
std::vector<Rect> card_rects(int count = 3);
// The upgrade cards for `offer`, card `selected` raised and highlighted.
void draw_cards(Surface& surface, std::span<const UpgradeId> offer, const Lang& lang, int selected);

// The first and the last row of `image` with a pixel that shows: (height, -1) for none.
std::pair<int, int> inked_rows(const Surface& image);

// wrap() at the most characters a line that keeps within `pixels` at `size` allows; a word
// wider than that stands alone.
std::vector<std::string> wrap_to(const std::string& value, int pixels, int size = SMALL);

// Greedy word wrap at `width` characters (not bytes); a word longer than that stands alone.
// Chinese, written without spaces, breaks between any two characters, but never before a
// closing mark such as ， or 。 nor after an opening one such as （.
std::vector<std::string> wrap(const std::string& value, int width);

}  // namespace vontrel
