// Reading finished PNGs back into canvases, for the contact sheet and the arena preview.
#pragma once

#include <string>

#include "canvas.h"

namespace scenery {

// Loads an 8-bit RGBA copy of the PNG at path; false with a message naming the cause otherwise.
bool load_png(const std::string& path, art::Canvas* out, std::string* error);

}  // namespace scenery
