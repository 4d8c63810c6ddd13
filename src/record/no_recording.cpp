// The browser build has no command line to ask for a recording and leaves the recorder out.
#include "record/capture.h"
#include "view/i18n.h"

namespace vontrel {

std::unique_ptr<Capture> open_recording(const std::string&, std::string& problem) {
    problem = i18n::console()("gif_not_built");
    return nullptr;
}

}  // namespace vontrel
