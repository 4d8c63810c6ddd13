// Dates as the files beside the save record name them: always UTC, never the local zone.
#pragma once

#include <cstdint>
#include <string>

namespace vontrel {

// `seconds` since 1970 in UTC, laid out by strftime's `format`.
std::string utc_text(std::int64_t seconds, const char* format);

}  // namespace vontrel
