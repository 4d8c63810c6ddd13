// Where replays are kept: every match a person plays goes into a folder beside the save record
// (in the browser, the last one into the page's storage), and the folder is kept small.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/replay.h"

namespace vontrel::replays {

inline constexpr std::size_t KEEP_NEWEST = 20;
inline constexpr std::size_t KEEP_BEST = 10;  // by score, besides the newest
inline constexpr const char* FOLDER = "replays";
inline constexpr const char* EXTENSION = ".vrp";
inline constexpr const char* STORAGE_KEY = "vontrel.replay";  // the browser's last match, base64

// The folder beside the save record.
std::string folder();
// A file name from the moment `date` (seconds since 1970, UTC): "2026-12-16T10-42-07.vrp".
std::string file_name(std::int64_t date);
// `path` with "-k" before its extension: match k of a run that plays several.
std::string numbered(const std::string& path, int k);

// Keeps `replay` where a person's replays go and removes the ones no longer kept; failures are
// absorbed, as the save record's are. The file written, when one was.
std::optional<std::string> keep(const Replay& replay);
// The two places keep() uses. A new file in `dir` (made when missing), named by the replay's date
// ("-2" to "-99" after it for matches ending within one second, never a name a file holds), then
// the folder pruned; none when no name is free or the folder cannot take it.
std::optional<std::string> keep_in(const std::string& dir, const Replay& replay);
// The page's storage item STORAGE_KEY, the last match only; none when the storage refuses it.
std::optional<std::string> keep_in_page(const Replay& replay);
// Removes from `dir` every replay that is neither among the KEEP_NEWEST newest (by name) nor
// among the KEEP_BEST best-scoring; files that are not replays are left alone.
void prune(const std::string& dir);

std::string base64(std::string_view bytes);
// None when `text` is not base64.
std::optional<std::string> unbase64(std::string_view text);

}  // namespace vontrel::replays
