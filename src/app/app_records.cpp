/*
 * Draws two screens over the stored match history: a table of runs in three tabs, and the details
 * of one run. The records screen loads the history once, when it is built, and derives its best,
 * latest and per-tier lists from that one read. Choosing a row copies the run into a details
 * screen, which takes ownership of the screen it replaced and hands it back on leaving. A run's
 * replay is looked up separately and may be gone, so the buttons that depend on it are added only
 * when it was found. In the table one index, row, covers the listed rows and then the back button,
 * and moving, choosing and drawing all rely on that numbering.
 */
#include "app/app_records.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "app/replay_store.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "rules/replay.h"
#include "view/ui.h"

namespace vontrel {

namespace {

// Taken off both sides of a tab's width before its label is measured, so the label has 2 * TAB_PAD
// less than the tab to fit into.
constexpr int TAB_PAD = 8;  // at least this far from a tab's text to its edge

// The size a line of `value` is drawn at to be at most `width` wide: SMALL, else TINY.
int fitting_size(const std::string& value, int width) {
    // The line is measured as it is drawn, outline included. TINY is the last resort and is not
    // measured, so a very long line can still be wider than the limit.
    return outlined(value, SMALL, WHITE).get_width() <= width ? SMALL : TINY;
}

constexpr int MIDDLE = SCREEN_W / 2;

// Where an enemy kind's picture for the details comes from: a 16-pixel cell of its sheet
// (doubled), a strip frame fitted into 32 pixels, or a 32-pixel portrait.
struct KindIcon {
    // The order of the table below has to follow KINDS, because the kills list uses one index for
    // both. The static_assert catches a missing entry but not two swapped ones.
    const char* image;
    int frame_w;  // 0: the whole image
};
// clang-format off
constexpr std::array<KindIcon, 6> KIND_ICONS = {{
    // image                  frame width
    {"chars/slime.png",       16},
    {"chars/bat.png",         16},
    {"chars/ninja.png",       16},
    {"chars/skeleton.png",    16},
    {"chars/cyclop_walk.png", 50},
    {"chars/boss_face.png",   0},
}};
// clang-format on
static_assert(KIND_ICONS.size() == KINDS.size());
constexpr int ICON = 32;
constexpr int CARD_ICON = 24;

bool is_back(const Event& e) {
    return is_key(e, {Key::escape, Key::pad_back});
}

// Gives back a surface of its own in each case: a whole image is copied, otherwise the first frame
// of the strip is cut out and enlarged or shrunk. A 16-pixel frame doubles to exactly ICON, 32;
// the 50-pixel one is scaled down to it.
Surface kind_icon(const KindIcon& k) {
    if (k.frame_w == 0) return assets::image(k.image).copy();
    const Surface first = assets::strip(k.image, k.frame_w, k.frame_w).front();
    return k.frame_w == 16 ? big(first, 2) : first.scaled(ICON, ICON);
}

std::string result_text(const Lang& lang, Outcome result) {
    return lang(result == Outcome::victory ? "result_victory" : "result_dead");
}

}  // namespace

// Keeps characters 0 to 9 and 11 to 15 and puts a space in place of the separator at 10. The last
// piece ends at 11 + 5 = 16, which is why a shorter text is returned unchanged rather than cut:
// substr throws when its start lies past the end.
std::string short_date(const std::string& iso) {
    if (iso.size() < 16) return iso;
    return iso.substr(0, 10) + " " + iso.substr(11, 5);
}

// Finds the replay that belongs to a run, or null. A run without a replay name, an entry or file
// that cannot be read, bytes that do not decode and a replay of another match all end in null; the
// error text is dropped, so callers learn only that there is nothing to play.
std::shared_ptr<const Replay> kept_replay(const history::Run& run) {
    if (!run.replay) return nullptr;
    std::string error;
    std::optional<Replay> replay;
    if constexpr (WEB) {
        // Each step runs only if the one before gave something: stored text, then its bytes, then
        // the decoded replay. The file name made from the replay's date is then compared with the
        // run's, so an older run does not open the match stored after it.
        const std::optional<std::string> kept = platform::storage_read(replays::STORAGE_KEY);
        const std::optional<std::string> bytes = kept ? replays::unbase64(*kept) : std::nullopt;
        if (bytes) replay = decode(*bytes, error);
        // The page keeps only its last match.
        if (replay && replays::file_name(replay->date) != *run.replay) replay.reset();
    } else {
        const std::filesystem::path file = std::filesystem::path(replays::folder()) / *run.replay;
        replay = read_replay(file.string(), error);
    }
    if (!replay) return nullptr;
    return std::make_shared<const Replay>(std::move(*replay));
}

// ---- Details ----------------------------------------------------------------------------

void DetailsScene::open(App& app, std::shared_ptr<const history::Run> run) {
    // The lookup needs the run, and downloadable needs the replay, so both are settled before the
    // two pointers are moved into the new scene.
    std::shared_ptr<const Replay> kept = kept_replay(*run);
    const bool downloadable = WEB && kept;
    auto details =
        std::make_unique<DetailsScene>(app, std::move(run), std::move(kept), downloadable);
    // The reference is taken while details still owns the scene, since the pointer is empty after
    // the move. swap_scene hands over the scene that was showing, and it is stored as the way back
    // with its tab and row as they were.
    DetailsScene& shown = *details;
    shown.back = app.swap_scene(std::move(details));
}

DetailsScene::DetailsScene(App& app_, std::shared_ptr<const history::Run> run_,
                           std::shared_ptr<const Replay> watchable, bool downloadable)
    : Scene(app_),
      run(std::move(run_)),
      replay(std::move(watchable)),
      buttons({{"back", app.lang("back")}}, {MIDDLE, BUTTONS_Y + BUTTON_H / 2}, BUTTON_W,
              BUTTON_H + 8, Menu::Layout::row) {
    // Watching needs just the replay, while downloading is offered only where open() found one on
    // the web build. Back stays the first item in either case.
    if (replay) buttons.items.emplace_back("watch", app.lang("watch"));
    if (downloadable) buttons.items.emplace_back("download", app.lang("download"));
}

void DetailsScene::handle(const Event& event) {
    // The back keys are turned into the same answer as the back button, so both leave through one
    // branch.
    const std::optional<std::string> chosen =
        is_back(event) ? std::optional<std::string>("back") : buttons.handle(event, *app.audio);
    if (chosen == "back" && back) {
        // Played here for the keys alone, because they bypass the menu, which is given the audio
        // itself.
        if (is_back(event)) app.audio->play("menu_back");
        // Gives the earlier scene back to the app and leaves the member empty; the test above
        // makes a second attempt do nothing. No member is touched after this call, and a change
        // here should keep it so.
        app.set_scene(std::move(back));
    } else if (chosen == "watch" && replay) {
        // The replay is shared, not copied. This details scene becomes the replay scene's way
        // back, so the two hand over to each other just as the table and the details do.
        auto watch = std::make_unique<ReplayScene>(app, replay, false);
        ReplayScene& shown = *watch;
        shown.back = app.swap_scene(std::move(watch));
    } else if (chosen == "download" && run->replay) {
        // Looked up again at the press rather than taken from the replay member. If the page has
        // stored a different match since this screen opened, the lookup gives null and nothing is
        // downloaded.
        if (const std::shared_ptr<const Replay> kept = kept_replay(*run))
            platform::download(*run->replay, encode(*kept));
    }
}

// Builds the parts of the bottom line as finished surfaces, so that draw_ui can add up their
// widths and centre the whole line before it draws any of them.
std::vector<Surface> DetailsScene::summary(const Lang& lang, const MatchStats& s) {
    const Surface healed = outlined(lang("details_healed"), SMALL, WHITE);
    const Surface hearts = heart_count(s.healed);
    // "Healed:" and its hearts as one part, six pixels apart.
    Surface healed_hearts =
        Surface::transparent(healed.get_width() + 6 + hearts.get_width(),
                             std::max(healed.get_height(), hearts.get_height()));
    // Both halves are centred on the taller one's height: a text 20 high beside hearts 16 high
    // gives a surface of 20, with the hearts starting 2 down.
    healed_hearts.blit(healed,
                       healed.get_rect_at(Anchor::midleft, 0, healed_hearts.get_height() / 2.0));
    healed_hearts.blit(hearts, hearts.get_rect_at(Anchor::midleft, healed.get_width() + 6.0,
                                                  healed_hearts.get_height() / 2.0));
    return {outlined(lang("details_hearts", {{"n", s.hearts}}), SMALL, WHITE), healed_hearts,
            outlined(lang("details_peak", {{"n", s.peak_foes}}), SMALL, WHITE)};
}

void DetailsScene::draw_ui(Surface& screen) {
    const Lang& lang = app.lang;
    const history::Run& r = *run;
    const MatchStats& s = r.stats;
    text(screen, lang("details"), {MIDDLE, 36}, LARGE, GOLD, Anchor::center);
    plated_text(screen,
                short_date(r.date) + "   " + result_text(lang, r.result) +
                    (r.assisted ? "   " + lang("assisted_line") : std::string()),
                {MIDDLE, 72}, SMALL, GREY, Anchor::center);
    // The seeds only tell the match again: small, under the buttons.
    plated_text(screen,
                lang("details_seeds", {{"seed", std::to_string(s.seed)},
                                       {"ambient", std::to_string(s.ambient_seed)}}),
                {MIDDLE, double(SEEDS_Y)}, TINY, GREY, Anchor::midbottom);

    // Damage dealt by weapon, then kills by kind.
    const Rect left(24, TOP, LEFT_W, PANEL_H);
    panel(screen, left);
    // Nothing reads this object; it matters only by how long it lives. It is replaced as drawing
    // moves to the next panel, so each panel's texts are drawn while that panel's own box exists.
    std::optional<TextBox> box(left);
    text(screen, lang("details_dealt"), {left.left() + 14.0, TOP + 10.0}, SMALL, GOLD);
    // The bars are relative to the strongest weapon, not to the total: 300 and 150 dealt fill the
    // whole bar and half of it. The floor of 1.0 avoids dividing by zero in a run where no damage
    // was dealt.
    const double most = std::max(1.0, *std::max_element(s.dealt.begin(), s.dealt.end()));
    for (std::size_t i = 0; i < WEAPONS.size(); ++i) {
        // Rows are 34 apart for icons 32 high. Three rows end just above the kills title at TOP +
        // 144; a fourth would start at TOP + 38 + 102 = TOP + 140 and run into it.
        const int y = TOP + 38 + 34 * static_cast<int>(i);
        screen.blit(big(assets::image("items/" + std::string(WEAPONS[i].name) + ".png"), 2),
                    left.left() + 12, y);
        bar(screen, Rect(left.left() + 52, y + 8, 150, 16), s.dealt[i] / most,
            WEAPON_COLORS[i].color);
        text(screen, grouped(static_cast<std::int64_t>(s.dealt[i])),
             {left.right() - 14.0, y + ICON / 2.0}, SMALL, WHITE, Anchor::midright);
    }
    text(screen, lang("details_kills"), {left.left() + 14.0, TOP + 144.0}, SMALL, GOLD);
    for (std::size_t i = 0; i < KINDS.size(); ++i) {
        const int x = left.left() + 14;
        const double y = TOP + 184 + KILL_PITCH * static_cast<double>(i);  // the row's middle
        // A kind with no kills keeps its row, greyed, so the rows stay in the same places from run
        // to run.
        const Color color = s.kills[i] ? WHITE : GREY;
        screen.blit(kind_icon(KIND_ICONS[i]).scaled(KILL_ICON, KILL_ICON), x,
                    round_int(y) - KILL_ICON / 2);
        text(screen, lang("hurt_" + std::string(KINDS[i].name)), {x + KILL_ICON + 10.0, y}, SMALL,
             color, Anchor::midleft);
        text(screen, s.kills[i], {left.right() - 14.0, y}, SMALL, color, Anchor::midright);
    }

    // Damage taken, by source, in hearts as the HUD shows them.
    const Rect middle(left.right() + PANEL_GAP, TOP, MIDDLE_W, PANEL_H);
    panel(screen, middle);
    box.reset();
    box.emplace(middle);
    text(screen, lang("details_taken"), {middle.left() + 14.0, TOP + 10.0}, SMALL, GOLD);
    for (std::size_t i = 0; i < HURTS.size(); ++i) {
        const double y = TOP + 44 + 28.0 * static_cast<double>(i);
        const Color color = s.taken[i] ? WHITE : GREY;
        text(screen, lang("hurt_" + std::string(HURTS[i])), {middle.left() + 14.0, y}, SMALL,
             color);
        const Surface hearts = heart_count(s.taken[i], color);
        screen.blit(hearts, hearts.get_rect_at(Anchor::midright, middle.right() - 14.0, y + 12));
    }

    // Each finished wave's time and the card taken after it.
    const Rect right(middle.right() + PANEL_GAP, TOP, RIGHT_W, PANEL_H);
    panel(screen, right);
    box.reset();
    box.emplace(right);
    text(screen, lang("details_waves"), {right.left() + 14.0, TOP + 10.0}, SMALL, GOLD);
    // The times are stored from the run's first wave on, so the label is that wave plus the index:
    // a run started at wave 3 shows its second time as wave 4.
    const int first = r.start_wave;
    if (r.wave_times.empty())
        text(screen, lang("keys_empty"), {right.left() + 14.0, TOP + 44.0}, SMALL, GREY);
    for (std::size_t i = 0; i < r.wave_times.size(); ++i) {
        const double y = TOP + 44 + 28.0 * static_cast<double>(i);
        text(screen, first + static_cast<int>(i), {right.left() + 14.0, y}, SMALL, WHITE);
        text(screen, clock_time(r.wave_times[i]), {right.left() + 70.0, y}, SMALL, WHITE);
        // The card list may be shorter than the list of times, and an entry may be empty; such a
        // wave shows its time without an icon. The length test has to come first.
        if (i < s.cards.size() && s.cards[i]) {
            const Surface& icon = assets::image("icons/" + std::string(name(*s.cards[i])) + ".png");
            screen.blit(icon.scaled(CARD_ICON, CARD_ICON), right.left() + 140, round_int(y));
        }
    }
    box.reset();
    // Hearts picked up, the hearts won back drawn as hearts, the most foes at once: one line.
    const std::vector<Surface> parts = summary(lang, s);
    // There is one gap fewer than there are parts, and summary() returns three, so the subtraction
    // cannot wrap. With widths of 100, 80 and 60 and a gap of, say, 20, the line is 280 wide and
    // starts 140 left of the middle.
    int line_w = SUMMARY_GAP * static_cast<int>(parts.size() - 1);
    for (const Surface& part : parts) line_w += part.get_width();
    double x = MIDDLE - line_w / 2.0;
    // Over the backdrop, on a plate as the other lines there.
    int line_h = 0;
    for (const Surface& part : parts) line_h = std::max(line_h, part.get_height());
    // The subsurface is a window onto the screen, so filling it darkens the screen directly and it
    // needs no blit. The fill must come before the parts, or it would veil them too.
    Surface plate =
        screen.subsurface(Rect(round_int(x) - PLATE_PAD, SUMMARY_Y - line_h / 2 - PLATE_PAD,
                               line_w + 2 * PLATE_PAD, line_h + 2 * PLATE_PAD));
    plate.fill_blended(VEIL, PLATE_ALPHA);
    for (const Surface& part : parts) {
        blit_text(screen, "summary", part, part.get_rect_at(Anchor::midleft, x, SUMMARY_Y));
        x += part.get_width() + SUMMARY_GAP;
    }
    buttons.draw(screen);
}

// ---- Records ----------------------------------------------------------------------------

RecordsScene::RecordsScene(App& app_) : Scene(app_) {
    history::Read read = history::load();
    // The two lists are cut to ROWS entries, while the tier bests and the victory count go through
    // the whole history. A tier's best can therefore be a run that neither list shows.
    best = history::best(read.runs, ROWS);
    latest = history::latest(read.runs, ROWS);
    for (const history::Run& r : read.runs) {
        // A tier outside the known range is counted with the nearest end instead of indexing past
        // the array.
        TierBest& t = tiers[static_cast<std::size_t>(std::clamp(r.tier, 0, TIER_TOP))];
        // Ten-wave and endless runs compete in separate slots. Ten-wave runs compare by score
        // alone, endless ones by wave first: wave 14 with 3000 points beats wave 12 with 5000.
        // With everything equal the run later in the history replaces the earlier one.
        std::optional<history::Run>& kept = r.endless ? t.endless : t.ten;
        // A run at full speed always beats an assisted one: an assisted best shows only while
        // the tier has none played at full speed, and marked.
        const bool better =
            !kept || (r.assisted != kept->assisted
                          ? !r.assisted
                          : (r.endless && r.wave != kept->wave ? r.wave > kept->wave
                                                               : r.score >= kept->score));
        if (better) kept = r;
    }
    damaged = read.damaged;
    for (const history::Run& r : read.runs) victories += r.result == Outcome::victory ? 1 : 0;
    app.audio->music("menu");
}

// The number of rows in the current tab, without the back button. An index equal to it means the
// back button, so an empty list still has one thing to select. Tiers without a run count as rows
// too.
int RecordsScene::count() const {
    if (tab == Tab::tiers) return static_cast<int>(tiers.size());
    return static_cast<int>((tab == Tab::best ? best : latest).size());
}

// Centres the three tabs as a group. With tabs 200 wide and gaps of 10 the group is 620 wide and
// starts 310 left of the middle, which puts the second tab's centre exactly on it. Drawing and
// clicking both use this rectangle.
Rect RecordsScene::tab_rect(Tab t) const {
    const int i = static_cast<int>(t);
    const int left = MIDDLE - (3 * TAB_W + 2 * TAB_GAP) / 2;
    return Rect(left + i * (TAB_W + TAB_GAP), TAB_Y, TAB_W, 32);
}

Rect RecordsScene::row_rect(int i) const {
    return Rect(ROW_X, ROW_Y + PITCH * i, ROW_W, ROW_H);
}

Rect RecordsScene::back_rect() const {
    return Rect(MIDDLE - DetailsScene::BUTTON_W / 2, BACK_Y, DetailsScene::BUTTON_W,
                DetailsScene::BUTTON_H);
}

// Mouse motion calls this for each event over a row, so the sound depends on the row really
// changing; otherwise moving within one row would repeat it.
void RecordsScene::select(int next) {
    if (next != row) app.audio->play("menu_move");
    row = next;
}

// Acts on the selected row. Both ways on replace the scene being shown, so each branch returns or
// ends right after its call.
void RecordsScene::choose() {
    app.audio->play("menu_accept");
    if (row >= count()) {
        leave();
        return;
    }
    const auto i = static_cast<std::size_t>(row);
    if (tab == Tab::tiers) {
        // A tier's row opens its best ten waves, else its farthest endless run.
        const std::optional<history::Run>& run = tiers[i].ten ? tiers[i].ten : tiers[i].endless;
        // A tier with no run at all opens nothing. The details screen gets its own copy of the run
        // and does not point into this scene's lists.
        if (run) DetailsScene::open(app, std::make_shared<const history::Run>(*run));
        return;
    }
    DetailsScene::open(app,
                       std::make_shared<const history::Run>((tab == Tab::best ? best : latest)[i]));
}

void RecordsScene::leave() {
    app.set_scene(std::make_unique<MenuScene>(app));
}

void RecordsScene::handle(const Event& event) {
    const int count = this->count();
    // Changes the tab and keeps the selection at the same height where it can.
    auto show = [&](Tab t) {
        tab = t;
        // The member function is called on purpose: the local count still belongs to the tab being
        // left. Row 5 carried into a tab with 3 runs becomes 3, its back button.
        row = std::min(row, this->count());
        app.audio->play("menu_move");
    };
    const auto step_tab = [&](int by) {
        const int n = static_cast<int>(TABS.size());
        // Adding n keeps the sum from going negative, as % would keep the sign: with three tabs,
        // one step back from the first is (0 - 1 + 3) % 3 = 2, the last.
        show(TABS[static_cast<std::size_t>((static_cast<int>(tab) + by + n) % n)]);
    };
    if (is_back(event)) {
        app.audio->play("menu_back");
        leave();
        return;
    }
    if (event.type == Event::Type::key_down) {
        switch (event.key) {
            case Key::left:
            case Key::a:
            case Key::pad_prev:
                step_tab(-1);
                return;
            case Key::right:
            case Key::d:
            case Key::pad_next:
                step_tab(1);
                return;
            case Key::up:
            case Key::w:
                // Adding count is a step back by one among count + 1 places. With 8 rows, row 3
                // gives 11 % 9 = 2, and row 0 gives 8, the back button. An empty list gives 0 % 1
                // = 0.
                select((row + count) % (count + 1));
                return;
            case Key::down:
            case Key::s:
                select((row + 1) % (count + 1));
                return;
            case Key::enter:
            case Key::space:
            case Key::keypad_enter:
                choose();
                return;
            default:
                return;
        }
    }
    if (event.type != Event::Type::mouse_motion && event.type != Event::Type::mouse_down) return;
    // Only button 1 switches tabs or opens a row; another button pressed over a row merely selects
    // it, as motion does.
    const bool click = event.type == Event::Type::mouse_down && event.button == 1;
    for (Tab t : TABS) {
        if (click && t != tab && tab_rect(t).collidepoint(event.pos)) {
            show(t);
            return;
        }
    }
    // The loop runs one past the last row on purpose, to test the back button with the index that
    // choose() takes for it.
    for (int i = 0; i <= count; ++i) {
        if (!(i < count ? row_rect(i) : back_rect()).collidepoint(event.pos)) continue;
        select(i);
        // The row is selected first, since choose() acts on the current one. The return follows at
        // once because choosing may have replaced this scene.
        if (click) choose();
        return;
    }
}

void RecordsScene::draw_ui(Surface& screen) {
    const Lang& lang = app.lang;
    text(screen, lang("records"), {MIDDLE, 36}, LARGE, GOLD, Anchor::center);
    if (!best.empty())
        plated_text(screen, lang.plural("records_victories", victories),
                    {double(ROW_X + ROW_W), 36.0}, SMALL, GREY, Anchor::midright);
    // The tab shown is marked by a bar under it; the highlight, as on every menu, is the row
    // (or the back button) that Enter opens.
    static constexpr std::array<std::string_view, 3> TAB_TEXTS = {"records_best", "records_latest",
                                                                  "records_tiers"};
    for (Tab t : TABS) {
        const Rect r = tab_rect(t);
        panel(screen, r);
        const TextBox box(r);
        // The texts are picked by the tab's numeric value, so their order has to match the order
        // of the Tab values.
        const std::string label = lang(TAB_TEXTS[static_cast<std::size_t>(t)]);
        text(screen, label, Vector(r.center()), fitting_size(label, r.width() - 2 * TAB_PAD),
             t == tab ? GOLD : GREY, Anchor::center);
        if (t == tab) screen.fill_rect(Rect(r.left() + 8, r.bottom() + 3, r.width() - 16, 4), GOLD);
    }
    if (tab == Tab::tiers) {
        draw_tiers(screen);
    } else {
        draw_runs(screen);
    }
    const Rect b = back_rect();
    const bool on_back = row_box(screen, b, row >= count());
    {
        const TextBox box(b);
        text(screen, lang("back"), Vector(b.center()), SMALL, on_back ? GOLD : WHITE,
             Anchor::center);
    }
    if (app.input.device != Device::touch)
        plated_text(
            screen,
            lang("records_hint",
                 {{"arrows", prompt(lang, app.input, lang("controls_arrows"), PadButton::dpad)},
                  {"enter",
                   prompt(lang, app.input, key_text(lang, platform::scancode_of(Key::enter)),
                          PadButton::south)}}),
            {MIDDLE, double(HINT_Y)}, SMALL, GREY, Anchor::center);
}

// Draws the heading line for either kind of table. For a column marked right, x is its right edge,
// so the heading lines up with numbers drawn from the same x. One heading's height sizes the plate
// for all of them.
void RecordsScene::column_names(Surface& screen, std::initializer_list<Column> columns) const {
    const int head_h = outlined(app.lang("column_date"), SMALL, GREY).get_height();
    // The column names stand over the backdrop: one plate under the whole line.
    Surface plate =
        screen.subsurface(Rect(ROW_X, HEAD_Y - PLATE_PAD, ROW_W, head_h + 2 * PLATE_PAD));
    plate.fill_blended(VEIL, PLATE_ALPHA);
    const TextBox box(Rect(ROW_X, HEAD_Y - PLATE_PAD, ROW_W, head_h + 2 * PLATE_PAD));
    for (const Column& c : columns)
        text(screen, c.text, {c.x, double(HEAD_Y)}, SMALL, GREY,
             c.right ? Anchor::topright : Anchor::topleft);
}

// The anchor decides which way the mark grows: it sits left of a right-aligned score and right of
// a left-aligned date or wave, so it does not cover the text it belongs to.
void RecordsScene::assisted_mark(Surface& screen, Vector at, Anchor anchor) const {
    text(screen, app.lang("assisted_mark"), at, TINY, BLUE, anchor);
}

// Draws a row's background and, when it is selected, the pointer 12 pixels outside its left edge.
// It hands the flag back so that the back button can be drawn and coloured from one test.
bool RecordsScene::row_box(Surface& screen, const Rect& box, bool active) const {
    panel(screen, box, active ? ACTIVE : PANEL);
    if (active)
        text(screen, ">", {double(box.left() - 12), double(box.centery())}, SMALL, GOLD,
             Anchor::midright);
    return active;
}

void RecordsScene::draw_tiers(Surface& screen) const {
    const Lang& lang = app.lang;
    const double tier_x = ROW_X + 16, ten_x = ROW_X + 340, wave_x = ROW_X + 420;
    const double endless_x = ROW_X + ROW_W - 16;
    column_names(screen, {{lang("tier_title"), tier_x, false},
                          {lang("stat_score"), ten_x, true},
                          {lang("endless_word"), wave_x, false}});
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        const TierBest& t = tiers[i];
        const Rect box = row_rect(static_cast<int>(i));
        const bool active = row_box(screen, box, static_cast<int>(i) == row);
        const TextBox inside(box);
        const double y = box.centery();
        const Color color = active ? GOLD : WHITE;
        text(screen, lang("tier_row", {{"n", static_cast<int>(i)}}), {tier_x, y}, SMALL, color,
             Anchor::midleft);
        // A tier with neither kind of run gets a single grey text. With just one of them, the
        // other's columns stay blank.
        if (!t.ten && !t.endless) {
            text(screen, lang("records_tier_none"), {wave_x, y}, SMALL, GREY, Anchor::midleft);
            continue;
        }
        if (t.ten) {
            // The score is drawn before its mark because its left edge, which depends on the
            // number of digits, is where the mark goes.
            const Rect score =
                text(screen, grouped(t.ten->score), {ten_x, y}, SMALL, color, Anchor::midright);
            if (t.ten->assisted) assisted_mark(screen, {score.left() - 8.0, y}, Anchor::midright);
        }
        if (t.endless) {
            const Rect wave = text(screen, lang("wave_big", {{"n", t.endless->wave}}), {wave_x, y},
                                   SMALL, color, Anchor::midleft);
            text(screen, grouped(t.endless->score), {endless_x, y}, SMALL, color, Anchor::midright);
            if (t.endless->assisted)
                assisted_mark(screen, {wave.right() + 8.0, y}, Anchor::midleft);
        }
    }
}

