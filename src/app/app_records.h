// The screens of past matches: a match's details (its statistics as a table and bars) and the
// records, the best and the latest runs of the history.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/history.h"
#include "rules/tiers.h"

namespace vontrel {

struct Replay;

// One run's statistics: damage dealt by weapon as bars in the weapons' colours, kills by kind
// beside the enemies' pictures and names, damage taken by source in hearts, each wave's time
// and card; the seeds in a small line at the foot. Back (or
// Escape) returns to the screen it came from; a kept replay can be watched, and in the browser
// the page's last match downloaded.
class DetailsScene : public Scene {
  public:
    static constexpr int TOP = 96;  // of the three panels
    static constexpr int PANEL_H = 336;
    // Side by side from x = 24: dealt and kills, taken (its names beside their hearts), waves.
    static constexpr int LEFT_W = 296, MIDDLE_W = 340, RIGHT_W = 252, PANEL_GAP = 12;
    static constexpr int KILL_ICON = 24;  // the enemy kinds beside their names and kills
    static constexpr int KILL_PITCH = 26;
    static constexpr int SUMMARY_Y = 454;   // the middle of the line under the panels
    static constexpr int SUMMARY_GAP = 28;  // between its parts
    static constexpr int BUTTONS_Y = 480;   // the top of the buttons
    static constexpr int BUTTON_W = 260, BUTTON_H = 32;
    static constexpr int SEEDS_Y = SCREEN_H - 2;  // the foot of the seeds' small line

    // Shows `run` over the current screen, which it keeps to return to, offering to watch the
    // run's replay when it is still kept.
    static void open(App& app, std::shared_ptr<const history::Run> run);

    DetailsScene(App& app, std::shared_ptr<const history::Run> run,
                 std::shared_ptr<const Replay> watchable, bool downloadable);
    void handle(const Event& event) override;
    void draw_ui(Surface& screen) override;
    // The parts of the line under the panels, drawn SUMMARY_GAP apart.
    static std::vector<Surface> summary(const Lang& lang, const MatchStats& stats);

    std::shared_ptr<const history::Run> run;
    std::shared_ptr<const Replay> replay;  // to watch, when offered
    std::unique_ptr<Scene> back;
    Menu buttons;
};

// The ten best and the ten latest runs, on two tabs; a chosen row opens its details.
class RecordsScene : public Scene {
  public:
    static constexpr int ROWS = 10;
    static constexpr int TAB_Y = 76;
    static constexpr int HEAD_Y = 128;  // the column names
    static constexpr int ROW_Y = 154;   // the first row's top
    static constexpr int PITCH = 30;
    static constexpr int ROW_X = 100, ROW_W = 760, ROW_H = 26;
    static constexpr int BACK_Y = 484;
    static constexpr int HINT_Y = 467;  // the centre of the keys' hint, between rows and back
    // The runs' first two columns, the date and the result; a run played below full game speed
    // has its mark MARK_GAP after the date.
    static constexpr int DATE_X = ROW_X + 16, RESULT_X = ROW_X + 250, MARK_GAP = 6;

    enum class Tab { best, latest, tiers };
    static constexpr std::array<Tab, 3> TABS = {Tab::best, Tab::latest, Tab::tiers};
    static constexpr int TAB_W = 220, TAB_GAP = 12;

    // The best of one danger tier: by score at the end of the ten waves, and the farthest
    // endless run (the higher score among equals).
    struct TierBest {
        std::optional<history::Run> ten, endless;
    };

    explicit RecordsScene(App& app);
    void handle(const Event& event) override;
    void draw_ui(Surface& screen) override;

    // The rows of the tab shown: runs, or on the tiers' tab one per tier.
    int count() const;
    Rect tab_rect(Tab tab) const;
    Rect row_rect(int row) const;
    Rect back_rect() const;

    std::vector<history::Run> best, latest;
    std::array<TierBest, TIER_TOP + 1> tiers;
    std::size_t damaged = 0;
    std::int64_t victories = 0;  // over the whole history, shown beside the title
    Tab tab = Tab::best;
    int row = 0;  // 0 to the shown rows' count - 1; the count itself is the back button

  private:
    struct Column {
        std::string text;
        double x;
        bool right;  // anchored by its right end
    };
    void choose();
    void leave();
    void select(int next);
    void column_names(Surface& screen, std::initializer_list<Column> columns) const;
    // A row's panel, marked when `active`, which it hands back.
    bool row_box(Surface& screen, const Rect& box, bool active) const;
    // The mark of a run played below full game speed, its `anchor` point at `at`.
    void assisted_mark(Surface& screen, Vector at, Anchor anchor) const;
    void draw_runs(Surface& screen) const;
    void draw_tiers(Surface& screen) const;
};

// A run's date as the records show it: "2026-12-16 10:42".
std::string short_date(const std::string& iso);
// The kept replay of `run`, if it is still kept and plays under these rules.
std::shared_ptr<const Replay> kept_replay(const history::Run& run);

}  // namespace vontrel
