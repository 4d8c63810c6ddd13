#include "rules/replay_play.h"

#include <zlib.h>

#include <cstdio>

#include "rules/summary.h"

namespace vontrel {

Playback::Playback(const Replay& replay)
    : replay_(replay),
      tape_(replay.tape, !replay.bot),
      rng_(Rng::at(replay.seed, replay.seed_draws)) {
    Rng* match = &rng_;
    if (replay.bot) {
        // The auto-player draws its moves from the match generator: it plays again as it did.
        bot_ = std::make_unique<Bot>(replay.seed);
        bot_->rng = rng_;
        match = &bot_->rng;
    }
    game = std::make_shared<Game>(1, match, replay.ambient_seed);
    game->skip_to(replay.start_wave);
}

void Playback::fail(const std::string& why) {
    if (!failure) failure = why;
}

void Playback::check(const MatchDigest& now, const MatchDigest& expected) {
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] != expected[i]) {
            fail("frame " + std::to_string(played_) + ": " + std::string(MATCH_PARTS[i]) +
                 " differ");
            return;
        }
    }
}

bool Playback::step() {
    if (over()) return false;
    std::string error;
    if (!tape_.next(frame_, error)) {
        fail("frame " + std::to_string(played_ + 1) + ": " +
             (error.empty() ? std::string("the recording ends early") : error));
        return false;
    }
    play_frame(
        *game, frame_.commands,
        [this](const Game& g) { return bot_ ? bot_->controls(g) : frame_.controls; }, frame_.dt);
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
    if (!failure && played_ == replay_.frames) {
        if (!tape_.done())
            fail("frame " + std::to_string(played_) + ": the recording goes on");
        else
            check(digest(*game), replay_.last);
    }
    return !failure;
}

std::int64_t Playback::frames_counted() const {
    return replay_.start_frame + played_ + (game->finished ? 1 : 0);
}

std::string Playback::summary() const {
    const std::string_view result =
        game->finished && game->result ? name(*game->result) : std::string_view("running");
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
