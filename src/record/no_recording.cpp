// The browser build has no command line to ask for a recording and leaves the recorder out.
#include "record/capture.h"

namespace vontrel {

std::unique_ptr<Capture> open_recording(const std::string&, std::string& problem) {
    problem = "эта сборка не умеет записывать";
    return nullptr;
}

}  // namespace vontrel
