// sound_check <asset-dir>: measures every committed sound and music loop, prints a table and fails
// on an offset, a click at an edge or a loop join, a clipped sample or a loudness out of line.
// Effects must be quiet over their first and last 2 ms; a loop must start near silence and join
// its end with a step no larger than its average step from one sample to the next.
// sound_check --capture <file.raw> [rate] [channels]: measures a capture of the game's mix.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "meter.h"
#include "pieces.h"

namespace {

constexpr double MAX_OFFSET = 0.002;      // |mean sample|
constexpr double EDGE_SECONDS = 0.002;    // the stretch at each end of an effect that must be quiet
constexpr double MAX_EDGE = 0.01;         // the largest |sample| there
constexpr double EFFECT_TOLERANCE = 2.0;  // LU from the role's loudness
constexpr double MUSIC_SPREAD = 1.0;      // LU between the loudest and the quietest track

std::size_t samples(const meter::Audio& a, double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * a.rate));
}

struct Row {
    std::string name;
    Role role;
    double seconds, offset, peak, loudness, start, end, join, typical;
    std::size_t clipped;
};

bool measure(const std::string& path, const Piece& p, Row& row) {
    meter::Audio a;
    std::string error;
    if (!meter::read_ogg(path, a, error)) {
        std::fprintf(stderr, "sound_check: %s\n", error.c_str());
        return false;
    }
    if (a.channels.size() != 1) {
        std::fprintf(stderr, "sound_check: %s has %zu channels, expected one\n", path.c_str(),
                     a.channels.size());
        return false;
    }
    const meter::Samples& x = a.channels[0];
    const std::size_t n = samples(a, EDGE_SECONDS);
    const bool loop = p.role == Role::music;
    row = {p.name, p.role, static_cast<double>(x.size()) / a.rate, meter::mean(x), meter::peak(x),
           loop ? meter::integrated_loudness(a) : meter::padded_loudness(a, LOUDNESS_PAD),
           // A loop's start is where its last pass ends: its first sample must be near silence.
           meter::edge(x, loop ? 1 : n, false), meter::edge(x, n, true), meter::junction(x),
           meter::mean_step(x), meter::clipped(x)};
    return true;
}

int check(const std::string& assets) {
    std::vector<Row> rows;
    auto read_all = [&](const std::vector<Piece>& pieces, const char* folder) {
        for (const Piece& p : pieces) {
            Row row;
            if (!measure(assets + "/" + folder + "/" + p.name + ".ogg", p, row)) return false;
            rows.push_back(row);
        }
        return true;
    };
    if (!read_all(effects(), "sounds") || !read_all(tracks(), "music")) return 1;

    std::printf("%-12s %-9s %6s %8s %6s %7s %6s %6s %6s %6s %6s\n", "sound", "role", "secs",
                "offset", "peak", "LUFS", "target", "start", "end", "join", "step");
    std::vector<std::string> faults;
    double loudest = -1e9, quietest = 1e9;
    for (const Row& r : rows) {
        const auto role = static_cast<std::size_t>(r.role);
        const bool loop = r.role == Role::music;
        std::printf("%-12s %-9s %6.2f %+8.4f %6.3f %7.2f %6.1f %6.4f %6.4f %6.4f %6.4f\n",
                    r.name.c_str(), std::string(ROLES[role]).c_str(), r.seconds, r.offset, r.peak,
                    r.loudness, LOUDNESS[role], r.start, loop ? 0.0 : r.end, loop ? r.join : 0.0,
                    loop ? r.typical : 0.0);
        auto fault = [&](const std::string& what) { faults.push_back(r.name + ": " + what); };
        if (std::fabs(r.offset) > MAX_OFFSET) fault("offset " + std::to_string(r.offset));
        if (r.clipped > 0) fault(std::to_string(r.clipped) + " clipped samples");
        if (r.start > MAX_EDGE) fault("starts at " + std::to_string(r.start));
        if (loop) {
            if (r.join > r.typical)
                fault("the loop joins on a step of " + std::to_string(r.join) +
                      ", more than its average step " + std::to_string(r.typical));
            loudest = std::max(loudest, r.loudness);
            quietest = std::min(quietest, r.loudness);
        } else {
            if (r.end > MAX_EDGE) fault("ends at " + std::to_string(r.end));
            if (!(std::fabs(r.loudness - LOUDNESS[role]) <= EFFECT_TOLERANCE))
                fault("loudness " + std::to_string(r.loudness) + " LUFS, its role's is " +
                      std::to_string(LOUDNESS[role]));
        }
    }
    if (!(loudest - quietest <= MUSIC_SPREAD))
        faults.push_back("music loudness spreads over " + std::to_string(loudest - quietest) +
                         " LU");
    for (const std::string& f : faults) std::fprintf(stderr, "sound_check: %s\n", f.c_str());
    if (!faults.empty()) return 1;
    std::printf("%zu sounds and tracks are clean\n", rows.size());
    return 0;
}

