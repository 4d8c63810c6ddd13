// The recorder's comparison with other GIF encoders (scripts/gif-compare.sh) on the frames of a
// real run. Usage:
//   gif_frames dump OUT.raw [--seed N]   plays `vontrel --bot --fast --seed N` and writes the
//                                        frames the recorder would take, raw XRGB8888 (bgr0 in
//                                        ffmpeg's words), one after another; prints "W H COUNT"
//   gif_frames encode IN.raw W H OUT.gif records those frames with the game's Recorder and
//                                        prints the seconds from the first capture to the
//                                        saved file
// Set VONTREL_AMBIENT_SEED as for the game so that the run repeats.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "rules/bot.h"
#include "app/cli.h"
#include "rules/random.h"
#include "record/record.h"
#include "app/runner.h"

namespace vontrel {
namespace {

int usage() {
    std::fputs(
        "usage: gif_frames dump OUT.raw [--seed N]\n"
        "       gif_frames encode IN.raw W H OUT.gif\n",
        stderr);
    return 2;
}

// Rows of `s` as packed pixels, written to or read from `f`.
bool write_frame(const Surface& s, std::FILE* f) {
    SDL_Surface* p = s.sdl();
    const auto* src = static_cast<const unsigned char*>(p->pixels);
    const std::size_t row = static_cast<std::size_t>(p->w) * 4;
    for (int y = 0; y < p->h; ++y)
        if (std::fwrite(src + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->pitch), 1,
                        row, f) != row)
            return false;
    return true;
}

bool read_frame(Surface& s, std::FILE* f) {
    SDL_Surface* p = s.sdl();
    auto* dst = static_cast<unsigned char*>(p->pixels);
    const std::size_t row = static_cast<std::size_t>(p->w) * 4;
    for (int y = 0; y < p->h; ++y)
        if (std::fread(dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->pitch), 1,
                       row, f) != row)
            return false;
    return true;
}

// The run of `vontrel --bot --fast --seed N`, with the frames a default Recorder would take
// written out instead of recorded.
int dump(const char* out_path, std::int64_t seed) {
    std::FILE* out = std::fopen(out_path, "wb");
    if (!out) {
        std::perror(out_path);
        return 1;
    }
    Options options;
    options.bot = true;
    options.fast = true;
    options.seed = seed;
    Bot bot(static_cast<std::uint64_t>(seed));
    std::string error;
    std::unique_ptr<App> app = App::create(error, &bot);
    if (!app) {
        std::fprintf(stderr, "gif_frames: %s\n", error.c_str());
        return 1;
    }
    if (const char* ambient = std::getenv("VONTREL_AMBIENT_SEED"); ambient && *ambient)
        app->ambient_seed = std::strtoull(ambient, nullptr, 10);
    std::FILE* quiet = std::fopen("/dev/null", "w");
    Runner runner(*app, options, &bot, nullptr, quiet, stderr);
    const Recorder rules("");  // only its frame rules are read
    int taken = 0;
    bool more = true;
    while (more) {
        more = runner.step();
        const std::int64_t frame = runner.frames() - 1;
        if (frame >= rules.skip && frame % rules.every == 0 && taken < rules.limit) {
            if (!write_frame(app->screen, out)) {
                std::perror(out_path);
                return 1;
            }
            ++taken;
        }
    }
    runner.finish();
    std::fclose(quiet);
    if (std::fclose(out) != 0) {
        std::perror(out_path);
        return 1;
    }
    std::printf("%d %d %d\n", app->screen.get_width(), app->screen.get_height(), taken);
    return 0;
}

int encode(const char* in_path, int w, int h, const char* out_path) {
    std::FILE* in = std::fopen(in_path, "rb");
    if (!in) {
        std::perror(in_path);
        return 1;
    }
    Surface frame = Surface::opaque(w, h);
    const auto start = std::chrono::steady_clock::now();
    Recorder rec(out_path);
    for (std::int64_t i = 0; read_frame(frame, in); ++i) rec.capture(frame, i * rec.every);
    const Recorder::Saved saved = rec.save();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fclose(in);
    if (!saved.ok) {
        std::fprintf(stderr, "gif_frames: %s\n", saved.message.c_str());
        return 1;
    }
    std::printf("%.3f\n", took);
    return 0;
}

}  // namespace
}  // namespace vontrel

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc >= 3 && std::strcmp(argv[1], "dump") == 0) {
        std::int64_t seed = 1;
        if (argc == 5 && std::strcmp(argv[3], "--seed") == 0)
            seed = std::strtoll(argv[4], nullptr, 10);
        else if (argc != 3)
            return vontrel::usage();
        return vontrel::dump(argv[2], seed);
    }
    if (argc == 6 && std::strcmp(argv[1], "encode") == 0)
        return vontrel::encode(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    return vontrel::usage();
}
