// Replays: the bytes of the format, a person's match recorded through the application and
// played again to the same state, the differences a check names, and the refusals of files
// that are no replay this build can play.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "app/replay_store.h"
#include "app/runner.h"
#include "match.h"
#include "platform/atomic_file.h"
#include "platform/config.h"
#include "rules/bot.h"
#include "rules/maths.h"
#include "rules/replay.h"
#include "rules/replay_play.h"
#include "rules/ticks.h"

namespace vontrel {
namespace {

namespace fs = std::filesystem;

// A reason the console prints in Russian holds no Latin letter: no line mixes two languages.
bool one_language(const std::string& reason) {
    return std::none_of(reason.begin(), reason.end(),
                        [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void expect_same_frame(const replay::Frame& got, const replay::Frame& want) {
    EXPECT_TRUE(same_bits(got.dt, want.dt)) << got.dt << " " << want.dt;
    EXPECT_TRUE(same_bits(got.controls.move.x, want.controls.move.x));
    EXPECT_TRUE(same_bits(got.controls.move.y, want.controls.move.y));
    EXPECT_EQ(got.controls.attack, want.controls.attack);
    ASSERT_EQ(got.controls.target.has_value(), want.controls.target.has_value());
    if (want.controls.target) {
        EXPECT_TRUE(same_bits(got.controls.target->x, want.controls.target->x));
        EXPECT_TRUE(same_bits(got.controls.target->y, want.controls.target->y));
    }
    EXPECT_EQ(got.commands, want.commands);
}

Controls controls(Vector move, bool attack, std::optional<Vector> target = std::nullopt) {
    Controls c;
    c.move = move;
    c.attack = attack;
    c.target = target;
    return c;
}

TEST(ReplayTape, EveryFrameReadsBackBitForBitWhateverItHolds) {
    using Type = Command::Type;
    const std::vector<replay::Frame> frames = {
        {1.0 / 60, controls({1, 0}, false), {}},
        {1.0 / 60, controls({1, 0}, false), {}},            // nothing changed
        {0.017, controls({-1, 1}, true), {{Type::pause}}},  // a new step, a walk, an order
        {1.0 / 60, controls({0.5, -0.25}, true, Vector(100.0625, 7.5)), {}},  // back to a step
        {1.0 / 60, controls({0.5, -0.25}, true, Vector(100.0625, 7.5)), {}},  // the same point
        {1.0 / 60, controls({0.5, -0.25}, true, Vector(101, 0.5)), {}},       // a step on from it
        {1.0 / 60, controls({0.5, -0.25}, true, Vector(900.5, 0.5)), {}},     // a leap
        {1.0 / 60, controls({0.5, -0.25}, false), {}},                        // no aim…
        {1.0 / 60, controls({0.5, -0.25}, true, Vector(899, 1)), {}},   // …and from the last
        {0.05, controls({0.3, 0.1}, true, Vector(1.0 / 3, -0.0)), {}},  // no whole steps: as is
        {0.05, controls({-0.0, 0}, false), {{Type::take_card, 2}, {Type::weapon_slot, -1}}},
        {0, controls({}, false), {}},
    };
    // In steps each frame keeps its own; in ticks every frame is one tick, its step not stored.
    for (const std::uint16_t format : {replay::STEP_FORMAT, replay::FORMAT}) {
        SCOPED_TRACE(format);
        const bool ticks = replay::in_ticks(format);
        replay::TapeWriter writer(format);
        for (const replay::Frame& f : frames)
            writer.frame(ticks ? replay::TICK_STEP : f.dt, &f.controls, f.commands);
        replay::TapeReader reader(writer.bytes(), true, format);
        std::string error;
        for (replay::Frame want : frames) {
            if (ticks) want.dt = replay::TICK_STEP;
            replay::Frame got;
            ASSERT_TRUE(reader.next(got, error)) << error;
            expect_same_frame(got, want);
        }
        EXPECT_TRUE(reader.done());
        // Unchanged frames cost a byte each, the first one's step aside.
        replay::TapeWriter quiet(format);
        const Controls still;
        for (int i = 0; i < 1000; ++i) quiet.frame(1.0 / 60, &still, {});
        EXPECT_EQ(quiet.bytes().size(), 1000u + (ticks ? 0 : 9));
    }
}

TEST(ReplayTape, PointsAndWalksRoundedByThePlayScreenStoreInTheirStepsExactly) {
    const Vector point = replay::quantise_point({123.456, -0.01});
    EXPECT_EQ(point, Vector(123.4375, 0));
    EXPECT_FALSE(std::signbit(point.y));  // -0 would cost a literal
    EXPECT_EQ(replay::quantise_move({0.70710678, -0.70710678}),
              Vector(724.0 / 1024, -724.0 / 1024));
    // Stored as whole steps: far smaller than the eight bytes a number takes otherwise.
    replay::TapeWriter rounded, raw;
    const Controls exact =
        controls(replay::quantise_move({0.3, 0.1}), true, replay::quantise_point({300.3, 200.2}));
    const Controls inexact = controls({0.3, 0.1}, true, Vector(300.3, 200.2));
    rounded.frame(0.0, &exact, {});
    raw.frame(0.0, &inexact, {});
    EXPECT_LT(rounded.bytes().size() + 16, raw.bytes().size());
}

TEST(ReplayTape, BytesThatAreNoFrameAreRefusedNotGuessed) {
    const std::uint16_t steps = replay::STEP_FORMAT, ticks = replay::FORMAT;
    const std::vector<std::tuple<std::uint16_t, std::string, const char*>> cases = {
        {steps, std::string("\x40", 1), "неизвестный кадр"},      // a flag no frame has
        {steps, std::string("\x00", 1), "первый кадр без шага"},  // no step before the first
        {steps, std::string("\x01\x03", 2), "неизвестный шаг"},   // a step index never given
        {steps, std::string("\x01\xff\x00", 3), "обрезан"},       // a step cut short
        {steps, std::string("\x08", 1), "шаг"},                   // aim without a point, no step
        {steps, std::string("\x01\xff\x00\x00\x00\x00\x00\x00\xf0\x7f", 10), "не конечное"},  // inf
        {ticks, std::string("\x40", 1), "неизвестный кадр"},
        {ticks, std::string("\x01\x00", 2), "шаг кадра в записи по тактам"},  // a tick has none
        {ticks, std::string("\x08", 1), "цель без точки"},  // a tick needs no step, but a point
        {ticks, std::string("\x20\x01\x00\x04", 4), "неверный список приказов"},
    };
    for (const auto& [format, bytes, part] : cases) {
        SCOPED_TRACE(part);
        replay::TapeReader reader(bytes, true, format);
        replay::Frame f;
        std::string error;
        EXPECT_FALSE(reader.next(f, error));
        EXPECT_NE(error.find(part), std::string::npos) << error;
        EXPECT_TRUE(one_language(error)) << error;
    }
    // The auto-player's frames carry no controls.
    const std::string walking("\x05\x00", 2);
    replay::TapeReader bot(walking, false, replay::STEP_FORMAT);
    replay::Frame f;
    std::string error;
    EXPECT_FALSE(bot.next(f, error));
}

// Before the match went in ticks, the game stepped a frame by 1/60 s with --fast, else by the
// clock's whole milliseconds, cut to MAX_FRAME_DT: no other step came from it, so no other is
// read.
TEST(ReplayTape, OnlyStepsTheGameCanTakeAreRead) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double dt;
        const char* refusal;  // none: read back
    } cases[] = {
        {1.0 / 60, nullptr},
        {MAX_FRAME_DT, nullptr},  // a stall, cut short
        {0.004, nullptr},         // a display of 250 frames a second
        {0.0, nullptr},           // two frames within a millisecond of the clock
        {std::nextafter(MAX_FRAME_DT, 1.0), "шаг кадра длиннее 50 мс"},
        {1.0, "шаг кадра длиннее 50 мс"},
        {-0.001, "отрицательный шаг кадра"},
        {-0.0, "отрицательный шаг кадра"},
        {inf, "шаг кадра — не конечное число"},
        {-inf, "шаг кадра — не конечное число"},
        {std::numeric_limits<double>::quiet_NaN(), "шаг кадра — не конечное число"},
    };
    const Controls still;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        replay::TapeWriter writer(replay::STEP_FORMAT);
        writer.frame(1.0 / 60, &still, {});  // a known step first: the new one comes second
        writer.frame(c.dt, &still, {});
        replay::TapeReader reader(writer.bytes(), true, replay::STEP_FORMAT);
        replay::Frame f;
        std::string error;
        ASSERT_TRUE(reader.next(f, error)) << error;
        if (!c.refusal) {
            ASSERT_TRUE(reader.next(f, error)) << error;
            EXPECT_TRUE(same_bits(f.dt, c.dt));
            EXPECT_TRUE(reader.done());
        } else {
            EXPECT_FALSE(reader.next(f, error));
            EXPECT_EQ(error, std::string(c.refusal) + " (байт 10)");
        }
    }
}

// A match recorded as the application records a person's, through its orders and controls.
class ReplayMatch : public MatchTest {
  protected:
    // Walks in circles, strikes in bursts at points near the hero, switches weapons, pauses
    // and resumes, takes cards, a tick at a time; or, with `in_steps`, with frames of uneven
    // length recorded in the last format of steps, as the game played before its ticks.
    void play_scripted(int frames, bool in_steps = false) {
        using Type = Command::Type;
        if (in_steps) app->record_replay(g(), false, 0, 1, std::nullopt, replay::STEP_FORMAT);
        const double steps[] = {1.0 / 60, 0.017, 0.016, 0.033, 0.05, 0.001};
        for (int i = 0; i < frames; ++i) {
            if (i % 97 == 40) play().handle(key(Key::escape));  // the pause menu…
            if (i % 97 == 55) play().handle(key(Key::escape));  // …and back
            if (i % 150 == 75) g().command({Type::next_weapon});
            if (g().state == MatchState::upgrade) g().command({Type::take_card, i % 3});
            const double a = i * 0.05;
            Controls c =
                controls(replay::quantise_move({maths::cos(a), maths::sin(a)}), i % 40 < 25);
            if (i % 80 < 30) c.target = replay::quantise_point(hero().pos + Vector(20, -13.3));
            g().update(in_steps ? steps[i % 6] : TICK, c);
        }
    }

