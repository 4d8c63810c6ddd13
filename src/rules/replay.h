// A match kept as its inputs: the seeds it began from, then every tick with the controls and
// orders the match took (in the older formats every frame with its step), and checksums of its
// state every so often, so that it plays again exactly and a difference is found where it begins.
//
// The file, byte by byte. Numbers are little-endian: uN/iN are N-bit unsigned/two's-complement
// integers, f64 an IEEE 754 double. The constants named are those below.
//
//   offset  size  type   field
//   0       4     bytes  MAGIC: 'V' 'R' 'P' 0x1a
//   4       2     u16    format: FORMAT (3), STEP_FORMAT (2) or FIRST_FORMAT (1); another is
//                        refused
//   6       4     u32    rules: the RULES_REVISION it was made under; another is refused
//   10      rest  zlib   the body below as one zlib stream (RFC 1950), ending with the file
//
// The body, unpacked (n = the version's length):
//
//   offset        size  type    field
//   0             1     u8      n, at most 255
//   1             n     bytes   version of the game that made it, UTF-8, for information only
//   1+n           1     u8      flags: 0x01 the auto-player played, 0x02 abandoned, 0x04 (format
//                               3 only) the match went on past its victory into endless waves,
//                               0x08 (format 3 only) assisted: played slower than real time for
//                               some of it, as the game says (the ticks are the same); no other
//                               bit
//   2+n           2     u16     the auto-player's BOT_REVISION when it played, else 0. Formats 2
//                               and 3 only: in format 1 the field is absent, and the
//                               auto-player's replays are those of its revision 1; p = 2 in
//                               formats 2 and 3, else 0
//   2+n+p         8     u64     seed of the match generator
//   10+n+p        8     u64     seed_draws: raw draws taken from it before the match, <= 2^24
//   18+n+p        8     u64     ambient_seed
//   26+n+p        1     u8      start_wave, 1 to WAVES_TOTAL (to WAVE_LIMIT when endless)
//   27+n+p        8     i64     start_frame: application frames before the match's first, >= 0
//   35+n+p        8     i64     date it ended, seconds since 1970 UTC
//   43+n+p        8     i64     frames on the tape (ticks in format 3), >= 0
//   51+n+p        8     i64     score at the end
//   59+n+p        1     u8      wave at the end, 1 to WAVES_TOTAL (to WAVE_LIMIT when endless)
//   60+n+p        4     i32     kills at the end, >= 0
//   64+n+p        1     u8      result: 0 none yet (left or cut short first), 1 victory (also a
//                               victory that went on and fell in an endless wave), 2 dead
//   65+n+p        q     u8      the danger tier, 0 to TIER_TOP. Format 3 only: q = 1 in format 3,
//                               else 0, and the older formats' matches are tier 0
//   65+n+p+q      4     u32     T: the tape's bytes, at least `frames` (a frame takes one or more)
//   69+n+p+q      T     bytes   the tape: `frames` frames, below
//   69+n+p+q+T    4     u32     C = frames / CHECK_EVERY (whole part)
//   73+n+p+q+T    24*C  digest  checks: the k-th after frame k * CHECK_EVERY
//   73+n+p+q+T+24C 24   digest  last: after the last frame
//   nothing follows. A digest is six u32, one per MatchPart in order: hero, foes, shots and
//   pickups, score-kills-wave-state, match generator, ambient generator.
//
// In format 3 a frame of the tape is one tick of the match (TICK, 1/60 s): the match advances
// only in ticks, however many a shown frame ran, and a tick has no step to store. In formats 1
// and 2 a frame is one frame of the application with the step it advanced the match by.
//
// A frame of the tape is a flags byte and then, in this order, what its flags announce:
//
//   flag  name        followed by
//   0x01  NEW_STEP    formats 1 and 2 only; in format 3 never set. u8 code: 0 to 254 picks a
//                     step met before (numbered as first met, the first 255 kept), 0xff brings
//                     a new one as f64. Without it the step is the last frame's; the first
//                     frame must have it. A step is finite, not negative (+0 is allowed, -0
//                     not) and at most MAX_STEP seconds.
//   0x02  NEW_MOVE    a pair, MOVE_STEP units, 2-byte whole steps: the walk, each axis -1 to 1.
//                     Without it the walk is the last frame's; (0, 0) before the first.
//   0x04  ATTACK      nothing: the attack is held this frame.
//   0x08  TARGET      nothing: the hero aims at a point this frame; without NEW_TARGET it is
//                     the last frame's point, which that frame must have aimed at.
//   0x10  NEW_TARGET  a pair, POINT_STEP units, 4-byte whole steps: the point, in world
//                     pixels. Only with TARGET.
//   0x20  COMMANDS    u16 count (1 or more), then per order u8 Command::Type (0 pause,
//                     1 focus_pause, 2 resume, 3 leave, 4 take_card, 5 point_card, 6 next_card,
//                     7 previous_card, 8 weapon_slot, 9 next_weapon, 10 previous_weapon,
//                     11 carry_on) and
//                     i32 index: the orders given before the frame, in order.
//   0xc0  -           never set.
//
// The auto-player's frames (flag 0x01 in the body) carry NEW_STEP (before format 3) and
// COMMANDS only: the auto-player makes its controls again on playback. A pair is a u8 tag and
// then:
//   0  in whole steps: x, y as signed integers of the pair's width; the value is n * unit
//   1  as doubles: x, y as finite f64
//   2  steps on: x, y as i8 whole steps added to the last pair of its kind (the last walk, or
//      the last aim point, kept while there is none; (0, 0) at first), which must itself be a
//      whole number of units fitting the pair's width
//
// Reading checks every bound above, the file at most MAX_FILE_BYTES and the body at most
// MAX_BODY_BYTES; the header (the body up to its result or tier, 65+n+p+q bytes) can be read alone.
// Playing it again then checks that the tape holds exactly `frames` frames, that the match's digest
// after frame k * CHECK_EVERY is the k-th check and after the last frame `last`, and that the
// match ends with the score, wave, kills and result the header states.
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
inline constexpr std::uint32_t RULES_REVISION = 4;

