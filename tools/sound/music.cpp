// The three music loops, written as note tables and played by a small step sequencer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "pieces.h"

using namespace synth;

namespace {

// Bars are four beats of four sixteenths. Bass and arpeggio patterns must have exactly this many
// characters, which render checks.
constexpr int STEPS_PER_BAR = 16;
// The dip on either side of the loop's join: zeros, then a ramp up to full level.
constexpr double JOIN_SILENCE = 0.001;
constexpr double JOIN_RAMP = 0.0015;
constexpr double TAIL_SECONDS = 4.0;  // longest ring-out of any note past the loop's end

// Settings shared by all notes of one part; voice() adds the pitch and length. The song tables
// fill these fields by position, so reordering them would quietly change the sound.
struct Instrument {
    Wave wave;
    double duty;
    Envelope env;
    double volume;
    double vibrato;        // semitones
    double vibrato_delay;  // seconds
    double cutoff;         // low-pass in Hz; 0 leaves the tone open
    double hold;           // fraction of the written length that the gate stays open
};

// One bar of drums per lane, one character per sixteenth:
// 'X' accent, 'x' normal, 'o' ghost; toms 'h', 'm', 'l'; the open lane takes 'x' hat or 'c' crash.
struct Drums {
    const char* kick;
    const char* snare;
    const char* hat;
    const char* open;
    const char* tom;
};

// Base level of each drum lane, multiplied by the accent of the single hit, except for the toms.
struct Kit {
    double kick, snare, hat, open, tom;  // levels
};

// The chords set the length of a section. The lead is written out for all of it, while bass, arp
// and drums are one bar repeated, with bass and arp following the chord of each bar. An empty lead
// means no melody.
struct Section {
    const char* chords;  // one chord per bar
    const char* lead;    // melody tokens: a note name, '-' to hold, '.' to rest; '|' marks bars
    const char* bass;    // one bar: chord degrees '1' '3' '5' '7' '8', '-' hold, '.' rest
    const char* arp;     // one bar: chord-tone indices '0'..'6' upwards, '-' hold, '.' rest
    Drums drums;
    Drums fill;  // the section's last bar; a null kick lane keeps the main pattern
    bool pad;
    bool crash;  // a crash cymbal on the section's first beat
};

struct Song {
    // This sets the tempo. At 44100 samples a second, 84 beats a minute gives 44100 * 60 / 84 / 4
    // = 7875.
    int step_samples;  // samples per sixteenth, whole so the loop length is exact
    // A value of 2 makes each token an eighth note, so a bar of melody has eight tokens.
    int lead_unit;     // sixteenths per melody token
    Instrument lead, arp, bass, pad;
    int arp_low;  // arpeggio and pad chords are voiced upwards from these MIDI notes
    int pad_low;
    Kit kit;
    // Counted in sixteenths so that the repeats keep to the beat at any tempo; 3 is a dotted
    // eighth.
    int echo_steps;
    double echo_feedback, echo_mix;
    std::vector<Section> sections;
};

// clang-format off

const Song MENU = {
    7875, 2,  // 84 beats a minute
    // wave            duty  attack decay sustain release  volume vibrato delay cutoff hold
    {Wave::Square,     0.5,  {0.03, 0.5, 0.6, 0.18},       0.30,  0.15,  0.25, 1700,  0.92},
    {Wave::Square,     0.125,{0.003, 0.15, 0.0, 0.08},     0.10,  0.0,   0.0,  3000,  0.9},
    {Wave::Triangle,   0.5,  {0.005, 0.6, 0.7, 0.08},      0.50,  0.0,   0.0,  0,     0.95},
    {Wave::Triangle,   0.5,  {0.5, 1.5, 0.8, 0.6},         0.07,  0.1,   0.3,  0,     1.0},
    64, 55,
    {0.55, 0.16, 0.07, 0.08, 0.3},
    3, 0.3, 0.35,
    {
        {"Am F C G", "",
         "1-------5-------", "0.1.2.1.3.1.2.1.",
         {"x.........x.....", "................", "....o.......o...", "", ""},
         {nullptr, nullptr, nullptr, nullptr, nullptr}, true, false},
        {"Am F C G Am F C E",
         "A4 - C5 - E5 - - D5 | C5 - - A4 F4 - G4 A4 | G4 - - E4 G4 - C5 - | B4 - - - D5 - - . |"
         "A4 - C5 - E5 - G5 - | F5 - - E5 D5 - C5 - | E5 - - D5 C5 - B4 C5 | B4 - - - G#4 - - -",
         "1-------5---3---", "0.1.2.3.2.1.2.3.",
         {"x.........x.....", "....o.......x...", "x.o.x.o.x.o.x.o.", "", ""},
         {"x.........x.....", "....o.......xoxo", "x.o.x.o.x.o.x...", "", ""}, true, false},
        {"F G Em Am Dm G C E",
         "A5 - - G5 F5 - - C5 | D5 - - B4 D5 - G5 - | G5 - - E5 B4 - - - | C5 - - B4 A4 - - - |"
         "F5 - - E5 D5 - A4 - | B4 - D5 - G5 - F5 - | E5 - - D5 E5 - G5 - | E5 - - D5 B4 - G#4 -",
         "1-----1-5---1-5-", "0.1.2.3.4.3.2.1.",
         {"x.....x...x.....", "....x.......x...", "x.oox.o.x.oox.o.", "", ""},
         {"x.....x...x.....", "....x.......xoxo", "x.oox.o.x.o.....", "", ""}, true, true},
        {"Am F G E",
         "A5 - - G5 E5 - - C5 | F5 - - E5 C5 - A4 - | B4 - D5 - G5 - F5 - | E5 - - - - - - .",
         "1-------5---3---", "0.1.2.3.2.1.2.3.",
         {"x.........x.....", "....o.......x...", "x.o.x.o.x.o.x.o.", "", ""},
         {"x.........x.....", "....o...........", "x.o.x.o.x.......", "", ""}, true, false},
    },
};

// Forty bars in E minor, opened by a section without melody. The last chord is B, the fifth of E,
// so jumping back to the first bar sounds like a resolution, helped along by the tom fill. Empty
// strings leave a drum lane silent.
const Song BATTLE = {
    4725, 2,  // 140 beats a minute
    {Wave::Square,     0.25, {0.005, 0.15, 0.7, 0.05},     0.30,  0.2,   0.15, 5000,  0.9},
    {Wave::Square,     0.125,{0.002, 0.07, 0.0, 0.04},     0.09,  0.0,   0.0,  4000,  0.8},
    {Wave::Saw,        0.5,  {0.003, 0.12, 0.5, 0.03},     0.42,  0.0,   0.0,  900,   0.8},
    {Wave::Triangle,   0.5,  {0.3, 1.0, 0.8, 0.3},         0.05,  0.0,   0.0,  0,     1.0},
    64, 55,
    {0.75, 0.4, 0.10, 0.12, 0.5},
    3, 0.25, 0.25,
    {
        {"Em C D B", "",
         "1-1-8-1-1-1-8-1-", "0.1.2.3.4.3.2.1.",
         {"x...x...x...x...", "................", "..x...x...x...x.", "", ""},
         {"x...x...x...x...", "....x...x.x.xXXX", "..x...x...x.....", "", ""}, false, true},
        {"Em C D Em Em C D B",
         "E5 - B4 - E5 F#5 G5 - | G5 - E5 - C5 - E5 - | F#5 - D5 - A4 - F#5 - | G5 - - F#5 E5 - - - |"
         "E5 - B4 - E5 F#5 G5 - | A5 - G5 - E5 - C5 - | D5 - F#5 - A5 - F#5 - | D#5 - - - F#5 - B4 -",
         "1-1-8-1-1-1-8-1-", "0.0.1.0.2.0.1.0.",
         {"x.....x.x.....x.", "....X.......X...", "x.x.x.x.x.x.x.x.", "", ""},
         {"x.....x.x.......", "....X.......XoXX", "x.x.x.x.x.x.....", "", ""}, false, true},
        {"C D G Em Am B Em B",
         "G5 - - - E5 - C5 - | F#5 - - - A5 - D5 - | B5 - - - G5 - D5 - | E5 - - - G5 - B5 - |"
         "C6 - - B5 A5 - E5 - | D#5 - F#5 - B5 - A5 - | G5 - F#5 - E5 - B4 - | D#5 - E5 - F#5 - - -",
         "1-1-1-1-5-5-8-5-", "0123012301230123",
         {"x.x...x.x.x...x.", "....X.......X..o", "xoxoxoxoxoxoxoxo", "", ""},
         {"x.x...x.x.x.....", "....X...X.XoXXXX", "xoxoxoxoxoxo....", "", ""}, true, true},
        {"Em C D Em Em C D B",
         "E5 - B4 - E5 F#5 G5 - | G5 - E5 - C5 - E5 - | F#5 - D5 - A4 - F#5 - | G5 - - F#5 E5 - - - |"
         "B5 - A5 - G5 - F#5 - | E5 - G5 - C6 - B5 - | A5 - F#5 - D5 - F#5 - | B5 - - - - - - .",
         "1-1-8-1-1-1-8-1-", "0.1.2.3.2.1.2.3.",
         {"x.....x.x.....x.", "....X.......X...", "x.x.x.x.x.x.x.x.", "......x.......x.", ""},
         {"x.....x.x.......", "....X.......XXXX", "x.x.x.x.x.x.....", "", ""}, false, true},
        {"Am Em Am B C D B B",
         "A4 - - - C5 - - - | B4 - - - G4 - - - | A4 - - - E5 - - - | D#5 - - - - - - - |"
         "E5 - - - G5 - - - | F#5 - - - A5 - - - | B5 - - - A5 - - - | F#5 - - - D#5 - B4 -",
         "1-------5-------", "0...1...2...3...",
         {"x.........x.....", "........X.......", "x.x.x.x.x.x.x.x.", "", ""},
         {"x...x...x...x...", "xoxoxoxoXoXoXXXX", "................", "", ""}, true, true},
        {"Em C D B",
         "E5 G5 B5 G5 E5 G5 B5 G5 | E5 G5 C6 G5 E5 G5 C6 G5 | F#5 A5 D6 A5 F#5 A5 D6 A5 |"
         "F#5 B5 D#6 B5 F#5 - - -",
         "1-1-8-1-1-1-8-1-", "0123432101234321",
         {"x.x.x.x.x.x.x.x.", "....X.......X...", "x.x.x.x.x.x.x.x.", "", ""},
         {"x...x...x...x...", "....X...........", "x.x.x.x.........", "", "........h.h.m.l."},
         false, true},
    },
};

// Forty-four bars around D minor, ending on A, which leads back to the opening Dm. The pad is a
// filtered Saw here, not a Triangle, for a rougher bed under the chords.
const Song BOSS = {
    3780, 2,  // 175 beats a minute
    {Wave::Square,     0.25, {0.004, 0.12, 0.75, 0.04},    0.28,  0.25,  0.12, 6000,  0.9},
    {Wave::Square,     0.125,{0.002, 0.06, 0.0, 0.03},     0.09,  0.0,   0.0,  4500,  0.8},
    {Wave::Saw,        0.5,  {0.002, 0.08, 0.4, 0.02},     0.42,  0.0,   0.0,  1000,  0.75},
    {Wave::Saw,        0.5,  {0.4, 1.0, 0.8, 0.3},         0.05,  0.15,  0.2,  1200,  1.0},
    62, 50,
    {0.8, 0.45, 0.09, 0.12, 0.55},
    3, 0.25, 0.22,
    {
        {"Dm Dm Bb A", "",
         "1.1.1.1.1.1.1.1.", "0...1...2...1...",
         {"x.....x.x.....x.", "................", "x...x...x...x...", "", ""},
         {"x.....x.x.....x.", "..............XX", "x...x...x.......", "", "l.l.m.m.h.h....."},
         true, true},
        {"Dm Bb Gm A Dm Bb Gm A",
         "D5 - D5 - A5 - - G5 | F5 - E5 - D5 - Bb4 - | G5 - G5 - D6 - - C6 | Bb5 - A5 - E5 - C#5 - |"
         "D5 - D5 - A5 - - G5 | F5 - E5 - F5 - Bb5 - | Bb5 - A5 - G5 - D5 - | E5 - - - C#5 - A4 -",
         "1-11-11-1-11-8-8", "0121012101210121",
         {"x.x.x.x.x.x.x.x.", "....X.......X...", "xoxoxoxoxoxoxoxo", "", ""},
         {"x.x.x.x.x.x.x.x.", "....X...XoXoXXXX", "xoxoxoxo........", "", ""}, false, true},
        {"Bb C Dm Dm Gm A Dm A",
         "F5 - - - D6 - - - | E5 - G5 - C6 - - - | D6 - - - A5 - F5 - | D5 - E5 - F5 - A5 - |"
         "Bb5 - - - G5 - D5 - | C#6 - - - A5 - E5 - | F5 - E5 - D5 - A5 - | A5 - C#6 - E6 - - -",
         "1111111111111111", "0123212301232123",
         {"xxx.x.x.xxx.x.x.", "....X.......X...", "x.x.x.x.x.x.x.x.", "......x.......x.", ""},
         {"xxx.x.x.xxx.x.x.", "....X.......XXXX", "x.x.x.x.x.x.....", "", "........hhmmll.."},
         false, true},
        {"Dm Eb Dm Eb Gm A Bb A",
         "A4 - - - - - D5 - | Bb4 - - - - - G5 - | A4 - - - F5 - - - | G5 - - - Eb5 - - - |"
         "D5 - - - G5 - Bb5 - | A5 - - - E5 - C#5 - | D5 - F5 - Bb5 - D6 - | C#6 - - - E6 - - -",
         "1-------------5-", "0.......1.......",
         {"x.......x.x.....", "........X.......", "x...x...x...x...", "", "l...........m..."},
         {"x.x.x.x.x.x.x.x.", "XoXoXoXoXXXXXXXX", "................", "", ""}, true, true},
        {"Dm Bb Gm A Dm Bb Gm A",
         "D5 - D5 - A5 - - G5 | F5 - E5 - D5 - Bb4 - | G5 - G5 - D6 - - C6 | Bb5 - A5 - E5 - C#5 - |"
         "F5 - F5 - D6 - - C6 | Bb5 - - A5 F5 - D5 - | G5 - A5 - Bb5 - D6 - | C#6 - - - - - A5 -",
         "1-11-11-1-11-8-8", "0121012101210121",
         {"x.x.x.x.x.x.x.x.", "....X.......X...", "xoxoxoxoxoxoxoxo", "......x.......x.", ""},
         {"x.x.x.x.x.x.x.x.", "....X...XoXoXXXX", "xoxoxoxo........", "", ""}, false, true},
        {"Dm C Bb A Dm C Bb A",
         "F5 - A5 - D6 - A5 - | E5 - G5 - C6 - G5 - | D5 - F5 - Bb5 - F5 - | C#5 - E5 - A5 - - - |"
         "D6 - C6 - A5 - F5 - | E5 - G5 - C6 - E6 - | D6 - - - Bb5 - F5 - | E5 - C#5 - E5 - A5 -",
         "1-1-8-1-1-1-8-1-", "0213021302130213",
         {"x.x.x.x.x.x.x.x.", "....X..o....X.o.", "xoxoxoxoxoxoxoxo", "", ""},
         {"x.x.x.x.x.x.x.x.", "....X...XoXoXXXX", "xoxoxoxo........", "", "........hhmmll.."},
         true, true},
    },
};

// clang-format on

[[noreturn]] void fail(const std::string& why) {
    // Bad tables stop the whole tool with a message instead of producing a wrong tune. Because
    // this never returns, chord() and bass_note() can end with it and give no value.
    std::fprintf(stderr, "make_sounds: bad music data: %s\n", why.c_str());
    std::exit(1);
}

// Splits on any white space. Empty text gives an empty list, which render takes as a section
// without melody.
std::vector<std::string> tokens(const char* text) {
    std::vector<std::string> out;
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), '|', ' ');  // bar marks only guide the eye
    std::istringstream in(spaced);
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

