// The screens outside a match: the main menu, the controls, the settings, the accessibility
// page, the rebinding screen and the results.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/app.h"
#include "app/app_records.h"
#include "app/history.h"
#include "rules/game.h"
#include "view/utf8.h"

namespace vontrel {

namespace {

constexpr int MIDDLE = SCREEN_W / 2;

// Escape, or the gamepad's east button.
bool is_back(const Event& e) {
    return is_key(e, {Key::escape, Key::pad_back});
}

// The first string of a row is its id, which MenuScene::handle() compares with; the second is the
// label in the current language. An id changed here must change there too, or its row does nothing
// when chosen.
std::vector<Menu::Item> main_rows(const Lang& lang) {
    std::vector<Menu::Item> rows = {{"play", lang("play")},
                                    {"daily", lang("daily")},
                                    {"records", lang("records")},
                                    {"controls", lang("controls")},
                                    {"settings", lang("settings")}};
    // A page cannot be quit from inside.
    if (!WEB) rows.emplace_back("quit", lang("quit"));
    return rows;
}

// The results' rows: a victory of the ten waves may go on into endless waves.
std::vector<Menu::Item> results_rows(const Lang& lang, const Game& match) {
    // These three rows stand in each results menu, so ResultsScene tells that a fourth was added
    // by counting more than three items.
    std::vector<Menu::Item> rows = {
        {"again", lang("again")}, {"to_menu", lang("to_menu")}, {"details", lang("details")}};
    // A match that is already endless gets no such row, even with a victory as its result.
    if (match.result == Outcome::victory && !match.endless)
        rows.emplace_back("carry_on", lang("carry_on"));
    return rows;
}

// Results screens built so far in this run.
std::uint64_t results_shown = 0;

// The reference points into the saved data, so what a caller assigns is what gets stored. Any key
// other than "music" means the sounds, so callers check the key first.
double& volume(save::Data& data, const std::string& key) {
    return key == "music" ? data.music : data.sounds;
}

}  // namespace

// ---- Main menu --------------------------------------------------------------------------

MenuScene::MenuScene(App& app_)
    : Scene(app_),
      // Between the best line and the daily run's line, six rows on the desktop, five in a page.
      menu(main_rows(app_.lang), {MIDDLE, 364}),
      hero_face_(big(assets::image("chars/player_face.png"))),
      boss_face_(big(assets::image("chars/boss_face.png"))) {
    app.audio->music("menu");
    // Today's run, asked for again whenever the menu opens without it or past its day.
    if (app.daily) {
        // A fetch already under way is left alone. An idle or failed client is asked again, and so
        // is a ready one whose day has ended: with closes_at at 1000, the day counts as over from
        // second 1000 on.
        const daily::Client& d = *app.daily;
        const bool over = d.state == daily::Client::State::ready &&
                          d.day.closes_at <= static_cast<std::int64_t>(std::time(nullptr));
        if (d.state == daily::Client::State::idle || d.state == daily::Client::State::failed ||
            over)
            app.daily->fetch();
    }
}

// Tells how the sending of a run stands, for the main menu's line and for the results' column. The
// words depend on c.send alone, whatever the state of fetching the day.
std::string daily_send_text(const Lang& lang, const daily::Client& c) {
    using Send = daily::Client::Send;
    switch (c.send) {
        case Send::none:
            // An empty string means that nothing was sent: daily_line() then goes on to describe
            // the day instead.
            return "";
        case Send::sending:
            return lang("daily_sending");
        case Send::queued:
            return lang("daily_checking");
        case Send::verified:
            // The order of these tests matters. An entry that is not ranked reads as practice even
            // if it has a rank, and c.rank is read only after the line before has dealt with its
            // absence.
            if (c.entry != "ranked") return lang("daily_practice", {{"score", grouped(c.score)}});
            if (!c.rank) return lang("daily_verified", {{"score", grouped(c.score)}});
            return lang("daily_rank", {{"rank", *c.rank}, {"score", grouped(c.score)}});
        case Send::rejected:
            return lang("daily_rejected", {{"reason", c.reason}});
        case Send::failed:
            // Being offline and a server failure share one text, that of a run kept; other
            // failures are named by their own key.
            return c.send_failure == daily::Failure::offline ||
                           c.send_failure == daily::Failure::server
                       ? lang("daily_kept")
                       : lang(daily::failure_key(c.send_failure));
    }
    // The switch returns in each of its cases, so this is reached just by a value outside them.
    return "";
}

// The caller passes the time in, in the same seconds as closes_at, so the text depends on nothing
// but the arguments and comes out the same for the same ones.
std::string daily_line(const Lang& lang, const daily::Client& c, std::int64_t now) {
    using State = daily::Client::State;
    // A run sent in this start tells how it went first.
    if (const std::string sent = daily_send_text(lang, c); !sent.empty())
        return lang("daily_status", {{"status", sent}});
    // Every state but ready returns its text here, so the day's fields are read below only once
    // they have been fetched.
    switch (c.state) {
        case State::idle:
        case State::fetching:
            return lang("daily_fetching");
        case State::failed:
            return lang(daily::failure_key(c.failure));
        case State::ready:
            break;
    }
    // Past the closing time the difference is negative; held at zero, the line reads 0 hours and 0
    // minutes until a new day is fetched.
    const std::int64_t left = std::max<std::int64_t>(0, c.day.closes_at - now);
    // Whole hours, then the whole minutes of what remains, seconds dropped: 5400 gives h 1 and m
    // 30, and 3599 gives h 0 and m 59.
    const std::string time_left = lang("daily_left", {{"h", left / 3600}, {"m", left % 3600 / 60}});
    return lang("daily_line", {{"date", c.day.date}, {"tier", c.day.tier}, {"left", time_left}});
}

void MenuScene::handle(const Event& event) {
    // Most events choose nothing and leave this empty. An empty optional equals none of the ids
    // below, so such an event passes through the whole chain without effect.
    const std::optional<std::string> chosen = menu.handle(event, *app.audio);
    if (chosen == "daily") {
        // The day can be played only once its data is ready. Without a daily client the row does
        // nothing at all.
        if (app.daily && app.daily->state == daily::Client::State::ready)
            app.play_daily();
        else if (app.daily)
            app.daily->fetch();  // once more; the line below the rows says how it goes
    } else if (chosen == "play") {
        // Until a victory opens a second tier there is nothing to pick: straight into a match.
        if (app.data.tier_open() == 0) {
            // new_game() takes no tier as an argument, so the tier is set before it, replacing one
            // left from an earlier match.
            app.tier = 0;
            app.new_game();
        } else {
            app.set_scene(std::make_unique<TierScene>(app));
        }
    } else if (chosen == "records")
        app.set_scene(std::make_unique<RecordsScene>(app));
    else if (chosen == "controls")
        app.set_scene(std::make_unique<ControlsScene>(app));
    else if (chosen == "settings")
        app.set_scene(std::make_unique<SettingsScene>(app));
    else if (chosen == "quit")
        app.running = false;
}

void MenuScene::draw_ui(Surface& screen) {
    const Lang& lang = app.lang;
    // A swing of four pixels either way, in whole pixels: when t is about 0.785 the sine is 1 and
    // bob is 4.
    const int bob = round_int(std::sin(2 * app.backdrop->t) * 4);
    // The drawn title's rectangle is kept, since the two faces are placed 24 pixels off its ends
    // and so follow its width.
    const Rect title =
        text(screen, "VONTREL", {MIDDLE, 112.0 + bob}, 64, GOLD, Anchor::center, "title");
    plated_text(screen, lang("subtitle"), {MIDDLE, 176}, SMALL, WHITE, Anchor::center);
    // The hero and the samurai face each other across the title, bobbing against it.
    screen.blit(hero_face_, hero_face_.get_rect_at(Anchor::midright, title.left() - 24, 112 - bob));
    // With bob at 3 the title and this face are centred at 115 and the hero's face at 109.
    screen.blit(boss_face_, boss_face_.get_rect_at(Anchor::midleft, title.right() + 24, 112 + bob));
    // A best score of zero means that there is none to show, and the line is left out.
    if (app.data.best != 0)
        plated_text(screen, lang("best", {{"score", grouped(app.data.best)}}), {MIDDLE, 216}, SMALL,
                    GOLD, Anchor::center);
    menu.draw(screen);
    const std::string credits = lang("credits");
    if (app.daily) {
        // The line is gold only while the day is ready and no run has been sent, which is when it
        // still invites the player; otherwise it is grey.
        const daily::Client& d = *app.daily;
        const bool ready =
            d.state == daily::Client::State::ready && d.send == daily::Client::Send::none;
        const std::string line = daily_line(lang, d, static_cast<std::int64_t>(std::time(nullptr)));
        // At DAILY_Y, or as much higher as keeps its descenders off the credits' accents.
        const Surface image = outlined(line, SMALL, GREY);
        // Both texts are rendered here just to be measured. What counts is the rows that hold ink,
        // since the images may have empty rows above and below their letters.
        const Surface below = outlined(credits, SMALL, GREY);
        // The screen row of the daily line's lowest ink, were the line centred at DAILY_Y.
        const int bottom =
            image.get_rect_at(Anchor::center, MIDDLE, DAILY_Y).top() + inked_rows(image).second;
        // The screen row where the credits' ink begins: they are drawn by their bottom edge, so
        // the top is found from the image's height.
        const int top = CREDITS_Y - below.get_height() + inked_rows(below).first;
        // The line rises by just the overlap. With bottom at 500 and top at 498 it goes up 3,
        // which puts its last inked row at 497; with bottom at 497 the result is 0 and it stays.
        const int y = DAILY_Y - std::max(0, bottom + 1 - top);
        plated_text(screen, line, {MIDDLE, double(y)}, SMALL, ready ? GOLD : GREY, Anchor::center);
    }
    plated_text(screen, credits, {MIDDLE, double(CREDITS_Y)}, SMALL, GREY, Anchor::midbottom);
    plated_text(screen, std::string("v") + VERSION, {952, double(CREDITS_Y)}, SMALL, GREY,
                Anchor::bottomright);
}

// ---- Controls ---------------------------------------------------------------------------

ControlsScene::ControlsScene(App& app_)
    : Scene(app_), menu({{"back", app_.lang("back")}}, {MIDDLE, 484}) {}

void ControlsScene::handle(const Event& event) {
    // The menu gets the event first, whether or not it is the one for going back; either way leads
    // to the main menu.
    if (menu.handle(event, *app.audio) == "back" || is_back(event))
        app.set_scene(std::make_unique<MenuScene>(app));
}

// A language may give a key its own name under "key_" and the platform's label; without such an
// entry the label is shown as it is. So a new language needs entries only for the keys it wants to
// rename.
std::string key_text(const Lang& lang, int scancode) {
    const std::string name = platform::key_label(scancode);
    const std::string own = "key_" + name;
    return lang.has(own) ? lang(own) : name;
}

namespace {

// The gap goes in front of a part once there is text before it: "A" and "B" with " / " give "A /
// B", one part stands alone, and no parts give an empty string.
std::string joined(const std::vector<std::string>& parts, const std::string& gap) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : gap) + part;
    return out;
}