    // A scripted match of 1500 frames recorded, read back and played again to its end.
    void expect_kept_and_played(bool in_steps);

    Replay recorded() {
        app->to_menu();
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(replays::folder()))
            files.push_back(entry.path());
        EXPECT_EQ(files.size(), 1u);
        std::string error;
        std::optional<Replay> r = read_replay(files.at(0).string(), error);
        EXPECT_TRUE(r) << error;
        return r ? *r : Replay{};
    }
};

TEST_F(ReplayMatch, APersonsMatchIsKeptAndPlaysAgainToTheSameState) {
    expect_kept_and_played(false);
}

TEST_F(ReplayMatch, APersonsMatchInStepsIsKeptAndPlaysAgainToTheSameState) {
    expect_kept_and_played(true);
}

void ReplayMatch::expect_kept_and_played(bool in_steps) {
    constexpr int FRAMES = 1500;
    play_scripted(FRAMES, in_steps);
    ASSERT_GT(g().kills + static_cast<int>(g().enemies.size()), 0) << "a fight took place";
    const MatchDigest end = digest(g());
    const std::string lines = summary_lines(FRAMES, game.get(), "running");
    game.reset();
    const Replay r = recorded();

    EXPECT_TRUE(r.abandoned);  // left from the pause menu's way back
    EXPECT_EQ(r.format, in_steps ? replay::STEP_FORMAT : replay::FORMAT);
    EXPECT_FALSE(r.bot);
    EXPECT_EQ(r.seed, 7u);
    EXPECT_EQ(r.ambient_seed, 5u);
    EXPECT_EQ(r.frames, FRAMES);
    EXPECT_EQ(r.checks.size(), static_cast<std::size_t>(FRAMES / replay::CHECK_EVERY));
    EXPECT_EQ(r.last, end);

    Playback again(r);
    while (again.step()) {
    }
    EXPECT_FALSE(again.failure) << *again.failure;
    EXPECT_EQ(again.played(), FRAMES);
    EXPECT_EQ(digest(*again.game), end);
    EXPECT_EQ(again.summary(), lines);
}

TEST_F(ReplayMatch, ACheckThatFailsNamesTheFrameAndTheFirstPartThatDiffers) {
    play_scripted(400);
    game.reset();
    const Replay r = recorded();
    const auto part = [](MatchPart p) { return static_cast<std::size_t>(p); };
    struct Case {
        const char* name;
        std::function<void(Replay&)> change;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"a changed checksum", [&](Replay& x) { x.checks[2][part(MatchPart::foes)] ^= 1; },
         "кадр 180: расхождение в части «враги»"},
        {"another ambient seed", [](Replay& x) { x.ambient_seed ^= 1; },
         "кадр 60: "},  // the foes' jitter draws first or the hero moves first: some part
        {"a changed end", [&](Replay& x) { x.last[part(MatchPart::hero)] ^= 1; },
         "кадр 400: расхождение в части «герой»"},
        {"one frame more than recorded", [](Replay& x) { ++x.frames; },
         "в повторе кадров 401, а при воспроизведении 400"},
        {"one frame fewer than recorded", [](Replay& x) { --x.frames; },
         "кадр 399: запись идёт дальше"},
        {"bytes that are no frame", [](Replay& x) { x.tape[0] = '\x40'; },
         "кадр 1: неизвестный кадр (байт 0)"},
    };
    Audio silent(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay changed = r;
        c.change(changed);
        const std::optional<std::string> failure = verify(changed).failure;
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->rfind(c.failure, 0), 0u) << *failure;
        EXPECT_TRUE(one_language(*failure)) << *failure;
    }
    EXPECT_FALSE(verify(r).failure);
}

