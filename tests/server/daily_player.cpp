// daily_player SEED AMBIENT TIER OUT [TICKS] [--bot]: writes to OUT the replay of a match from
// those seeds, played by the auto-player's hands and kept as a person's replay (or, with --bot,
// as the auto-player's); TICKS (default 0: to the end) cuts it short. The server's API test
// sends what it writes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "person_match.h"

int main(int argc, char** argv) {
    using namespace vontrel;
    if (argc < 5) {
        std::fputs("usage: daily_player SEED AMBIENT TIER OUT [TICKS] [--bot]\n", stderr);
        return 2;
    }
    const bool as_bot = std::string(argv[argc - 1]) == "--bot";
    const Replay replay = test::person_match(
        std::strtoull(argv[1], nullptr, 10), std::strtoull(argv[2], nullptr, 10),
        std::atoi(argv[3]), argc > 5 && argv[5][0] != '-' ? std::atoll(argv[5]) : 0, as_bot);
    std::ofstream file(argv[4], std::ios::binary);
    file << encode(replay);
    if (!file.flush()) {
        std::fprintf(stderr, "daily_player: cannot write %s\n", argv[4]);
        return 1;
    }
    std::printf("%lld ticks, score %lld, wave %d\n", static_cast<long long>(replay.frames),
                static_cast<long long>(replay.score), replay.wave);
    return 0;
}