// Key names one after another: parted by spaces, or by commas once a name has words of its own
// ("левый Shift, Enter").
std::string listed(const std::vector<std::string>& names) {
    // A single name with a space in it changes the gap for the whole list, since spaces between
    // the names would then no longer show where one ends: "Enter E", but "Left Shift, Enter".
    const bool words = std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return name.find(' ') != std::string::npos;
    });
    return joined(names, words ? ", " : " ");
}

// The walking keys of one slot column: "WASD" when each is one letter, "arrows" for the
// arrow keys, else their labels in the order up, left, down, right.
std::string walking_keys(const Lang& lang, const Keymap& keys, std::size_t slot) {
    // In this order the keys W, A, S and D read as "WASD". ARROWS is matched by the same index, so
    // the two arrays must keep the same order.
    constexpr std::array<Action, 4> ORDER = {Action::up, Action::left, Action::down, Action::right};
    constexpr std::array<std::string_view, 4> ARROWS = {"Up", "Left", "Down", "Right"};
    std::vector<std::string> labels;
    // Both start true and are spoiled by the first key that does not fit. With no keys bound they
    // would stay true, which is why the number of labels is tested too before either is used.
    bool arrows = true, letters = true;
    for (std::size_t i = 0; i < ORDER.size(); ++i) {
        // Zero marks an empty slot. It adds no label, so the column ends up with fewer than four
        // and is listed key by key.
        const int k = keys.at(ORDER[i], slot);
        if (k == 0) continue;
        // The platform's name is compared, not the label, so a translated arrow key is still
        // recognised.
        arrows = arrows && platform::scancode_name(k) == ARROWS[i];
        labels.push_back(key_text(lang, k));
        // The size is in bytes: a digit passes as a letter, while a letter outside ASCII takes
        // more than one byte and sends the column to the plain list.
        letters = letters && labels.back().size() == 1;
    }
    if (labels.size() == ORDER.size() && arrows) return lang("controls_arrows");
    // Up on W, left on A and right on D with down empty give "W A D". A column with no keys gives
    // an empty string, which controls_lines() leaves out.
    return labels.size() == ORDER.size() && letters ? joined(labels, "") : listed(labels);
}

}  // namespace