void RecordsScene::draw_runs(Surface& screen) const {
    const Lang& lang = app.lang;
    const std::vector<history::Run>& runs = tab == Tab::best ? best : latest;
    const double date_x = DATE_X, wave_x = ROW_X + 400;
    // The results start RESULT_X in, or further where a slowed run's mark after its date would
    // reach them.
    double result_x = RESULT_X;
    const int mark_w = outlined(lang("assisted_mark"), TINY, BLUE).get_width();
    // The widest assisted row decides for the whole table, before the headings are drawn, so
    // headings and rows share one result column. With the date at 40, 150 wide, a gap of 6 and a
    // mark of 30, the results start no earlier than 40 + 150 + 6 + 30 + 2 = 228.
    for (const history::Run& r : runs)
        if (r.assisted)
            result_x =
                std::max(result_x, date_x + outlined(short_date(r.date), SMALL, WHITE).get_width() +
                                       MARK_GAP + mark_w + 2);
    const double score_x = ROW_X + 610, time_x = ROW_X + ROW_W - 16;
    if (runs.empty()) {
        plated_text(screen, lang("records_empty"), {MIDDLE, 290}, SMALL, WHITE, Anchor::center);
    } else {
        column_names(screen, {{lang("column_date"), date_x, false},
                              {lang("column_result"), result_x, false},
                              {lang("stat_wave"), wave_x, false},
                              {lang("stat_score"), score_x, true},
                              {lang("stat_time"), time_x, true}});
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const history::Run& r = runs[i];
        const Rect box = row_rect(static_cast<int>(i));
        const bool active = row_box(screen, box, static_cast<int>(i) == row);
        const TextBox inside(box);
        const double y = box.centery();
        const Color color = active ? GOLD : WHITE;
        const Rect date =
            text(screen, short_date(r.date), {date_x, y}, SMALL, color, Anchor::midleft);
        if (r.assisted)
            assisted_mark(screen, {double(date.right() + MARK_GAP), y}, Anchor::midleft);
        text(screen, result_text(lang, r.result), {result_x, y}, SMALL,
             r.result == Outcome::victory ? GOLD : color, Anchor::midleft);
        // An endless run has no final wave to count towards, so it shows its wave with a word; the
        // others show the wave out of WAVES_TOTAL.
        const std::string wave =
            std::to_string(r.wave) +
            (r.endless ? " · " + lang("endless_word") : "/" + std::to_string(WAVES_TOTAL));
        // The score must be drawn before the wave, since its left edge limits the wave's width. A
        // score 90 wide ends at 610 and begins at 520 from the row's left, which leaves 120 pixels
        // for a wave text starting at 400.
        const Rect score =
            text(screen, grouped(r.score), {score_x, y}, SMALL, color, Anchor::midright);
        // The wave ends before the score begins, a size smaller when it must.
        text(screen, wave, {wave_x, y}, fitting_size(wave, score.left() - round_int(wave_x)), color,
             Anchor::midleft);
        text(screen, clock_time(r.time), {time_x, y}, SMALL, color, Anchor::midright);
    }
}

}  // namespace vontrel
