#include "app/replay_store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/atomic_file.h"
#include "app/config.h"
#include "platform/platform.h"
#include "app/save.h"
#include "app/utc.h"

namespace vontrel::replays {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The score a kept replay reached, from its header alone and whatever rules it was made under;
// none for a file that is not a replay.
std::optional<std::int64_t> score_of(const fs::path& file) {
    std::string error;
    const std::optional<Replay> r = read_replay_header(file.string(), error, false);
    if (!r) return std::nullopt;
    return r->score;
}

}  // namespace

std::string folder() {
    return (fs::path(save::current_path()).parent_path() / FOLDER).string();
}

std::string file_name(std::int64_t date) {
    return utc_text(date, "%Y-%m-%dT%H-%M-%S") + EXTENSION;
}

std::string numbered(const std::string& path, int k) {
    const fs::path p(path);
    return (p.parent_path() /
            (p.stem().string() + "-" + std::to_string(k) + p.extension().string()))
        .string();
}

std::optional<std::string> keep(const Replay& replay) {
    const std::string bytes = encode(replay);
    if constexpr (WEB) {
        platform::storage_write(STORAGE_KEY, base64(bytes));
        return STORAGE_KEY;
    } else {
        const fs::path dir(folder());
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) return std::nullopt;
        // Two matches ending within one second keep both.
        const std::string name = file_name(replay.date);
        fs::path path = dir / name;
        for (int k = 2; fs::exists(path, ec) && k < 100; ++k)
            path = numbered((dir / name).string(), k);
        if (write_atomically(path.string(), bytes, 0600)) return std::nullopt;
        prune(dir.string());
        return path.string();
    }
}

void prune(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == EXTENSION && it->is_regular_file(ec))
            files.push_back(it->path());
    if (files.size() <= KEEP_NEWEST) return;
    std::sort(files.begin(), files.end());  // the names begin with the date: oldest first
    // The best of all, the newer first among equal scores; a file that is no replay has none.
    std::vector<std::pair<std::int64_t, std::size_t>> scored;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (const std::optional<std::int64_t> score = score_of(files[i]))
            scored.emplace_back(*score, i);
    std::sort(scored.begin(), scored.end(), std::greater<>());
    std::vector<bool> kept(files.size(), false);
    for (std::size_t i = files.size() - KEEP_NEWEST; i < files.size(); ++i) kept[i] = true;
    for (std::size_t k = 0; k < scored.size() && k < KEEP_BEST; ++k) kept[scored[k].second] = true;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!kept[i]) fs::remove(files[i], ec);
}

std::string base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? ALPHABET[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? ALPHABET[v & 63] : '=';
    }
    return out;
}

std::optional<std::string> unbase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t v = 0;
        int pad = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            std::size_t d = 0;
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
            } else {
                if (pad) return std::nullopt;  // nothing follows the padding
                d = ALPHABET.find(c);
                if (d == std::string_view::npos) return std::nullopt;
            }
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        out += static_cast<char>((v >> 16) & 0xff);
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xff);
        if (pad < 1) out += static_cast<char>(v & 0xff);
    }
    return out;
}

}  // namespace vontrel::replays
