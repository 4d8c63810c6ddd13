#include "rules/replay_play.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <string_view>

#include "rules/summary.h"
#include "rules/ticks.h"

namespace vontrel {

static_assert(replay::TICK_STEP == TICK, "a tape in ticks holds the match's own ticks");

namespace {

// What playback says of a replay that went another way, in the console's language (Russian, as
// every line it prints): "кадр N: …" where a frame is at fault.
constexpr std::string_view AT_FRAME = "кадр ";
constexpr std::string_view PART_DIFFERS = "расхождение в части ";  // then the part, quoted
constexpr std::string_view GOES_ON = "запись идёт дальше";
// A stated end that playback did not reach: "в повторе счёт 5000, а при воспроизведении 4200".
constexpr std::string_view CLAIMED = "в повторе ", REACHED = ", а при воспроизведении ";
constexpr std::string_view FRAMES = "кадров", SCORE = "счёт", WAVE = "волна", KILLS = "убийств",
                           RESULT = "исход";
constexpr std::array<std::string_view, 2> OUTCOME_WORDS = {{"«победа»", "«гибель»"}};
static_assert(OUTCOME_WORDS.size() == OUTCOMES.size());
constexpr std::string_view UNDECIDED = "«не решён»";

std::string at_frame(std::int64_t frame, std::string_view why) {
    return std::string(AT_FRAME) + std::to_string(frame) + ": " + std::string(why);
}

std::string differs(std::string_view field, std::string_view claimed, std::string_view reached) {
    return std::string(CLAIMED) + std::string(field) + " " + std::string(claimed) +
           std::string(REACHED) + std::string(reached);
}

std::string_view outcome_word(const std::optional<Outcome>& outcome) {
    return outcome ? OUTCOME_WORDS[static_cast<std::size_t>(*outcome)] : UNDECIDED;
}

}  // namespace

Playback::Playback(const Replay& replay)
    : replay_(replay),
      tape_(replay.tape, !replay.bot, replay.format),
      rng_(Rng::at(replay.seed, replay.seed_draws)) {
    // The auto-player's own draws start from the match's seed: it plays again as it did.
    if (replay.bot) bot_ = std::make_unique<Bot>(replay.seed);
    game = std::make_shared<Game>(1, &rng_, replay.ambient_seed, replay.tier);
    game->assisted = replay.assisted;  // a recording made afresh as it plays keeps the mark
    game->skip_to(replay.start_wave);
}

void Playback::fail(const std::string& why) {
    if (!failure) failure = why;
}

void Playback::check(const MatchDigest& now, const MatchDigest& expected) {
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] != expected[i]) {
            fail(at_frame(played_,
                          std::string(PART_DIFFERS) + "«" + std::string(MATCH_PARTS[i]) + "»"));
            return;
        }
    }
}

bool Playback::step() {
    if (over()) {
        // A replay of no frames ends where it starts, and is held to its stated end all the same.
        if (!ended_ && !failure) reach_end();
        return false;
    }
    std::string error;
    if (!tape_.next(frame_, error)) {
        fail(error.empty()
                 ? differs(FRAMES, std::to_string(replay_.frames), std::to_string(played_))
                 : at_frame(played_ + 1, error));
        return false;
    }
    const auto player = [this](const Game& g) {
        return bot_ ? bot_->controls(g) : frame_.controls;
    };
    // A tape in ticks runs a tick a frame, as the match ran them; an older one, each frame with
    // the step it took.
    if (replay::in_ticks(replay_.format))
        play_ticks(*game, 1, frame_.commands, player);
    else
        play_frame(*game, frame_.commands, player, frame_.dt);
    ++played_;
    const std::int64_t n = played_ / replay::CHECK_EVERY;
    if (played_ % replay::CHECK_EVERY == 0 &&
        n <= static_cast<std::int64_t>(replay_.checks.size())) {
        const MatchDigest now = digest(*game);
        // Each checksum as four little-endian bytes, so that both builds hash the same bytes.
        Bytef bytes[sizeof(MatchDigest)];
        for (std::size_t i = 0; i < now.size(); ++i)
            for (std::size_t k = 0; k < 4; ++k)
                bytes[4 * i + k] = static_cast<Bytef>(now[i] >> (8 * k));
        checks_crc_ = crc32(checks_crc_, bytes, sizeof bytes);
        ++checks_seen_;
        check(now, replay_.checks[static_cast<std::size_t>(n - 1)]);
    }
    if (!failure && played_ == replay_.frames) reach_end();
    return !failure;
}

void Playback::reach_end() {
    ended_ = true;
    if (!tape_.done()) return fail(at_frame(played_, GOES_ON));
    check(digest(*game), replay_.last);
    if (failure) return;
    // What the header says the match came to, as the results screen and the history show it.
    const struct {
        std::string_view field;
        std::string claimed, reached;
    } stated[] = {
        {SCORE, std::to_string(replay_.score), std::to_string(game->score)},
        {WAVE, std::to_string(replay_.wave), std::to_string(game->wave)},
        {KILLS, std::to_string(replay_.kills), std::to_string(game->kills)},
        {RESULT, std::string(outcome_word(replay_.result)),
         std::string(outcome_word(game->outcome()))},
    };
    for (const auto& s : stated)
        if (s.claimed != s.reached) return fail(differs(s.field, s.claimed, s.reached));
}

std::int64_t Playback::frames_counted() const {
    return replay_.start_frame + played_ + (game->finished ? 1 : 0);
}

std::string Playback::summary() const {
    const std::string_view result =
        game->finished && game->outcome() ? name(*game->outcome()) : std::string_view("running");
    return summary_lines(frames_counted(), game.get(), result);
}

std::string Playback::checksums() const {
    char text[64];
    std::snprintf(text, sizeof text,
                  "checks: %lld %08lx\nfinal:", static_cast<long long>(checks_seen_),
                  static_cast<unsigned long>(checks_crc_));
    std::string out = text;
    for (const std::uint32_t part : digest(*game)) {
        std::snprintf(text, sizeof text, " %08x", static_cast<unsigned>(part));
        out += text;
    }
    return out + "\n";
}

Verified verify(const Replay& replay) {
    Playback playback(replay);
    // Nobody sees or hears this match: its cues go as they come.
    while (playback.step()) playback.game->cues.clear();
    return {playback.summary(), playback.failure, playback.checksums()};
}

std::string unreadable(const std::string& path, const std::string& problem) {
    return "vontrel: повтор " + path + ": " + problem + "\n";
}

int report_verified(const Replay& replay, const std::string& path, bool checksums, std::FILE* out,
                    std::FILE* err) {
    Verified result = verify(replay);
    if (!checksums) result.checksums.clear();
    if (result.failure) {
        std::fputs(result.checksums.c_str(), out);
        std::fprintf(err, "vontrel: %s: %s\n", path.c_str(), result.failure->c_str());
        return 1;
    }
    std::fputs(result.summary.c_str(), out);
    std::fputs(result.checksums.c_str(), out);
    return 0;
}

int verify_file(const std::string& path, bool checksums, std::FILE* out, std::FILE* err) {
    std::string problem;
    const std::optional<Replay> replay = read_replay(path, problem);
    if (!replay) {
        std::fputs(unreadable(path, problem).c_str(), err);
        return 2;
    }
    return report_verified(*replay, path, checksums, out, err);
}

}  // namespace vontrel
