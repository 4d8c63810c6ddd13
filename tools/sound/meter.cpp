/*
 * Decodes Ogg or raw 16-bit audio into one vector of doubles per channel and measures the result.
 * The readers replace whatever the Audio held; the simple measures each take one channel and give
 * 0 for an empty one. Loudness runs every channel through its own KWeighting, gathers the power
 * into overlapping blocks and averages those that pass two gates. Short sounds reach the same path
 * with silence added around them. The only state carried from sample to sample is inside the
 * filters, so a filter must not be shared between channels.
 */
#include "meter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace meter {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double BLOCK = 0.4;  // seconds of one gating block
constexpr double HOP = 0.1;    // seconds between block starts (75 % overlap)
constexpr double ABSOLUTE_GATE = -70.0;
constexpr double RELATIVE_GATE = -10.0;

// The power must be above zero; callers check that first. The offset is the one BS.1770 defines to
// go with the K filter, so a power of 1 reads as -0.691.
double lufs(double power) {
    return -0.691 + 10.0 * std::log10(power);
}

}  // namespace

bool read_ogg(const std::string& path, Audio& out, std::string& error) {
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &code, nullptr);
    if (!v) {
        error = path + ": not a readable Ogg Vorbis file (error " + std::to_string(code) + ")";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    out.rate = static_cast<int>(info.sample_rate);
    out.channels.assign(static_cast<std::size_t>(info.channels), Samples());
    std::vector<float> buffer(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        // The size passed in counts floats, while the result counts frames, so the loop below
        // multiplies by the channel count to find each sample.
        const int frames = stb_vorbis_get_samples_float_interleaved(
            v, info.channels, buffer.data(), static_cast<int>(buffer.size()));
        if (frames <= 0) break;
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < info.channels; ++c)
                out.channels[c].push_back(buffer[static_cast<std::size_t>(i * info.channels + c)]);
        }
    }
    stb_vorbis_close(v);
    return true;
}

bool read_raw_s16(const std::string& path, int rate, int channels, Audio& out, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot open";
        return false;
    }
    out.rate = rate;
    out.channels.assign(static_cast<std::size_t>(channels), Samples());
    unsigned char b[2];
    for (std::size_t i = 0; std::fread(b, 1, 2, f) == 2; ++i) {
        // Building the value from bytes gives the same result on any host. Bytes 00 80 make
        // 0x8000, which becomes -32768 and then -1.0.
        const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
        // The running index deals samples out to the channels in turn, so channels must be at
        // least 1.
        out.channels[i % static_cast<std::size_t>(channels)].push_back(v / 32768.0);
    }
    std::fclose(f);
    // A frame cut short at the end of the file is dropped.
    const std::size_t whole = out.channels.back().size();
    // The last channel is the last to be filled in a frame, so its size counts the whole frames:
    // seven stereo samples split into 4 and 3, and both are cut to 3.
    for (Samples& c : out.channels) c.resize(whole);
    return true;
}

double mean(const Samples& x) {
    if (x.empty()) return 0;
    double sum = 0;
    for (double v : x) sum += v;
    return sum / static_cast<double>(x.size());
}

double peak(const Samples& x) {
    double p = 0;
    for (double v : x) p = std::max(p, std::fabs(v));
    return p;
}

std::size_t clipped(const Samples& x) {
    // The limit is the largest positive 16-bit value, one step below 1.0, so samples stored at
    // that maximum are counted too.
    return static_cast<std::size_t>(std::count_if(
        x.begin(), x.end(), [](double v) { return std::fabs(v) >= 32767.0 / 32768; }));
}

double edge(const Samples& x, std::size_t n, bool at_end) {
    n = std::min(n, x.size());
    double p = 0;
    for (std::size_t i = 0; i < n; ++i)
        p = std::max(p, std::fabs(x[at_end ? x.size() - 1 - i : i]));
    return p;
}

double junction(const Samples& x) {
    return x.empty() ? 0 : std::fabs(x.front() - x.back());
}

double mean_step(const Samples& x) {
    if (x.size() < 2) return 0;
    double sum = 0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) sum += std::fabs(x[i + 1] - x[i]);
    return sum / static_cast<double>(x.size() - 1);
}