TEST_F(ReplayMatch, TheStatedEndMustBeWherePlaybackEnds) {
    play_scripted(400);
    game.reset();
    const Replay r = recorded();
    ASSERT_FALSE(r.result) << "the scripted fight is still going";
    const std::string score = std::to_string(r.score), kills = std::to_string(r.kills);
    const int other_wave = r.wave % WAVES_TOTAL + 1;
    struct Case {
        const char* name;
        std::function<void(Replay&)> change;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"a higher score", [](Replay& x) { x.score += 1000; },
         "в повторе счёт " + std::to_string(r.score + 1000) + ", а при воспроизведении " + score},
        {"another wave", [&](Replay& x) { x.wave = other_wave; },
         "в повторе волна " + std::to_string(other_wave) + ", а при воспроизведении " +
             std::to_string(r.wave)},
        {"more kills", [](Replay& x) { ++x.kills; },
         "в повторе убийств " + std::to_string(r.kills + 1) + ", а при воспроизведении " + kills},
        {"a victory", [](Replay& x) { x.result = Outcome::victory; },
         "в повторе исход «победа», а при воспроизведении «не решён»"},
        {"the score and the kills: the first named",
         [](Replay& x) {
             ++x.score;
             ++x.kills;
         },
         "в повторе счёт " + std::to_string(r.score + 1) + ", а при воспроизведении " + score},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay changed = r;
        c.change(changed);
        EXPECT_EQ(verify(changed).failure.value_or("(verified)"), c.failure);
    }
}

