#include "view/ui.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>

#include "view/utf8.h"

namespace vontrel {

namespace {

// Layout of the widgets, in screen pixels.
constexpr int HEART_PITCH = 26;  // one doubled 16-pixel heart plus a 10-pixel gap
constexpr int HEART_FRAME = 16;  // width of one frame in "ui/hearts.png"
constexpr int SLOT_W = 40;       // weapon slot
constexpr int SLOT_H = 52;
constexpr int SLOT_PITCH = 44;
constexpr int CARD_W = 232;  // upgrade card
constexpr int CARD_H = 240;
constexpr int CARD_GAP = 24;
constexpr int CARD_DROP = 20;    // the row sits this far below the screen's middle
constexpr int CARD_RAISE = 6;    // the selected card stands this much higher
constexpr int CARD_WRAP = 20;    // characters per description line
constexpr int CARD_ICON_Y = 64;  // from the card's top: icon centre, title, first line
constexpr int CARD_TITLE_Y = 118;
constexpr int CARD_TEXT_Y = 152;
constexpr int CARD_LINE = 22;

struct TextKey {
    std::string value;
    int size;
    std::uint32_t color;
    std::uint32_t outline;
    std::string face;
    bool operator<(const TextKey& o) const {
        return std::tie(value, size, color, outline, face) <
               std::tie(o.value, o.size, o.color, o.outline, o.face);
    }
};

std::uint32_t packed(Color c) {
    return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | c.a;
}

// Images made from the asset files, kept until the asset root is set again: what was made from
// another folder's pictures and fonts never answers for the current one.
template <class T>
class AssetCache {
  public:
    T& get() {
        if (generation_ != assets::root_generation()) {
            items_ = T();
            generation_ = assets::root_generation();
        }
        return items_;
    }

