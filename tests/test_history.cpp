// The run history: its lines, read back whole or skipped when damaged, trimmed to the newest
// KEEP, damaged lines moved aside, failures absorbed; the screens that show it, the results
// screen's rows, and what a finished match, a left one and the auto-player leave in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "app/app_records.h"
#include "app/history.h"
#include "app/json.h"
#include "app/replay_store.h"
#include "folder_test.h"
#include "headless.h"
#include "match.h"
#include "rules/game.h"

namespace vontrel {
namespace {

namespace fs = std::filesystem;
using HRun = history::Run;

// A complete run in which only the score and the second vary, so that tests can tell runs apart
// and put them in order. The second is expected to be 0 to 59, since it goes straight into the
// date.
HRun sample(std::int64_t score = 1234, int second = 7) {
    HRun r;
    // A single digit gets its leading zero, 7 becoming "07", because the date has a fixed width.
    r.date =
        "2026-12-16T10:42:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + "Z";
    r.version = "2.0.0";
    r.rules = 1;
    r.start_wave = 1;
    r.result = Outcome::dead;
    r.wave = 3;
    r.score = score;
    r.kills = 41;
    r.level = 4;
    r.time = 123.4;
    r.weapons = {WeaponId::sword, WeaponId::wand};
    r.stats.dealt = {310, 0, 95};
    r.stats.kills = {20, 12, 6, 3, 0, 0};
    // Ten different numbers, so a count written under another source's key shows up: the line test
    // looks for 1 at the first key and 10 at the last.
    r.stats.taken = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    r.stats.hearts = 3;
    r.stats.healed = 11;
    r.stats.peak_foes = 9;
    r.stats.cards = {UpgradeId::wand, UpgradeId::damage};
    // The largest 64-bit value. As a JSON number it could be rounded by a reader that uses
    // doubles, which is why the line carries it as a string.
    r.stats.seed = 18446744073709551615u;  // all 64 bits survive
    r.stats.ambient_seed = 5;
    r.wave_times = {31.2, 44.0};
    r.replay = "2026-12-16T10-42-07.vrp";
    return r;
}

// Returns the lines without their line breaks. A last line that lacks one is still returned, and a
// file that cannot be opened gives an empty list.
std::vector<std::string> lines_in(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(History, ALineReadsBackAsTheRunWithItsKeysInOrder) {
    const HRun run = sample();
    const std::string line = history::to_line(run);
    // The file holds one run per line, so a line break inside the text would split a run into two
    // damaged halves.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(history::from_line(line), run);
    const std::optional<json::Value> v = json::parse(line);
    ASSERT_TRUE(v);
    std::vector<std::string> keys;
    for (const auto& [key, value] : v->object) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"date", "version", "rules", "seed", "ambient_seed",
                                              "start_wave", "result", "wave", "score", "kills",
                                              "level", "time", "weapons", "cards", "stats",
                                              "replay", "tier", "endless", "assisted"}));
    EXPECT_NE(line.find("\"time\":123.4,"), std::string::npos);
    EXPECT_NE(line.find("\"seed\":\"18446744073709551615\""), std::string::npos);
    EXPECT_NE(line.find("\"taken\":{\"slime\":1,\"bat\":2,"), std::string::npos);
    // The closing brace right after the 10 shows that this source is the last key of its object.
    EXPECT_NE(line.find("\"boss_shuriken\":10}"), std::string::npos);

    // A wave with no card and a run with no replay keep their nulls.
    HRun bare = sample();
    bare.stats.cards = {std::nullopt, UpgradeId::heal};
    bare.replay.reset();
    bare.result = Outcome::victory;
    const std::string bare_line = history::to_line(bare);
    EXPECT_NE(bare_line.find("\"cards\":[null,\"heal\"]"), std::string::npos);
    EXPECT_NE(bare_line.find("\"replay\":null,"), std::string::npos);
    EXPECT_EQ(history::from_line(bare_line), bare);

