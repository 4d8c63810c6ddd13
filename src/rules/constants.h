// The match's fixed numbers: the world's picture size and tile, and the hero's and the waves'
// balance.
#pragma once

namespace vontrel {

inline constexpr int WIDTH = 480;
inline constexpr int HEIGHT = 270;
inline constexpr int SCALE = 2;
inline constexpr int SCREEN_W = WIDTH * SCALE;
inline constexpr int SCREEN_H = HEIGHT * SCALE;
inline constexpr int FPS = 60;
inline constexpr int TILE = 16;
static_assert(SCREEN_W == 960 && SCREEN_H == 540);

inline constexpr int PLAYER_HEARTS = 3;
inline constexpr int PLAYER_MAX_HEARTS = 8;
inline constexpr double PLAYER_SPEED = 92;
inline constexpr double PLAYER_INVULNERABLE = 0.9;
inline constexpr int XP_BASE = 12;
inline constexpr int XP_STEP = 8;
inline constexpr int WAVES_TOTAL = 10;
// The last wave a match may reach, endless waves included: the run ends with it.
inline constexpr int WAVE_LIMIT = 255;
inline constexpr double WAVE_BREAK = 2.5;
inline constexpr double SPAWN_SAFE_RADIUS = 110;
inline constexpr int MAX_ALIVE = 10;
inline constexpr double HEART_DROP_CHANCE = 0.07;

}  // namespace vontrel