// Left before its first frame: nothing to play, and still nothing but its start to claim.
TEST_F(ReplayMatch, AReplayOfNoFramesEndsWhereItStarts) {
    game.reset();
    const Replay r = recorded();
    ASSERT_EQ(r.frames, 0);
    const auto part = [](MatchPart p) { return static_cast<std::size_t>(p); };
    struct Case {
        const char* name;
        std::function<void(Replay&)> change;
        std::string failure;  // empty: it verifies
    };
    const std::vector<Case> cases = {
        {"as recorded", [](Replay&) {}, ""},
        {"a score", [](Replay& x) { x.score = 5000; },
         "в повторе счёт 5000, а при воспроизведении 0"},
        {"a fall", [](Replay& x) { x.result = Outcome::dead; },
         "в повторе исход «гибель», а при воспроизведении «не решён»"},
        {"another end", [&](Replay& x) { x.last[part(MatchPart::hero)] ^= 1; },
         "кадр 0: расхождение в части «герой»"},
        {"a frame on the tape",
         [](Replay& x) {
             replay::TapeWriter tape;
             const Controls still;
             tape.frame(FRAME, &still, {});
             x.tape = tape.bytes();
         },
         "кадр 0: запись идёт дальше"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay changed = r;
        c.change(changed);
        const Verified v = verify(changed);
        EXPECT_EQ(v.failure.value_or(""), c.failure);
        EXPECT_EQ(v.summary.rfind("frames=" + std::to_string(r.start_frame) +
                                      " wave=1 kills=0 score=0 result=running\n",
                                  0),
                  0u)
            << v.summary;
    }
}

TEST(ReplayFile, ReadsBackWhatWasWrittenAndRefusesWhatItCannotPlay) {
    Replay r;
    r.version = "9.9.9";
    r.bot = true;
    r.bot_revision = BOT_REVISION;
    r.seed = 0xfedcba9876543210u;
    r.seed_draws = 12;
    r.ambient_seed = 77;
    r.start_wave = 10;
    r.start_frame = 5;
    r.date = 1765881727;
    r.frames = 120;
    r.score = 123456;
    r.wave = 10;
    r.kills = 9;
    r.result = Outcome::victory;
    replay::TapeWriter tape;
    for (int i = 0; i < 120; ++i) tape.frame(1.0 / 60, nullptr, {});
    r.tape = tape.bytes();
    r.checks = {MatchDigest{1, 2, 3, 4, 5, 6}, MatchDigest{7, 8, 9, 10, 11, 12}};
    r.last = MatchDigest{13, 14, 15, 16, 17, 18};
    const std::string bytes = encode(r);
    std::string error;
    const std::optional<Replay> back = decode(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, r);

    auto with_head = [&](std::uint16_t format, std::uint32_t rules) {
        std::string b = bytes;
        b[4] = static_cast<char>(format & 0xff);
        b[5] = static_cast<char>(format >> 8);
        for (int i = 0; i < 4; ++i) b[6 + i] = static_cast<char>(rules >> (8 * i));
        return b;
    };
    Replay extra = r;
    extra.checks.pop_back();
    // The auto-player's replays of an earlier revision, in this format and in the first one,
    // which had no field for it.
    Replay earlier_bot = r;
    earlier_bot.bot_revision = BOT_REVISION - 1;
    Replay first_format = r;
    first_format.format = replay::FIRST_FORMAT;
    first_format.bot_revision = 1;
    Replay no_revision = r;
    no_revision.bot_revision = 0;
    const std::string older_bot =
        "сыгран автоигроком редакции " + std::to_string(BOT_REVISION - 1) +
        ", а в этой версии игры автоигрок редакции " + std::to_string(BOT_REVISION);
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"", "файл пуст"},
        {"GIF89a", "не файл повтора"},
        {bytes.substr(0, 7), "обрезан"},
        {with_head(replay::FORMAT + 1, RULES_REVISION),
         "формат " + std::to_string(replay::FORMAT + 1) + " новее"},
        {with_head(0, RULES_REVISION), "неизвестный формат 0"},
        {with_head(replay::FORMAT, RULES_REVISION + 1),
         "редакции " + std::to_string(RULES_REVISION + 1) + ", а эта версия играет по редакции " +
             std::to_string(RULES_REVISION)},
        {bytes.substr(0, bytes.size() - 5), "обрезан"},
        {bytes.substr(0, bytes.size() - 1) + static_cast<char>(bytes.back() ^ 0x40), "повреждён"},
        {bytes + "tail", "повреждён"},
        {encode(extra), "не то число проверок"},
        {encode(earlier_bot), older_bot},
        {encode(first_format), "сыгран автоигроком редакции 1, а"},
        {encode(no_revision), "неверная редакция автоигрока"},
    };
    for (const auto& [file, cause] : refused) {
        SCOPED_TRACE(cause);
        EXPECT_FALSE(decode(file, error));
        EXPECT_NE(error.find(cause), std::string::npos) << error;
    }
    // A replay of other rules, or of another auto-player, is still read when only its score
    // is wanted, its header alone too.
    EXPECT_TRUE(decode(with_head(replay::FORMAT, RULES_REVISION + 1), error, false));
    const std::optional<Replay> old_bot = decode(encode(first_format), error, false);
    ASSERT_TRUE(old_bot) << error;
    EXPECT_EQ(*old_bot, first_format);
    EXPECT_FALSE(decode_header(encode(first_format), error));
    EXPECT_NE(error.find("сыгран автоигроком редакции 1"), std::string::npos) << error;
    EXPECT_TRUE(decode_header(encode(first_format), error, false)) << error;
    // A person's replay of the first format plays as it always did.
    Replay person = first_format;
    person.bot = false;
    person.bot_revision = 0;
    const std::optional<Replay> person_back = decode(encode(person), error);
    ASSERT_TRUE(person_back) << error;
    EXPECT_EQ(*person_back, person);
}