// The intervals are semitones above the root in rising order: third at index 1, fifth at 2 and, if
// present, seventh at 3. bass_note relies on these positions.
struct Chord {
    int root;  // pitch class
    std::vector<int> intervals;
};

Chord chord(const std::string& name) {
    struct Quality {
        const char* suffix;
        std::vector<int> intervals;
    };
    static const Quality QUALITIES[] = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},   {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}}, {"sus4", {0, 5, 7}},
    };
    // A sharp or flat belongs to the root: "Bbm7" splits into "Bb" and "m7", while "Bm" splits
    // into "B" and "m".
    size_t root_len = name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1;
    // note() wants an octave, so one is added; which one does not matter, since only midi % 12 is
    // kept.
    int midi = note(name.substr(0, root_len) + "4");
    if (midi < 0) fail("unknown chord root in \"" + name + "\"");
    std::string suffix = name.substr(root_len);
    for (const Quality& q : QUALITIES) {
        // The whole suffix has to match, so "m" cannot be taken for the start of "m7" or "maj7"
        // and the order of the table is free.
        if (suffix == q.suffix) return {midi % 12, q.intervals};
    }
    fail("unknown chord quality in \"" + name + "\"");
}

// Chord tones voiced upwards from `low`, so neighbouring chords share a register.
std::vector<int> voiced(const Chord& c, int low) {
    std::vector<int> v;
    for (int i : c.intervals) {
        int pc = (c.root + i) % 12;
        // Puts each tone in the octave from low to low + 11; adding 12 keeps the remainder from
        // going negative. With low = 64, Am (9, 0, 4) becomes 69, 72 and 64.
        v.push_back(low + ((pc - low % 12) % 12 + 12) % 12);
    }
    // Sorting makes arpeggio index 0 the lowest tone whichever chord tone that is: 64, 69, 72 for
    // the Am above.
    std::sort(v.begin(), v.end());
    return v;
}