    // A card this version does not know, as a later one may write, reads as none taken.
    std::string later = bare_line;
    // Six is the length of "[null,", so just the first card is exchanged. The unknown name must
    // leave an empty place rather than vanish, or "heal" would slide to the wave before.
    later.replace(later.find("[null,"), 6, "[\"wings\",");
    EXPECT_EQ(history::from_line(later), bare);
}

TEST(History, WaveTimesAreWrittenInPlainDecimalsAndOldExponentsStillRead) {
    HRun run = sample();
    // Whole numbers, a plain fraction and 0.1, which has no exact binary form: each must be
    // written briefly and still read back as the same double.
    run.wave_times = {30.0, 40.0, 2.5, 100.0, 0.1};
    const std::string line = history::to_line(run);
    EXPECT_NE(line.find("\"wave_times\":[30.0,40.0,2.5,100.0,0.1]"), std::string::npos) << line;
    EXPECT_EQ(history::from_line(line), run);

    // A line written before keeps reading, its exponent taken for the same number.
    std::string older = line;
    // Eleven is the length of "[30.0,40.0,", so the remaining times stay as they were written.
    older.replace(older.find("[30.0,40.0,"), 11, "[3e+01,4e+01,");
    EXPECT_EQ(history::from_line(older), run) << older;
}

TEST(History, DamagedLinesAreRefused) {
    const std::string good = history::to_line(sample());
    // Makes a copy of the good line with one piece exchanged, so each case has a single fault. The
    // check on the position catches a piece that is no longer in the line, where the case would
    // otherwise test nothing it claims to.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        const std::size_t at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return line.replace(at, from.size(), to);
    };
    // The cases near a limit are the telling ones: wave 11 when a run has ten, a seed of 2^64, one
    // more than fits, and a replay name that leads out of its folder. A missing "replay" key is
    // refused too, although a null one is read.
    const std::vector<std::string> damaged = {
        "",
        "not json",
        good.substr(0, good.size() / 2),
        "[1,2,3]",
        with("\"date\":\"2026-12-16T10:42:07Z\"", "\"date\":\"yesterday\""),
        with("\"result\":\"dead\"", "\"result\":\"won\""),
        with("\"wave\":3", "\"wave\":11"),
        with("\"score\":1234", "\"score\":\"1234\""),
        with("\"seed\":\"18446744073709551615\"", "\"seed\":\"18446744073709551616\""),
        with("\"seed\":\"18446744073709551615\"", "\"seed\":-1"),
        with("\"weapons\":[\"sword\",\"wand\"]", "\"weapons\":[\"axe\"]"),
        with("\"hearts\":3", "\"hearts\":-3"),
        with("\"slime\":1,", ""),
        with("\"replay\":\"2026", "\"replay\":\"../2026"),
        with(",\"replay\":\"2026-12-16T10-42-07.vrp\"", ""),
    };
    for (const std::string& line : damaged) EXPECT_FALSE(history::from_line(line)) << line;
}

class HistoryFile : public FolderTest {
  protected:
    fs::path file() const { return dir / history::FILE_NAME; }
};

// KEEP + 5 runs are added with their number as the score, so 0 to 4 must be gone and 5 to KEEP + 4
// remain, oldest first. add_to returns something that tests true on failure, hence ASSERT_FALSE
// for success.
TEST_F(HistoryFile, TheNewestLinesAreKeptAndTheOldestDropped) {
    for (int i = 0; i < static_cast<int>(history::KEEP) + 5; ++i)
        ASSERT_FALSE(history::add_to(file().string(), sample(i)));
    const std::vector<std::string> lines = lines_in(file());
    ASSERT_EQ(lines.size(), history::KEEP);
    EXPECT_EQ(history::from_line(lines.front())->score, 5);
    EXPECT_EQ(history::from_line(lines.back())->score, static_cast<int>(history::KEEP) + 4);
    EXPECT_EQ(listing(), std::vector<std::string>{history::FILE_NAME}) << "no temporary left";
}