// A person's long match whose aim never fell on whole steps: a tape that packs badly, so the
// file runs to tens of kilobytes.
Replay long_match(std::uint16_t format = replay::FORMAT) {
    Replay r;
    r.format = format;
    r.version = "9.9.9";
    r.seed = 11;
    r.date = 1765881727;
    r.frames = 3000;
    r.score = 4321;
    r.wave = 4;
    r.kills = 38;
    r.result = Outcome::dead;
    Rng hand(3);
    replay::TapeWriter tape(format);
    for (int i = 0; i < r.frames; ++i) {
        const Controls c = controls({}, true, Vector(hand.uniform(0, 960), hand.uniform(0, 540)));
        tape.frame(1.0 / 60, &c, {});
    }
    r.tape = tape.bytes();
    for (int i = 0; i < r.frames / replay::CHECK_EVERY; ++i)
        r.checks.push_back(MatchDigest{static_cast<std::uint32_t>(i), 2, 3, 4, 5, 6});
    r.last = MatchDigest{13, 14, 15, 16, 17, 18};
    return r;
}

TEST(ReplayFile, TheHeaderAloneIsReadFromTheFirstBytesOfAFile) {
    const Replay r = long_match();
    const std::string bytes = encode(r);
    ASSERT_GT(bytes.size(), 20000u);
    Replay header = r;
    header.tape.clear();
    header.checks.clear();
    header.last = {};
    std::string error;
    const std::optional<Replay> whole = decode_header(bytes, error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(*whole, header);
    // Cut short past its header, a file is no replay to play but still tells its score.
    const std::string half = bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(decode(half, error));
    EXPECT_NE(error.find("обрезан"), std::string::npos) << error;
    const std::optional<Replay> from_half = decode_header(half, error);
    ASSERT_TRUE(from_half) << error;
    EXPECT_EQ(*from_half, header);
    // What is no header is refused as the whole reader refuses it.
    std::string other_rules = bytes;
    other_rules[6] = static_cast<char>(other_rules[6] + 1);
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"", "файл пуст"},
        {"GIF89a", "не файл повтора"},
        {bytes.substr(0, 14), "обрезан"},
        {other_rules, "редакции"},
        {bytes.substr(0, 10) + std::string(200, 'x'), "повреждён"},
    };
    for (const auto& [file, cause] : refused) {
        SCOPED_TRACE(cause);
        EXPECT_FALSE(decode_header(file, error));
        EXPECT_NE(error.find(cause), std::string::npos) << error;
    }
    EXPECT_TRUE(decode_header(other_rules, error, false)) << error;

    // From a file only its first bytes are read: one far past the size of a replay, its header
    // intact, still tells its score.
    const headless::SaveFolder folder;
    const fs::path file = folder.dir() / "long.vrp";
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes << std::string(replay::MAX_FILE_BYTES, '\0');
    }
    EXPECT_FALSE(read_replay(file.string(), error));
    const std::optional<Replay> read = read_replay_header(file.string(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, header);
    EXPECT_FALSE(read_replay_header((folder.dir() / "none.vrp").string(), error));
    EXPECT_EQ(error, "нет такого файла");
}

