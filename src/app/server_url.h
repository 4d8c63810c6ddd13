// A daily server's address, as the save record and the command line take it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vontrel::daily {

// The longest server address the record keeps.
inline constexpr std::size_t MAX_URL = 512;

// A server address as the record keeps it: http:// or https://, then a host, with no spaces,
// quotes or control characters; a trailing "/" is dropped. Nothing for anything else.
std::optional<std::string> server_url(std::string_view text);

}  // namespace vontrel::daily