  private:
    std::uint64_t generation_ = assets::root_generation();
    T items_;
};

std::map<TextKey, Surface>& text_cache() {
    static AssetCache<std::map<TextKey, Surface>> cache;
    // A fallback face that arrived late draws what was drawn as empty boxes before.
    static std::uint64_t fonts = assets::fonts_generation();
    if (fonts != assets::fonts_generation()) {
        cache.get().clear();
        fonts = assets::fonts_generation();
    }
    return cache.get();
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Chinese characters, the marks written with them and full-width forms: text of these has no
// spaces and may break between any two of them.
bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Marks that never begin a line, and marks that never end one.
constexpr std::u32string_view CLOSING = U"，。！？、）：；」』】》〉〕”’…·～%!?,.:;)]}";
constexpr std::u32string_view OPENING = U"（「『【《〈〔“‘([{";

// Whether a line may end between `a` and `b`, two characters written without a space.
bool breaks_between(char32_t a, char32_t b) {
    return (is_cjk(a) || is_cjk(b)) && CLOSING.find(b) == std::u32string_view::npos &&
           OPENING.find(a) == std::u32string_view::npos;
}

// The log open now and the box the texts drawn now belong to, if any.
TextLog* text_log = nullptr;
std::optional<Rect> text_box;

// Notes a text drawn as `image` at `where` on `surface` in the open log: the rectangle its
// letters and their outline cover.
void note_text(const Surface& surface, const std::string& value, const Surface& image,
               const Rect& where) {
    if (!text_log || value.empty()) return;
    int left = image.get_width(), top = image.get_height(), right = -1, bottom = -1;
    for (int y = 0; y < image.get_height(); ++y)
        for (int x = 0; x < image.get_width(); ++x)
            if (image.get_at(x, y).a != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return;
    const Rect ink(where.left() + left, where.top() + top, right - left + 1, bottom - top + 1);
    text_log->texts.push_back({value, ink, text_box.value_or(surface.get_rect())});
}

void blit_centred(Surface& surface, const Surface& image, int x, int y) {
    surface.blit(image, image.get_rect_at(Anchor::center, x, y));
}

}  // namespace

std::pair<int, int> inked_rows(const Surface& image) {
    int top = image.get_height(), bottom = -1;
    for (int y = 0; y < image.get_height(); ++y)
        for (int x = 0; x < image.get_width(); ++x)
            if (image.get_at(x, y).a != 0) {
                top = std::min(top, y);
                bottom = y;
                break;
            }
    return {top, bottom};
}

int outline_width(int size) {
    return std::max(2, div_floor(size, 10));
}

std::size_t text_cache_size() {
    return text_cache().size();
}

Surface outlined(const std::string& value, int size, Color color, Color outline,
                 const std::string& face) {
    auto& cache = text_cache();
    TextKey key{value, size, packed(color), packed(outline), face};
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    const Font& font = assets::font(size, face);
    const int w = outline_width(size);
    Surface image;
    if (value.empty()) {
        // Nothing to outline, but the line keeps its height so layouts do not jump.
        image = Surface::transparent(2 * w, font.height() + 2 * w);
    } else {
        const Surface base = font.render(value, color);
        const Surface edge = font.render(value, outline);
        image = Surface::transparent(base.get_width() + 2 * w, base.get_height() + 2 * w);
        // Nine shifted copies of the edge leave a solid w-pixel border around every glyph.
        for (int dx = 0; dx <= 2 * w; dx += w)
            for (int dy = 0; dy <= 2 * w; dy += w) image.blit(edge, dx, dy);
        image.blit(base, w, w);
    }
    // Changing texts such as the score would otherwise pile up images for the whole run.
    if (cache.size() > TEXT_CACHE_LIMIT) cache.clear();
    cache.emplace(std::move(key), image);
    return image;
}

Rect text(Surface& surface, const std::string& value, Vector pos, int size, Color color,
          Anchor anchor, const std::string& face) {
    const Surface image = outlined(value, size, color, OUTLINE, face);
    const Rect r = image.get_rect_at(anchor, pos.x, pos.y);
    surface.blit(image, r);
    note_text(surface, value, image, r);
    return r;
}

Rect text(Surface& surface, std::int64_t value, Vector pos, int size, Color color, Anchor anchor,
          const std::string& face) {
    return text(surface, std::to_string(value), pos, size, color, anchor, face);
}

Rect plated_text(Surface& surface, const std::string& value, Vector pos, int size, Color color,
                 Anchor anchor) {
    const Surface image = outlined(value, size, color);
    const Rect r = image.get_rect_at(anchor, pos.x, pos.y);
    Surface plate = surface.subsurface(r.inflate(2 * PLATE_PAD, 2 * PLATE_PAD));
    plate.fill_blended(VEIL, PLATE_ALPHA);
    surface.blit(image, r);
    note_text(surface, value, image, r);
    return r;
}

void blit_text(Surface& surface, const std::string& value, const Surface& image,
               const Rect& where) {
    surface.blit(image, where);
    note_text(surface, value, image, where);
}

TextLog::TextLog() : outer_(text_log) {
    text_log = this;
}

TextLog::~TextLog() {
    text_log = outer_;
}

TextBox::TextBox(const Rect& box) : outer_(text_box) {
    text_box = box;
}

TextBox::~TextBox() {
    text_box = outer_;
}

Surface big(const Surface& image, double factor) {
    return image.scale_by(factor);
}

void panel(Surface& surface, const Rect& rect, Color color, Color edge, Color light) {
    surface.fill_rect(rect, edge, 6);
    surface.fill_rect(rect.inflate(-4, -4), light, 5);
    surface.fill_rect(rect.inflate(-8, -8), color, 4);
}

void dim(Surface& surface, int alpha) {
    surface.fill_blended(VEIL, alpha);
}

// ---- Heads-up display -------------------------------------------------------------------

void draw_hearts(Surface& surface, int hp, int max_hp, Vector pos) {
    // Empty, one to three quarters, full: doubled once and kept for the run.
    static AssetCache<std::vector<Surface>> cache;
    std::vector<Surface>& frames = cache.get();
    if (frames.empty()) {
        for (const Surface& f : assets::strip("ui/hearts.png", HEART_FRAME))
            frames.push_back(big(f, 2));
    }
    const int count = div_floor(max_hp, 4);
    for (int i = 0; i < count; ++i) {
        const int quarters = std::clamp(hp - 4 * i, 0, 4);
        if (quarters < static_cast<int>(frames.size()))
            surface.blit(frames[quarters], pos.x + HEART_PITCH * i, pos.y);
    }
}

Surface heart_count(int quarters, Color color) {
    static AssetCache<std::vector<Surface>> cache;
    std::vector<Surface>& frames = cache.get();
    if (frames.empty()) {
        for (const Surface& f : assets::strip("ui/hearts.png", HEART_FRAME))
            frames.push_back(big(f, 2));
    }
    const int whole = std::max(0, quarters) / 4, rest = std::max(0, quarters) % 4;
    // What stands in a row: a number before the whole hearts when they are many, the whole
    // hearts, the heart of the remaining quarters; nothing at all is one empty heart.
    std::optional<Surface> number;
    std::vector<const Surface*> hearts;
    if (whole > COUNT_DRAWN) {
        number = outlined(std::to_string(whole) + "×", SMALL, color);
        hearts.push_back(&frames[4]);
    } else {
        for (int i = 0; i < whole; ++i) hearts.push_back(&frames[4]);
    }
    if (rest > 0 || quarters <= 0) hearts.push_back(&frames[static_cast<std::size_t>(rest)]);
    const int number_w = number ? number->get_width() : 0;
    const int h = std::max(COUNT_HEART, number ? number->get_height() : 0);
    const int n = static_cast<int>(hearts.size());
    Surface image = Surface::transparent(number_w + COUNT_PITCH * (n - 1) + COUNT_HEART, h);
    if (number) image.blit(*number, 0, (h - number->get_height()) / 2);
    for (int i = 0; i < n; ++i)
        image.blit(*hearts[static_cast<std::size_t>(i)], number_w + COUNT_PITCH * i,
                   (h - COUNT_HEART) / 2);
    return image;
}

void bar(Surface& surface, const Rect& rect, double ratio, Color color, Color back) {
    surface.fill_rect(rect, BLACK);
    const Rect inner = rect.inflate(-4, -4);
    surface.fill_rect(inner, back);
    if (ratio > 0) {
        const int filled = round_int(inner.w() * std::min(1.0, ratio));
        surface.fill_rect(Rect(inner.x(), inner.y(), filled, inner.h()), color);
    }
}

Rect weapon_slot_rect(int index, Vector pos) {
    return Rect(pos.x + SLOT_PITCH * double(index), pos.y, SLOT_W, SLOT_H);
}

void draw_weapon_slots(Surface& surface, std::span<const WeaponId> weapons, WeaponId current,
                       Vector pos) {
    // Doubled once per weapon and kept for the run: the slots are drawn every frame of a match.
    static AssetCache<std::map<WeaponId, Surface>> cache;
    auto& icons = cache.get();
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        const Rect slot = weapon_slot_rect(static_cast<int>(i), pos);
        const bool chosen = weapons[i] == current;
        panel(surface, slot, chosen ? ACTIVE : PANEL, PANEL_EDGE, chosen ? GOLD : PANEL_LIGHT);
        auto icon = icons.find(weapons[i]);
        if (icon == icons.end())
            icon = icons
                       .emplace(
                           weapons[i],
                           big(assets::image("items/" + std::string(name(weapons[i])) + ".png"), 2))
                       .first;
        blit_centred(surface, icon->second, slot.centerx(), slot.centery() - 2);
        text(surface, static_cast<std::int64_t>(i + 1),
             {double(slot.right() - 3), double(slot.bottom() + 2)}, SMALL, GREY,
             Anchor::bottomright);
    }
}

// ---- Upgrade cards ----------------------------------------------------------------------

std::vector<Rect> card_rects(int count) {
    const int left = SCREEN_W / 2 - div_floor(count * CARD_W + (count - 1) * CARD_GAP, 2);
    const int top = SCREEN_H / 2 - CARD_H / 2 + CARD_DROP;
    std::vector<Rect> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(left + i * (CARD_W + CARD_GAP), top, CARD_W, CARD_H);
    return out;
}

void draw_cards(Surface& surface, std::span<const UpgradeId> offer, const Lang& lang,
                int selected) {
    const std::vector<Rect> rects = card_rects(static_cast<int>(offer.size()));
    for (int i = 0; i < static_cast<int>(offer.size()); ++i) {
        const bool chosen = i == selected;
        const Rect r = chosen ? rects[i].move(0, -CARD_RAISE) : rects[i];
        const double cx = r.centerx();
        panel(surface, r, chosen ? ACTIVE : PANEL, PANEL_EDGE, chosen ? GOLD : PANEL_LIGHT);
        const TextBox box(r);
        const std::string icon = "icons/" + std::string(name(offer[i])) + ".png";
        blit_centred(surface, big(assets::image(icon), 3), r.centerx(), r.top() + CARD_ICON_Y);
        const auto [title, description] = lang.upgrade(offer[i]);
        text(surface, title, {cx, double(r.top() + CARD_TITLE_Y)}, SMALL, GOLD, Anchor::midtop);
        // The lines CARD_LINE apart, or further where one's accents would meet the outline of
        // the descenders above.
        int y = r.top() + CARD_TEXT_Y, above = y;
        for (const std::string& line : wrap(description, CARD_WRAP)) {
            const Surface image = outlined(line, SMALL, WHITE);
            const auto [top, bottom] = inked_rows(image);
            y = std::max(y, above - top);
            text(surface, line, {cx, double(y)}, SMALL, WHITE, Anchor::midtop);
            above = y + bottom + 1;
            y += CARD_LINE;
        }
        text(surface, std::int64_t{i + 1}, {cx, double(r.bottom() - 8)}, SMALL, GREY,
             Anchor::midbottom);
    }
}

std::vector<std::string> wrap_to(const std::string& value, int pixels, int size) {
    int chars = 0;
    for (std::size_t i = 0; i < value.size(); i = next_char(value, i).second) ++chars;
    for (int width = chars; width > 1; --width) {
        const std::vector<std::string> lines = wrap(value, width);
        if (std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return outlined(line, size, WHITE).get_width() <= pixels;
            }))
            return lines;
    }
    return wrap(value, 1);
}

