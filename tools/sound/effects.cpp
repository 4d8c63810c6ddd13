// The game's sound effects, each built from a few synthesised voices.
#include <algorithm>
#include <cmath>

#include "pieces.h"

using namespace synth;

namespace {

// Room after the sound for the high-pass to ring out what offset is left.
constexpr double DC_TAIL = 0.04;
// Silence ahead of every effect: the encoder smears a sharp attack a few milliseconds back, into
// what must stay quiet; 5 ms of delay is not heard.
constexpr double LEAD_IN = 0.005;

// Starting point for the pitched voices. Recipes take the Tone and overwrite whatever differs,
// usually the envelope, before adding it. Only Square and Saw get a filter here, so a Sine or
// Triangle that should be filtered needs both its filter and its cutoff set by the recipe.
Tone blip(Wave wave, const char* pitch, double gate, double volume, double duty = 0.5) {
    Tone t;
    t.wave = wave;
    t.freq = freq_of(pitch);
    t.gate = gate;
    t.duty = duty;
    t.volume = volume;
    // The order is attack, decay, sustain level, release, with times in seconds: 3 ms up, 80 ms
    // down to half level, 30 ms to fade once the gate closes.
    t.env = {0.003, 0.08, 0.5, 0.03};
    if (wave == Wave::Square || wave == Wave::Saw) {
        // Takes the fizz off the top harmonics: bright, but not piercing at high pitch.
        t.filter = Filter::Low;
        t.cutoff = 7000;
    }
    return t;
}

// Starting point for the noise voices. It sets no envelope, so a recipe that needs a certain shape
// assigns env afterwards. Seeds are fixed numbers, which keeps each render repeatable; layered
// noises are given different seeds so that they do not double each other.
Tone hiss(uint64_t seed, Filter filter, double cutoff, double cutoff_end, double gate,
          double volume) {
    Tone t;
    t.wave = Wave::Noise;
    // RATE gives the finest noise. Recipes that want a coarser, grittier texture lower freq
    // afterwards, as enemy_die does with 6000 and the boss_appear rumble with 1500.
    t.freq = RATE;
    t.filter = filter;
    t.cutoff = cutoff;
    t.cutoff_end = cutoff_end;
    t.gate = gate;
    t.volume = volume;
    t.seed = seed;
    return t;
}

// A falling sine for weight and impact. The decay scales with the gate and ends at zero: a gate of
// 0.25 s gives a decay of 0.15 s, so the sound has died by 0.151 s, before the gate closes.
Tone thump(double from, double to, double gate, double volume) {
    Tone t;
    t.wave = Wave::Sine;
    t.freq = from;
    t.freq_end = to;
    t.gate = gate;
    t.volume = volume;
    t.env = {0.001, gate * 0.6, 0.0, 0.05};
    return t;
}

// Notes played one after another, each `step` seconds apart.
void run(Buffer& b, double at, std::initializer_list<const char*> notes, double step, Tone t) {
    // The tone is this function's own copy, so the caller's stays as it was. Only freq changes
    // from note to note: the pitch the tone was built with is replaced before the first note, and
    // a freq_end, if set, would be the same target for every note.
    for (const char* n : notes) {
        t.freq = freq_of(n);
        add(b, at, t);
        at += step;
    }
}

// A single short blip gliding up a whole tone, from D6 to E6.
Buffer menu_move() {
    Buffer b;
    Tone t = blip(Wave::Square, "D6", 0.03, 1.0, 0.25);
    t.freq_end = freq_of("E6");
    // Attack and decay take 22 ms together, so they finish inside the 30 ms gate; blip's own 80 ms
    // decay would not.
    t.env = {0.002, 0.02, 0.4, 0.02};
    add(b, 0, t);
    return b;
}

// Two notes rising a fifth. The second starts at 0.055 s, 10 ms after the first gate closes but
// within its 30 ms release, so they join without a gap. The echo comes last so that it covers
// both.
Buffer menu_accept() {
    Buffer b;
    Tone t = blip(Wave::Square, "C6", 0.045, 0.8, 0.5);
    add(b, 0, t);
    t = blip(Wave::Square, "G6", 0.09, 0.8, 0.25);
    t.env = {0.002, 0.05, 0.3, 0.06};
    add(b, 0.055, t);
    echo(b, 0.07, 0.25, 0.3);
    return b;
}

// The reverse of menu_accept: a fall of a fifth, with a triangle an octave below to weigh down the
// second note, and no echo.
Buffer menu_back() {
    Buffer b;
    Tone t = blip(Wave::Square, "G5", 0.05, 0.7, 0.5);
    add(b, 0, t);
    t = blip(Wave::Square, "C5", 0.09, 0.7, 0.5);
    t.env = {0.002, 0.06, 0.3, 0.06};
    add(b, 0.06, t);
    add(b, 0.06, blip(Wave::Triangle, "C4", 0.09, 0.5));
    return b;
}

Buffer switch_weapon() {
    Buffer b;
    // Two metallic clicks: the old weapon away, the new one in hand.
    Tone click = hiss(11, Filter::High, 3000, 3000, 0.012, 0.6);
    click.env = {0.0005, 0.01, 0.0, 0.01};
    add(b, 0, click);
    Tone ring = blip(Wave::Square, "C#7", 0.02, 0.35, 0.5);
    ring.env = {0.001, 0.02, 0.0, 0.03};
    add(b, 0, ring);
    // Both tones are reused for the second click. A new seed gives it different noise, and the
    // lower cutoff and a ring a fourth lower set it apart from the first.
    click.seed = 12;
    // Both ends must change together. Setting cutoff alone would leave the old 3000 as the end of
    // a sweep, and the click would slide upwards.
    click.cutoff = click.cutoff_end = 2200;
    add(b, 0.065, click);
    ring.freq = freq_of("G#6");
    add(b, 0.065, ring);
    return b;
}

Buffer sword() {
    Buffer b;
    // A band of air rushing up through the spectrum: the swish of a blade.
    Tone air = hiss(21, Filter::Band, 700, 4200, 0.12, 1.0);
    air.resonance = 3.0;
    // With the sustain at full level the decay time has no effect. The noise swells for 50 ms,
    // holds until the gate closes at 120 ms and fades over 100 ms. Other recipes use the same 1.0,
    // 1.0 pair for swells.
    air.env = {0.05, 1.0, 1.0, 0.1};
    add(b, 0, air);
    // A second band, about an octave lower and 10 ms later, gives the swish some body under the
    // hiss of air.
    Tone body = hiss(22, Filter::Band, 350, 1400, 0.1, 0.6);
    body.env = {0.04, 1.0, 1.0, 0.08};
    add(b, 0.01, body);
    return b;
}

Buffer lance() {
    Buffer b;
    // A short, falling rush of air, then the ring of the point.
    Tone air = hiss(31, Filter::Band, 2200, 600, 0.06, 1.0);
    air.resonance = 1.2;
    air.env = {0.01, 1.0, 1.0, 0.07};
    add(b, 0, air);
    Tone push = thump(230, 110, 0.06, 0.5);
    // thump builds a Sine; the Triangle adds a few harmonics so that the push still carries at
    // these low pitches.
    push.wave = Wave::Triangle;
    add(b, 0, push);
    Tone tip = blip(Wave::Square, "E7", 0.02, 0.22, 0.5);
    tip.freq_end = freq_of("F7");
    tip.env = {0.001, 0.04, 0.0, 0.08};
    // The ring enters at 0.05 s, just before the air's gate closes at 0.06 s, so the two overlap
    // instead of sounding like separate events.
    add(b, 0.05, tip);
    return b;
}

Buffer wand() {
    Buffer b;
    // A falling, warbling zap followed by a few sparkles.
    Tone zap = blip(Wave::Saw, "A6", 0.16, 0.55);
    zap.freq_end = freq_of("D4");
    // Depth is in semitones. At 28 wobbles a second it is heard as a buzz in the zap, not as an
    // expressive vibrato.
    zap.vibrato = 1.5;
    zap.vibrato_rate = 28;
    zap.filter = Filter::Low;
    zap.cutoff = 7000;
    // The low-pass closes while the pitch falls, so the zap grows darker as well as lower.
    zap.cutoff_end = 1500;
    zap.env = {0.004, 0.2, 0.6, 0.05};
    add(b, 0, zap);
    Tone spark = blip(Wave::Sine, "C7", 0.02, 0.3);
    spark.env = {0.001, 0.03, 0.0, 0.05};
    // The sparks fall at 0.06, 0.095 and 0.13 s, all while the zap's 0.16 s gate is still open.
    // The C7 the spark was built with is replaced by these pitches.
    run(b, 0.06, {"E7", "B7", "G7"}, 0.035, spark);
    echo(b, 0.06, 0.3, 0.3);
    return b;
}

// Two layers starting together: the falling thump gives the weight and 25 ms of closing noise
// gives the contact.
Buffer enemy_hit() {
    Buffer b;
    add(b, 0, thump(240, 70, 0.07, 1.0));
    Tone smack = hiss(41, Filter::Low, 2500, 600, 0.025, 0.7);
    smack.env = {0.0005, 0.015, 0.0, 0.02};
    add(b, 0, smack);
    return b;
}

Buffer enemy_die() {
    Buffer b;
    // A pop, then a falling bloop as the enemy deflates.
    Tone pop = hiss(51, Filter::Low, 5000, 800, 0.05, 0.8);
    pop.freq = 6000;
    pop.env = {0.001, 0.03, 0.0, 0.05};
    add(b, 0, pop);
    Tone bloop = blip(Wave::Square, "A5", 0.22, 0.5, 0.5);
    // A drop of three octaves in 0.22 s, with the filter closing from 3000 to 600 alongside it,
    // makes the bloop sound as if it is emptying.
    bloop.freq_end = freq_of("A2");
    bloop.filter = Filter::Low;
    bloop.cutoff = 3000;
    bloop.cutoff_end = 600;
    bloop.env = {0.003, 0.2, 0.3, 0.08};
    add(b, 0.02, bloop);
    return b;
}

Buffer rock_break() {
    Buffer b;
    // The fixed seed puts the grains in the same places on every run. All draws advance this one
    // generator, so adding or removing a draw changes every grain after it.
    Rng rng(61);
    add(b, 0, thump(130, 45, 0.12, 0.8));
    Tone body = hiss(62, Filter::Low, 3000, 300, 0.18, 0.5);
    body.freq = 9000;
    body.env = {0.001, 0.08, 0.2, 0.1};
    add(b, 0, body);
    // Crunchy grains: short coarse-noise bursts scattered over the first quarter second.
    for (int i = 0; i < 16; ++i) {
        // Multiplying two fractions crowds the grains towards the start: two draws of 0.5 give
        // 0.0625 s, where a single one would give 0.125 s.
        double at = 0.25 * rng.frac() * rng.frac();
        // Later grains are quieter: the volume is 0.9 at the start and 0.9 * (1 - 0.625), about
        // 0.34, at a quarter second. The end cutoff is passed as 0 and filled in below, once the
        // random starting cutoff is known.
        Tone grain = hiss(100 + i, Filter::Band, rng.range(900, 3800), 0, rng.range(0.008, 0.025),
                          0.9 * (1.0 - at * 2.5));
        grain.freq = rng.range(2000, 7000);
        grain.resonance = 1.4;
        // Each grain closes by the same ratio whatever cutoff it drew, for example from 2000 to
        // 1400.
        grain.cutoff_end = grain.cutoff * 0.7;
        grain.env = {0.0005, 0.01, 0.2, 0.02};
        add(b, at, grain);
    }
    return b;
}

Buffer enemy_shoot() {
    Buffer b;
    Tone pew = blip(Wave::Square, "G6", 0.08, 0.8, 0.25);
    // Two octaves down within the 80 ms gate: a quick fall that sets this apart from the rising
    // interface sounds.
    pew.freq_end = freq_of("G4");
    pew.env = {0.001, 0.06, 0.3, 0.04};
    add(b, 0, pew);
    Tone puff = hiss(71, Filter::High, 2500, 2500, 0.015, 0.3);
    puff.env = {0.0005, 0.01, 0.0, 0.015};
    add(b, 0, puff);
    return b;
}

Buffer player_hurt() {
    Buffer b;
    // Two detuned falling squares grind against each other: a harsh "ouch".
    Tone low = blip(Wave::Square, "D5", 0.15, 0.45, 0.5);
    low.freq_end = freq_of("G3");
    low.env = {0.002, 0.1, 0.5, 0.08};
    add(b, 0, low);
    Tone high = low;
    // About one semitone up. Both ends of the glide are scaled, so the two voices stay the same
    // interval apart all the way down; scaling only one would let them drift together or apart.
    high.freq *= 1.06;
    high.freq_end *= 1.06;
    high.duty = 0.3;
    add(b, 0, high);
    add(b, 0, thump(160, 60, 0.08, 0.7));
    Tone grit = hiss(81, Filter::Low, 4000, 800, 0.05, 0.35);
    grit.freq = 3000;
    add(b, 0, grit);
    return b;
}

Buffer level_up() {
    Buffer b;
    Tone t = blip(Wave::Square, "C5", 0.05, 0.5, 0.5);
    t.env = {0.002, 0.06, 0.5, 0.04};
    // Six notes 0.055 s apart fill exactly 0.33 s, the start time of the held chord below. If the
    // number of notes or the step changes, the 0.33 must follow.
    run(b, 0, {"C5", "E5", "G5", "C6", "E6", "G6"}, 0.055, t);
    Tone top = blip(Wave::Square, "C7", 0.3, 0.4, 0.25);
    top.vibrato = 0.3;
    top.vibrato_rate = 7;
    top.vibrato_delay = 0.05;
    top.env = {0.003, 0.2, 0.5, 0.15};
    add(b, 0.33, top);
    Tone under = blip(Wave::Triangle, "C6", 0.3, 0.4);
    // Sharing the envelope makes the C6 swell and fade with the C7 above it. The G5 added next
    // keeps blip's shorter release and drops out first.
    under.env = top.env;
    add(b, 0.33, under);
    add(b, 0.33, blip(Wave::Triangle, "G5", 0.3, 0.3));
    echo(b, 0.09, 0.3, 0.35);
    return b;
}

Buffer heal() {
    Buffer b;
    // A soft rising glide with bell tones on top.
    Tone glide = blip(Wave::Triangle, "C5", 0.25, 0.5);
    glide.freq_end = freq_of("C6");
    glide.env = {0.03, 0.3, 0.8, 0.1};
    add(b, 0, glide);
    Tone bell = blip(Wave::Sine, "E6", 0.02, 0.45);
    // The gate closes after 20 ms, far short of the 150 ms decay, so the long release supplies the
    // ringing of the bell.
    bell.env = {0.002, 0.15, 0.0, 0.25};
    run(b, 0.08, {"E6", "G6", "B6", "E7"}, 0.07, bell);
    echo(b, 0.11, 0.3, 0.3);
    return b;
}

Buffer wave_start() {
    Buffer b;
    // A short horn call: two pick-up notes and a held fourth above.
    Tone horn = blip(Wave::Square, "G4", 0.08, 0.5, 0.5);
    horn.filter = Filter::Low;
    horn.cutoff = 2600;
    horn.env = {0.01, 0.1, 0.7, 0.04};
    add(b, 0, horn);
    add(b, 0.12, horn);
    // The same horn becomes the held note, keeping its filter and duty. These changes have to come
    // after both pick-ups have been added.
    horn.freq = freq_of("C5");
    horn.gate = 0.38;
    horn.vibrato = 0.25;
    horn.vibrato_delay = 0.12;
    horn.env.release = 0.12;
    add(b, 0.24, horn);
    // Copied after the edits above, so it takes over the long gate, vibrato and release, then
    // sounds a sixth lower and more quietly.
    Tone second = horn;
    second.freq = freq_of("E4");
    second.volume = 0.3;
    second.duty = 0.25;
    add(b, 0.24, second);
    add(b, 0.24, thump(150, 50, 0.12, 0.7));
    Tone snare = hiss(91, Filter::High, 1200, 1200, 0.03, 0.3);
    snare.env = {0.001, 0.05, 0.0, 0.06};
    add(b, 0, snare);
    add(b, 0.12, snare);
    return b;
}

Buffer boss_appear() {
    Buffer b;
    // A low tritone chord that sinks while a rumble swells under it.
    add(b, 0, thump(90, 30, 0.5, 1.0));
    // D and G# are six semitones apart, half an octave, and the pair is doubled an octave up.
    for (const char* n : {"D2", "G#2", "D3", "G#3"}) {
        Tone t = blip(Wave::Saw, n, 1.2, 0.28);
        // A little over a semitone down. Every voice sinks by the same ratio, so the tritone keeps
        // its width.
        t.freq_end = t.freq * 0.94;
        t.filter = Filter::Low;
        t.cutoff = 250;
        // The filter opens from 250 to 1600 while the pitch sinks, so the chord grows more
        // threatening instead of fading into the bass.
        t.cutoff_end = 1600;
        t.vibrato = 0.2;
        t.vibrato_rate = 4;
        t.env = {0.15, 1.0, 1.0, 0.4};
        add(b, 0, t);
    }
    Tone rumble = hiss(201, Filter::Low, 200, 500, 1.2, 0.6);
    rumble.freq = 1500;
    // This attack takes twice as long as the chord's 0.15 s, so the rumble is still rising when
    // the chord has reached full level.
    rumble.env = {0.3, 1.0, 1.0, 0.4};
    add(b, 0, rumble);
    return b;
}

Buffer wave_clear() {
    Buffer b;
    Tone t = blip(Wave::Square, "G5", 0.06, 0.45, 0.5);
    run(b, 0, {"G5", "C6", "E6"}, 0.075, t);
    Tone last = blip(Wave::Square, "G6", 0.35, 0.45, 0.25);
    last.vibrato = 0.25;
    last.vibrato_delay = 0.1;
    last.env = {0.003, 0.25, 0.6, 0.15};
    // Three notes at 0.075 s end at 0.225 s, where the top note, chord and bass all land together.
    add(b, 0.225, last);
    for (const char* n : {"C5", "E5", "G5"}) {
        Tone chord = blip(Wave::Triangle, n, 0.35, 0.25);
        // The chord and bass share the top note's gate and envelope, so the whole harmony is
        // released as one.
        chord.env = last.env;
        add(b, 0.225, chord);
    }
    Tone bass = blip(Wave::Triangle, "C3", 0.35, 0.5);
    bass.env = last.env;
    add(b, 0.225, bass);
    echo(b, 0.1, 0.25, 0.25);
    return b;
}

Buffer power_up() {
    Buffer b;
    // A warbling climb, then a bright arpeggio on top.
    Tone rise = blip(Wave::Square, "A3", 0.35, 0.45, 0.5);
    rise.freq_end = freq_of("A6");
    rise.vibrato = 0.8;
    rise.vibrato_rate = 14;
    rise.env = {0.01, 1.0, 1.0, 0.03};
    add(b, 0, rise);
    Tone t = blip(Wave::Square, "A5", 0.04, 0.4, 0.25);
    t.env = {0.002, 0.05, 0.3, 0.05};
    // The arpeggio starts 10 ms after the rise's 0.35 s gate closes, on the A6 that the rise was
    // heading for.
    run(b, 0.36, {"A6", "C#7", "E7", "A7"}, 0.045, t);
    echo(b, 0.08, 0.3, 0.3);
    return b;
}

// One note of a written-out line: start in seconds from the beginning of the effect, pitch name,
// and seconds the gate stays open. Waveform, volume and envelope belong to the loop that plays the
// line.
struct Hit {
    double at;
    const char* pitch;
    double gate;
};

Buffer victory() {
    Buffer b;
    // Fanfare in C: three pick-ups, a climb and a long top note over a drum roll.
    const Hit lead[] = {{0.00, "G4", 0.09}, {0.12, "G4", 0.09}, {0.24, "G4", 0.09},
                        {0.36, "C5", 0.30}, {0.72, "E5", 0.20}, {0.96, "D5", 0.09},
                        {1.08, "E5", 0.09}, {1.20, "G5", 0.85}};
    // Follows the lead hit for hit, with the same times and gates, so a change of rhythm has to be
    // made in both tables. Starts fall on a grid of 0.12 s.
    const Hit harmony[] = {{0.00, "E4", 0.09}, {0.12, "E4", 0.09}, {0.24, "E4", 0.09},
                           {0.36, "G4", 0.30}, {0.72, "C5", 0.20}, {0.96, "B4", 0.09},
                           {1.08, "C5", 0.09}, {1.20, "E5", 0.85}};
    const Hit bass[] = {
        {0.36, "C3", 0.30}, {0.72, "C3", 0.20}, {0.96, "G2", 0.2}, {1.20, "C3", 0.85}};
    for (const Hit& h : lead) {
        Tone t = blip(Wave::Square, h.pitch, h.gate, 0.42, 0.5);
        t.env = {0.005, 0.15, 0.7, 0.06};
        // Only the final 0.85 s note is longer than half a second, so it alone gets the vibrato
        // and the longer release.
        t.vibrato = h.gate > 0.5 ? 0.25 : 0.0;
        t.vibrato_delay = 0.15;
        if (h.gate > 0.5) t.env.release = 0.3;
        add(b, h.at, t);
    }
    for (const Hit& h : harmony) {
        Tone t = blip(Wave::Square, h.pitch, h.gate, 0.25, 0.25);
        t.env = {0.005, 0.15, 0.7, h.gate > 0.5 ? 0.3 : 0.06};
        add(b, h.at, t);
    }
    for (const Hit& h : bass) {
        Tone t = blip(Wave::Triangle, h.pitch, h.gate, 0.6);
        t.env = {0.005, 0.3, 0.8, h.gate > 0.5 ? 0.3 : 0.05};
        add(b, h.at, t);
    }
    // Six hits from 0 to 0.30 s, growing from 0.15 to 0.35 in volume, lead into the C5 at 0.36 s.
    for (int i = 0; i < 6; ++i) {
        Tone snare = hiss(300 + i, Filter::High, 1500, 1500, 0.02, 0.15 + 0.04 * i);
        snare.env = {0.001, 0.04, 0.0, 0.04};
        add(b, i * 0.06, snare);
    }
    add(b, 1.2, thump(140, 45, 0.15, 0.8));
    Tone crash = hiss(310, Filter::High, 4000, 6000, 0.05, 0.35);
    crash.env = {0.001, 0.4, 0.0, 0.8};
    add(b, 1.2, crash);
    return b;
}

Buffer game_over() {
    Buffer b;
    // A slow fall through A minor that sinks onto the leading tone before it settles.
    const Hit lead[] = {{0.00, "E5", 0.26},
                        {0.32, "C5", 0.26},
                        {0.64, "A4", 0.26},
                        {0.96, "G#4", 0.46},
                        {1.50, "A4", 0.9}};
    const Hit bass[] = {
        {0.00, "A2", 0.58}, {0.64, "F2", 0.28}, {0.96, "E2", 0.46}, {1.50, "A1", 0.9}};
    for (const Hit& h : lead) {
        Tone t = blip(Wave::Square, h.pitch, h.gate, 0.4, 0.25);
        t.filter = Filter::Low;
        t.cutoff = 2200;
        t.cutoff_end = 900;
        // The limit of 0.4 gives vibrato to both the leading tone (0.46) and the last note (0.9).
        // The release below uses 0.5, so only the last note gets the long fade.
        t.vibrato = h.gate > 0.4 ? 0.3 : 0.0;
        t.vibrato_rate = 4.5;
        t.vibrato_delay = 0.15;
        t.env = {0.01, 0.3, 0.6, h.gate > 0.5 ? 0.5 : 0.06};
        add(b, h.at, t);
    }
    for (const Hit& h : bass) {
        Tone t = blip(Wave::Triangle, h.pitch, h.gate, 0.6);
        // In the bass the 0.5 limit also catches the opening A2 (0.58), whose long release
        // overlaps the F2 that follows.
        t.env = {0.01, 0.5, 0.7, h.gate > 0.5 ? 0.5 : 0.05};
        add(b, h.at, t);
    }
    // An A minor triad with a slow attack joins under the last note at 1.5 s.
    for (const char* n : {"A3", "C4", "E4"}) {
        Tone pad = blip(Wave::Triangle, n, 0.9, 0.22);
        pad.env = {0.1, 0.6, 0.6, 0.5};
        add(b, 1.5, pad);
    }
    return b;
}

Buffer boss_slash() {
    Buffer b;
    // A heavy, slower swish with an inharmonic metal ring and a low grunt of force.
    Tone air = hiss(401, Filter::Band, 300, 2800, 0.2, 1.0);
    air.resonance = 2.0;
    air.env = {0.06, 1.0, 1.0, 0.15};
    add(b, 0, air);
    for (double f : {1900.0, 2870.0, 4100.0}) {
        Tone ring = blip(Wave::Square, "A4", 0.02, 0.08, 0.5);
        // The A4 is only there because blip needs a name. These frequencies are set in Hz
        // directly, since they are not whole multiples of one another and that is what sounds like
        // metal.
        ring.freq = f;
        ring.env = {0.002, 0.12, 0.0, 0.2};
        add(b, 0.12, ring);
    }
    Tone grunt = blip(Wave::Saw, "A2", 0.15, 0.35);
    grunt.freq_end = freq_of("A1");
    grunt.filter = Filter::Low;
    grunt.cutoff = 600;
    grunt.env = {0.01, 0.1, 0.4, 0.1};
    add(b, 0, grunt);
    return b;
}

// Three layers hit at once: a deep thump for weight, coarse noise for the shaking ground and a 20
// ms crack for the moment of contact.
Buffer boss_stomp() {
    Buffer b;
    add(b, 0, thump(110, 32, 0.25, 1.0));
    Tone rumble = hiss(501, Filter::Low, 900, 150, 0.22, 0.7);
    rumble.freq = 1200;
    rumble.env = {0.002, 0.15, 0.4, 0.2};
    add(b, 0, rumble);
    Tone crack = hiss(502, Filter::Band, 1800, 900, 0.02, 0.5);
    crack.env = {0.0005, 0.015, 0.0, 0.02};
    add(b, 0, crack);
    return b;
}

// Every effect goes through here: centred on zero and opening and closing on silence.
template <Buffer (*Make)()>
Buffer finished() {
    // The recipe is a template argument, so each instance is a plain function without arguments,
    // as the table below needs.
    Buffer b = Make();
    // Fading comes before the padding, so that no abrupt end is left to turn into a step against
    // the added zeros.
    fade_edges(b, 0.002, 0.01);
    pad(b, 0, DC_TAIL);
    // Runs after the tail is added, which gives the filter somewhere to ring out.
    remove_dc(b);
    // What the filter leaves at the very end is faded again. The start needs no second fade.
    fade_edges(b, 0, 0.01);
    // Added last, so the filter never touches it and it stays pure silence. With the tail, each
    // effect gains 45 ms.
    pad(b, LEAD_IN, 0);
    return b;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Nothing is rendered until a piece's render is called. The name becomes the file name and
// must be unique; the role picks the loudness target.
const std::vector<Piece>& effects() {
    static const std::vector<Piece> EFFECTS = {
        // name | Ogg serial | role | recipe
        {"menu_move", 1001, Role::interface, finished<menu_move>},
        {"menu_accept", 1002, Role::interface, finished<menu_accept>},
        {"menu_back", 1003, Role::interface, finished<menu_back>},
        {"switch", 1004, Role::interface, finished<switch_weapon>},
        {"sword", 1005, Role::combat, finished<sword>},
        {"lance", 1006, Role::combat, finished<lance>},
        {"wand", 1007, Role::combat, finished<wand>},
        {"enemy_hit", 1008, Role::combat, finished<enemy_hit>},
        {"enemy_die", 1009, Role::combat, finished<enemy_die>},
        {"rock_break", 1010, Role::combat, finished<rock_break>},
        {"enemy_shoot", 1011, Role::combat, finished<enemy_shoot>},
        {"player_hurt", 1012, Role::combat, finished<player_hurt>},
        {"level_up", 1013, Role::event, finished<level_up>},
        {"heal", 1014, Role::event, finished<heal>},
        {"wave_start", 1015, Role::event, finished<wave_start>},
        {"boss_appear", 1016, Role::event, finished<boss_appear>},
        {"wave_clear", 1017, Role::event, finished<wave_clear>},
        {"power_up", 1018, Role::event, finished<power_up>},
        {"victory", 1019, Role::event, finished<victory>},
        {"game_over", 1020, Role::event, finished<game_over>},
        {"boss_slash", 1021, Role::combat, finished<boss_slash>},
        {"boss_stomp", 1022, Role::combat, finished<boss_stomp>},
    };
    return EFFECTS;
}
