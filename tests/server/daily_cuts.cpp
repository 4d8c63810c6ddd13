// daily_cuts SEED AMBIENT TIER DIR COUNT [FROM] [--assisted]: plays the match of those seeds
// once, by the auto-player's hands kept as a person's, and writes COUNT replays of it to DIR,
// named cut-K.vrp (K from 0): replay K is the match cut after tick
// END * (FROM + (100 - FROM) * (K + 1) / COUNT) / 100, where END is the whole match's length and
// FROM (default 0) a percentage, so that FROM 100 writes COUNT whole matches. Each says "cut K"
// as the version of the game that made it, so that no two are the same bytes even when they end
// on the same tick. Prints one line per replay: its name, ticks, score and wave. The server's
// load scripts send what it writes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "person_match.h"

int main(int argc, char** argv) {
    using namespace vontrel;
    if (argc < 6) {
        std::fputs("usage: daily_cuts SEED AMBIENT TIER DIR COUNT [FROM] [--assisted]\n", stderr);
        return 2;
    }
    const std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
    const std::uint64_t ambient = std::strtoull(argv[2], nullptr, 10);
    const int tier = std::atoi(argv[3]);
    const std::string dir = argv[4];
    const long long count = std::atoll(argv[5]);
    const long long from = argc > 6 && argv[6][0] != '-' ? std::atoll(argv[6]) : 0;
    const bool assisted = std::string(argv[argc - 1]) == "--assisted";
    if (count < 1 || from < 0 || from > 100) {
        std::fputs("daily_cuts: COUNT must be 1 or more, FROM 0 to 100\n", stderr);
        return 2;
    }
    // The whole match's length first, then the match again, cut at each tick asked for.
    const std::int64_t end = test::person_match(seed, ambient, tier).frames;
    std::vector<std::int64_t> cuts;
    for (long long k = 0; k < count; ++k)
        cuts.push_back(end * (from * count + (100 - from) * (k + 1)) / (100 * count));

    Bot bot(seed);
    Game game(1, &bot.match_rng, ambient, tier);
    ReplayRecorder recorder(game, false, 0, 1, 0);
    game.listener = &recorder;
    const auto hands = [&](const Game& g) {
        Controls c = bot.controls(g);
        c.move = replay::quantise_move(c.move);
        if (c.target) c.target = replay::quantise_point(*c.target);
        return c;
    };
    std::int64_t played = 0;
    for (long long k = 0; k < count; ++k) {
        while (played < cuts[static_cast<std::size_t>(k)] && !game.finished) {
            play_ticks(game, 1, Bot::orders(game), hands);
            ++played;
        }
        std::optional<Replay> replay = recorder.finish(game, !game.finished, 0);
        if (!replay) {
            std::fputs("daily_cuts: the match outgrew its recorder\n", stderr);
            return 1;
        }
        replay->version = "cut " + std::to_string(k);
        replay->assisted = assisted;
        const std::string name = "cut-" + std::to_string(k) + ".vrp";
        std::ofstream file(dir + "/" + name, std::ios::binary);
        file << encode(*replay);
        if (!file.flush()) {
            std::fprintf(stderr, "daily_cuts: cannot write %s/%s\n", dir.c_str(), name.c_str());
            return 1;
        }
        std::printf("%s %lld %lld %d\n", name.c_str(), static_cast<long long>(replay->frames),
                    static_cast<long long>(replay->score), replay->wave);
    }
    return 0;
}
