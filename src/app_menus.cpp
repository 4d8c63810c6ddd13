// The screens outside a match: the main menu, the controls, the settings and the results.
#include <cmath>
#include <cstdio>

#include "app.h"
#include "game.h"

namespace vontrel {

namespace {

constexpr int MIDDLE = SCREEN_W / 2;

// Escape, or the gamepad's east button.
bool is_back(const Event& e) {
    return is_key(e, {Key::escape, Key::pad_back});
}

// Each row pairs a key with its label. MenuScene::handle() compares the keys, so a key changed
// here must change there too, while the labels follow the language.
std::vector<Menu::Item> main_rows(const Lang& lang) {
    std::vector<Menu::Item> rows = {
        {"play", lang("play")}, {"controls", lang("controls")}, {"settings", lang("settings")}};
    // A page cannot be quit from inside.
    if (!WEB) rows.emplace_back("quit", lang("quit"));
    return rows;
}

// Results screens built so far in this run.
std::uint64_t results_shown = 0;

// Returns a reference into the record, so callers change the setting in place. Any key but "music"
// gives the sound-effect volume, so callers test the key first.
double& volume(save::Data& data, const std::string& key) {
    return key == "music" ? data.music : data.sounds;
}

}  // namespace

// Drops the fraction and shows a negative time as 0:00. Minutes do not roll over into hours: 125
// gives 2:05 and 3725 gives 62:05.
std::string clock_time(double seconds) {
    const int whole = std::max(0, trunc_int(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

// ---- Main menu --------------------------------------------------------------------------

MenuScene::MenuScene(App& app_)
    : Scene(app_),
      menu(main_rows(app_.lang), {MIDDLE, 344}),
      hero_face_(big(assets::image("chars/player_face.png"))),
      boss_face_(big(assets::image("chars/boss_face.png"))) {
    app.audio->music("menu");
}

void MenuScene::handle(const Event& event) {
    // An event that chooses nothing leaves this empty, and an empty optional equals none of the
    // keys below.
    const std::optional<std::string> chosen = menu.handle(event, *app.audio);
    if (chosen == "play")
        app.new_game();
    else if (chosen == "controls")
        app.set_scene(std::make_unique<ControlsScene>(app));
    else if (chosen == "settings")
        app.set_scene(std::make_unique<SettingsScene>(app));
    else if (chosen == "quit")
        app.running = false;
}

void MenuScene::draw_ui(Surface& screen) {
    const Lang& lang = app.lang;
    // Swings between -4 and 4. At 4 the title and the right face are centred on 116 and the left
    // face on 108.
    const int bob = round_int(std::sin(2 * app.backdrop->t) * 4);
    // Drawn before the faces, because the rectangle it returns places them 24 pixels out from the
    // title's edges, whatever its width.
    const Rect title =
        text(screen, "VONTREL", {MIDDLE, 112.0 + bob}, 64, GOLD, Anchor::center, "title");
    text(screen, lang("subtitle"), {MIDDLE, 176}, SMALL, WHITE, Anchor::center);
    // The hero and the samurai face each other across the title, bobbing against it.
    screen.blit(hero_face_, hero_face_.get_rect_at(Anchor::midright, title.left() - 24, 112 - bob));
    screen.blit(boss_face_, boss_face_.get_rect_at(Anchor::midleft, title.right() + 24, 112 + bob));
    if (app.data.best != 0)
        text(screen, lang("best", {{"score", app.data.best}}), {MIDDLE, 216}, SMALL, GOLD,
             Anchor::center);
    menu.draw(screen);
    text(screen, lang("credits"), {MIDDLE, 532}, SMALL, GREY, Anchor::midbottom);
    text(screen, std::string("v") + VERSION, {952, 532}, SMALL, GREY, Anchor::bottomright);
}

// ---- Controls ---------------------------------------------------------------------------

ControlsScene::ControlsScene(App& app_)
    : Scene(app_), menu({{"back", app_.lang("back")}}, {MIDDLE, 484}) {}

void ControlsScene::handle(const Event& event) {
    // The menu gets the event first; the back keys are tested only when it did not choose "back".
    if (menu.handle(event, *app.audio) == "back" || is_back(event))
        app.set_scene(std::make_unique<MenuScene>(app));
}

void ControlsScene::draw_ui(Surface& screen) {
    panel(screen, Rect(140, 36, SCREEN_W - 280, SCREEN_H - 120));
    text(screen, app.lang("controls"), {MIDDLE, 70}, LARGE, GOLD, Anchor::center);
    const std::vector<std::string> lines = app.lang.lines("controls_text");
    for (std::size_t i = 0; i < lines.size(); ++i)
        text(screen, lines[i], {176, 104 + 30.0 * static_cast<double>(i)}, SMALL, WHITE);
    menu.draw(screen);
}

// ---- Settings ---------------------------------------------------------------------------

SettingsScene::SettingsScene(App& app_) : Scene(app_), menu(rows(), {MIDDLE, 300}, 380) {}

// The labels hold the values as finished text, so a changed setting needs new rows. A new Menu
// does not know the old selection, hence the index is put back; it must be valid for rows().
void SettingsScene::build(int index) {
    menu = Menu(rows(), {MIDDLE, 300}, 380);
    menu.index = index;
}

std::vector<Menu::Item> SettingsScene::rows() const {
    const Lang& lang = app.lang;
    const save::Data& data = app.data;
    std::vector<Menu::Item> rows = {
        {"music", lang("music", {{"value", round_int(data.music * 100)}})},
        {"sounds", lang("sounds", {{"value", round_int(data.sounds * 100)}})},
        {"lang", lang("language")},
    };
    if (!WEB)
        rows.emplace_back("fullscreen",
                          lang("fullscreen", {{"value", lang(data.fullscreen ? "on" : "off")}}));
    rows.emplace_back("back", lang("back"));
    return rows;
}

// Applies one step to a setting, saves the record and rebuilds the rows. The sign of step matters
// only to the volumes: language and fullscreen switch over in either direction.
void SettingsScene::change(const std::string& key, int step) {
    save::Data& data = app.data;
    if (key == "music" || key == "sounds") {
        double& value = volume(data, key);
        // Whole tenths, so that the label never reads 79.
        value = rounded_tenth(std::clamp(value + VOLUME_STEP * step, 0.0, 1.0));
        // Set before the sound is played, so that the click is heard at the volume just chosen.
        app.audio->set_volumes(data.music, data.sounds);
        app.audio->play("menu_move");
    } else if (key == "lang") {
        app.lang.toggle();
        // Copied after the toggle, so the record gets the new language; build() below then makes
        // the labels in it.
        data.lang = app.lang.code;
    } else if (key == "fullscreen") {
        app.toggle_fullscreen();
    }
    save::store(data);
    build(menu.index);
}

void SettingsScene::handle(const Event& event) {
    // Copied before anything changes the menu, since change() replaces the menu and its items.
    const std::string selected = menu.items[static_cast<std::size_t>(menu.index)].first;
    // These keys change the selected setting and return before the menu sees them. On the "back"
    // row they do nothing.
    if (event.type == Event::Type::key_down && (event.key == Key::left || event.key == Key::a ||
                                                event.key == Key::right || event.key == Key::d)) {
        const int step = event.key == Key::left || event.key == Key::a ? -1 : 1;
        if (selected != "back") change(selected, step);
        return;
    }
    // Nothing is saved on leaving, because change() has already stored each step.
    if (is_back(event)) {
        app.set_scene(std::make_unique<MenuScene>(app));
        return;
    }
    const std::optional<std::string> chosen = menu.handle(event, *app.audio);
    if (!chosen) return;
    if (*chosen == "back") {
        app.set_scene(std::make_unique<MenuScene>(app));
        return;
    }
    // Choosing a volume raises it a step and wraps from full to silent.
    if (*chosen == "music" || *chosen == "sounds") {
        double& value = volume(app.data, *chosen);
        // One step below silent, so that the step up in change() lands on 0. The negative value is
        // not saved: change() clamps it before it stores the record.
        if (value >= 1.0) value = -VOLUME_STEP;
    }
    change(*chosen, 1);
}

void SettingsScene::draw_ui(Surface& screen) {
    text(screen, app.lang("settings"), {MIDDLE, 140}, LARGE, GOLD, Anchor::center);
    menu.draw(screen);
    text(screen, "<  >", {MIDDLE, 480}, SMALL, GREY, Anchor::center);
}

// ---- Results ----------------------------------------------------------------------------

ResultsScene::ResultsScene(App& app_, const Game& match)
    : Scene(app_),
      serial(++results_shown),
      victory(match.result == Outcome::victory),
      record(match.score > app_.data.best),
      menu({{"again", app_.lang("again")}, {"to_menu", app_.lang("to_menu")}}, {MIDDLE, 444}) {
    // The flag was settled in the initialiser list against the old best, so it stays true once
    // best is raised here. A score equal to the best is no record.
    if (record) {
        app.data.best = match.score;
        save::store(app.data);
    }
    const Lang& lang = app.lang;
    // The figures are copied as text, so drawing does not need the match after the constructor
    // ends.
    rows = {
        {lang("stat_wave"), std::to_string(match.wave) + "/" + std::to_string(WAVES_TOTAL)},
        {lang("stat_kills"), std::to_string(match.kills)},
        {lang("stat_level"), std::to_string(match.player->level)},
        {lang("stat_time"), clock_time(match.time)},
        {lang("stat_score"), std::to_string(match.score)},
    };
    app.audio->music("menu");
}

void ResultsScene::handle(const Event& event) {
    const std::optional<std::string> chosen = menu.handle(event, *app.audio);
    if (chosen == "again")
        app.new_game();
    else if (chosen == "to_menu")
        app.to_menu();
}

void ResultsScene::draw_ui(Surface& screen) {
    const Lang& lang = app.lang;
    text(screen, lang(victory ? "victory" : "game_over"), {MIDDLE, 72}, HUGE_SIZE,
         victory ? GOLD : RED, Anchor::center);
    panel(screen, Rect(260, 124, 440, 240));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows lie 40 apart from 148, so the fifth starts at 308, inside the panel that spans 124
        // to 364.
        const double y = 148 + 40.0 * static_cast<double>(i);
        text(screen, rows[i].first, {288, y}, SMALL, WHITE);
        // Anchored by its right edge, so figures of any length line up at 672, as far from the
        // panel's right side as the labels are from its left: 28 pixels.
        text(screen, rows[i].second, {672, y}, SMALL, GOLD, Anchor::topright);
    }
    if (record) text(screen, lang("new_record"), {MIDDLE, 384}, SMALL, GOLD, Anchor::center);
    menu.draw(screen);
}

}  // namespace vontrel
