// A match kept as its inputs: the seeds it began from, then every frame's step with the
// controls and orders the match took, and checksums of its state every so often, so that it
// plays again exactly and a difference is found where it begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/geometry.h"
#include "rules/match_digest.h"
#include "rules/match_input.h"
#include "rules/outcome.h"

namespace vontrel {

// Raised by hand with every change that alters how matches play: a replay made under another
// revision would not play the same, and is refused by name.
inline constexpr std::uint32_t RULES_REVISION = 1;

namespace replay {

inline constexpr char MAGIC[4] = {'V', 'R', 'P', '\x1a'};
inline constexpr std::uint16_t FORMAT = 1;
// The longest step a frame of the game takes: the application cuts a stall to it (MAX_FRAME_DT),
// so a longer step, as a negative or a non-finite one, comes from no game and is refused.
inline constexpr double MAX_STEP = 0.05;
// Frames between two checksums.
inline constexpr std::int64_t CHECK_EVERY = 60;
// A match's inputs in memory stop growing here (days of play); such a match is not kept.
inline constexpr std::size_t MAX_TAPE_BYTES = 32u << 20;
// Bounds of what a file may ask a reader to hold or do.
inline constexpr std::size_t MAX_FILE_BYTES = 16u << 20;
inline constexpr std::size_t MAX_BODY_BYTES = MAX_TAPE_BYTES + (8u << 20);
inline constexpr std::uint64_t MAX_SEED_DRAWS = 1u << 24;

// The play screen rounds walking and aiming to these steps before the match sees them, so a
// replay stores them exactly in a few bytes. Both are powers of two: the rounding is exact.
inline constexpr double MOVE_STEP = 1.0 / 1024;
inline constexpr double POINT_STEP = 1.0 / 16;
Vector quantise_move(const Vector& move);
Vector quantise_point(const Vector& point);

// One frame of a match as the match took it.
struct Frame {
    double dt = 0;
    Controls controls;
    std::vector<Command> commands;  // before the frame's update, in order
};

// Frames one after another as compact bytes: what did not change since the last frame costs
// next to nothing.
class TapeWriter {
  public:
    // `controls` is none for a match whose controls are made again on playback.
    void frame(double dt, const Controls* controls, std::span<const Command> commands);
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
    std::vector<double> steps_;  // the distinct steps so far, by index
    double dt_ = -1;
    Controls last_;
    Vector last_point_;  // the last aim point, kept while there is none
};

// Reads the frames back; `bytes` must outlive it.
class TapeReader {
  public:
    TapeReader(std::string_view bytes, bool controls) : bytes_(bytes), controls_(controls) {}
    // The next frame into `frame`; false at the end or, with the reason in `error`, on bytes
    // that are no frame.
    bool next(Frame& frame, std::string& error);
    bool done() const { return pos_ == bytes_.size(); }

  private:
    std::string_view bytes_;
    bool controls_;
    std::size_t pos_ = 0;
    std::vector<double> steps_;
    double dt_ = -1;
    Controls last_;
    Vector last_point_;
};

}  // namespace replay

struct Replay {
    std::uint16_t format = replay::FORMAT;
    std::uint32_t rules = RULES_REVISION;
    std::string version;     // of the game that made it, for information only
    bool bot = false;        // the auto-player played: its controls are made again on playback
    bool abandoned = false;  // left from the pause menu or cut short by quitting
    std::uint64_t seed = 0;  // the match generator, after `seed_draws` raw draws
    std::uint64_t seed_draws = 0;
    std::uint64_t ambient_seed = 0;
    int start_wave = 1;
    std::int64_t start_frame = 0;  // application frames before the match's first
    std::int64_t date = 0;         // when it ended, in seconds since 1970 UTC
    // How it ended.
    std::int64_t frames = 0;
    std::int64_t score = 0;
    int wave = 1;
    int kills = 0;
    std::optional<Outcome> result;    // none while the outcome was not yet shown
    std::string tape;                 // the frames, as TapeWriter writes them
    std::vector<MatchDigest> checks;  // after frame CHECK_EVERY, 2 × CHECK_EVERY, …
    MatchDigest last{};               // after the last frame
    friend bool operator==(const Replay&, const Replay&) = default;
};

// The bytes of a replay file.
std::string encode(const Replay& replay);
// A replay from the bytes of a file; none, with the cause in `error`, when they are not a
// replay this build can play. Without `same_rules`, a replay made under other rules is read
// too (to know its score, say), though it would not play the same.
std::optional<Replay> decode(std::string_view bytes, std::string& error, bool same_rules = true);
// The same from a file, of at most replay::MAX_FILE_BYTES.
std::optional<Replay> read_replay(const std::string& path, std::string& error,
                                  bool same_rules = true);
// The header alone (no tape, no checks), from the first bytes of a file: enough to know a kept
// replay's score without unpacking its frames.
std::optional<Replay> decode_header(std::string_view bytes, std::string& error,
                                    bool same_rules = true);
std::optional<Replay> read_replay_header(const std::string& path, std::string& error,
                                         bool same_rules = true);

}  // namespace vontrel
