// The display names players choose: 3 to NAME_LONGEST characters after NFC normalisation, no
// control or invisible characters, and no mix of scripts that could pass for another name
// (ICU's spoof checker: Latin with Cyrillic, say).
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace vontrel::server {

inline constexpr int NAME_SHORTEST = 3, NAME_LONGEST = 16;

// The name as stored (NFC, spaces at its ends trimmed), or in English why it is refused.
std::variant<std::string, std::string> check_name(std::string_view utf8);

}  // namespace vontrel::server
