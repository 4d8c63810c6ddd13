// Why a submitted run was refused: a stable code that clients may act on, and an English line
// for people. Codes are never renamed once published; new ones are added at the end.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vontrel::server {

// The values serve as indexes into REASONS, so they must run from 0 without gaps. The database
// keeps the code, not the number.
enum class Reason {
    not_a_replay,
    inflated_too_large,
    inflate_ratio,
    not_ticks,
    other_rules,
    auto_player,
    not_from_wave_one,
    endless,
    wrong_day,
    wrong_tier,
    day_closed,
    duplicate,
    does_not_verify,
    cpu_limit,
    checker_failed,
};

// The views point at string literals, which live as long as the program, so they may be kept
// without a copy.
struct ReasonRow {
    Reason reason;
    std::string_view code;
    std::string_view message;
};

// clang-format off
inline constexpr std::array<ReasonRow, 15> REASONS = {{
    {Reason::not_a_replay,       "not_a_replay",       "The file is not a replay this server can read."},
    {Reason::inflated_too_large, "inflated_too_large", "The replay unpacks to more than the server accepts."},
    {Reason::inflate_ratio,      "inflate_ratio",      "The replay unpacks to an absurd multiple of its size."},
    {Reason::not_ticks,          "not_ticks",          "The replay is not recorded in fixed ticks (replay format 3)."},
    {Reason::other_rules,        "other_rules",        "The replay was made under another revision of the rules."},
    {Reason::auto_player,        "auto_player",        "The replay was played by the auto-player, not by a person."},
    {Reason::not_from_wave_one,  "not_from_wave_one",  "The replay does not start at wave 1."},
    {Reason::endless,            "endless",            "The replay goes on into endless waves, which the daily run does not."},
    {Reason::wrong_day,          "wrong_day",          "The replay was not played from the seeds of a day open for submissions."},
    {Reason::wrong_tier,         "wrong_tier",         "The replay was not played at the day's danger tier."},
    {Reason::day_closed,         "day_closed",         "The day of this replay no longer takes submissions."},
    {Reason::duplicate,          "duplicate",          "The same replay was already submitted."},
    {Reason::does_not_verify,    "does_not_verify",    "Played again, the replay does not go as recorded or does not reach the end it states."},
    {Reason::cpu_limit,          "cpu_limit",          "Checking the replay took more processor time than the server allows."},
    {Reason::checker_failed,     "checker_failed",     "The checker stopped without a result (out of memory or refused by its sandbox)."},
}};
// clang-format on

constexpr bool rows_in_order() {
    // A row left out of the array would be zero-initialised to not_a_replay, which does not match
    // its index, so the check fails for it.
    for (std::size_t i = 0; i < REASONS.size(); ++i)
        if (REASONS[i].reason != static_cast<Reason>(i)) return false;
    return true;
}
// Stops the build when rows and enum disagree in order, since row() would then give another
// reason's text. A new reason needs its row and a larger array size.
static_assert(rows_in_order(), "REASONS lists every reason once, in the enum's order");

// Direct indexing without a search: duplicate has the value 11 and gives REASONS[11]. The argument
// must be one of the listed reasons.
constexpr const ReasonRow& row(Reason reason) {
    return REASONS[static_cast<std::size_t>(reason)];
}
// This is the form PostgresStore writes to the reason column.
constexpr std::string_view code(Reason reason) {
    return row(reason).code;
}
constexpr std::string_view message(Reason reason) {
    return row(reason).message;
}
// The inverse of code(), by a search through the rows with an exact, case-sensitive match. An
// unknown code gives nothing, and the caller decides what that means.
constexpr std::optional<Reason> reason_of(std::string_view code) {
    for (const ReasonRow& r : REASONS)
        if (r.code == code) return r.reason;
    return std::nullopt;
}

}  // namespace vontrel::server
