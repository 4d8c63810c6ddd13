// What the server takes from a request before any check in a child: the bearer token, the
// registration body and name, and a replay's packing and header. Any bytes must be refused
// with a reason or taken, never crash; a header taken must name a person's run in ticks from
// wave 1. The first byte picks which part the rest goes to.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "server/intake.h"
#include "server/names.h"
#include "server/request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vontrel;
    using namespace vontrel::server;
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: {
            const auto token = parse_bearer(rest);
            if (token && token->size() != 43) std::abort();
            break;
        }
        case 1: {
            const auto name = parse_registration(rest);
            const auto checked = check_name(name ? *name : rest);
            if (checked.index() == 1 && std::get<1>(checked).empty()) std::abort();
            break;
        }
        default: {
            const std::variant<Replay, Reason> header = read_header(rest);
            if (const Replay* r = std::get_if<Replay>(&header)) {
                if (r->bot || r->start_wave != 1 || !replay::in_ticks(r->format) || r->endless)
                    std::abort();
            }
            break;
        }
    }
    return 0;
}
