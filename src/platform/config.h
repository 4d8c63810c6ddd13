// The game's fixed configuration: build flavour, version and where the program and its assets
// lie; the match's numbers and the palette come with it.
#pragma once

#include <string>

#include "rules/constants.h"
#include "view/colors.h"

namespace vontrel {

#ifdef __EMSCRIPTEN__
inline constexpr bool WEB = true;
#else
inline constexpr bool WEB = false;
#endif

// The program root and the asset root, found once from where the executable really lies
// (symbolic links resolved), never from the working directory.
const std::string& program_root();
const std::string& default_asset_root();
// The compiled message catalogues (<code>.mo): the folder "locale" beside the asset root.
std::string default_catalogue_root();

inline constexpr const char* TITLE = "Vontrel";
// Set once, in the build's project version.
inline constexpr const char* VERSION = VONTREL_VERSION;

}  // namespace vontrel