int bass_note(const Chord& c, char degree) {
    const int root = 36 + c.root;  // C2 to B2
    switch (degree) {
        case '1':
            return root;
        case '3':
            return root + c.intervals[1];
        case '5':
            return root + c.intervals[2];
        case '7':
            // A triad has no seventh of its own, so a minor seventh, ten semitones, is used.
            return root + (c.intervals.size() > 3 ? c.intervals[3] : 10);
        case '8':
            return root + 12;
    }
    fail(std::string("unknown bass degree '") + degree + "'");
}

Tone voice(const Instrument& ins, int midi, double seconds) {
    Tone t;
    t.wave = ins.wave;
    t.duty = ins.duty;
    t.freq = freq_of(midi);
    // The gate is a little shorter than the written length, which separates repeated notes: a
    // sixteenth of 0.086 s with a hold of 0.8 stays open for 0.069 s. The floor of 10 ms keeps
    // very short notes audible.
    t.gate = std::max(seconds * ins.hold, 0.01);
    t.env = ins.env;
    t.volume = ins.volume;
    t.vibrato = ins.vibrato;
    t.vibrato_delay = ins.vibrato_delay;
    if (ins.cutoff > 0) {
        t.filter = Filter::Low;
        t.cutoff = ins.cutoff;
    }
    return t;
}

