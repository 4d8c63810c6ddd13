// The game's fixed configuration: build flavour, version, where the program and its assets lie,
// screen sizes, colours and the hero's and the waves' balance numbers.
#pragma once

#include <cstdint>
#include <string>

namespace vontrel {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

#ifdef __EMSCRIPTEN__
inline constexpr bool WEB = true;
#else
inline constexpr bool WEB = false;
#endif

// The program root and the asset root, found once from where the executable really lies
// (symbolic links resolved), never from the working directory.
const std::string& program_root();
const std::string& default_asset_root();

inline constexpr int WIDTH = 480;
inline constexpr int HEIGHT = 270;
inline constexpr int SCALE = 2;
inline constexpr int SCREEN_W = WIDTH * SCALE;
inline constexpr int SCREEN_H = HEIGHT * SCALE;
inline constexpr int FPS = 60;
inline constexpr int TILE = 16;
static_assert(SCREEN_W == 960 && SCREEN_H == 540);

inline constexpr const char* TITLE = "Vontrel";
// Set once, in the build's project version.
inline constexpr const char* VERSION = VONTREL_VERSION;

inline constexpr Color WHITE{255, 255, 255};
inline constexpr Color BLACK{20, 16, 24};
inline constexpr Color GOLD{255, 214, 92};
inline constexpr Color RED{230, 72, 72};
inline constexpr Color GREEN{120, 220, 110};
inline constexpr Color BLUE{110, 180, 255};
inline constexpr Color GREY{150, 150, 160};
inline constexpr Color PANEL{44, 32, 40};
inline constexpr Color PANEL_LIGHT{92, 64, 70};
inline constexpr Color PANEL_EDGE{16, 10, 16};

inline constexpr int PLAYER_HEARTS = 3;
inline constexpr int PLAYER_MAX_HEARTS = 8;
inline constexpr double PLAYER_SPEED = 92;
inline constexpr double PLAYER_INVULNERABLE = 0.9;
inline constexpr int XP_BASE = 12;
inline constexpr int XP_STEP = 8;
inline constexpr int WAVES_TOTAL = 10;
inline constexpr double WAVE_BREAK = 2.5;
inline constexpr double SPAWN_SAFE_RADIUS = 110;
inline constexpr int MAX_ALIVE = 10;
inline constexpr double HEART_DROP_CHANCE = 0.07;

}  // namespace vontrel
