// The stable names of the keys' places, apart from the rest of the platform layer: the save
// record reads and writes bindings through them, also where nothing else of SDL is wanted.
#include <SDL.h>

#include "platform/platform.h"

namespace vontrel::platform {

std::string scancode_name(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return "";
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

int scancode_from_name(std::string_view name) {
    if (name.empty()) return 0;
    const SDL_Scancode code = SDL_GetScancodeFromName(std::string(name).c_str());
    SDL_ClearError();  // an unknown name is an answer, not a failure
    return code == SDL_SCANCODE_UNKNOWN ? 0 : static_cast<int>(code);
}

}  // namespace vontrel::platform
