/*
 * Lays out a time in UTC through a 64-byte buffer; text that does not fit gives an empty string.
 */
#include "app/utc.h"

#include <time.h>

#include <ctime>

namespace vontrel {

std::string utc_text(std::int64_t seconds, const char* format) {
    const auto t = static_cast<time_t>(seconds);
    struct tm utc {};
    gmtime_r(&t, &utc);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, format, &utc);
    return std::string(text, n);
}

}  // namespace vontrel