// How long a note written at `at` in a one-bar pattern lasts: itself plus the '-' after it.
int held_steps(const std::string& pattern, size_t at) {
    // In "1-------5---3---" the note at 0 lasts 8 steps and the one at 8 lasts 4. Counting stops
    // at the end of the pattern, so bass and arpeggio notes never hold into the next bar.
    int n = 1;
    while (at + n < pattern.size() && pattern[at + n] == '-') ++n;
    return n;
}

// Turns the accent letter into a factor on the lane's volume. Letters without a case of their own,
// such as 'x' and the crash 'c', play at the plain level.
double level(char c) {
    switch (c) {
        case 'X':
            return 1.3;
        case 'o':
            return 0.45;
        default:
            return 1.0;
    }
}

// Adds one hit at sample position at. The lane picks the drum and c the accent or, for toms, the
// pitch; the same letter can mean different things in the two, as 'o' is the open lane but also a
// ghost note.
void drum(Buffer& out, size_t at, char lane, char c, double volume, uint64_t seed) {
    if (c == '.' || c == ' ') return;
    const double v = volume * level(c);
    Tone t;
    t.seed = seed;
    switch (lane) {
        case 'k':
            t.wave = Wave::Sine;
            t.freq = 160;
            t.freq_end = 42;
            // The pitch drops faster than the 0.18 s gate, so the kick starts with a knock and
            // then stays low.
            t.sweep = 0.07;
            t.gate = 0.18;
            t.env = {0.001, 0.12, 0.0, 0.05};
            t.volume = v;
            add_at(out, at, t);
            break;
        case 's': {
            // Copied while only the seed is set, so the snare's pitched body and its noise can be
            // shaped separately. The body is mixed at 60 % of the noise.
            Tone body = t;
            body.wave = Wave::Triangle;
            body.freq = 190;
            body.freq_end = 150;
            body.gate = 0.06;
            body.env = {0.001, 0.04, 0.0, 0.03};
            body.volume = v * 0.6;
            add_at(out, at, body);
            t.wave = Wave::Noise;
            t.freq = RATE;
            t.filter = Filter::High;
            t.cutoff = 1200;
            t.gate = 0.1;
            t.env = {0.001, 0.06, 0.0, 0.05};
            t.volume = v;
            add_at(out, at, t);
            break;
        }
        case 'h':
        case 'o':
            t.wave = Wave::Noise;
            t.freq = RATE;
            t.filter = Filter::High;
            t.cutoff = 7000;
            // Closed and open hats are the same noise; only the gate, decay and release tell them
            // apart.
            t.gate = lane == 'h' ? 0.02 : 0.12;
            t.env = {0.0005, lane == 'h' ? 0.015 : 0.1, 0.0, lane == 'h' ? 0.02 : 0.1};
            if (lane == 'o' && c == 'c') {
                // Crash: wider band, long ring.
                t.cutoff = 4000;
                t.gate = 0.4;
                t.env = {0.001, 0.5, 0.0, 0.8};
            }
            t.volume = v;
            add_at(out, at, t);
            break;
        case 't': {
            const double pitch = c == 'h' ? 220 : c == 'm' ? 160 : 110;
            t.wave = Wave::Sine;
            t.freq = pitch;
            t.freq_end = pitch * 0.6;
            t.gate = 0.2;
            t.env = {0.001, 0.15, 0.0, 0.08};
            // Uses the plain volume, because a tom's letter names its pitch and leaves no room for
            // an accent.
            t.volume = volume;
            add_at(out, at, t);
            break;
        }
    }
}

