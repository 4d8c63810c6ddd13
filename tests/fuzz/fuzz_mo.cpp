// A compiled catalogue comes from the installed files, where a damaged or foreign file may lie:
// any bytes must read as a catalogue or be refused with a reason, and never crash. The same bytes
// also go to the plural rule's parser as a Plural-Forms value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "view/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    std::string problem;
    if (const auto catalogue = vontrel::parse_mo(data, problem)) {
        for (const auto& [key, text] : catalogue->messages)
            if (key.size() > size || text.size() > size) std::abort();  // read past the file
        for (std::uint64_t n : {0, 1, 2, 5, 11, 21, 111})
            if (catalogue->plural.form(n) >= catalogue->plural.forms()) std::abort();
    } else if (problem.empty()) {
        std::fputs("a refused catalogue gives no reason\n", stderr);
        std::abort();
    }
    problem.clear();
    if (const auto rule = vontrel::PluralRule::parse(data, problem)) {
        for (std::uint64_t n = 0; n < 200; ++n)
            if (rule->form(n) >= rule->forms()) std::abort();
    } else if (problem.empty()) {
        std::fputs("a refused plural rule gives no reason\n", stderr);
        std::abort();
    }
    return 0;
}
