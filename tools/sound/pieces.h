// The catalogue of generated audio: every sound effect and music loop the game ships.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "synth.h"

// What a sound is for: its loudness is set with the others of its role.
enum class Role { interface, combat, event, music };

inline constexpr std::array<std::string_view, 4> ROLES = {{
    // name, in Role order
    "interface",
    "combat",
    "event",
    "music",
}};
static_assert(ROLES.size() == static_cast<std::size_t>(Role::music) + 1);

// Integrated loudness (LUFS) that every piece of a role is made at; an effect is measured with
// LOUDNESS_PAD seconds of silence on either side, a music loop as it is.
inline constexpr std::array<double, 4> LOUDNESS = {{
    // LUFS, in Role order
    -19.0,  // interface
    -18.0,  // combat
    -15.0,  // event
    -19.0,  // music
}};
static_assert(LOUDNESS.size() == ROLES.size());
inline constexpr double LOUDNESS_PAD = 0.4;

struct Piece {
    const char* name;  // file stem
    uint32_t serial;   // fixed Ogg stream serial, so re-encoding gives identical bytes
    Role role;
    synth::Buffer (*render)();
};

const std::vector<Piece>& effects();  // written to sounds/
const std::vector<Piece>& tracks();   // written to music/