TEST_F(HistoryFile, DamagedLinesAreSkippedAndMovedAsideAtTheNextWrite) {
    const std::string a = history::to_line(sample(10)), b = history::to_line(sample(20));
    {
        // The inner block closes the stream, so the text is on disk before the history is loaded.
        std::ofstream out(file());
        out << a << "\n{\"date\": 1}\n" << b << "\ngarbage";  // the last line cut short
    }
    const history::Read read = history::load_from(file().string());
    ASSERT_EQ(read.runs.size(), 2u);
    EXPECT_EQ(read.runs[1].score, 20);
    // Both kinds count: the whole line that is JSON but no run, and the tail without a line break.
    EXPECT_EQ(read.damaged, 2u);

    ASSERT_FALSE(history::add_to(file().string(), sample(30)));
    // The good lines are kept byte for byte and in order. The new run stands on a line of its own,
    // although the file ended in the middle of one.
    EXPECT_EQ(lines_in(file()), (std::vector<std::string>{a, b, history::to_line(sample(30))}));
    EXPECT_EQ(lines_in(dir / history::BAD_NAME),
              (std::vector<std::string>{"{\"date\": 1}", "garbage"}));
    // Moved once: the next write finds nothing more to move.
    ASSERT_FALSE(history::add_to(file().string(), sample(40)));
    EXPECT_EQ(lines_in(dir / history::BAD_NAME).size(), 2u);
    EXPECT_EQ(history::load_from(file().string()).damaged, 0u);
}

// A file past the bound is read up to it: the line beyond is not seen, the one cut is damaged.
TEST_F(HistoryFile, AFileLargerThanTheBoundIsReadUpToIt) {
    const std::string line = history::to_line(sample());
    {
        // The run of x is as long as the bound by itself, so with a line before it the bound falls
        // inside it and the last line lies wholly beyond. Binary mode keeps each line break at one
        // byte.
        std::ofstream out(file(), std::ios::binary);
        out << line << "\n" << std::string(history::MAX_FILE_BYTES, 'x') << "\n" << line << "\n";
    }
    const history::Read read = history::load_from(file().string());
    EXPECT_EQ(read.runs.size(), 1u);
    EXPECT_EQ(read.damaged, 1u);
}

TEST_F(HistoryFile, AFolderThatCannotBeWrittenIsReported) {
    // The temporary stream is closed at the end of the statement, leaving a plain file where the
    // path below needs a folder.
    std::ofstream(dir / "plain") << "a file where the folder should be";
    const fs::path blocked = dir / "plain" / history::FILE_NAME;
    EXPECT_TRUE(history::add_to(blocked.string(), sample()));
    fs::create_directory(file());  // a folder under the history's own name
    EXPECT_TRUE(history::add_to(file().string(), sample()));
    // Reading a folder as if it were a file must come back empty and not throw.
    EXPECT_TRUE(history::load_from(file().string()).runs.empty());
}

TEST(History, TheTableHasARowPerRunMarksSlowedRunsAndCountsDamagedLines) {
    const Lang en("en"), ru("ru");
    // The braces fill a history::Read: its runs, then the number of damaged lines. With no damaged
    // lines the note about them is left out.
    EXPECT_EQ(history::table({}, en), "No runs kept yet.\n");
    EXPECT_EQ(history::table({{}, 2}, ru),
              "История забегов пуста.\nПропущено повреждённых строк: 2\n");
    HRun won = sample(9000, 9);
    won.result = Outcome::victory;
    won.wave = 10;
    won.replay.reset();
    won.assisted = true;
    // The time of 123.4 seconds prints as 2:03 with the fraction dropped, a missing replay as a
    // dash, and the result column grows to fit its longest entry, "victory, slowed".
    const std::string t = history::table({{sample(), won}, 1}, en);
    EXPECT_EQ(t,
              "Date                  Result            Wave  Score  Kills  Time  Replay\n"
              "2026-12-16T10:42:07Z  died              3/10  1 234     41  2:03  "
              "2026-12-16T10-42-07.vrp\n"
              "2026-12-16T10:42:09Z  victory, slowed  10/10  9 000     41  2:03  -\n"
              "2 runs in the history\n"
              "Damaged lines skipped: 1\n");
    // The count under the table takes the form its number asks for.
    const std::string one = history::table({{won}, 0}, ru);
    EXPECT_TRUE(one.ends_with("\n1 забег в истории\n")) << one;
}

