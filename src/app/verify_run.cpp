/*
 * Loads the catalogue, plays the replay through verify() and turns the outcome into printed text
 * and a status of 0 or 1.
 */
#include "app/verify_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rules/replay.h"
#include "rules/replay_play.h"
#include "view/assets.h"

namespace vontrel {

int verify_replay(const vontrel::Replay& replay, const std::string& path) {
    using namespace vontrel;
    try {
        assets::start_loading_catalogue();
        assets::load_catalogue();
        Verified result = verify(replay);
        // Clearing the checksums here lets both outcomes below print them without a test of their
        // own; only the exact value "1" keeps them.
        if (const char* value = std::getenv("VONTREL_CHECKSUMS");
            !value || std::string(value) != "1")
            result.checksums.clear();
        if (result.failure) {
            std::fputs(result.checksums.c_str(), stdout);
            std::fprintf(stderr, "vontrel: %s: %s\n", path.c_str(), result.failure->c_str());
            return 1;
        }
        std::fputs(result.summary.c_str(), stdout);
        std::fputs(result.checksums.c_str(), stdout);
        return 0;
    } catch (const AssetError& e) {
        // An asset that fails to load also gives 1, so the status alone does not tell it from a
        // mismatch.
        std::fprintf(stderr, "vontrel: %s\n", e.what());
        return 1;
    }
}

}  // namespace vontrel
