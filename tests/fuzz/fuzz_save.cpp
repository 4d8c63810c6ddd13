// The save file is whatever lies on disk or in browser storage: any bytes at all must give a
// record the game can use, and writing that record must read back as the very same record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/json.h"
#include "app/save.h"

namespace {

using vontrel::save::Data;

void fail(const char* what, const Data& d, std::string_view input) {
    std::fprintf(stderr, "save record: %s\n  input: %.*s\n  record: %s\n", what,
                 static_cast<int>(input.size()), input.data(), vontrel::save::to_text(d).c_str());
    std::abort();
}

void check_ranges(const Data& d, std::string_view input) {
    if (d.best < 0) fail("best is negative", d, input);
    if (!(d.music >= 0.0 && d.music <= 1.0)) fail("music volume outside 0..1", d, input);
    if (!(d.sounds >= 0.0 && d.sounds <= 1.0)) fail("sound volume outside 0..1", d, input);
    if (std::signbit(d.music) || std::signbit(d.sounds)) fail("volume of -0", d, input);
    // Any language code is kept (the interface falls back to Russian), but it must be text
    // that the writer can store as it is.
    if (!vontrel::json::quote(d.lang)) fail("language is not UTF-8", d, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const Data first = vontrel::save::from_text(input);
    check_ranges(first, input);

    const std::string text = vontrel::save::to_text(first);
    const Data again = vontrel::save::from_text(text);
    if (!(again == first)) fail("written record reads back differently", first, input);
    if (vontrel::save::to_text(again) != text) fail("written text is not stable", first, input);
    return 0;
}
