// What the API reads from a request besides the replay: the bearer token and the registration
// body; and how it writes an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vontrel::server {

// {"error": "why"}
std::string error_json(std::string_view why);
// The token of an "Authorization: Bearer TOKEN" value; none unless it is one the server makes.
std::optional<std::string> parse_bearer(std::string_view value);
// The name in a registration body {"name": "..."}; none for any other body.
std::optional<std::string> parse_registration(std::string_view body);

}  // namespace vontrel::server