// A reader written from the layout replay.h sets down finds every field where it says.
void expect_layout(std::uint16_t format);

TEST(ReplayFile, TheLayoutSetDownBesideTheFormatIsTheOneWritten) {
    for (const std::uint16_t format : {replay::STEP_FORMAT, replay::FORMAT}) {
        SCOPED_TRACE(format);
        expect_layout(format);
    }
}

void expect_layout(std::uint16_t format) {
    Replay r = long_match(format);
    r.version = "1.2.3";
    r.abandoned = true;
    r.seed_draws = 5;
    r.ambient_seed = 77;
    r.start_wave = 3;
    r.start_frame = 42;
    const bool ticks = replay::in_ticks(format);
    if (ticks) {
        r.tier = 4;
        r.endless = true;
        r.assisted = true;
    }
    const std::string file = encode(r);
    const auto at = [](std::string_view bytes, std::size_t offset, int size) {
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= std::uint64_t{static_cast<unsigned char>(bytes.at(offset + i))} << (8 * i);
        return v;
    };
    EXPECT_EQ(file.substr(0, 4), std::string("VRP\x1a"));
    EXPECT_EQ(at(file, 4, 2), format);
    EXPECT_EQ(at(file, 6, 4), RULES_REVISION);
    std::string body(1 << 20, '\0');
    uLongf size = body.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(body.data()), &size,
                         reinterpret_cast<const Bytef*>(file.data() + 10), file.size() - 10),
              Z_OK);
    body.resize(size);

    const std::size_t n = at(body, 0, 1);
    EXPECT_EQ(body.substr(1, n), r.version);
    // Abandoned, not the auto-player's; in ticks, gone on into endless waves and assisted.
    EXPECT_EQ(at(body, 1 + n, 1), ticks ? 0x0eu : 0x02u);
    EXPECT_EQ(at(body, 2 + n, 2), 0u);  // so no revision of it
    const std::size_t p = 2;
    EXPECT_EQ(at(body, 2 + n + p, 8), r.seed);
    EXPECT_EQ(at(body, 10 + n + p, 8), r.seed_draws);
    EXPECT_EQ(at(body, 18 + n + p, 8), r.ambient_seed);
    EXPECT_EQ(at(body, 26 + n + p, 1), 3u);
    EXPECT_EQ(at(body, 27 + n + p, 8), 42u);
    EXPECT_EQ(at(body, 35 + n + p, 8), static_cast<std::uint64_t>(r.date));
    EXPECT_EQ(at(body, 43 + n + p, 8), static_cast<std::uint64_t>(r.frames));
    EXPECT_EQ(at(body, 51 + n + p, 8), static_cast<std::uint64_t>(r.score));
    EXPECT_EQ(at(body, 59 + n + p, 1), static_cast<std::uint64_t>(r.wave));
    EXPECT_EQ(at(body, 60 + n + p, 4), static_cast<std::uint64_t>(r.kills));
    EXPECT_EQ(at(body, 64 + n + p, 1), 2u);  // dead
    const std::size_t q = ticks ? 1 : 0;
    EXPECT_EQ(ticks ? at(body, 65 + n + p, 1) : 4u, 4u);  // the tier, in ticks
    const std::size_t tape = at(body, 65 + n + p + q, 4);
    EXPECT_EQ(body.substr(69 + n + p + q, tape), r.tape);
    const std::size_t checks = at(body, 69 + n + p + q + tape, 4);
    ASSERT_EQ(checks, static_cast<std::size_t>(r.frames / replay::CHECK_EVERY));
    for (std::size_t k = 0; k < checks; ++k)
        for (std::size_t part = 0; part < MATCH_PARTS.size(); ++part)
            EXPECT_EQ(at(body, 73 + n + p + q + tape + 24 * k + 4 * part, 4), r.checks[k][part]);
    for (std::size_t part = 0; part < MATCH_PARTS.size(); ++part)
        EXPECT_EQ(at(body, 73 + n + p + q + tape + 24 * checks + 4 * part, 4), r.last[part]);
    EXPECT_EQ(body.size(), 73 + n + p + q + tape + 24 * checks + 24);
    std::string error;
    const std::optional<Replay> back = decode(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, r);

    // The first frame: in steps a new step as its double; the attack held, a new aim point as
    // doubles. In ticks no frame has a step.
    const std::string_view frame(r.tape);
    const std::size_t step = ticks ? 0 : 9;
    EXPECT_EQ(at(frame, 0, 1), (ticks ? 0u : 0x01u) | 0x04u | 0x08u | 0x10u);
    if (!ticks) {
        EXPECT_EQ(at(frame, 1, 1), 0xffu);
        EXPECT_EQ(at(frame, 2, 8), std::bit_cast<std::uint64_t>(1.0 / 60));
    }
    EXPECT_EQ(at(frame, 1 + step, 1), 1u);  // a pair as doubles
    replay::TapeReader reader(r.tape, true, format);
    replay::Frame first;
    ASSERT_TRUE(reader.next(first, error)) << error;
    ASSERT_TRUE(first.controls.target);
    EXPECT_EQ(at(frame, 2 + step, 8), std::bit_cast<std::uint64_t>(first.controls.target->x));
    EXPECT_EQ(at(frame, 10 + step, 8), std::bit_cast<std::uint64_t>(first.controls.target->y));
    EXPECT_EQ(at(frame, 18 + step, 1) & 0x01u, 0u) << "the second frame has no step of its own";
}

