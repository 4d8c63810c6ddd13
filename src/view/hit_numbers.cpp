#include "view/hit_numbers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "view/ui.h"

namespace vontrel {

int HitNumbers::reading(double damage) {
    return std::max(1, round_int(damage));
}

int HitNumbers::alpha(double age) {
    return trunc_int(255 * std::clamp((LIFE - age) / (LIFE * 0.5), 0.0, 1.0));
}

void HitNumbers::add(const Cue& hit, DamageNumbers style) {
    if (style == DamageNumbers::off || hit.type != Cue::Type::hit) return;
    const std::optional<WeaponId> weapon = weapon_named(hit.name);
    if (!weapon) return;
    if (style == DamageNumbers::compact) {
        for (Number& n : pool_) {
            if (n.shown && n.style == style && n.who == hit.who && n.age < MERGE_WINDOW) {
                n.damage += hit.value;
                n.weapon = *weapon;  // the colour of the latest blow
                return;
            }
        }
    }
    // The numbers leave in the order they came: the next slot is free or holds the oldest.
    Number& n = pool_[next_];
    next_ = (next_ + 1) % MOST;
    n = Number{true, style, *weapon, hit.who, hit.at + Vector(0, -LIFT), hit.value, 0};
}

void HitNumbers::age(double dt) {
    for (Number& n : pool_) {
        if (!n.shown) continue;
        n.age += dt;
        if (n.age >= LIFE) n.shown = false;
    }
}

void HitNumbers::clear() {
    pool_ = {};
    next_ = 0;
}

std::size_t HitNumbers::shown() const {
    return static_cast<std::size_t>(
        std::count_if(pool_.begin(), pool_.end(), [](const Number& n) { return n.shown; }));
}

const std::array<Surface, 10>& HitNumbers::digits(WeaponId weapon, DamageNumbers style) {
    std::array<Surface, 10>& set =
        digits_[static_cast<std::size_t>(weapon) * SIZES.size() + static_cast<std::size_t>(style)];
    if (!set[0]) {
        const Color color = WEAPON_COLORS[static_cast<std::size_t>(weapon)].color;
        for (int d = 0; d < 10; ++d)
            set[static_cast<std::size_t>(d)] =
                outlined(std::to_string(d), SIZES[static_cast<std::size_t>(style)], color);
    }
    return set;
}

void HitNumbers::draw(Surface& screen, std::pair<int, int> offset) {
    // Oldest first, so that a newer number shows over an older one.
    for (std::size_t k = 0; k < MOST; ++k) {
        const Number& n = pool_[(next_ + k) % MOST];
        if (!n.shown) continue;
        const std::array<Surface, 10>& set = digits(n.weapon, n.style);
        const int edge = outline_width(SIZES[static_cast<std::size_t>(n.style)]);
        // The digits, lowest first, in a buffer of their own: no text is made for a number.
        std::array<int, 12> places{};
        std::size_t count = 0;
        for (int value = reading(n.damage); value > 0 && count < places.size(); value /= 10)
            places[count++] = value % 10;
        // Side by side as the font sets them: each digit's picture carries an edge on both sides.
        int width = 2 * edge;
        for (std::size_t i = 0; i < count; ++i)
            width += set[static_cast<std::size_t>(places[i])].get_width() - 2 * edge;
        const int x = round_int((n.at.x - offset.first) * SCALE) - width / 2;
        const int y = round_int((n.at.y - offset.second) * SCALE - RISE * n.age);
        int left = x;
        const int shade = alpha(n.age);
        for (std::size_t i = count; i-- > 0;) {
            // The picture is shared with every other number: faded only for this blit.
            Surface digit = set[static_cast<std::size_t>(places[i])];
            digit.set_alpha(shade);
            screen.blit(digit, left, y - digit.get_height());
            digit.set_alpha(255);
            left += digit.get_width() - 2 * edge;
        }
    }
}

}  // namespace vontrel
