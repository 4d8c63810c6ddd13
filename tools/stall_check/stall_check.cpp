// How long a hero who never moves waits for the first blow, wave by wave. Each match starts at
// the beginning of its wave, intro included, and is played with no controls at all; a foe that
// cannot find a hero standing still shows up as a match where nobody ever hurts him.
//
//   stall_check [MATCHES-PER-WAVE [FIRST-SEED [LIMIT-SECONDS]]]
//
// Match k of a wave uses the seed FIRST-SEED + k for both generators (defaults: 200 matches,
// seed 1, 20 s). One line per wave; the status is 1 when any match waited longer than the
// limit, and those matches are named.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rules/game.h"

namespace {

constexpr double STEP = 1.0 / 60;

// Seconds until the hero first loses health, or none within `limit`.
double first_blow(int wave, std::uint64_t seed, double limit) {
    vontrel::Rng rng(seed);
    vontrel::Game game(1, &rng, seed);
    game.skip_to(wave);
    const int hp = game.player->hp;
    const vontrel::Controls still;
    for (double t = STEP; t <= limit; t += STEP) {
        game.update(STEP, still);
        game.cues.clear();
        if (game.player->hp < hp) return t;
    }
    return -1;
}

bool whole_number(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return *text && !*end && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    long long numbers[3] = {200, 1, 20};
    if (argc > 4) {
        std::fputs("usage: stall_check [MATCHES-PER-WAVE [FIRST-SEED [LIMIT-SECONDS]]]\n", stderr);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (!whole_number(argv[i], numbers[i - 1])) {
            std::fprintf(stderr, "stall_check: not a whole number: %s\n", argv[i]);
            return 2;
        }
    }
    const long long matches = numbers[0];
    const auto first = static_cast<std::uint64_t>(numbers[1]);
    const auto limit = static_cast<double>(numbers[2]);
    bool stalled = false;
    for (int wave = 1; wave <= vontrel::WAVES_TOTAL; ++wave) {
        std::vector<double> waits;
        std::string over;
        for (long long k = 0; k < matches; ++k) {
            const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
            const double t = first_blow(wave, seed, limit);
            if (t < 0)
                over += " " + std::to_string(seed);
            else
                waits.push_back(t);
        }
        std::sort(waits.begin(), waits.end());
        const double median = waits.empty() ? 0 : waits[waits.size() / 2];
        const double longest = waits.empty() ? 0 : waits.back();
        std::printf(
            "wave %2d: %lld matches, first blow after %.1f s (median), %.1f s at the "
            "longest; %zu not hurt within %.0f s%s%s\n",
            wave, matches, median, longest, static_cast<std::size_t>(matches) - waits.size(), limit,
            over.empty() ? "" : ": seeds", over.c_str());
        stalled = stalled || !over.empty();
    }
    return stalled ? 1 : 0;
}