namespace {

// The controls screen's lines for a pad of family `type`.
std::vector<std::string> pad_lines(const Lang& lang, PadType type) {
    // These lines take their buttons from the pad's family and not from the keymap, so rebinding
    // keys does not change them.
    auto pad = [&](PadButton button) { return pad_name(lang, type, button); };
    return {
        lang("controls_move",
             {{"keys", pad(PadButton::left_stick) + " / " + pad(PadButton::dpad)}}),
        lang("controls_attack_pad",
             {{"keys", pad(PadButton::south) + " / " + pad(PadButton::right_trigger)}}),
        lang("controls_switch", {{"keys", pad(PadButton::right_shoulder)}}),
        lang("controls_previous", {{"keys", pad(PadButton::left_shoulder)}}),
        lang("controls_aim_pad", {{"stick", pad(PadButton::right_stick)}}),
        lang("controls_pause", {{"keys", pad(PadButton::start)}}),
        lang("controls_back_pad", {{"key", pad(PadButton::east)}}),
    };
}

}  // namespace

std::vector<std::string> controls_lines(const Lang& lang, const Keymap& keys,
                                        const InputSeen& seen) {
    // The device in use picks the text: pad lines with the tips below, or the tips alone for
    // touch. What follows this block is for the keyboard.
    if (seen.device != Device::keyboard) {
        // A finger has no keys to name: the advice alone.
        std::vector<std::string> lines;
        if (seen.device == Device::pad) lines = pad_lines(lang, seen.pad);
        // An empty line parts the pad's lines from the tips; with no lines above, the tips start
        // at the top.
        if (!lines.empty()) lines.emplace_back();
        for (const std::string& tip : lang.lines("controls_tips")) lines.push_back(tip);
        return lines;
    }
    auto labels = [&](Action action) {
        std::vector<std::string> out;
        for (int k : keys.keys(action)) out.push_back(key_text(lang, k));
        return out;
    };
    std::vector<std::string> walking;
    // Each slot column is described by itself, so WASD in the first and the arrow keys in the
    // second give "WASD", " / " and the word for arrows. Columns without keys leave no stray
    // separator.
    for (std::size_t slot = 0; slot < SLOTS; ++slot)
        if (std::string column = walking_keys(lang, keys, slot); !column.empty())
            walking.push_back(column);
    // The wheel is added whatever the bindings, so this line always has something to name even
    // when the action has no key.
    std::vector<std::string> switching = labels(Action::next_weapon);
    switching.push_back(lang("controls_wheel"));
    std::vector<std::string> slots;
    // The labels are gathered action by action. Keys 1, 2 and 3 alone shorten to "1-3"; with Q as
    // a second key of the first slot the list is 1, Q, 2, 3 and is written out as "1 Q 2 3".
    for (Action a : {Action::slot_1, Action::slot_2, Action::slot_3})
        for (const std::string& label : labels(a)) slots.push_back(label);
    if (!slots.empty())
        switching.push_back(slots == std::vector<std::string>{"1", "2", "3"} ? std::string("1-3")
                                                                             : listed(slots));
    std::vector<std::string> lines = {
        lang("controls_move", {{"keys", joined(walking, " / ")}}),
        lang("controls_attack", {{"keys", joined(labels(Action::attack), " / ")}}),
        lang("controls_switch", {{"keys", joined(switching, " / ")}}),
    };
    // Unlike the lines above, this one is left out altogether when its action has no key.
    if (const auto previous = labels(Action::previous_weapon); !previous.empty())
        lines.push_back(lang("controls_previous", {{"keys", joined(previous, " / ")}}));
    lines.push_back(lang("controls_aim"));
    // Escape pauses whatever the bindings.
    std::vector<std::string> pause = {key_text(lang, platform::scancode_of(Key::escape))};
    for (const std::string& label : labels(Action::pause)) pause.push_back(label);
    lines.push_back(lang("controls_pause", {{"keys", joined(pause, " / ")}}));
    lines.push_back(lang("controls_fullscreen"));
    // The mute key is looked up by name rather than in the keymap, and still goes through
    // key_text() so that a language can rename it.
    lines.push_back(
        lang("controls_mute", {{"key", key_text(lang, platform::scancode_from_name("M"))}}));
    lines.emplace_back();
    for (const std::string& tip : lang.lines("controls_tips")) lines.push_back(tip);
    return lines;
}

void ControlsScene::draw_ui(Surface& screen) {
    const Rect sheet(140, 36, SCREEN_W - 280, SCREEN_H - 120);
    panel(screen, sheet);
    {
        // The inner block ends the box's life before the menu is drawn, so it holds for the
        // sheet's text and not for the menu's row.
        const TextBox box(sheet);
        text(screen, app.lang("controls"), {MIDDLE, 70}, LARGE, GOLD, Anchor::center);
        const std::vector<std::string> lines = controls_lines(app.lang, app.data.keys, app.input);
        // The lines stand 30 pixels apart from 104 down, so the third is at 164; an empty line
        // takes its place like the others.
        for (std::size_t i = 0; i < lines.size(); ++i)
            text(screen, lines[i], {176, 104 + 30.0 * static_cast<double>(i)}, SMALL, WHITE);
    }
    menu.draw(screen);
}

// ---- Settings ---------------------------------------------------------------------------

