/*
 * Renders voices sample by sample into buffers of doubles at RATE, then shapes whole buffers with
 * echoes, fades, padding and offset removal, and stores them as WAV. In add_at() a sample passes
 * from oscillator or held noise through the high-pass, the optional filter and the envelope before
 * it is summed into the buffer. The state of a voice lives in locals there, so overlapping voices
 * do not disturb each other. Levels may exceed 1 while mixing; only write_wav() clamps them. The
 * loop variants keep the buffer's length, whereas echo() and pad() extend it.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace synth {

namespace {

constexpr double PI = 3.14159265358979323846;
// Corner of the gentle high-pass that keeps every voice centred on zero, as chip hardware's is.
constexpr double DC_CUTOFF = 20.0;
// Share of the gap to the input that the offset follower closes per sample: about 0.00285, a time
// constant near 8 ms.
const double DC_FOLLOW = 1.0 - std::exp(-2.0 * PI * DC_CUTOFF / RATE);

// Removes the step of a hard edge at phase 0 (polyBLEP), so high notes do not alias harshly.
double blep(double t, double dt) {
    // Just after the edge the correction climbs from -1 to 0, just before it from 0 to 1, so a
    // rise from -1 to 1 passes through 0. The two windows stay apart only while dt is at most 0.5.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double wrap(double phase) {
    return phase - std::floor(phase);
}

double oscillator(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            // The rising edge sits at phase 0. The falling one sits at duty, so the phase is
            // shifted to bring it to 0 and the correction is subtracted: duty 0.25 at phase 0.25
            // gives wrap(1.0) = 0.
            v += blep(phase, dt);
            v -= blep(wrap(phase + 1.0 - duty), dt);
            return v;
        }
        case Wave::Triangle:
            // Starts at zero and rises, like the sine, so a note never begins on a step.
            return 1.0 - 4.0 * std::fabs(wrap(phase + 0.25) - 0.5);
        // The jump at the wrap goes down, from 1 to -1, hence the minus sign on the correction.
        case Wave::Saw:
            return 2.0 * phase - 1.0 - blep(phase, dt);
        case Wave::Sine:
            return std::sin(2.0 * PI * phase);
        // add_at() makes noise itself and does not come here for it.
        case Wave::Noise:
            return 0.0;
    }
    return 0.0;
}

// Topology-preserving state-variable filter: stable while its cutoff sweeps.
struct Svf {
    // Integrator states carried from one sample to the next, so each voice needs its own Svf, fed
    // in sample order.
    double ic1 = 0, ic2 = 0;
    double process(Filter kind, double x, double cutoff, double resonance) {
        // The tangent below grows without bound at RATE / 2; the upper limit stays clear of that,
        // and the lower one keeps g above zero.
        double fc = std::clamp(cutoff, 10.0, RATE * 0.45);
        double g = std::tan(PI * fc / RATE);
        // Damping is the inverse of resonance; the floor caps it at 20 and prevents a division by
        // zero.
        double k = 1.0 / std::max(resonance, 0.05);
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both states advance only after v1 and v2 have been computed from the old ones.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (kind) {
            case Filter::Low:
                return v2;
            case Filter::Band:
                return v1;
            case Filter::High:
                return x - k * v1 - v2;
            case Filter::None:
                break;
        }
        return x;
    }
};

// The average level of a wave over one cycle: a pulse off half duty sits off zero.
double average(Wave wave, double duty) {
    return wave == Wave::Square ? 2.0 * duty - 1.0 : 0.0;
}

// Level at time t of a voice held for gate seconds. Release scales the level reached when the gate
// closed, so a gate of 0.05 s within an attack of 0.1 s fades from 0.5, without a jump to full
// level.
double envelope(const Envelope& e, double gate, double t) {
    auto held = [&](double u) {
        // With a zero attack this test fails for every u from 0 up, so nothing is divided by zero.
        if (u < e.attack) return u / e.attack;
        double fall = e.decay > 0 ? std::exp(-(u - e.attack) / e.decay) : 0.0;
        return e.sustain + (1.0 - e.sustain) * fall;
    };
    if (t < gate) return held(t);
    // The same 3 ms floor as in duration(); change both together, or the rendered length no longer
    // matches the fade.
    double release = std::max(e.release, 0.003);
    double left = 1.0 - (t - gate) / release;
    return left > 0 ? held(gate) * left : 0.0;
}

}  // namespace

uint64_t Rng::next() {
    // splitmix64: tiny, fast and fully specified.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::frac() {
    // Keeps the top 53 bits and divides by 2^53. A double holds these exactly, so the result
    // cannot round up to 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

// Octaves start at C: "A4" gives (4 + 1) * 12 + 9 = 69. The lowest readable name, "Cb0", gives 11,
// so -1 is unambiguous.
int note(const std::string& name) {
    static constexpr int STEPS[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int pc = STEPS[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++pc;
        ++i;
    } else if (name[i] == 'b') {
        --pc;
        ++i;
    }
    // Exactly one octave digit must remain; the length is tested first, so "C#" fails before
    // name[i] is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return -1;
    return (name[i] - '0' + 1) * 12 + pc;
}

double freq_of(int midi) {
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

double freq_of(const std::string& name) {
    return freq_of(note(name));
}

size_t samples(double seconds) {
    // Zero and negative times give 0, as a negative double must not be cast to size_t.
    return seconds <= 0 ? 0 : static_cast<size_t>(std::nearbyint(seconds * RATE));
}

double duration(const Tone& t) {
    return t.gate + std::max(t.env.release, 0.003);
}

void add(Buffer& out, double at, const Tone& t) {
    add_at(out, samples(at), t);
}

void add_at(Buffer& out, size_t at, const Tone& t) {
    const size_t n = samples(duration(t));
    if (out.size() < at + n) out.resize(at + n, 0.0);

    const double sweep = t.sweep > 0 ? t.sweep : t.gate;
    const double freq_end = t.freq_end > 0 ? t.freq_end : t.freq;
    const double cut_end = t.cutoff_end > 0 ? t.cutoff_end : t.cutoff;
    Rng rng(t.seed);
    Svf svf;
    // hold_phase starts full so that the first noise sample already draws a value.
    double phase = 0, held = 0, hold_phase = 1.0;
    // Starts at the wave's own average, so the first cycle is centred already.
    double dc = average(t.wave, t.duty);
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / RATE;
        const double s = std::min(time / sweep, 1.0);
        // Glides by equal ratios in equal times: from 440 to 880 Hz, the halfway point is about
        // 622 Hz.
        double f = t.freq * std::pow(freq_end / t.freq, s);
        if (t.vibrato > 0 && time > t.vibrato_delay) {
            // Depth grows from zero over 0.15 s, so the pitch does not jump when the delay ends.
            double depth = t.vibrato * std::min((time - t.vibrato_delay) / 0.15, 1.0);
            f *= std::exp2(depth / 12.0 * std::sin(2.0 * PI * t.vibrato_rate * time));
        }
        const double dt = std::min(f / RATE, 0.5);
        double v;
        if (t.wave == Wave::Noise) {
            // Sample-and-hold noise: a lower rate gives a coarser, crunchier hiss.
            hold_phase += f / RATE;
            if (hold_phase >= 1.0) {
                hold_phase -= std::floor(hold_phase);
                held = rng.bipolar();
            }
            v = held;
        } else {
            v = oscillator(t.wave, phase, dt, t.duty);
            // Accumulating the phase keeps the wave continuous while the pitch moves.
            phase = wrap(phase + dt);
        }
        dc += DC_FOLLOW * (v - dc);
        v -= dc;
        if (t.filter != Filter::None) {
            // The cutoff sweep follows the gate, not t.sweep, and rests at its end value during
            // release.
            double g = std::min(time / t.gate, 1.0);
            v = svf.process(t.filter, v, t.cutoff * std::pow(cut_end / t.cutoff, g), t.resonance);
        }
        out[at + i] += v * t.volume * envelope(t.env, t.gate, time);
    }
}

void echo(Buffer& buf, double delay, double feedback, double mix) {
    const size_t d = samples(delay);
    // Past this point feedback must lie strictly between 0 and 1, for the logarithm and the
    // division. At 0.5 the tail is 10 delays long.
    if (d == 0) return;
    // Enough room for the repeats to fall below -60 dB.
    size_t repeats = static_cast<size_t>(std::ceil(std::log(0.001) / std::log(feedback)));
    const size_t dry = buf.size();
    buf.resize(dry + d * repeats, 0.0);
    Buffer wet(buf.size(), 0.0);
    for (size_t i = d; i < buf.size(); ++i) wet[i] = (buf[i - d] + wet[i - d]) * feedback;
    // Dividing by feedback makes the first repeat exactly mix times the dry sound.
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += wet[i] * mix / feedback;
}

void echo_loop(Buffer& buf, size_t delay, double feedback, double mix) {
    const size_t n = buf.size();
    if (delay == 0 || delay >= n) return;
    Buffer wet(n, 0.0);
    // Two turns around the loop settle the repeats that wrap from the end into the start.
    for (int turn = 0; turn < 2; ++turn) {
        for (size_t i = 0; i < n; ++i) {
            // Adding n first keeps the unsigned index from going below zero: n 100, delay 30, i 10
            // reads 80.
            size_t j = (i + n - delay) % n;
            wet[i] = (buf[j] + wet[j]) * feedback;
        }
    }
    for (size_t i = 0; i < n; ++i) buf[i] += wet[i] * mix / feedback;
}

void fade_edges(Buffer& buf, double in_seconds, double out_seconds) {
    const size_t fin = std::min(samples(in_seconds), buf.size());
    const size_t fout = std::min(samples(out_seconds), buf.size());
    for (size_t i = 0; i < fin; ++i) buf[i] *= static_cast<double>(i) / fin;
    for (size_t i = 0; i < fout; ++i) buf[buf.size() - 1 - i] *= static_cast<double>(i) / fout;
}

void pad(Buffer& buf, double lead, double tail) {
    buf.insert(buf.begin(), samples(lead), 0.0);
    buf.resize(buf.size() + samples(tail), 0.0);
}

namespace {

// One pass of the high-pass from state `low`; the output replaces the input when `write` is set.
double high_pass(Buffer& buf, double low, bool write) {
    for (double& v : buf) {
        low += DC_FOLLOW * (v - low);
        if (write) v -= low;
    }
    return low;
}

}  // namespace

void remove_dc(Buffer& buf) {
    high_pass(buf, 0.0, true);
}

void remove_dc_loop(Buffer& buf) {
    // The inner pass only finds the state at the loop's end, which the writing pass then starts
    // from.
    high_pass(buf, high_pass(buf, 0.0, false), true);
}

void close_loop(Buffer& buf, double silence, double ramp) {
    const size_t quiet = std::min(samples(silence), buf.size() / 2);
    // Silence and ramp together fit in half the buffer, so the mirrored writes never scale a
    // sample twice.
    const size_t n = std::min(samples(ramp), buf.size() / 2 - quiet);
    for (size_t i = 0; i < quiet + n; ++i) {
        // Silence, then half a raised cosine up to full level.
        const double g =
            i < quiet ? 0.0 : 0.5 - 0.5 * std::cos(PI * (static_cast<double>(i - quiet) + 0.5) / n);
        buf[i] *= g;
        buf[buf.size() - 1 - i] *= g;
    }
}

double peak(const Buffer& buf) {
    double p = 0;
    for (double v : buf) p = std::max(p, std::fabs(v));
    return p;
}

bool write_wav(const std::string& path, const Buffer& buf) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const uint32_t bytes = static_cast<uint32_t>(buf.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // Counts everything after this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data
    // header, plus the samples.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (double v : buf) {
        double s = std::nearbyint(std::clamp(v, -1.0, 1.0) * 32767.0);
        // Goes through int16_t because converting a negative double straight to an unsigned type
        // is undefined.
        u16(static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return std::fclose(f) == 0;
}

}  // namespace synth