// Runs 0, 3, 6 and 9 score 500 and the others their own number. The best are therefore 9, 6, 3, 0
// and then 11, 10, 8, 7, 5, 4, while the latest are simply 11 down to 2. Both lists stop at ten.
TEST(History, BestAndLatest) {
    std::vector<HRun> runs;
    for (int i = 0; i < 12; ++i) runs.push_back(sample(i % 3 == 0 ? 500 : i, i));
    const std::vector<HRun> best = history::best(runs);
    ASSERT_EQ(best.size(), 10u);
    EXPECT_EQ(best[0].date, runs[9].date) << "the newer first among equal scores";
    EXPECT_EQ(best[3].date, runs[0].date);
    EXPECT_EQ(best[4].score, 11);
    const std::vector<HRun> latest = history::latest(runs);
    ASSERT_EQ(latest.size(), 10u);
    EXPECT_EQ(latest[0].date, runs[11].date);
    EXPECT_EQ(latest[9].date, runs[2].date);
}

// ---- What matches leave, and the screens ----

class HistoryApp : public MatchTest {
  protected:
    fs::path file() const { return save->dir() / history::FILE_NAME; }
    template <class S>
    S* on() {
        // Null when another kind of scene is showing, so the result serves both as a check of the
        // kind and as the identity of the scene in later comparisons.
        return dynamic_cast<S*>(&app->current_scene());
    }
    // The current scene is looked up at each press, so a second press goes to whatever screen the
    // first one opened.
    void press(Key k) { app->current_scene().handle(key(k)); }
    // Sets the totals before ending the match, so that they are in place when the run is recorded,
    // then runs frames until the match counts as finished. The bound of 200 frames keeps a match
    // that never finishes from hanging the test.
    void finish(Outcome outcome) {
        g().kills = 3;
        g().score = 777;
        g().tally.dealt = {12.5, 0, 0};
        g().end(outcome);
        for (int i = 0; i < 200 && !g().finished; ++i) app->frame(FRAME);
    }
};

TEST_F(HistoryApp, AFinishedMatchAddsOneLineWhoseDetailsAreTheResults) {
    finish(Outcome::dead);
    auto* results = on<ResultsScene>();
    ASSERT_TRUE(results);
    const history::Read read = history::load_from(file().string());
    ASSERT_EQ(read.runs.size(), 1u);
    EXPECT_EQ(read.runs[0], *results->run);
    EXPECT_EQ(read.runs[0].score, 777);
    EXPECT_DOUBLE_EQ(read.runs[0].stats.dealt[0], 12) << "whole hit points, halves to even";
    ASSERT_TRUE(read.runs[0].replay);
    EXPECT_TRUE(fs::exists(save->dir() / "replays" / *read.runs[0].replay));

    // The records screen lists it, its details come from the line, and the replay plays.
    app->set_scene(std::make_unique<RecordsScene>(*app));
    // The scene's address is kept to show at the end that going back returns to this very object
    // and not to a new one built like it.
    auto* records = on<RecordsScene>();
    ASSERT_EQ(records->best.size(), 1u);
    EXPECT_EQ(records->best[0], *results->run);
    press(Key::enter);
    auto* details = on<DetailsScene>();
    ASSERT_TRUE(details);
    EXPECT_EQ(*details->run, read.runs[0]);
    ASSERT_TRUE(details->replay) << "its replay is still kept";
    // The first button goes back; one step to the right selects the one that plays the replay.
    press(Key::right);
    press(Key::enter);
    ASSERT_TRUE(on<ReplayScene>());
    app->frame(FRAME);
    press(Key::escape);
    EXPECT_EQ(on<DetailsScene>(), details) << "the replay returns to the same details";
    EXPECT_TRUE(app->running);
    press(Key::escape);
    EXPECT_EQ(on<RecordsScene>(), records) << "and they to the same records";
}

TEST_F(HistoryApp, AMatchLeftFromThePauseMenuIsNoRun) {
    // Leaving for the menu ends the match without a result, so not even an empty history file may
    // appear.
    app->to_menu();
    EXPECT_FALSE(fs::exists(file()));
    app->set_scene(std::make_unique<RecordsScene>(*app));
    EXPECT_TRUE(on<RecordsScene>()->best.empty());
}

