#include "app/replay_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/save.h"
#include "app/utc.h"
#include "platform/atomic_file.h"
#include "platform/config.h"
#include "platform/platform.h"

namespace vontrel::replays {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Names tried for matches that end within one second: `first`, then "-2" up to this.
constexpr int SAME_SECOND = 99;

// The score a kept replay reached, from its header alone and whatever rules it was made under;
// none for a file that is not a replay.
std::optional<std::int64_t> score_of(const fs::path& file) {
    std::string error;
    const std::optional<Replay> r = read_replay_header(file.string(), error, false);
    if (!r) return std::nullopt;
    return r->score;
}

// The first of `first` and its numbered names that no file holds, made at once as an empty file
// so that no other match takes it meanwhile; none once all are taken or the folder refuses.
std::optional<std::string> claim_name(const std::string& first) {
    for (int k = 1; k <= SAME_SECOND; ++k) {
        const std::string path = k == 1 ? first : numbered(first, k);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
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
    if constexpr (WEB)
        return keep_in_page(replay);
    else
        return keep_in(folder(), replay);
}

std::optional<std::string> keep_in_page(const Replay& replay) {
    if (!platform::storage_write(STORAGE_KEY, base64(encode(replay)))) return std::nullopt;
    return STORAGE_KEY;
}

std::optional<std::string> keep_in(const std::string& folder, const Replay& replay) {
    const fs::path dir(folder);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return std::nullopt;
    const std::optional<std::string> path = claim_name((dir / file_name(replay.date)).string());
    if (!path) return std::nullopt;
    if (write_atomically(*path, encode(replay), 0600)) {
        fs::remove(*path, ec);  // the empty claim, never another replay
        return std::nullopt;
    }
    prune(dir.string());
    return path;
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
