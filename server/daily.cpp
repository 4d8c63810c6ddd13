/*
 * Converts between Unix seconds and UTC dates by arithmetic alone, without the C library's time
 * zone, and builds the daily run on top. Dates travel as text, and day_start is the strict gate
 * back to seconds on which the closing times rest. draw_seeds makes a new day's seeds, and
 * canonical writes a day as the exact text that gets signed.
 */
#include "server/daily.h"

#include <sodium.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <utility>

#include "rules/tiers.h"

namespace vontrel::server {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its end, so January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 31 for
    // April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years are 146097 days, and 719468 moves day 0 to 1970-01-01: that date gives 4 * 146097
    // + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t y;
    unsigned m, d;
};

// The inverse of days_from_civil, by the same March-based years; the two must change together, as
// day_start relies on the round trip.
Civil civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. For day 0 of 1970, (135080 - 92 + 3 - 0) /
    // 365 gives year 369 of its era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Plain division rounds towards zero, which would put second -1 on 1970-01-01; rounding down gives
// day -1, 1969-12-31.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// `count` digits at `at` of `text`, or -1.
int digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string utc_date(std::int64_t seconds) {
    const Civil c = civil_from_days(floor_div(seconds, DAY_SECONDS));
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(c.y), c.m, c.d);
    return text;
}

std::optional<std::int64_t> day_start(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    const int y = digits(date, 0, 4), m = digits(date, 5, 2), d = digits(date, 8, 2);
    // A field that is not digits came back as -1 and fails here too, so the casts below see
    // positive numbers.
    if (y < 1970 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const std::int64_t days =
        days_from_civil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    // 31 February comes back as 3 March: only a date that reads back the same is one.
    if (utc_date(days * DAY_SECONDS) != date) return std::nullopt;
    return days * DAY_SECONDS;
}

std::string utc_time(std::int64_t seconds) {
    // Counted from the day's start even before 1970: -1 gives 86399, written 23:59:59.
    const std::int64_t in_day = seconds - floor_div(seconds, DAY_SECONDS) * DAY_SECONDS;
    char text[32];
    std::snprintf(text, sizeof text, "T%02d:%02d:%02dZ", static_cast<int>(in_day / 3600),
                  static_cast<int>(in_day / 60 % 60), static_cast<int>(in_day % 60));
    return utc_date(seconds) + text;
}

std::optional<std::int64_t> parse_utc_time(std::string_view text) {
    if (text.size() != 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text[19] != 'Z')
        return std::nullopt;
    const std::optional<std::int64_t> start = day_start(text.substr(0, 10));
    const int h = digits(text, 11, 2), m = digits(text, 14, 2), s = digits(text, 17, 2);
    // Second 60 is refused, as Unix time has no place for a leap second. "1970-01-02T00:01:05Z"
    // gives 86400 + 65 = 86465.
    if (!start || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
    return *start + h * 3600 + m * 60 + s;
}

std::int64_t day_closes(const Day& day) {
    // A date that does not parse counts as 1970-01-01, so such a day reads as long closed.
    return day_start(day.date).value_or(0) + DAY_SECONDS;
}

std::int64_t submissions_close(const Day& day) {
    return day_closes(day) + GRACE_SECONDS;
}

DaySeeds draw_seeds() {
    DaySeeds seeds;
    randombytes_buf(&seeds.seed, sizeof seeds.seed);
    randombytes_buf(&seeds.ambient_seed, sizeof seeds.ambient_seed);
    // The bound itself is excluded, so the + 1 lets TIER_TOP be drawn; the tiers from 0 up to it
    // are equally likely.
    seeds.tier = static_cast<int>(randombytes_uniform(TIER_TOP + 1));
    seeds.rules = RULES_REVISION;
    return seeds;
}

std::string canonical(const Day& day) {
    // One "key=value" line per field, in this order, after the form's name.
    const std::pair<const char*, std::string> fields[] = {
        {"date", day.date},
        {"seed", std::to_string(day.seeds.seed)},
        {"ambient_seed", std::to_string(day.seeds.ambient_seed)},
        {"rules", std::to_string(day.seeds.rules)},
        {"tier", std::to_string(day.seeds.tier)},
        {"closes", utc_time(day_closes(day))},
    };
    // The signature is over these exact bytes, the last line end included, so a change of order,
    // spelling or spacing breaks the check for whoever rebuilds the text the old way.
    std::string out = "vontrel-daily-1\n";
    for (const auto& [key, value] : fields) out += std::string(key) + "=" + value + "\n";
    return out;
}

}  // namespace vontrel::server
