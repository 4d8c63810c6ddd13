// A replay checked from the command line (`--replay F --verify`): played with no window, no
// drawing and no sound device.
#pragma once

#include <string>

namespace vontrel {

struct Replay;

// Plays `replay` with no window and no drawing and checks it: the summary lines and status 0
// when it went as recorded, else the first difference and status 1. With VONTREL_CHECKSUMS=1 in
// the environment the checksums the match went through follow the summary lines, either way.
int verify_replay(const vontrel::Replay& replay, const std::string& path);

}  // namespace vontrel