TEST(ReplayFile, OnlyARegularFileOfBoundedSizeIsRead) {
    std::string error;
    EXPECT_FALSE(read_replay("/nonexistent/x.vrp", error));
    EXPECT_EQ(error, "нет такого файла");
    EXPECT_FALSE(read_replay("/tmp", error));
    EXPECT_EQ(error, "не обычный файл");
}

// The real program with `args`: its status, and what it wrote to standard error in `err`.
int run_program(const std::string& args, std::string& err) {
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                std::string(VONTREL_EXE) + " " + args + " 2>&1 >/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    err.clear();
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) err.append(buf, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ReplayMatch, TheProgramTellsWhyAReplayFailsInTheConsolesOneLanguage) {
    play_scripted(130);
    game.reset();
    const Replay r = recorded();
    const std::string file = (save->dir() / "changed.vrp").string();
    const auto part = [](MatchPart p) { return static_cast<std::size_t>(p); };
    struct Case {
        const char* name;
        std::function<void(Replay&)> change;
        std::string reason;  // none: it verifies
    };
    const std::vector<Case> cases = {
        {"as recorded", [](Replay&) {}, ""},
        {"bytes that are no frame", [](Replay& x) { x.tape[0] = '\x40'; },
         "кадр 1: неизвестный кадр (байт 0)"},
        {"a changed checksum", [&](Replay& x) { x.checks[1][part(MatchPart::match_rng)] ^= 1; },
         "кадр 120: расхождение в части «генератор матча»"},
        {"a higher score claimed", [](Replay& x) { x.score += 5000; },
         "в повторе счёт " + std::to_string(r.score + 5000) + ", а при воспроизведении " +
             std::to_string(r.score)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay changed = r;
        c.change(changed);
        ASSERT_FALSE(write_atomically(file, encode(changed)));
        std::string err;
        const int status = run_program("--replay " + file + " --verify", err);
        if (c.reason.empty()) {
            EXPECT_EQ(status, 0) << err;
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err, "vontrel: " + file + ": " + c.reason + "\n");
        }
    }
    // A file that cannot be opened: the system's reason, in the console's language too.
    const std::string beneath = file + "/x.vrp";
    std::string err;
    EXPECT_EQ(run_program("--replay " + beneath + " --verify", err), 2);
    const std::string head = "vontrel: повтор " + beneath + ": ";
    ASSERT_EQ(err.rfind(head, 0), 0u) << err;
    EXPECT_TRUE(one_language(err.substr(head.size()))) << err;
}

TEST_F(ReplayMatch, TheAutoPlayersMatchIsKeptAsItsSeedsAndPlaysAgainByTheAutoPlayer) {
    game.reset();
    app->to_menu();
    const std::string path = (save->dir() / "bot.vrp").string();
    Bot bot(3);
    app->bot = &bot;
    app->ambient_seed = 3;
    app->replay_path = path;
    Options fast;
    fast.bot = true;
    fast.fast = true;
    fast.frames = 700;
    Runner runner(*app, fast, &bot);
    while (runner.step()) {
    }
    app->end_replay(true);
    const std::string lines = runner.summary();
    app->bot = nullptr;

    std::string error;
    const std::optional<Replay> r = read_replay(path, error);
    ASSERT_TRUE(r) << error;
    EXPECT_TRUE(r->bot);
    EXPECT_EQ(r->bot_revision, BOT_REVISION);
    EXPECT_EQ(r->seed, 3u);
    EXPECT_LT(fs::file_size(path), 1000u);  // seeds, steps and checksums only
    const Verified again = verify(*r);
    EXPECT_FALSE(again.failure);
    EXPECT_EQ(again.summary, lines);
}

