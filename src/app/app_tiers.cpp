// The danger tier picker, between the main menu and a new match.
#include "app/app.h"
#include "rules/tiers.h"
#include "view/ui.h"

namespace vontrel {

namespace {

constexpr int MIDDLE = SCREEN_W / 2;
constexpr int ROWS_Y = 292;  // the centre of the tier rows and the back row
constexpr int RULE_Y = 476;  // the highlighted tier's rule
constexpr int NOTE_Y = 504;  // what opens a locked tier, or "and everything below"

// Each row's id is its tier number as text, and the rows stand in tier order, so a row's index is
// also its tier. The back row comes last, at index TIER_TOP + 1. Locked tiers remain selectable
// and differ only in their label.
std::vector<Menu::Item> tier_rows(const Lang& lang, int open) {
    std::vector<Menu::Item> rows;
    for (int t = 0; t <= TIER_TOP; ++t)
        rows.emplace_back(std::to_string(t),
                          lang(t <= open ? "tier_row" : "tier_row_locked", {{"n", t}}));
    rows.emplace_back("back", lang("back"));
    return rows;
}

}  // namespace

TierScene::TierScene(App& app_)
    : Scene(app_), menu(tier_rows(app_.lang, app_.data.tier_open()), {MIDDLE, ROWS_Y}, 360, 44) {
    // Opens on the tier last picked, lowered to the highest open one: a tier of 5 with 3 open
    // starts on row 3.
    menu.index = std::min(app.tier, app.data.tier_open());
}

void TierScene::handle(const Event& event) {
    const int before = menu.index;
    const std::optional<std::string> chosen = menu.handle(event, *app.audio);
    // A refusal belongs to the row that was tried, so moving off it clears the text.
    if (menu.index != before) refused.clear();
    if (chosen == "back" || (!chosen && is_key(event, {Key::escape, Key::pad_back}))) {
        app.set_scene(std::make_unique<MenuScene>(app));
        return;
    }
    if (!chosen) return;
    const int tier = std::stoi(*chosen);
    // The scene stays up and app.tier is left as it was; trying locked tier 3 names tier 2 in the
    // message.
    if (tier > app.data.tier_open()) {
        refused = app.lang("tier_locked", {{"n", tier - 1}});
        return;
    }
    app.tier = tier;
    app.new_game();
}

void TierScene::draw_ui(Surface& screen) {
    const Lang& lang = app.lang;
    text(screen, lang("tier_title"), {MIDDLE, 64}, LARGE, GOLD, Anchor::center);
    menu.draw(screen);
    const int row = menu.index;
    // The back row has neither rule nor note.
    if (row > TIER_TOP) return;
    plated_text(screen, lang("tier_rule_" + std::to_string(row)), {MIDDLE, double(RULE_Y)}, SMALL,
                WHITE, Anchor::center);
    const bool locked = row > app.data.tier_open();
    const std::string note = !refused.empty() ? refused
                             : locked         ? lang("tier_locked", {{"n", row - 1}})
                             : row > 0        ? lang("tier_adds")
                                              : std::string();
    if (!note.empty())
        plated_text(screen, note, {MIDDLE, double(NOTE_Y)}, SMALL, locked ? GREY : GOLD,
                    Anchor::center);
}

}  // namespace vontrel
