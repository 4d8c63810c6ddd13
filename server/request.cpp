/*
 * Turns untrusted request text into checked values, with nothing returned on any mismatch, and
 * builds error bodies through the JSON writer.
 */
#include "server/request.h"

#include <cctype>

#include "app/json.h"

namespace vontrel::server {

std::string error_json(std::string_view why) {
    return json::ObjectWriter().text("error", why).str();
}

std::optional<std::string> parse_bearer(std::string_view value) {
    constexpr std::string_view SCHEME = "Bearer ";
    if (value.substr(0, SCHEME.size()) != SCHEME) return std::nullopt;
    const std::string_view token = value.substr(SCHEME.size());
    // What new_token() makes: 43 characters of base64url.
    if (token.size() != 43) return std::nullopt;
    // The cast matters: isalnum() is undefined for negative values, which bytes above 127 can be
    // as plain char.
    for (const char c : token)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return std::nullopt;
    return std::string(token);
}

std::optional<std::string> parse_registration(std::string_view body) {
    const std::optional<json::Value> v = json::parse(body);
    // Only the shape is checked; an empty name passes.
    if (!v || v->kind != json::Value::Kind::object) return std::nullopt;
    const json::Value* name = v->find("name");
    if (!name || name->kind != json::Value::Kind::text) return std::nullopt;
    return name->text;
}

}  // namespace vontrel::server
