#include "runner.h"

namespace vontrel {

bool Runner::step() {
    app_.frame(options_.fast ? std::optional<double>(FIXED_STEP) : std::nullopt);
    ++counter_;
    // A negative limit stops after the first frame: the counter is already past it.
    if (options_.frames != 0 && counter_ >= options_.frames) return false;
    return app_.running;
}

int Runner::finish() {
    return 0;
}

}  // namespace vontrel
