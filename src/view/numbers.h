// How the interface writes numbers for a person to read: scores grouped by threes, times as
// minutes and seconds. Files keep their own plain numbers; these are for screens and tables.
#pragma once

#include <cstdint>
#include <string>

namespace vontrel {

// The digits grouped by threes with a space between groups: 3000 reads "3 000".
std::string grouped(std::int64_t value);

// A time as minutes and two-digit seconds, the fraction dropped: 61.9 s is "1:01"; less than
// nothing is "0:00".
std::string clock_time(double seconds);

}  // namespace vontrel
