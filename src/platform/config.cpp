#include "platform/config.h"

#include <SDL.h>

#include <filesystem>

namespace vontrel {

namespace fs = std::filesystem;

namespace {

// The executable lives in <root>/bin (or directly in the browser's virtual root), so the
// program root is the parent of the executable's directory.
std::string find_base() {
    if constexpr (WEB) return "/";
    fs::path exe;
    std::error_code ec;
    exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        char* sdl_base = SDL_GetBasePath();  // already resolved by the platform
        if (sdl_base) {
            exe = fs::path(sdl_base) / "vontrel";
            SDL_free(sdl_base);
        }
    }
    fs::path real = fs::weakly_canonical(exe, ec);
    if (ec) real = exe;
    return real.parent_path().parent_path().string();
}

std::string find_assets(const std::string& base) {
    fs::path beside = fs::path(base) / "assets";
    std::error_code ec;
    if (fs::is_directory(beside, ec)) return beside.string();
    // An installed copy: <prefix>/bin/vontrel with its data in <prefix>/share/vontrel/assets, or
    // where the build put the data (/usr/games/vontrel reads /usr/share/games/vontrel/assets).
    fs::path installed = fs::path(base) / VONTREL_INSTALL_DATADIR / "assets";
    if (fs::is_directory(installed, ec)) return installed.string();
    return beside.string();
}

}  // namespace

const std::string& program_root() {
    static const std::string base = find_base();
    return base;
}

const std::string& default_asset_root() {
    static const std::string assets = find_assets(program_root());
    return assets;
}

std::string default_catalogue_root() {
    return (fs::path(default_asset_root()).parent_path() / "locale").string();
}

}  // namespace vontrel
