// The command line comes from whoever starts the game: any list of arguments must end in a run,
// the help or a usage error, with exit status 0 or 2, and never in a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/config.h"
#include "rules/tiers.h"

namespace {

using vontrel::ParsedArgs;

void fail(const char* what, const std::vector<std::string>& args, const ParsedArgs& parsed) {
    std::fprintf(stderr, "command line: %s\n  arguments:", what);
    for (const auto& a : args) std::fprintf(stderr, " [%s]", a.c_str());
    std::fprintf(stderr, "\n  text: %s\n", parsed.text.c_str());
    std::abort();
}

}  // namespace

// The bytes are the arguments, separated by NUL bytes as they are in a process's memory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::string> args;
    if (size > 0) {
        args.emplace_back();
        for (std::size_t i = 0; i < size; ++i) {
            if (bytes[i] == 0)
                args.emplace_back();
            else
                args.back() += static_cast<char>(bytes[i]);
        }
    }
    // English, which needs no catalogue: the fuzzer's build has none beside it.
    const ParsedArgs parsed = vontrel::parse_args(args, "vontrel", vontrel::Lang("en"));
    const int status = parsed.exit_status();
    if (status != 0 && status != 2) fail("exit status is neither 0 nor 2", args, parsed);

    using Outcome = ParsedArgs::Outcome;
    switch (parsed.outcome) {
        case Outcome::run:
            if (status != 0) fail("a run exits with an error status", args, parsed);
            if (!parsed.text.empty()) fail("a run prints text", args, parsed);
            // Past the ten waves only endless ones, and never past the last of those.
            if (parsed.options.wave >
                (parsed.options.endless ? vontrel::WAVE_LIMIT : vontrel::WAVES_TOTAL))
                fail("wave beyond the last", args, parsed);
            if (parsed.options.tier < 0 || parsed.options.tier > vontrel::TIER_TOP)
                fail("no such danger tier", args, parsed);
            if (parsed.options.headless &&
                (!parsed.options.bot || !parsed.options.record.empty() ||
                 !parsed.options.save_replay.empty() || parsed.options.save_history))
                fail("a headless run without the auto-player, or one that writes", args, parsed);
            break;
        case Outcome::help:
            if (status != 0) fail("the help exits with an error status", args, parsed);
            if (parsed.text.find("--help") == std::string::npos)
                fail("help is empty", args, parsed);
            break;
        case Outcome::error:
            if (status != 2) fail("an error exits with status 0", args, parsed);
            if (parsed.text.rfind("usage: vontrel", 0) != 0)
                fail("an error does not start with the usage", args, parsed);
            if (parsed.text.find("vontrel: error: ") == std::string::npos)
                fail("an error says nothing", args, parsed);
            break;
        default:
            fail("unknown outcome", args, parsed);
    }
    return 0;
}