namespace {

// The index of the row `id` among `rows`, or 0.
int row_of(const std::vector<Menu::Item>& rows, const std::string& id) {
    // An unknown or empty id gives the first row. That keeps the index valid for the handlers,
    // which read the item at it without a check of their own.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first == id) return static_cast<int>(i);
    return 0;
}

// The rows of the settings and the accessibility page that hold a value rather than lead on.
bool has_value(const std::string& id) {
    // The rows that lead on are the ones listed, so a new row counts as having a value until it is
    // named here. Otherwise it would get arrows, and a click on one would be sent to change().
    return id != "back" && id != "accessibility" && id != "keys";
}

// A row with a value shows an arrow at each end while highlighted: a click on one steps the
// value down or up, as Left and Right do.
constexpr int STEP_W = 36;

Rect step_rect(const Rect& row, int step) {
    // With a row from 100 to 480 the left arrow takes 100 to 136 and the right one 444 to 480,
    // both the row's full height.
    return Rect(step < 0 ? row.left() : row.right() - STEP_W, row.top(), STEP_W, row.height());
}

void draw_steps(Surface& screen, const Menu& menu) {
    // A negative index turns into a huge unsigned number, so the one test against the size below
    // covers both ends.
    const std::size_t i = static_cast<std::size_t>(menu.index);
    if (i >= menu.items.size() || !has_value(menu.items[i].first)) return;
    const Rect row = menu.rects()[i];
    for (int step : {-1, 1})
        text(screen, step < 0 ? "<" : ">", Vector(step_rect(row, step).center()), SMALL, GOLD,
             Anchor::center);
}

// The row and the step of a click on an arrow of a row with a value, if it was one.
std::optional<std::pair<std::string, int>> step_clicked(Menu& menu, const Event& event) {
    if (event.type != Event::Type::mouse_down || event.button != 1) return std::nullopt;
    // Every row with a value is tested, not just the highlighted one.
    const std::vector<Rect> rows = menu.rects();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!has_value(menu.items[i].first)) continue;
        for (int step : {-1, 1}) {
            if (!step_rect(rows[i], step).collidepoint(event.pos)) continue;
            // The clicked row becomes the highlighted one. change() rebuilds the menu around this
            // index, so it has to be set before the caller gets the step.
            menu.index = static_cast<int>(i);
            return std::pair{menu.items[i].first, step};
        }
    }
    return std::nullopt;
}

}  // namespace

// rows() reads the app through the Scene base, which is set up before the members, so it can be
// called while the menu is being built.
SettingsScene::SettingsScene(App& app_, const std::string& selected)
    : Scene(app_), menu(rows(), {MIDDLE, 300}, 380) {
    menu.index = row_of(menu.items, selected);
}

// The labels hold the values as finished text, so a changed value needs a new menu. Its place and
// width must match those in the constructor, or the menu would jump at the first change.
void SettingsScene::build(int index) {
    menu = Menu(rows(), {MIDDLE, 300}, 380);
    menu.index = index;
}

void SettingsScene::update(double) {
    // Compares the labels with fresh ones, so a value that was changed elsewhere, such as the mute
    // or the fullscreen state, shows here without this screen being told.
    if (menu.items != rows()) build(menu.index);
}

std::vector<Menu::Item> SettingsScene::rows() const {
    const Lang& lang = app.lang;
    const save::Data& data = app.data;
    // The volumes stay as they were set while the sound is off, and say so.
    auto volume_row = [&](const char* key, double value) {
        // The volume is kept from 0 to 1 and shown in hundredths, so 0.7 reads as 70. While muted,
        // that whole row becomes a part of a longer text.
        const std::string row = lang(key, {{"value", round_int(value * 100)}});
        return data.mute ? lang("muted_row", {{"row", row}}) : row;
    };
    std::vector<Menu::Item> rows = {
        {"music", volume_row("music", data.music)},
        {"sounds", volume_row("sounds", data.sounds)},
        {"lang", lang.language_row()},
    };
    if (!WEB)
        rows.emplace_back("fullscreen",
                          lang("fullscreen", {{"value", lang(data.fullscreen ? "on" : "off")}}));
    rows.emplace_back("accessibility", lang("accessibility"));
    rows.emplace_back("back", lang("back"));
    return rows;
}

void SettingsScene::change(const std::string& key, int step) {
    save::Data& data = app.data;
    if (key == "music" || key == "sounds") {
        // Clamped, a step up at 1 stays at 1 and a step down at 0 stays at 0. So the arrows stop
        // at the ends, and wrapping is left to handle().
        double& value = volume(data, key);
        // Whole tenths, so that the label never reads 79.
        value = rounded_tenth(std::clamp(value + VOLUME_STEP * step, 0.0, 1.0));
        // The new volumes are handed over before the sound is played, so that it is heard at the
        // level just chosen.
        app.audio->set_volumes(data.music, data.sounds);
        app.audio->play("menu_move");
    } else if (key == "lang") {
        // The language is switched first and its code then copied into the saved data; the rebuild
        // below puts every row into the new language.
        app.lang.toggle(step);
        data.lang = app.lang.code;
    } else if (key == "fullscreen") {
        app.toggle_fullscreen();
    }
    save::store(data);
    // Last, so that the labels are made from the new values; the highlight stays on the same row.
    build(menu.index);
}

void SettingsScene::handle(const Event& event) {
    // A copy, because change() replaces the menu and with it the items this string comes from.
    const std::string selected = menu.items[static_cast<std::size_t>(menu.index)].first;
    if (event.type == Event::Type::key_down && (event.key == Key::left || event.key == Key::a ||
                                                event.key == Key::right || event.key == Key::d)) {
        // These keys end here even on a row without a value, so the menu below never sees them.
        const int step = event.key == Key::left || event.key == Key::a ? -1 : 1;
        // The rows that lead to another screen have no value to move.
        if (has_value(selected)) change(selected, step);
        return;
    }
    // Comes before the menu: taken as a choice of the row, a click on the left arrow would raise
    // the value instead of lowering it.
    if (const auto clicked = step_clicked(menu, event)) {
        change(clicked->first, clicked->second);
        return;
    }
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
    if (*chosen == "accessibility") {
        app.set_scene(std::make_unique<AccessibilityScene>(app));
        return;
    }
    // Choosing a volume raises it a step and wraps from full to silent.
    if (*chosen == "music" || *chosen == "sounds") {
        double& value = volume(app.data, *chosen);
        // One step below silence, so that the step up in change() lands on 0. This out-of-range
        // value is replaced there before anything is stored.
        if (value >= 1.0) value = -VOLUME_STEP;
    }
    change(*chosen, 1);
}

