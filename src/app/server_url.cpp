/*
 * Checks an address by its characters alone, with no lookup, and returns it as given apart from
 * trailing slashes.
 */
#include "app/server_url.h"

namespace vontrel::daily {

std::optional<std::string> server_url(std::string_view text) {
    std::string_view rest;
    for (std::string_view scheme : {"http://", "https://"})
        if (text.substr(0, scheme.size()) == scheme) rest = text.substr(scheme.size());
    // rest is empty both when no scheme matched and when nothing follows the scheme.
    if (rest.empty() || text.size() > MAX_URL) return std::nullopt;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '#' ||
            c == '?')
            return std::nullopt;
    }
    if (rest.front() == '/' || rest.front() == ':' || rest.front() == '@') return std::nullopt;
    std::string url(text);
    while (url.back() == '/') url.pop_back();
    return url;
}

}  // namespace vontrel::daily
