// A replay file is whatever someone hands the game: any bytes at all must be refused with a
// reason or read as a replay whose frames all read, and a replay read must write back to bytes
// that read as the same replay; its header read alone must be the one read with it. The first
// byte picks what the rest is: a whole file (odd), or the inside of one (even), packed here, so
// that the search reaches past zlib's checksum, in the format of ticks or (second bit set) the
// last of steps.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rules/replay.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "replay file: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vontrel;
    if (size == 0) return 0;
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        uLongf packed = compressBound(static_cast<uLong>(file.size()));
        std::string body(packed, '\0');
        compress2(reinterpret_cast<Bytef*>(body.data()), &packed,
                  reinterpret_cast<const Bytef*>(file.data()), static_cast<uLong>(file.size()), 1);
        body.resize(packed);
        std::string head(replay::MAGIC, sizeof replay::MAGIC);
        const std::uint16_t format = data[0] & 2 ? replay::STEP_FORMAT : replay::FORMAT;
        head += {static_cast<char>(format), 0};
        for (int i = 0; i < 4; ++i) head += static_cast<char>(RULES_REVISION >> (8 * i));
        file = head + body;
    }
    const std::string_view bytes(file);
    std::string error;
    const std::optional<Replay> head = decode_header(bytes, error);
    if (!head && error.empty()) fail("a header refused without a reason");
    error.clear();
    const std::optional<Replay> r = decode(bytes, error);
    if (!r) {
        if (error.empty()) fail("refused without a reason");
        return 0;
    }
    // What the header alone tells is what the whole file tells.
    Replay whole_head = *r;
    whole_head.tape.clear();
    whole_head.checks.clear();
    whole_head.last = {};
    if (!head || !(*head == whole_head)) fail("the header read alone differs from the whole");
    // Every frame the header promises reads, or the reader says why not: never a crash.
    replay::TapeReader tape(r->tape, !r->bot, r->format);
    replay::Frame frame;
    for (std::int64_t i = 0; i < r->frames; ++i) {
        if (!tape.next(frame, error)) break;
        if (!(frame.dt >= 0 && frame.dt <= replay::MAX_STEP))
            fail("a step no game takes (outside 0 to MAX_STEP)");
        if (replay::in_ticks(r->format) && frame.dt != replay::TICK_STEP)
            fail("a frame of a tape in ticks that is no tick");
    }
    const std::optional<Replay> again = decode(encode(*r), error);
    if (!again) fail("a replay read does not read back once written");
    if (!(*again == *r)) fail("a replay written and read back differs");
    return 0;
}
