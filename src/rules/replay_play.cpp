#include "rules/replay_play.h"

#include <zlib.h>

#include <cstdio>
#include <string_view>

#include "app/runner.h"

namespace vontrel {

namespace {

// What playback says of a replay that went another way, in the console's language (Russian, as
// every line it prints): "кадр N: …" where a frame is at fault.
constexpr std::string_view AT_FRAME = "кадр ";
constexpr std::string_view PART_DIFFERS = "расхождение в части ";  // then the part, quoted
constexpr std::string_view ENDS_EARLY = "запись кончается раньше";
constexpr std::string_view GOES_ON = "запись идёт дальше";

std::string at_frame(std::int64_t frame, std::string_view why) {
    return std::string(AT_FRAME) + std::to_string(frame) + ": " + std::string(why);
}

}  // namespace

Playback::Playback(const Replay& replay, Audio& audio, const Lang& lang)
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
    game = std::make_shared<Game>(audio, lang, 1, match, replay.ambient_seed);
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
    if (over()) return false;
    std::string error;
    if (!tape_.next(frame_, error)) {
        fail(at_frame(played_ + 1, error.empty() ? ENDS_EARLY : error));
        return false;
    }
    for (const Command& order : frame_.commands) game->command(order);
    game->update(frame_.dt, bot_ ? bot_->controls(*game) : frame_.controls);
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
            fail(at_frame(played_, GOES_ON));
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
    Audio silent(0, 0);
    const Lang lang;
    Playback playback(replay, silent, lang);
    while (playback.step()) {
    }
    return {playback.summary(), playback.failure, playback.checksums()};
}

}  // namespace vontrel
