/*
 * Turns the bytes of a submitted replay into a Replay or the first Reason to refuse it. Both ways
 * in start with the packing check, so a stream that unpacks past the bounds is dropped before a
 * decoder sees it. What no day could accept is tested next; the whole-file path then also compares
 * the seeds, rules and tier with one day. Nothing here keeps state between calls.
 */
#include "server/intake.h"

#include <zlib.h>

#include <array>

namespace vontrel::server {

namespace {

// Where the zlib stream starts in a replay file: after the magic, the format and the rules.
constexpr std::size_t PACKED_AT = 10;

// What no daily run can be, whatever its day.
std::optional<Reason> refuse_header(const Replay& r) {
    if (!replay::in_ticks(r.format)) return Reason::not_ticks;
    if (r.rules != RULES_REVISION) return Reason::other_rules;
    if (r.bot || r.bot_revision != 0) return Reason::auto_player;
    if (r.start_wave != 1 || r.start_frame < 0) return Reason::not_from_wave_one;
    if (r.endless) return Reason::endless;
    return std::nullopt;
}

}  // namespace

// Inflates into one 16 KiB buffer that each round overwrites, so memory stays flat however far the
// stream grows.
std::optional<Reason> check_packing(std::string_view file) {
    if (file.size() <= PACKED_AT) return std::nullopt;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return Reason::checker_failed;
    std::array<Bytef, 1u << 14> out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + PACKED_AT));
    z.avail_in = static_cast<uInt>(file.size() - PACKED_AT);
    std::optional<Reason> refused;
    std::size_t total = 0;
    for (;;) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int status = inflate(&z, Z_NO_FLUSH);
        // Counted before the bounds are tested, so a stream can pass MAX_INFLATED by at most one
        // buffer.
        total += out.size() - z.avail_out;
        const std::size_t packed = file.size() - PACKED_AT - z.avail_in;
        if (total > MAX_INFLATED) {
            refused = Reason::inflated_too_large;
            break;
        }
        // At 2 MiB out, 2097152 / 256 is 8192: fewer packed bytes than that read so far is
        // refused.
        if (total > RATIO_FLOOR && total / MAX_RATIO > packed) {
            refused = Reason::inflate_ratio;
            break;
        }
        // The end, broken bytes or a stream cut short: reading the replay says which.
        if (status != Z_OK || (z.avail_in == 0 && z.avail_out != 0)) break;
    }
    inflateEnd(&z);
    return refused;
}

std::variant<Replay, Reason> read_header(std::string_view file) {
    if (const auto refused = check_packing(file)) return *refused;
    std::string error;
    std::optional<Replay> r = decode_header(file, error, false);
    if (!r) return Reason::not_a_replay;
    if (const auto refused = refuse_header(*r)) return *refused;
    return std::move(*r);
}

std::optional<Reason> fits_day(const Replay& r, const DaySeeds& day) {
    // A match whose seed has already been drawn from is refused even when the seed itself is
    // right.
    if (r.seed != day.seed || r.seed_draws != 0 || r.ambient_seed != day.ambient_seed)
        return Reason::wrong_day;
    if (r.rules != day.rules) return Reason::other_rules;
    if (r.tier != day.tier) return Reason::wrong_tier;
    return std::nullopt;
}

std::variant<Replay, Reason> read_run(std::string_view file, const DaySeeds& day) {
    if (const auto refused = check_packing(file)) return *refused;
    std::string error;
    std::optional<Replay> r = decode(file, error, false);
    if (!r) return Reason::not_a_replay;
    if (const auto refused = refuse_header(*r)) return *refused;
    if (const auto refused = fits_day(*r, day)) return *refused;
    return std::move(*r);
}

}  // namespace vontrel::server
