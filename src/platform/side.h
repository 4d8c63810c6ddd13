// Between the platform layer's shared half (platform.cpp) and the half each build adds
// (desktop.cpp or browser.cpp). Only the platform layer includes it: game code sees platform.h.
#pragma once

#include <string>

struct SDL_Window;

namespace vontrel::platform::side {

// Given by each build's half.

// Silences the sound system's own diagnostics while SDL probes for a device.
void quiet_audio_system();
// True once for every press of the page's mute button since the last call; the desktop has none.
bool take_mute_press();

// Given by the shared half.

// An SDL window of `w`×`h`, resizable when `scaled` asks and the system allows, else a plain
// one; none, with SDL's message in `error`, when not even that opens.
SDL_Window* open_window(int w, int h, bool scaled, const char* title, std::string& error);

}  // namespace vontrel::platform::side