// Lays out all notes on a timeline of whole samples, folds what rings past the end back onto the
// start, then adds echo, mixes and treats the join. The result is exactly one pass of the loop.
Buffer render(const Song& song) {
    size_t bars = 0;
    for (const Section& s : song.sections) bars += tokens(s.chords).size();
    const size_t step = static_cast<size_t>(song.step_samples);
    const size_t length = bars * STEPS_PER_BAR * step;
    const double step_seconds = static_cast<double>(step) / RATE;

    // Lead and arp have buffers of their own because only they get the echo; bass, pad and drums
    // share the dry one.
    Buffer lead, arp, rest;
    for (Buffer* b : {&lead, &arp, &rest}) b->assign(length + samples(TAIL_SECONDS), 0.0);

    size_t bar = 0;
    for (const Section& s : song.sections) {
        const std::vector<std::string> chords = tokens(s.chords);
        const std::vector<std::string> melody = tokens(s.lead);
        const size_t first_bar = bar;
        const size_t section_steps = chords.size() * STEPS_PER_BAR;
        // Eight bars are 128 sixteenths, so with a lead_unit of 2 the melody needs 64 tokens. One
        // token too many or too few would shift everything after it against the chords.
        if (!melody.empty() && melody.size() * song.lead_unit != section_steps) {
            fail("a melody over \"" + std::string(s.chords) + "\" has " +
                 std::to_string(melody.size()) + " notes, expected " +
                 std::to_string(section_steps / song.lead_unit));
        }
        for (const char* p : {s.bass, s.arp}) {
            // The loops below index these two patterns up to the last step without checking, so
            // the length has to be right here.
            if (std::string(p).size() != STEPS_PER_BAR) fail(std::string("pattern ") + p);
        }

        for (size_t i = 0; i < melody.size(); ++i) {
            // Holds were already counted by the note before them, and after a rest they are silent
            // too.
            if (melody[i] == "-" || melody[i] == ".") continue;
            const int midi = note(melody[i]);
            if (midi < 0) fail("unknown note \"" + melody[i] + "\"");
            size_t len = 1;
            while (i + len < melody.size() && melody[i + len] == "-") ++len;
            const size_t at = (first_bar * STEPS_PER_BAR + i * song.lead_unit) * step;
            // A melody note can hold across bar lines, up to the end of its section. "E5 - -" is
            // three tokens, or six sixteenths.
            add_at(lead, at, voice(song.lead, midi, len * song.lead_unit * step_seconds));
        }

        // b counts bars within the section and picks the chord, while bar runs on through the song
        // and sets the position in time.
        for (size_t b = 0; b < chords.size(); ++b, ++bar) {
            const Chord c = chord(chords[b]);
            const size_t bar_start = bar * STEPS_PER_BAR;
            const std::string bass = s.bass, arps = s.arp;
            const std::vector<int> tones = voiced(c, song.arp_low);
            for (size_t k = 0; k < STEPS_PER_BAR; ++k) {
                const size_t at = (bar_start + k) * step;
                // Any other character goes to bass_note, which stops the tool if it is not a known
                // degree.
                if (bass[k] != '-' && bass[k] != '.') {
                    add_at(rest, at,
                           voice(song.bass, bass_note(c, bass[k]),
                                 held_steps(bass, k) * step_seconds));
                }
                if (arps[k] >= '0' && arps[k] <= '6') {
                    const size_t idx = static_cast<size_t>(arps[k] - '0');
                    // Indices past the last chord tone continue an octave up: on a triad, 4 is
                    // tone 1 plus 12. On the Am voicing 64, 69, 72 that gives 81.
                    const int midi =
                        tones[idx % tones.size()] + 12 * static_cast<int>(idx / tones.size());
                    add_at(arp, at, voice(song.arp, midi, held_steps(arps, k) * step_seconds));
                }
            }
            if (s.pad) {
                // The chord is struck again in every bar, even when it does not change.
                for (int midi : voiced(c, song.pad_low)) {
                    add_at(rest, bar_start * step,
                           voice(song.pad, midi, STEPS_PER_BAR * step_seconds));
                }
            }
            const bool last = b + 1 == chords.size();
            // The fill replaces the whole kit for the last bar, so a lane left empty there falls
            // silent instead of keeping its main pattern.
            const Drums& d = last && s.fill.kick ? s.fill : s.drums;
            const struct {
                char lane;
                const char* hits;
                double volume;
            } lanes[] = {{'k', d.kick, song.kit.kick},
                         {'s', d.snare, song.kit.snare},
                         {'h', d.hat, song.kit.hat},
                         {'o', d.open, song.kit.open},
                         {'t', d.tom, song.kit.tom}};
            for (const auto& lane : lanes) {
                const std::string hits = lane.hits ? lane.hits : "";
                // Drum lanes may be shorter than a bar; the missing steps are silent, and
                // characters past the sixteenth are not played.
                for (size_t k = 0; k < hits.size() && k < STEPS_PER_BAR; ++k) {
                    // Each hit's noise is seeded by its place in the song, so every pass sounds
                    // alike.
                    const uint64_t seed = (bar_start + k) * 8 + static_cast<uint64_t>(lane.lane);
                    // The lane's letter code is added to eight times the step. The codes of the
                    // noise lanes h, s and o leave 0, 3 and 7 when divided by 8, so no two of
                    // their patterned hits share a seed.
                    drum(rest, (bar_start + k) * step, lane.lane, hits[k], lane.volume, seed);
                }
            }
            // Played on top of whatever the lanes have on that beat, at one and a half times the
            // open hat's level.
            if (s.crash && b == 0) drum(rest, bar_start * step, 'o', 'c', song.kit.open * 1.5, bar);
        }
    }

    // Wrap every ring-out past the end back onto the start: the loop flows on without a seam.
    for (Buffer* b : {&lead, &arp, &rest}) {
        // Added, not copied, since the start already holds its own notes: what rang at length +
        // 100 is mixed into sample 100.
        for (size_t i = length; i < b->size(); ++i) (*b)[i - length] += (*b)[i];
        b->resize(length);
    }
    // The echo runs after the fold, on buffers of exactly one loop, so that its repeats can wrap
    // round the same way. The delay is in samples: 3 steps of 4725 are 14175.
    echo_loop(lead, song.echo_steps * step, song.echo_feedback, song.echo_mix);
    echo_loop(arp, song.echo_steps * step, song.echo_feedback, song.echo_mix);

    Buffer mix(length);
    for (size_t i = 0; i < length; ++i) mix[i] = lead[i] + arp[i] + rest[i];
    // Removing the offset comes before closing the join, because filtering afterwards would shift
    // the silence made there.
    remove_dc_loop(mix);
    close_loop(mix, JOIN_SILENCE, JOIN_RAMP);
    return mix;
}

// Wraps the song in a function without arguments, the form the table below takes.
Buffer menu() {
    return render(MENU);
}
Buffer battle() {
    return render(BATTLE);
}
Buffer boss() {
    return render(BOSS);
}

}  // namespace

// Built once, on the first call, and kept until the program ends. Each score is rendered only when
// its render function is called.
const std::vector<Piece>& tracks() {
    static const std::vector<Piece> TRACKS = {
        // name | Ogg serial | role | score
        {"menu", 2001, Role::music, menu},
        {"battle", 2002, Role::music, battle},
        {"boss", 2003, Role::music, boss},
    };
    return TRACKS;
}