void SettingsScene::draw_ui(Surface& screen) {
    text(screen, app.lang("settings"), {MIDDLE, 140}, LARGE, GOLD, Anchor::center);
    menu.draw(screen);
    // The arrows go on after the menu, over the highlighted row's own drawing.
    draw_steps(screen, menu);
    // The daily run's server, set from the command line (or the page's own).
    // A long address is cut short: the line keeps to the screen.
    constexpr std::size_t SHOWN = 56;
    const std::string& url = app.daily_server();
    // An address of 57 bytes keeps its first 55 and gains the ellipsis, 56 characters in all for
    // plain letters; one of exactly 56 is shown whole.
    const std::string shown = url.size() > SHOWN ? url.substr(0, SHOWN - 1) + "…" : url;
    const std::string server =
        url.empty() ? app.lang("daily_server_none") : app.lang("daily_server", {{"url", shown}});
    plated_text(screen, server, {MIDDLE, double(SERVER_Y)}, SMALL, GREY, Anchor::center);
}

// ---- Accessibility ----------------------------------------------------------------------

namespace {

// The next of `count` values from `value`, `step` on, wrapping.
template <class E>
E stepped(E value, int step, int count) {
    // The remainder of a negative number is negative in C++, so count is added and the remainder
    // taken again: from 0 one step back among 3 gives -1, then 2. The values must run from 0
    // without gaps, and count must be above zero.
    return static_cast<E>(((static_cast<int>(value) + step) % count + count) % count);
}

}  // namespace

AccessibilityScene::AccessibilityScene(App& app_, const std::string& selected)
    : Scene(app_), menu(rows(), {MIDDLE, MENU_Y}, ROW_W, PITCH) {
    menu.index = row_of(menu.items, selected);
}

// Place, width and pitch are the constructor's, so a rebuilt menu stays where it was.
void AccessibilityScene::build(int index) {
    menu = Menu(rows(), {MIDDLE, MENU_Y}, ROW_W, PITCH);
    menu.index = index;
}

std::vector<Menu::Item> AccessibilityScene::rows() const {
    const Lang& lang = app.lang;
    const save::Data& data = app.data;
    // The text of an option is found under the row's name, an underscore and the option's name, so
    // an option added to one of the tables needs such a text in each language.
    auto value = [&](std::string_view prefix, std::string_view name) {
        return lang(std::string(prefix) + "_" + std::string(name));
    };
    return {
        {"shake",
         lang("shake", {{"value", value("shake", option_name(SHAKE_LEVELS, data.shake))}})},
        {"flashes",
         lang("flashes", {{"value", value("flashes", option_name(FLASH_LEVELS, data.flashes))}})},
        {"auto_attack", lang("auto_attack", {{"value", lang(data.auto_attack ? "on" : "off")}})},
        {"scaling",
         lang("scaling", {{"value", value("scaling", option_name(SCALINGS, data.scaling))}})},
        {"game_speed", lang("game_speed", {{"value", data.game_speed}})},
        {"damage_numbers",
         lang("damage_numbers",
              {{"value",
                value("damage_numbers", option_name(DAMAGE_NUMBERS, data.damage_numbers))}})},
        {"own_effects", lang("own_effects", {{"value", data.own_effects}})},
        {"threat_colour",
         lang(
             "threat_colour",
             {{"value", value("threat_colour", option_name(THREAT_COLOURS, data.threat_colour))}})},
        {"keys", lang("keys")},
        {"back", lang("back")},
    };
}

void AccessibilityScene::change(const std::string& key, int step) {
    save::Data& data = app.data;
    if (key == "shake") {
        // The number of values comes from the table of options, so a longer table makes the cycle
        // longer with no change here.
        data.shake = stepped(data.shake, step, static_cast<int>(SHAKE_LEVELS.size()));
    } else if (key == "flashes") {
        data.flashes = stepped(data.flashes, step, static_cast<int>(FLASH_LEVELS.size()));
    } else if (key == "auto_attack") {
        // With two states both directions mean the same, and the step is ignored.
        data.auto_attack = !data.auto_attack;
    } else if (key == "scaling") {
        data.scaling = stepped(data.scaling, step, static_cast<int>(SCALINGS.size()));
        // The window is told at once, since storing the value in the data would not by itself
        // change how it scales.
        app.window().set_scaling(data.scaling);
    } else if (key == "game_speed") {
        data.game_speed = stepped_value(GAME_SPEEDS, data.game_speed, step);
    } else if (key == "damage_numbers") {
        data.damage_numbers =
            stepped(data.damage_numbers, step, static_cast<int>(DAMAGE_NUMBERS.size()));
    } else if (key == "own_effects") {
        data.own_effects = stepped_value(OWN_EFFECTS, data.own_effects, step);
    } else if (key == "threat_colour") {
        data.threat_colour =
            stepped(data.threat_colour, step, static_cast<int>(THREAT_COLOURS.size()));
    } else {
        // The rows that lead on end here with no sound, save or rebuild. handle() counts on this,
        // as it passes Left and Right on without asking whether the row has a value.
        return;
    }
    app.audio->play("menu_move");
    save::store(data);
    build(menu.index);
}

void AccessibilityScene::handle(const Event& event) {
    // Copied for the same reason as in the settings: a change replaces the menu that holds the
    // string.
    const std::string selected = menu.items[static_cast<std::size_t>(menu.index)].first;
    if (event.type == Event::Type::key_down && (event.key == Key::left || event.key == Key::a ||
                                                event.key == Key::right || event.key == Key::d)) {
        change(selected, event.key == Key::left || event.key == Key::a ? -1 : 1);
        return;
    }
    if (const auto clicked = step_clicked(menu, event)) {
        change(clicked->first, clicked->second);
        return;
    }
    const std::optional<std::string> chosen = menu.handle(event, *app.audio);
    if (is_back(event) || chosen == "back") {
        // The id sends the highlight back to the row this page was opened from.
        app.set_scene(std::make_unique<SettingsScene>(app, "accessibility"));
    } else if (chosen == "keys") {
        app.set_scene(std::make_unique<KeysScene>(app));
    } else if (chosen) {
        // Choosing a row with Enter or a click on its middle is the same as one step up.
        change(*chosen, 1);
    }
}