std::vector<std::string> wrap(const std::string& value, int width) {
    // The text in pieces that may stand at the start of a line: its words, and within a word
    // of Chinese its characters, a closing mark kept with the character before it and an
    // opening one with the character after it.
    struct Piece {
        std::string text;
        int chars;
        bool spaced;  // a space stands between it and the piece before it on a line
    };
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && is_space(value[i])) ++i;
        if (i == value.size()) break;
        bool spaced = true;
        char32_t before = 0;
        while (i < value.size() && !is_space(value[i])) {
            const auto [c, next] = next_char(value, i);
            if (before != 0 && breaks_between(before, c)) spaced = false;
            if (before == 0 || breaks_between(before, c)) pieces.push_back({"", 0, spaced});
            pieces.back().text.append(value, i, next - i);
            ++pieces.back().chars;
            before = c;
            i = next;
        }
    }
    std::vector<std::string> lines;
    std::string line;
    int line_chars = 0;
    for (Piece& piece : pieces) {
        const int gap = piece.spaced ? 1 : 0;
        if (line.empty()) {
            line = std::move(piece.text);
            line_chars = piece.chars;
        } else if (line_chars + gap + piece.chars <= width) {
            if (gap) line += ' ';
            line += piece.text;
            line_chars += gap + piece.chars;
        } else {
            lines.push_back(std::move(line));
            line = std::move(piece.text);
            line_chars = piece.chars;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace vontrel
