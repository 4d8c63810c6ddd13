// Measures of finished audio: offset, edges, loop joins and loudness (EBU R128 integrated).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace meter {

using Samples = std::vector<double>;

// Decoded audio: one vector of samples per channel, all the same length.
struct Audio {
    int rate = 0;
    std::vector<Samples> channels;
    std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Decodes an Ogg Vorbis file; false with `error` set when it cannot be read.
bool read_ogg(const std::string& path, Audio& out, std::string& error);

// Reads raw interleaved signed 16-bit little-endian samples, as SDL's disk driver writes them.
bool read_raw_s16(const std::string& path, int rate, int channels, Audio& out, std::string& error);

double mean(const Samples& x);
double peak(const Samples& x);
// Samples at or past full scale: where a 16-bit converter would clip.
std::size_t clipped(const Samples& x);
// The largest |x| over the first (or last) `n` samples.
double edge(const Samples& x, std::size_t n, bool at_end);
// The step a loop makes where its last sample leads back into its first.
double junction(const Samples& x);
// The average sample-to-sample step |x[n+1] - x[n]|.
double mean_step(const Samples& x);
// The `fraction` quantile (0.5 is the median) of the sample-to-sample steps |x[n+1] - x[n]|.
double step_quantile(const Samples& x, double fraction);

// A K-weighting filter (ITU-R BS.1770: high shelf, then high-pass) built for `rate`.
class KWeighting {
  public:
    explicit KWeighting(int rate);
    double process(double x);

  private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
        double z1 = 0, z2 = 0;
        double process(double x);
    };
    Biquad shelf_, highpass_;
};

// Integrated loudness in LUFS (ITU-R BS.1770-4 / EBU R128): K-weighted 400 ms blocks every
// 100 ms, gated at -70 LUFS and then 10 LU below the average of what passed. Channels all weigh
// 1 (front left, right or mono). -70 or lower reads as silence: returns -INFINITY.
double integrated_loudness(const Audio& audio);

// The loudness of a short sound as a listener meets it: the sound with `pad` seconds of silence
// on either side, so that a click shorter than one block still fills whole blocks.
double padded_loudness(const Audio& audio, double pad);

}  // namespace meter