void AccessibilityScene::draw_ui(Surface& screen) {
    text(screen, app.lang("accessibility"), {MIDDLE, double(TITLE_Y)}, LARGE, GOLD, Anchor::center);
    menu.draw(screen);
    draw_steps(screen, menu);
}

// ---- Keys -------------------------------------------------------------------------------

KeysScene::KeysScene(App& app_) : Scene(app_) {}

// Gives the place of a slot or of a button, for drawing and for the mouse alike, so what is shown
// and what can be clicked stay together. The last row holds two buttons set about the middle, 8
// pixels lower than the pitch alone would put them.
Rect KeysScene::cell(int r, int c) {
    const int y = TOP + r * PITCH;
    if (r == ROWS - 1)
        return Rect(c == 0 ? MIDDLE - SLOT_GAP / 2 - BUTTON_W : MIDDLE + SLOT_GAP / 2, y + 8,
                    BUTTON_W, CELL_H);
    return Rect(SLOT_X + c * (SLOT_W + SLOT_GAP), y, SLOT_W, CELL_H);
}

std::string KeysScene::action_name(Action a) const {
    // The namespace is spelled out because the member row, the selected line, hides the function
    // of that name.
    return app.lang(vontrel::row(a).label);
}

// Puts the key into the selected slot and leaves a message for each outcome, which also replaces
// the prompt that asked for the key.
void KeysScene::bind(int scancode) {
    const Lang& lang = app.lang;
    // Looked up before the binding: once the key has moved, its former action could no longer be
    // found to be named in the message.
    const std::optional<std::pair<Action, std::size_t>> before = app.data.keys.find(scancode);
    const std::string key = key_text(lang, scancode);
    switch (
        app.data.keys.bind(action(), static_cast<std::size_t>(column), scancode, save::fixed_key)) {
        // A refusal returns early, so it neither plays the accepting sound nor saves. The cases
        // that name the former action rely on the key having had one.
        case Keymap::Outcome::fixed:
            message = lang("keys_fixed", {{"key", key}});
            return;
        case Keymap::Outcome::last_key:
            message = lang("keys_last", {{"action", action_name(before->first)}});
            return;
        case Keymap::Outcome::moved:
            message = lang("keys_moved", {{"key", key}, {"from", action_name(before->first)}});
            break;
        case Keymap::Outcome::bound:
            message = lang("keys_bound", {{"action", action_name(action())}, {"key", key}});
            break;
    }
    app.audio->play("menu_accept");
    save::store(app.data);
}

void KeysScene::clear() {
    // The keymap may refuse to empty a slot; the message then says that this is the action's last
    // key, and nothing is saved.
    if (!app.data.keys.clear(action(), static_cast<std::size_t>(column))) {
        message = app.lang("keys_last", {{"action", action_name(action())}});
        return;
    }
    // Wipes an earlier message, which would otherwise seem to speak of this change.
    message.clear();
    app.audio->play("menu_back");
    save::store(app.data);
}

void KeysScene::reset() {
    // Replaces all bindings at once. No sound is played here, because choose() has already played
    // one.
    app.data.keys = save::default_keys();
    message = app.lang("keys_reset_done");
    save::store(app.data);
}

void KeysScene::choose() {
    app.audio->play("menu_accept");
    // On an action's row this only starts the wait; the key itself arrives with a later event in
    // handle(). The last row's columns are reset and back.
    if (row < ROWS - 1) {
        waiting = true;
        // The pad's east button cancels as Escape does.
        message = app.lang(
            "keys_wait", {{"action", action_name(action())},
                          {"cancel", prompt(app.lang, app.input,
                                            key_text(app.lang, platform::scancode_of(Key::escape)),
                                            PadButton::east)}});
    } else if (column == 0) {
        reset();
    } else {
        back();
    }
}

void KeysScene::back() {
    // The id puts the highlight on the row that led here.
    app.set_scene(std::make_unique<AccessibilityScene>(app, "keys"));
}

void KeysScene::handle(const Event& event) {
    // While a key is awaited nothing else is handled: the arrows and Enter may be the very keys to
    // bind, and mouse motion must not move the selection off the slot being bound.
    if (waiting) {
        // Any key the keyboard reports is taken, the ones of menus too; only Escape cancels.
        if (is_back(event) || event.type == Event::Type::mouse_down) {
            waiting = false;
            message.clear();
        } else if (event.type == Event::Type::key_down && event.scancode != 0) {
            waiting = false;
            bind(event.scancode);
        }
        return;
    }
    if (event.type == Event::Type::mouse_motion || event.type == Event::Type::mouse_down) {
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < 2; ++c) {
                if (!cell(r, c).collidepoint(event.pos)) continue;
                // Compared with the old selection before it is overwritten, so that moving the
                // mouse about inside one cell stays silent.
                if (r != row || c != column) app.audio->play("menu_move");
                // The selection is set before choose(), which works on the selected row and
                // column.
                row = r;
                column = c;
                if (event.type == Event::Type::mouse_down && event.button == 1) choose();
                return;
            }
        }
        // Between the cells the last selection stays, ready for the keyboard.
        return;
    }
    if (event.type != Event::Type::key_down) return;
    switch (event.key) {
        case Key::up:
        case Key::w:
            // ROWS is added first so that the number never goes below zero: from row 0 this gives
            // ROWS - 1, the row of buttons.
            row = (row + ROWS - 1) % ROWS;
            app.audio->play("menu_move");
            break;
        case Key::down:
        case Key::s:
            row = (row + 1) % ROWS;
            app.audio->play("menu_move");
            break;
        case Key::left:
        case Key::a:
        case Key::right:
        case Key::d:
            // There are two columns, so left and right both lead to the other one: 0 becomes 1 and
            // 1 becomes 0.
            column = 1 - column;
            app.audio->play("menu_move");
            break;
        case Key::enter:
        case Key::space:
        case Key::keypad_enter:
            choose();
            break;
        case Key::backspace:
        case Key::del:
            // The last row has buttons and no slot that could be emptied.
            if (row < ROWS - 1) clear();
            break;
        case Key::escape:
        case Key::pad_back:
            back();
            break;
        default:
            break;
    }
}

