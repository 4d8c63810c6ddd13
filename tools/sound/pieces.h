// The catalogue of generated audio: every sound effect and music loop the game ships.
#pragma once

#include <cstdint>
#include <vector>

#include "synth.h"

struct Piece {
    const char* name;  // file stem
    uint32_t serial;   // fixed Ogg stream serial, so re-encoding gives identical bytes
    synth::Buffer (*render)();
};

const std::vector<Piece>& effects();  // written to sounds/
const std::vector<Piece>& tracks();   // written to music/
