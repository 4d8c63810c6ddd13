// The headless set-up that the tests and the benchmarks share: SDL's dummy video and audio, and
// a save record in a private temporary folder, so that no run touches the player's own record
// nor finds one left by another run. It needs no test framework.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace vontrel::headless {

// SDL's dummy drivers; without `replace`, drivers that the environment names already stay.
inline void dummy_drivers(bool replace = true) {
    ::setenv("SDL_VIDEODRIVER", "dummy", replace ? 1 : 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", replace ? 1 : 0);
}

// A fresh temporary folder that VONTREL_SAVE points into while it lives (programs started
// meanwhile inherit it); the record file is not there until the game stores one.
class SaveFolder {
  public:
    SaveFolder() {
        std::string name =
            (std::filesystem::temp_directory_path() / "vontrel-save-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            throw std::system_error(errno, std::generic_category(), "cannot create " + name);
        dir_ = name;
        ::setenv("VONTREL_SAVE", file().c_str(), 1);
    }
    ~SaveFolder() {
        ::unsetenv("VONTREL_SAVE");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path file() const { return dir_ / "save.json"; }

  private:
    std::filesystem::path dir_;
};

}  // namespace vontrel::headless