void KeysScene::draw_ui(Surface& screen) {
    const Lang& lang = app.lang;
    text(screen, lang("keys_title"), {MIDDLE, 40}, LARGE, GOLD, Anchor::center);
    auto button = [&](const Rect& r, const std::string& label, bool active) {
        panel(screen, r, active ? ACTIVE : PANEL);
        const TextBox box(r);
        text(screen, label, Vector(r.center()), SMALL, active ? GOLD : WHITE, Anchor::center);
    };
    // The action names stand over the backdrop: one plate under the whole column.
    int names_w = 0;
    // The widest name in the current language sets the plate's width, so it fits after a change of
    // language.
    for (const ActionRow& a : ACTIONS)
        names_w = std::max(names_w, outlined(lang(a.label), SMALL, WHITE).get_width());
    // The plate is filled and never drawn back, so it must be a view of the screen's own pixels.
    // From the top of the first action row to the bottom of the last are ROWS - 2 pitches and one
    // cell, with the padding on both sides.
    Surface plate =
        screen.subsurface(Rect(LABEL_X - PLATE_PAD, TOP - PLATE_PAD, names_w + 2 * PLATE_PAD,
                               (ROWS - 2) * PITCH + CELL_H + 2 * PLATE_PAD));
    // Filled before the names are written, or it would veil them.
    plate.fill_blended(VEIL, PLATE_ALPHA);
    for (int r = 0; r < ROWS - 1; ++r) {
        // The rows follow the table of actions one to one, with the row of buttons after them, so
        // ROWS must stay one more than the number of actions.
        const ActionRow& a = ACTIONS[static_cast<std::size_t>(r)];
        const Rect first = cell(r, 0);
        {
            // A name has its row's height and ends before the first slot begins.
            const TextBox box(Rect(LABEL_X - PLATE_PAD, first.top() - (PITCH - CELL_H) / 2,
                                   first.left() - (LABEL_X - PLATE_PAD), PITCH));
            text(screen, lang(a.label), {double(LABEL_X), double(first.centery())}, SMALL,
                 r == row ? GOLD : WHITE, Anchor::midleft);
        }
        for (int c = 0; c < 2; ++c) {
            const int k = app.data.keys.at(a.action, static_cast<std::size_t>(c));
            const bool active = r == row && c == column;
            // The wait comes first, so the slot shows the ellipsis even while it still holds a
            // key.
            const std::string label = active && waiting ? "…"
                                      : k == 0          ? lang("keys_empty")
                                                        : key_text(lang, k);
            button(cell(r, c), label, active);
        }
    }
    // Column 0 is the reset and column 1 the way back, as choose() takes them.
    button(cell(ROWS - 1, 0), lang("keys_reset"), row == ROWS - 1 && column == 0);
    button(cell(ROWS - 1, 1), lang("back"), row == ROWS - 1 && column == 1);
    if (!message.empty())
        plated_text(screen, message, {MIDDLE, double(MESSAGE_Y)}, SMALL, waiting ? GOLD : WHITE,
                    Anchor::center);
    // A pad chooses and goes back; binding and clearing are the keyboard's.
    std::string hint;
    // On a touch screen neither branch applies, the hint stays empty and no line is drawn.
    if (app.input.device == Device::keyboard)
        hint = lang("keys_hint", {{"bind", key_text(lang, platform::scancode_of(Key::enter))},
                                  {"clear", key_text(lang, platform::scancode_of(Key::del))}});
    else if (app.input.device == Device::pad)
        hint = lang("keys_hint_pad", {{"choose", pad_name(lang, app.input.pad, PadButton::south)},
                                      {"back", pad_name(lang, app.input.pad, PadButton::east)}});
    if (!hint.empty())
        plated_text(screen, hint, {MIDDLE, double(HINT_Y)}, SMALL, GREY, Anchor::center);
}

// ---- Results ----------------------------------------------------------------------------

// The title's centre, and the centre of the tier line under it: the title's accents and the
// line's clear each other, and the line the panel at 124.
namespace {
constexpr int RESULTS_TITLE_Y = 62;
constexpr int RESULTS_TIER_Y = 112;
}  // namespace

// Whether the score is a record is settled in the initialisers, against the old best, before the
// body overwrites it. A match that comes without a run gets one made from it, so run is never null
// in the other methods.
ResultsScene::ResultsScene(App& app_, const Game& match, std::shared_ptr<const history::Run> run_)
    : Scene(app_),
      serial(++results_shown),
      victory(match.outcome() == Outcome::victory),
      // The best score is the first tier's, at the end of the ten waves, at full game speed.
      record(match.tier == 0 && !match.endless && !match.assisted && match.score > app_.data.best),
      tier(match.tier),
      // The first two rows stand where they always stood, all three below the record line; a
      // victory may go on, from a row of its own below them.
      menu(results_rows(app_.lang, match), {MIDDLE, RESULTS_MENU_Y}),
      run(run_ ? std::move(run_)
               : std::make_shared<const history::Run>(history::run_of(match, 0, std::nullopt))) {
    // A win counts only above the highest tier won so far: with tier_won at 1, winning tier 2
    // raises it, while winning tier 1 again changes nothing.
    const bool opens_tier = victory && match.tier > app.data.tier_won;
    if (menu.items.size() > 3) {
        // Four rows closer together, from the same top, still clear of the screen's edge.
        menu.gap = RESULTS_MENU_GAP_4;
        // Two gaps above this centre always lies RESULTS_MENU_Y - 60, whatever the gap: with a gap
        // of 50 the centre is 40 below RESULTS_MENU_Y, and 100 higher is 60 above it.
        menu.center.second = RESULTS_MENU_Y - 60 + 2 * RESULTS_MENU_GAP_4;
    }
    if (record) app.data.best = match.score;
    if (opens_tier) app.data.tier_won = match.tier;
    // One save serves both, and none is made when neither changed.
    if (record || opens_tier) save::store(app.data);
    const Lang& lang = app.lang;
    // The figures become text here, so drawing does not need the match. An endless match shows its
    // wave alone, another one shows it out of the total, as in 7/10.
    rows = {
        {lang("stat_wave"), match.endless
                                ? std::to_string(match.wave)
                                : std::to_string(match.wave) + "/" + std::to_string(WAVES_TOTAL)},
        {lang("stat_kills"), std::to_string(match.kills)},
        {lang("stat_level"), std::to_string(match.player->level)},
        {lang("stat_time"), clock_time(match.time)},
        {lang("stat_score"), grouped(match.score)},
    };
    app.audio->music("menu");
    // The gate learns what is held down as the screen opens, so that a key still pressed from the
    // fight does not choose a row by itself.
    gate.open(held_now());
}