// The mix as a listener gets it: level, offset and loudness, then where it leans left or right.
int capture(const std::string& path, int rate, int channels) {
    meter::Audio a;
    std::string error;
    if (!meter::read_raw_s16(path, rate, channels, a, error)) {
        std::fprintf(stderr, "sound_check: %s\n", error.c_str());
        return 1;
    }
    if (a.frames() == 0) {
        std::fprintf(stderr, "sound_check: %s holds no sound\n", path.c_str());
        return 1;
    }
    std::printf("%.1f s at %d Hz, %d channels\n", static_cast<double>(a.frames()) / rate, rate,
                channels);
    for (std::size_t c = 0; c < a.channels.size(); ++c) {
        const meter::Samples& x = a.channels[c];
        const double p = meter::peak(x);
        std::printf("channel %zu: peak %.3f (%.1f dBFS), offset %+.4f, clipped %zu\n", c, p,
                    20 * std::log10(std::max(p, 1e-9)), meter::mean(x), meter::clipped(x));
    }
    std::printf("integrated loudness %.1f LUFS\n", meter::integrated_loudness(a));
    if (a.channels.size() != 2) return 0;

    const meter::Samples &l = a.channels[0], &r = a.channels[1];
    // Where sound starts after the silence before the first track: the first 2 ms, and its
    // steps against the capture's median step.
    std::size_t first = 0;
    while (first < l.size() && std::fabs(l[first]) < 1e-4 && std::fabs(r[first]) < 1e-4) ++first;
    if (first < l.size()) {
        meter::Samples opening(
            l.begin() + static_cast<std::ptrdiff_t>(first),
            l.begin() + static_cast<std::ptrdiff_t>(std::min(l.size(), first + samples(a, 0.002))));
        std::printf(
            "sound begins at %.3f s: first 2 ms peak %.4f, largest step %.4f "
            "(median step of the capture %.4f)\n",
            static_cast<double>(first) / rate, meter::peak(opening),
            meter::step_quantile(opening, 1.0), meter::step_quantile(l, 0.5));
    }
    double diff = 0, sum = 0;
    for (std::size_t i = 0; i < l.size(); ++i) {
        diff += (l[i] - r[i]) * (l[i] - r[i]);
        sum += (l[i] + r[i]) * (l[i] + r[i]);
    }
    std::printf("left minus right: %.1f dB below left plus right\n",
                10 * std::log10(std::max(sum, 1e-12) / std::max(diff, 1e-12)));

    // The balance of every 50 ms window that holds sound: the five leaning furthest each way.
    struct Lean {
        double at, db, level;
    };
    std::vector<Lean> leans;
    const std::size_t window = samples(a, 0.05);
    for (std::size_t s = 0; s + window <= l.size(); s += window) {
        double el = 0, er = 0;
        for (std::size_t i = s; i < s + window; ++i) {
            el += l[i] * l[i];
            er += r[i] * r[i];
        }
        const double level = 10 * std::log10(std::max((el + er) / (2.0 * window), 1e-12));
        if (level < -45) continue;
        leans.push_back({static_cast<double>(s) / rate,
                         10 * std::log10(std::max(el, 1e-12) / std::max(er, 1e-12)), level});
    }
    std::sort(leans.begin(), leans.end(), [](const Lean& a, const Lean& b) { return a.db < b.db; });
    std::printf("windows of 50 ms leaning right (left minus right level):\n");
    for (std::size_t i = 0; i < std::min<std::size_t>(5, leans.size()); ++i)
        std::printf("  %7.2f s  %+5.1f dB  (level %.1f dBFS)\n", leans[i].at, leans[i].db,
                    leans[i].level);
    std::printf("windows of 50 ms leaning left:\n");
    for (std::size_t i = 0; i < std::min<std::size_t>(5, leans.size()); ++i) {
        const Lean& w = leans[leans.size() - 1 - i];
        std::printf("  %7.2f s  %+5.1f dB  (level %.1f dBFS)\n", w.at, w.db, w.level);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] != "--capture") return check(args[0]);
    if (!args.empty() && args[0] == "--capture" && args.size() >= 2 && args.size() <= 4) {
        const int rate = args.size() > 2 ? std::atoi(args[2].c_str()) : 44100;
        const int channels = args.size() > 3 ? std::atoi(args[3].c_str()) : 2;
        if (rate > 0 && channels > 0) return capture(args[1], rate, channels);
    }
    std::fprintf(stderr,
                 "usage: sound_check <asset-dir>\n"
                 "       sound_check --capture <file.raw> [rate] [channels]\n");
    return 2;
}