namespace replay {

inline constexpr char MAGIC[4] = {'V', 'R', 'P', '\x1a'};
inline constexpr std::uint16_t FORMAT = 3;
// The last format whose frames carry their steps: the same as FORMAT but for that.
inline constexpr std::uint16_t STEP_FORMAT = 2;
// The oldest format still read: the same as STEP_FORMAT but for the auto-player's revision.
inline constexpr std::uint16_t FIRST_FORMAT = 1;
// The step of every frame of a tape in ticks: TICK.
inline constexpr double TICK_STEP = 1.0 / 60.0;
// Whether the frames of `format` are ticks, with no step of their own.
constexpr bool in_ticks(std::uint16_t format) {
    return format > STEP_FORMAT;
}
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

// One frame of a match as the match took it: in ticks, one tick of TICK_STEP.
struct Frame {
    double dt = 0;
    Controls controls;
    std::vector<Command> commands;  // before the frame's update, in order
};

// Frames one after another as compact bytes: what did not change since the last frame costs
// next to nothing.
class TapeWriter {
  public:
    // Frames as `format` keeps them: ticks, or steps before format 3.
    explicit TapeWriter(std::uint16_t format = FORMAT) : ticks_(in_ticks(format)) {}
    // `controls` is none for a match whose controls are made again on playback. In ticks `dt`
    // is TICK_STEP and not stored.
    void frame(double dt, const Controls* controls, std::span<const Command> commands);
    const std::string& bytes() const { return bytes_; }

  private:
    bool ticks_;
    std::string bytes_;
    std::vector<double> steps_;  // the distinct steps so far, by index
    double dt_ = -1;
    Controls last_;
    Vector last_point_;  // the last aim point, kept while there is none
};

// Reads the frames back; `bytes` must outlive it.
class TapeReader {
  public:
    // Frames of `format`, with controls unless `controls` is false (the auto-player's).
    TapeReader(std::string_view bytes, bool controls, std::uint16_t format = FORMAT)
        : bytes_(bytes), controls_(controls), ticks_(in_ticks(format)) {}
    // The next frame into `frame`; false at the end or, with the reason in `error`, on bytes
    // that are no frame.
    bool next(Frame& frame, std::string& error);
    bool done() const { return pos_ == bytes_.size(); }

  private:
    std::string_view bytes_;
    bool controls_;
    bool ticks_;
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
    std::string version;  // of the game that made it, for information only
    bool bot = false;     // the auto-player played: its controls are made again on playback
    std::uint16_t bot_revision = 0;  // the auto-player's BOT_REVISION when it played
    bool abandoned = false;          // left from the pause menu or cut short by quitting
    std::uint64_t seed = 0;          // the match generator, after `seed_draws` raw draws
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
    int tier = 0;                     // the danger tier it was played at
    bool endless = false;             // it went on past its victory into endless waves
    bool assisted = false;            // played slower than real time for some of it
    std::string tape;                 // the frames, as TapeWriter writes them in `format`
    std::vector<MatchDigest> checks;  // after frame CHECK_EVERY, 2 × CHECK_EVERY, …
    MatchDigest last{};               // after the last frame
    friend bool operator==(const Replay&, const Replay&) = default;
};

// The bytes of a replay file.
std::string encode(const Replay& replay);
// A replay from the bytes of a file; none, with the cause in `error`, when they are not a
// replay this build can play. Without `same_rules`, a replay made under other rules or by
// another revision of the auto-player is read too (to know its score, say), though it would
// not play the same.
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