void ResultsScene::handle(const Event& event) {
    // Events the gate does not admit are dropped before the menu sees them, so they do not move
    // the highlight either.
    if (!gate.admits(event)) return;
    const std::optional<std::string> chosen = menu.handle(event, *app.audio);
    if (chosen == "again")
        app.new_game();
    else if (chosen == "to_menu")
        app.to_menu();
    else if (chosen == "details")
        DetailsScene::open(app, run);
    else if (chosen == "carry_on")
        app.carry_on();
}

void ResultsScene::update(double dt) {
    // The gate needs both the time passed and what is still held to decide when to let events
    // through, so it is fed on every update.
    gate.update(dt, held_now());
}

void ResultsScene::draw_ui(Surface& screen) {
    const Lang& lang = app.lang;
    text(screen, lang(victory ? "victory" : "game_over"), {MIDDLE, double(RESULTS_TITLE_Y)},
         HUGE_SIZE, victory ? GOLD : RED, Anchor::center);
    // The tier is always named; the words for endless and assisted follow from the run, each with
    // its own dot, so neither leaves a stray separator.
    const std::string tier_line = lang("tier_line", {{"n", tier}}) +
                                  (run->endless ? " · " + lang("endless_word") : std::string()) +
                                  (run->assisted ? " · " + lang("assisted_line") : std::string());
    plated_text(screen, tier_line, {MIDDLE, double(RESULTS_TIER_Y)}, SMALL, GREY, Anchor::center);
    const Rect sheet(260, 124, 440, 240);
    panel(screen, sheet);
    {
        const TextBox box(sheet);
        // Five rows, 40 pixels apart, stand from 148 to 308, inside a sheet that ends at 364. The
        // labels start 28 pixels from its left edge, and the figures end 28 from its right.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double y = 148 + 40.0 * static_cast<double>(i);
            text(screen, rows[i].first, {288, y}, SMALL, WHITE);
            text(screen, rows[i].second, {672, y}, SMALL, GOLD, Anchor::topright);
        }
    }
    if (record) text(screen, lang("new_record"), {MIDDLE, 384}, SMALL, GOLD, Anchor::center);
    menu.draw(screen);
    // The keys that choose a row, in the corner clear of the rows; a finger taps them.
    if (app.input.device != Device::touch)
        plated_text(
            screen,
            lang("hint_arrows_enter",
                 {{"arrows", prompt(lang, app.input, lang("controls_arrows"), PadButton::dpad)},
                  {"enter",
                   prompt(lang, app.input, key_text(lang, platform::scancode_of(Key::enter)),
                          PadButton::south)}}),
            {12, SCREEN_H - 8}, SMALL, GREY, Anchor::bottomleft);
    // Both are needed: the flag says that this was a daily run, and draw_daily() reads the client
    // without testing for null.
    if (daily && app.daily) draw_daily(screen);
}

void ResultsScene::draw_daily(Surface& screen) {
    const Lang& lang = app.lang;
    const daily::Client& d = *app.daily;
    constexpr int LEFT = 716, RIGHT = 948;
    // The column keeps to the screen: the sending's words wrap under each other and the board
    // stands below them.
    const TextBox column(Rect(LEFT - 10, 0, RIGHT - LEFT + 16, SCREEN_H));
    plated_text(screen, lang("daily"), {LEFT, 130}, SMALL, GOLD);
    // With nothing sent the text is empty, and the column may have no lines at all; the board's
    // place below allows for that.
    const std::vector<std::string> lines = wrap_to(daily_send_text(lang, d), RIGHT - LEFT);
    const Color said =
        d.send == daily::Client::Send::rejected || d.send == daily::Client::Send::failed ? RED
                                                                                         : WHITE;
    for (std::size_t i = 0; i < lines.size(); ++i)
        plated_text(screen, lines[i], {LEFT, 158 + 28.0 * static_cast<double>(i)}, SMALL, said);
    if (d.board.empty()) return;
    // The board starts at 186 under one line or none, and 28 lower for each further line: three
    // lines end with one at 214, and the board starts at 242.
    const int top = 186 + 28 * (std::max<int>(1, static_cast<int>(lines.size())) - 1);
    panel(screen,
          Rect(LEFT - 10, top, RIGHT - LEFT + 16, 28 * static_cast<int>(d.board.size()) + 12));
    for (std::size_t i = 0; i < d.board.size(); ++i) {
        const daily::Entry& e = d.board[i];
        const double y = top + 8 + 28.0 * static_cast<double>(i);
        // The entry of the player's own run stands out in gold.
        const Color color = e.run == d.run ? GOLD : WHITE;
        // The score is drawn first, because its left edge decides how much room the name has.
        const Rect score =
            text(screen, grouped(e.score), {RIGHT, y}, SMALL, color, Anchor::topright);
        // A long name is cut short before the score.
        const std::string rank = std::to_string(e.rank) + ". ";
        std::string name = e.name;
        // The room runs from LEFT to 8 pixels before the score: with the score starting at 880 it
        // is 156 pixels. A name that fits is never touched.
        while (!name.empty() &&
               outlined(rank + name, SMALL, color).get_width() > score.left() - 8 - LEFT) {
            std::size_t last = 0;
            // Walks from character to character to find where the last one starts. Cutting there
            // removes a whole character, where cutting one byte could leave half of one behind.
            for (std::size_t k = 0; k < name.size(); k = next_char(name, k).second) last = k;
            name = name.substr(0, last);
            if (outlined(rank + name + "…", SMALL, color).get_width() <= score.left() - 8 - LEFT) {
                name += "…";
                break;
            }
        }
        text(screen, rank + name, {LEFT, y}, SMALL, color);
    }
}

}  // namespace vontrel