TEST(ReplayStore, NamesAndNumbers) {
    EXPECT_EQ(replays::file_name(0), "1970-01-01T00-00-00.vrp");
    EXPECT_EQ(replays::file_name(1765881727), "2025-12-16T10-42-07.vrp");
    EXPECT_EQ(replays::numbered("out/r.vrp", 3), "out/r-3.vrp");
    EXPECT_EQ(replays::numbered("r", 12), "r-12");
}

TEST(ReplayStore, KeepsTheNewestAndTheBestScoringAndLeavesOtherFilesAlone) {
    headless::SaveFolder folder;
    const fs::path dir = folder.dir() / "replays";
    fs::create_directories(dir);
    // Forty replays a minute apart; the third oldest scores highest, then every fifth.
    for (int i = 0; i < 40; ++i) {
        Replay r;
        r.score = i == 2 ? 100000 : (i % 5 == 0 ? 5000 + i : i);
        r.date = 1765881727 + 60 * i;
        ASSERT_FALSE(write_atomically((dir / replays::file_name(r.date)).string(), encode(r)));
    }
    std::ofstream(dir / "notes.txt") << "mine";
    std::ofstream(dir / "0000-broken.vrp") << "not a replay";
    replays::prune(dir.string());

    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
    EXPECT_TRUE(left.count("notes.txt"));
    EXPECT_FALSE(left.count("0000-broken.vrp"));  // older than the newest and no score
    std::set<std::string> expected{"notes.txt"};
    for (int i = 20; i < 40; ++i) expected.insert(replays::file_name(1765881727 + 60 * i));
    // The best ten of all: the 100000, then 5035, 5030, …, 5000 (the newest of them are
    // among the newest already).
    for (int i : {2, 0, 5, 10, 15, 20, 25, 30, 35})
        expected.insert(replays::file_name(1765881727 + 60 * i));
    EXPECT_EQ(left, expected);
}

// Every name a second gives, the date's and "-2" to "-99" after it, is tried; a replay never
// takes the place of another, and none is kept once all are taken.
TEST(ReplayStore, AMatchEndingInTheSameSecondAsOthersTakesANameNoOtherHolds) {
    const headless::SaveFolder folder;
    const fs::path dir = folder.dir() / "replays";
    constexpr std::int64_t DATE = 1765881727;
    const std::string first = (dir / replays::file_name(DATE)).string();
    auto name = [&](int k) { return k == 1 ? first : replays::numbered(first, k); };
    const struct {
        int taken;                // names 1 to `taken` already hold a replay
        std::optional<int> kept;  // the name the new one takes
    } cases[] = {{0, 1}, {1, 2}, {3, 4}, {98, 99}, {99, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::map<std::string, std::string> held;
        for (int k = 1; k <= c.taken; ++k) {
            Replay old;
            old.date = DATE;
            old.score = k;
            held[name(k)] = encode(old);
            ASSERT_FALSE(write_atomically(name(k), held[name(k)]));
        }
        Replay r;
        r.date = DATE;
        r.score = 1000000;  // the best of all: no pruning removes it
        const std::optional<std::string> kept = replays::keep_in(dir.string(), r);
        if (c.kept) {
            ASSERT_TRUE(kept);
            EXPECT_EQ(*kept, name(*c.kept));
            EXPECT_EQ(bytes_of(*kept), encode(r));
        } else {
            EXPECT_FALSE(kept);
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), c.taken)
                << "nothing written, nothing pruned, no file left behind";
        }
        // Pruning may have removed some; none holds another replay than it held.
        for (const auto& [path, bytes] : held) {
            if (fs::exists(path)) {
                EXPECT_EQ(bytes_of(path), bytes) << path;
            }
        }
    }
}

// The desktop has no page storage: it refuses every write, as a full one does in the browser.
TEST(ReplayStore, AReplayThePagesStorageRefusesIsNotReportedKept) {
    Replay r;
    r.date = 1765881727;
    EXPECT_FALSE(replays::keep_in_page(r));
}

TEST(ReplayStore, Base64BothWays) {
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
        return s;
    }();
    for (const std::string& s :
         {std::string(), std::string("f"), std::string("fo"), std::string("foo"), all}) {
        EXPECT_EQ(replays::unbase64(replays::base64(s)), s);
    }
    EXPECT_EQ(replays::base64("foob"), "Zm9vYg==");
    for (const char* bad : {"Zm9", "Zm9v!A==", "Zg==Zm9v", "Z===", "Zm=v"})
        EXPECT_FALSE(replays::unbase64(bad)) << bad;
}

}  // namespace
}  // namespace vontrel