// The page's development hooks change a match outside its inputs (the hero left a quarter of a
// heart, a wave beaten at once): no inputs would play it again.
TEST_F(HistoryApp, AMatchTamperedWithKeepsNeitherAReplayNorARun) {
    // Counts the entries of the replay folder, with 0 for a folder that does not exist yet, as
    // iterating over a missing one would throw.
    const auto replays_kept = [] {
        const fs::path folder = replays::folder();
        return fs::exists(folder) ? std::distance(fs::directory_iterator(folder), {}) : 0;
    };
    struct Case {
        const char* name;
        std::function<void()> end;
        bool results;
    };
    // The three ways out of a match, each run later against the match that is current by then.
    // Only the first passes through the results screen.
    const Case cases[] = {
        {"played to its end", [&] { finish(Outcome::dead); }, true},
        {"left from the pause menu", [&] { app->to_menu(); }, false},
        {"dropped for a new match", [&] { app->new_game(&rng); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->new_game(&rng);  // the match before, untampered, is kept as any left match is
        // The fixture has its own hold on the match and has to be pointed at the new one, or
        // finish() would not act on the match being played.
        game = app->game;
        // Counted after new_game, because that call may itself store the replay of the match
        // before.
        const auto before = replays_kept();
        // Frames run both before and after the mark, so the match has inputs worth keeping and the
        // mark must outlast ordinary play.
        for (int i = 0; i < 30; ++i) app->frame(FRAME);
        app->tamper();
        hero().hp = 1;
        for (int i = 0; i < 30; ++i) app->frame(FRAME);
        c.end();
        EXPECT_EQ(replays_kept(), before);
        EXPECT_FALSE(fs::exists(file()));
        // The results still show a run, but it has no replay to offer, and the history file
        // checked above was not created.
        if (c.results) {
            auto* results = on<ResultsScene>();
            ASSERT_TRUE(results);
            EXPECT_FALSE(results->run->replay);
        }
    }
    // The mark is the match's: the next one, untouched, is kept again, even after a mark at the
    // menu where there is no match to mark.
    app->to_menu();
    // Marking at the menu must have no effect; a mark left standing would cost the next match its
    // replay and its line.
    app->tamper();
    app->new_game(&rng);
    game = app->game;
    finish(Outcome::dead);
    const history::Read read = history::load_from(file().string());
    ASSERT_EQ(read.runs.size(), 1u);
    ASSERT_TRUE(read.runs[0].replay);
    EXPECT_TRUE(fs::exists(fs::path(replays::folder()) / *read.runs[0].replay));
}

TEST_F(HistoryApp, AnUnwritableFolderIsAbsorbed) {
    fs::create_directory(file());  // no file can take the history's name
    finish(Outcome::victory);
    EXPECT_TRUE(on<ResultsScene>()) << "the results show all the same";
}

TEST_F(HistoryApp, TheResultsKeepTheirRowsAndTextsWithDetailsBelowTheRecordLine) {
    // With the best at 0 the score of 777 set by finish() is a new record.
    app->data.best = 0;
    finish(Outcome::dead);
    auto* r = on<ResultsScene>();
    ASSERT_TRUE(r);
    const Lang ru("ru");
    ASSERT_EQ(r->menu.items.size(), 3u);
    EXPECT_EQ(r->menu.items[0], (Menu::Item{"again", "Ещё раз"}));
    EXPECT_EQ(r->menu.items[1], (Menu::Item{"to_menu", "В меню"}));
    EXPECT_EQ(r->menu.items[2], (Menu::Item{"details", "Подробнее"}));
    const std::vector<Rect> rows = r->menu.rects();
    // The rows are 32 high and 40 apart, which leaves 8 pixels between them, and the last one ends
    // at 484 + 32 = 516.
    EXPECT_EQ(rows[0], Rect(330, 404, 300, 32)) << "where it always stood";
    EXPECT_EQ(rows[1], Rect(330, 444, 300, 32));
    EXPECT_EQ(rows[2], Rect(330, 484, 300, 32));
    // The place of the record line is worked out again from its text, centred on (480, 384). The
    // first row starts at 404, so a text up to 40 pixels high stays clear of it.
    const Rect record_line =
        outlined(ru("new_record"), SMALL, GOLD).get_rect_at(Anchor::center, 480, 384);
    for (const Rect& row : rows) EXPECT_FALSE(row.colliderect(record_line));
    EXPECT_LE(rows[2].bottom(), SCREEN_H);
    std::vector<std::string> labels;
    for (const auto& row : r->rows) labels.push_back(row.first);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Волна", "Врагов побеждено", "Уровень", "Время", "Очки"}));

    // Details, and back to the very same results screen by the row and by Escape.
    const std::uint64_t serial = r->serial;
    r->update(SCREEN_SETTLE);  // the results take presses once they have been seen
    // Up from the first row wraps round to the last, which is "details".
    press(Key::up);
    press(Key::enter);
    ASSERT_TRUE(on<DetailsScene>());
    app->frame(FRAME);
    press(Key::escape);
    ASSERT_EQ(on<ResultsScene>(), r);
    // A new scene could happen to be placed at the old address, so the serial has to match as well
    // as the pointer.
    EXPECT_EQ(r->serial, serial);
    r->menu.index = 2;
    press(Key::enter);
    press(Key::enter);  // "back", the first button
    EXPECT_EQ(on<ResultsScene>(), r);
}

TEST_F(HistoryApp, TheDetailsOpenedFromTheResultsOfferTheReplayAsTheRecordsDo) {
    finish(Outcome::dead);
    auto* results = on<ResultsScene>();
    ASSERT_TRUE(results);
    // Without this the fresh results screen would ignore the presses that follow.
    results->update(SCREEN_SETTLE);
    results->menu.index = 2;
    press(Key::enter);
    auto* details = on<DetailsScene>();
    ASSERT_TRUE(details);
    ASSERT_TRUE(details->replay) << "the match just played is kept";
    std::vector<std::string> buttons;
    // Only the keys are compared, so the test holds in whatever language the buttons are shown.
    for (const Menu::Item& b : details->buttons.items) buttons.push_back(b.first);
    EXPECT_EQ(buttons, (std::vector<std::string>{"back", "watch"}));

    // Watched, the replay returns to the same details, and they to the same results.
    press(Key::right);
    press(Key::enter);
    ASSERT_TRUE(on<ReplayScene>());
    app->frame(FRAME);
    press(Key::escape);
    ASSERT_EQ(on<DetailsScene>(), details);
    press(Key::escape);
    ASSERT_EQ(on<ResultsScene>(), results);
    // Row 0 is "again". Choosing it after the round trip shows that the results screen still works
    // and is not merely displayed.
    results->menu.index = 0;
    press(Key::enter);
    EXPECT_TRUE(on<PlayScene>()) << "and a new match starts from there as ever";
}

// Measures the real rendered texts against the layout's constants, so a longer translation or a
// moved panel fails here instead of overlapping on screen. The numbers taken off each width are
// the margins and gaps that must stay free.
TEST_F(HistoryApp, TheScreensLabelsFitInBothLanguages) {
    for (const char* code : {"ru", "en"}) {
        const Lang lang(code);
        for (const char* key : {"back", "watch", "download"})
            EXPECT_LE(outlined(lang(key), SMALL, WHITE).get_width(), DetailsScene::BUTTON_W - 16)
                << key;
        // The widest hearts a source can show: four and three quarters, or a three-digit count.
        int hearts_w = 0;
        // Each count of quarters up to 4000, a thousand hearts, is measured, because the widest
        // picture need not belong to the largest count.
        for (int quarters = 0; quarters <= 4000; ++quarters)
            hearts_w = std::max(hearts_w, heart_count(quarters).get_width());
        for (std::string_view hurt : HURTS) {
            const int label = outlined(lang("hurt_" + std::string(hurt)), SMALL, WHITE).get_width();
            EXPECT_LE(label + 8 + hearts_w, DetailsScene::MIDDLE_W - 28)
                << hurt << " beside its hearts";
        }
        for (const KindInfo& kind : KINDS) {
            const int label =
                outlined(lang("hurt_" + std::string(kind.name)), SMALL, WHITE).get_width();
            // Left to right: the picture, a gap of 10, the name, a gap of 8 and the count, all
            // within the panel less 28 pixels for its sides.
            EXPECT_LE(DetailsScene::KILL_ICON + 10 + label + 8 +
                          outlined("999", SMALL, WHITE).get_width(),
                      DetailsScene::LEFT_W - 28)
                << kind.name << " beside its picture and a three-digit count";
        }
        // The three panels and the two gaps between them, with 24 pixels kept free at either edge
        // of the screen.
        EXPECT_LE(24 + DetailsScene::LEFT_W + DetailsScene::MIDDLE_W + DetailsScene::RIGHT_W +
                      2 * DetailsScene::PANEL_GAP,
                  SCREEN_W - 24);
        MatchStats most;
        most.hearts = 99;
        // In quarters, this is 999 hearts and three quarters, the widest amount the line is meant
        // to hold.
        most.healed = 999 * 4 + 3;
        most.peak_foes = 99;
        int line_w = 0;
        for (const Surface& part : DetailsScene::summary(lang, most))
            line_w += part.get_width() + DetailsScene::SUMMARY_GAP;
        // The loop adds a gap after every part, the last one included, so one gap is taken off
        // again.
        EXPECT_LE(line_w - DetailsScene::SUMMARY_GAP, SCREEN_W - 40);
        // Top to bottom, nothing overlaps: the panels, the line on its plate, the buttons and
        // the seeds' line on its plate at the foot.
        int line_h = 0;
        // The line is as high as its tallest part. It is centred on SUMMARY_Y, so half of that
        // height and the plate's padding count both above and below.
        for (const Surface& part : DetailsScene::summary(lang, most))
            line_h = std::max(line_h, part.get_height());
        EXPECT_LT(DetailsScene::TOP + DetailsScene::PANEL_H,
                  DetailsScene::SUMMARY_Y - line_h / 2 - PLATE_PAD);
        EXPECT_LT(DetailsScene::SUMMARY_Y + line_h / 2 + PLATE_PAD, DetailsScene::BUTTONS_Y);
        const int seeds_h = outlined("0", TINY, GREY).get_height();
        // SEEDS_Y is the lower edge of the seeds' line, so its height and padding are measured
        // upward from there.
        EXPECT_LE(DetailsScene::BUTTONS_Y + DetailsScene::BUTTON_H,
                  DetailsScene::SEEDS_Y - seeds_h - PLATE_PAD);
        EXPECT_LE(DetailsScene::SEEDS_Y, SCREEN_H);
        // Both seeds are given the full 20 digits a 64-bit number can have.
        EXPECT_LE(outlined(lang("details_seeds", {{"seed", "18446744073709551615"},
                                                  {"ambient", "18446744073709551615"}}),
                           TINY, GREY)
                      .get_width(),
                  SCREEN_W - 16);
        EXPECT_LE(outlined(lang("records_empty"), SMALL, WHITE).get_width(), SCREEN_W - 40);
        for (const char* key : {"records_best", "records_latest"})
            EXPECT_LE(outlined(lang(key), SMALL, WHITE).get_width(), 240 - 16) << key;
        // The victories beside the title, up to a three-digit count, keep clear of it.
        const int title_right =
            SCREEN_W / 2 + outlined(lang("records"), LARGE, GOLD).get_width() / 2;
        // The numbers reach the different Russian plural forms: 1, 2 and 5 each take their own,
        // and 111 takes that of 5 with three digits.
        for (const int n : {1, 2, 5, 111})
            EXPECT_LE(outlined(lang.plural("records_victories", n), SMALL, GREY).get_width() +
                          PLATE_PAD + 16,
                      RecordsScene::ROW_X + RecordsScene::ROW_W - title_right)
                << n;
        // A slowed run's mark between its date, in the widest digits, and its result.
        int date_w = 0;
        // Repeats one digit through the whole date, as in 8888-88-88T88:88:00Z. That is no real
        // date, but it finds the widest digit without assuming which one it is.
        for (char d = '0'; d <= '9'; ++d)
            date_w = std::max(
                date_w, outlined(short_date(std::string(4, d) + "-" + std::string(2, d) + "-" +
                                            std::string(2, d) + "T" + std::string(2, d) + ":" +
                                            std::string(2, d) + ":00Z"),
                                 SMALL, WHITE)
                            .get_width());
        EXPECT_LE(RecordsScene::DATE_X + date_w + RecordsScene::MARK_GAP +
                      outlined(lang("assisted_mark"), TINY, BLUE).get_width(),
                  RecordsScene::RESULT_X - 2);
        // The results' line and the details' line with every addition they may carry.
        const std::string tier_line = lang("tier_line", {{"n", TIER_TOP}}) + " · " +
                                      lang("endless_word") + " · " + lang("assisted_line");
        // The highest tier, the endless word and the slowed mark together make the longest line
        // the results can carry.
        EXPECT_LE(outlined(tier_line, SMALL, GREY).get_width(), SCREEN_W - 40) << tier_line;
        const std::string details_line =
            "2026-12-16 10:42   " + lang("result_victory") + "   " + lang("assisted_line");
        EXPECT_LE(outlined(details_line, SMALL, GREY).get_width(), SCREEN_W - 40);
    }
}

TEST_F(HistoryApp, TheRecordsScreenWithoutRunsSaysSo) {
    app->set_scene(std::make_unique<RecordsScene>(*app));
    // The screen is cleared to the default colour first, so any pixel that differs along row 290
    // must come from the text.
    app->screen.fill(Color{});
    app->current_scene().draw_ui(app->screen);
    bool drawn = false;
    for (int x = 100; x < 860 && !drawn; ++x) drawn = app->screen.get_at(x, 290) != Color{};
    EXPECT_TRUE(drawn) << "the friendly line";
    press(Key::enter);  // the back button is the only row
    EXPECT_TRUE(on<MenuScene>());
}

// The real program: the auto-player's match goes to the history with --save-history alone, and
// --history prints it.
int run(const std::string& args, std::string& out) {
    // The dummy drivers let the program run without a window or sound. Its error output is joined
    // to the normal one, so a failed check can print both.
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LC_ALL=C " +
                                std::string(VONTREL_EXE) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    out.clear();
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = ::pclose(pipe);
    // A program ended by a signal has no exit status and gives -1, the same as a pipe that could
    // not be opened, so a check for 0 fails in either case.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HistoryProgram, TheAutoPlayerWritesOnlyWithSaveHistoryAndHistoryPrintsIt) {
    // Stands for the whole test, since every run of the program has to find the same save folder
    // that the test then looks into.
    const headless::SaveFolder save;
    const fs::path file = save.dir() / history::FILE_NAME;
    std::string out;
    ASSERT_EQ(run("--history", out), 0);
    EXPECT_EQ(out, "История забегов пуста.\n");
    // The same match is played twice with the same seed, so the option is the only difference
    // between no file and one line.
    ASSERT_EQ(run("--bot --fast --seed 3", out), 0) << out;
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(run("--bot --fast --seed 3 --save-history", out), 0) << out;
    const history::Read read = history::load_from(file.string());
    ASSERT_EQ(read.runs.size(), 1u);
    // The score the program prints has to be the one it stored, which ties its output to the line
    // in the file.
    EXPECT_NE(out.find("score=" + std::to_string(read.runs[0].score)), std::string::npos);
    EXPECT_FALSE(read.runs[0].replay) << "the auto-player keeps no replay unless asked";
    ASSERT_EQ(run("--history", out), 0);
    EXPECT_NE(out.find(read.runs[0].date), std::string::npos) << out;
    // The listing shows the score with its digits grouped, so the number is put through the same
    // grouping before it is looked for.
    EXPECT_NE(out.find(grouped(read.runs[0].score)), std::string::npos) << out;
}

}  // namespace
}  // namespace vontrel
