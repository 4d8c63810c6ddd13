// daily_client URL FOLDER: the game's own daily-run client against a real server, through the
// desktop's transport: fetches the day, plays it by the auto-player's hands as a person's run,
// registers, sends the replay and waits for its verdict; prints the rank and the board around
// it. The token and any kept run live in FOLDER. Exits 0 when the run is verified and ranked.
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/daily.h"
#include "person_match.h"
#include "platform/net.h"

namespace {

using namespace vontrel;

// Lets the transport's answers in until `done` holds or a generous bound passes.
template <class Done>
bool wait_for(daily::Client& client, Done done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        client.update(0.02);
    }
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: daily_client URL FOLDER\n", stderr);
        return 2;
    }
    const auto url = daily::server_url(argv[1]);
    const auto transport = net::make_transport();
    if (!url || !transport) {
        std::fputs("daily_client: no server address or no transport\n", stderr);
        return 2;
    }
    daily::FolderShelf shelf(argv[2]);
    daily::Client client(transport.get(), *url, shelf, 7);
    client.fetch();
    if (!wait_for(client, [&] { return client.state != daily::Client::State::fetching; }) ||
        client.state != daily::Client::State::ready) {
        std::fprintf(stderr, "daily_client: no day (%s)\n",
                     std::string(daily::failure_key(client.failure)).c_str());
        return 1;
    }
    const daily::Day& day = client.day;
    std::printf("day %s seed %llu ambient %llu tier %d\n", day.date.c_str(),
                static_cast<unsigned long long>(day.seed),
                static_cast<unsigned long long>(day.ambient_seed), day.tier);
    const Replay replay = test::person_match(day.seed, day.ambient_seed, day.tier, 900);
    client.submit(encode(replay));
    const auto settled = [&] {
        using Send = daily::Client::Send;
        return client.send == Send::rejected || client.send == Send::failed ||
               (client.send == Send::verified && (client.entry != "ranked" || client.rank));
    };
    if (!wait_for(client, settled) || client.send != daily::Client::Send::verified) {
        std::fprintf(stderr, "daily_client: not verified (state %d, reason %s, failure %s)\n",
                     static_cast<int>(client.send), client.reason.c_str(),
                     std::string(daily::failure_key(client.send_failure)).c_str());
        return 1;
    }
    std::printf("run %lld %s score %lld rank %lld\n", static_cast<long long>(client.run),
                client.entry.c_str(), static_cast<long long>(client.score),
                static_cast<long long>(client.rank.value_or(0)));
    for (const daily::Entry& e : client.board)
        std::printf("board %lld %s %lld\n", static_cast<long long>(e.rank), e.name.c_str(),
                    static_cast<long long>(e.score));
    return client.entry == "ranked" && client.score == replay.score && client.rank ? 0 : 1;
}