double step_quantile(const Samples& x, double fraction) {
    if (x.size() < 2) return 0;
    Samples steps(x.size() - 1);
    for (std::size_t i = 0; i + 1 < x.size(); ++i) steps[i] = std::fabs(x[i + 1] - x[i]);
    // The position is rounded down: with four steps the median is at 1.5 and takes index 1, the
    // lower of the middle two.
    const auto at = static_cast<std::size_t>(std::clamp(fraction, 0.0, 1.0) *
                                             static_cast<double>(steps.size() - 1));
    // Puts just this one rank in its sorted place, which is cheaper than sorting several million
    // steps.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at), steps.end());
    return steps[at];
}

double KWeighting::Biquad::process(double x) {
    // Transposed direct form II.
    const double y = b0 * x + z1;
    // z1 has to be updated before z2, because it needs the z2 left by the previous sample.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

KWeighting::KWeighting(int rate) {
    // The two stages from their analogue prototypes, so any sample rate gets the same curve.
    double f0 = 1681.974450955533, gain_db = 3.999843853973347, q = 0.7071752369554196;
    // The tangent bends the analogue frequency so that it lands on f0 after the bilinear
    // transform; rate must be positive.
    double k = std::tan(PI * f0 / rate);
    const double vh = std::pow(10.0, gain_db / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    // Values go in as b0, b1, b2, a1, a2, already divided by a0, and the two delays start at zero.
    shelf_ = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
              (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(PI * f0 / rate);
    a0 = 1.0 + k / q + k * k;
    // The numerator is left undivided, as in the standard. Its terms sum to zero, so a constant
    // offset is blocked completely.
    highpass_ = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double KWeighting::process(double x) {
    return highpass_.process(shelf_.process(x));
}

double integrated_loudness(const Audio& audio) {
    const std::size_t n = audio.frames();
    const auto block = static_cast<std::size_t>(std::llround(BLOCK * audio.rate));
    const auto hop = static_cast<std::size_t>(std::llround(HOP * audio.rate));
    // Anything shorter than one block cannot be measured and reads as silence. At 48000 samples a
    // second a block is 19200 and a hop 4800.
    if (audio.rate <= 0 || n < block) return -std::numeric_limits<double>::infinity();

    // Power of each hop-long slice, summed over the channels; a block is four slices.
    std::vector<double> slices(n / hop, 0.0);
    for (const Samples& channel : audio.channels) {
        // Each channel starts with a clean filter, so nothing rings over from the one before.
        KWeighting k(audio.rate);
        // Samples after the last whole slice are left out: 25000 frames make five slices of 4800,
        // and the last 1000 are not counted.
        for (std::size_t i = 0; i < slices.size() * hop; ++i) {
            const double y = k.process(channel[i]);
            slices[i / hop] += y * y;
        }
    }
    const std::size_t per_block = block / hop;
    std::vector<double> blocks;
    // Blocks start one slice apart, so five slices make two blocks. Summing slices avoids squaring
    // each sample four times.
    for (std::size_t s = 0; s + per_block <= slices.size(); ++s) {
        double sum = 0;
        for (std::size_t j = 0; j < per_block; ++j) sum += slices[s + j];
        blocks.push_back(sum / static_cast<double>(block));
    }
    auto gated_mean = [&](double threshold) {
        double sum = 0;
        std::size_t count = 0;
        for (double p : blocks) {
            // The check for p > 0 keeps digital silence away from the logarithm.
            if (p > 0 && lufs(p) > threshold) {
                sum += p;
                ++count;
            }
        }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double above_absolute = gated_mean(ABSOLUTE_GATE);
    if (above_absolute <= 0) return -std::numeric_limits<double>::infinity();
    // If the blocks past the first gate average -20, the second lies at -30. The loudest block is
    // never below that average, so at least one passes.
    const double threshold = std::max(lufs(above_absolute) + RELATIVE_GATE, ABSOLUTE_GATE);
    return lufs(gated_mean(threshold));
}

double padded_loudness(const Audio& audio, double pad) {
    const auto silence = static_cast<std::size_t>(std::llround(pad * audio.rate));
    Audio padded{audio.rate, {}};
    for (const Samples& c : audio.channels) {
        Samples p(silence, 0.0);
        p.insert(p.end(), c.begin(), c.end());
        // Equal silence on both sides lets blocks begin before the sound and end after it. The
        // caller's audio is only copied.
        p.resize(p.size() + silence, 0.0);
        padded.channels.push_back(std::move(p));
    }
    return integrated_loudness(padded);
}

}  // namespace meter
