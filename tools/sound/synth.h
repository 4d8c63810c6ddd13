// Small additive synthesiser for the game's sound effects and music loops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int RATE = 44100;

// Own generator: the same noise on every platform and every run (no std distributions).
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double frac();  // [0, 1)
    double range(double a, double b) { return a + (b - a) * frac(); }
    double bipolar() { return range(-1.0, 1.0); }

  private:
    uint64_t state_;
};

using Buffer = std::vector<double>;

enum class Wave { Square, Triangle, Saw, Sine, Noise };
enum class Filter { None, Low, Band, High };

struct Envelope {
    double attack = 0.002;  // seconds from silence to full level
    double decay = 0.1;     // time constant of the fall towards sustain
    double sustain = 1.0;   // level held while the gate is open
    double release = 0.02;  // seconds of linear fade after the gate closes
};

// One voice: an oscillator with pitch sweep, vibrato, envelope and an optional filter.
struct Tone {
    Wave wave = Wave::Square;
    double freq = 440;    // Hz at the start (noise: sample-and-hold rate)
    double freq_end = 0;  // Hz reached at the end of the sweep; 0 keeps the pitch
    double sweep = 0;     // seconds of the sweep; 0 sweeps over the whole gate
    double duty = 0.5;    // square only
    double gate = 0.1;    // seconds held before the release
    Envelope env;
    double volume = 1;
    double vibrato = 0;  // depth in semitones
    double vibrato_rate = 5.5;
    double vibrato_delay = 0;
    Filter filter = Filter::None;
    double cutoff = 1000;   // Hz at the start
    double cutoff_end = 0;  // Hz at the end of the gate; 0 keeps the cutoff
    double resonance = 0.7;
    uint64_t seed = 1;  // noise only
};

int note(const std::string& name);  // "C#5" -> MIDI number; -1 when unreadable
double freq_of(int midi);           // equal temperament, A4 = 440 Hz
double freq_of(const std::string& name);

size_t samples(double seconds);
double duration(const Tone& t);  // gate + release

// Mixes a voice into `out` at `at` seconds, growing the buffer as needed.
void add(Buffer& out, double at, const Tone& t);
void add_at(Buffer& out, size_t at, const Tone& t);

// Feedback echo that lengthens the buffer so the repeats die out.
void echo(Buffer& buf, double delay, double feedback, double mix);

// Feedback echo on a loop: repeats that run past the end come back in at the start.
void echo_loop(Buffer& buf, size_t delay, double feedback, double mix);

// Short fades at both edges so playback never starts or stops on a click.
void fade_edges(Buffer& buf, double in_seconds, double out_seconds);

// Silence of `lead` seconds before the sound and `tail` seconds after it.
void pad(Buffer& buf, double lead, double tail);

// The voices' gentle high-pass over a whole buffer: whatever offset is left rings out into the
// tail. On a loop it runs round twice, so that the end still leads into the start.
void remove_dc(Buffer& buf);
void remove_dc_loop(Buffer& buf);

// Dips a loop smoothly to silence on either side of its join, over `ramp` seconds and then
// `silence` seconds of zeros: it starts from silence and every pass leads into the next without a
// step. The zeros keep the encoder, which guesses what lies past either end of a file, from
// guessing anything but silence there.
void close_loop(Buffer& buf, double silence, double ramp);

double peak(const Buffer& buf);

// 16-bit mono PCM; false when the file cannot be written.
bool write_wav(const std::string& path, const Buffer& buf);

}  // namespace synth
