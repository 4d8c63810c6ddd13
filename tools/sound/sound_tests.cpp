// The loudness meter against the levels ITU-R BS.1770 defines, and the synthesiser's clean-up.
#include <gtest/gtest.h>

#include <cmath>

#include "meter.h"
#include "synth.h"

namespace {

constexpr double PI = 3.14159265358979323846;

meter::Samples sine(int rate, double hz, double amplitude, double seconds) {
    meter::Samples x(static_cast<std::size_t>(std::llround(seconds * rate)));
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = amplitude * std::sin(2 * PI * hz * i / rate);
    return x;
}

meter::Samples joined(meter::Samples a, const meter::Samples& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

double db(double amplitude) {
    return 20 * std::log10(amplitude);
}

TEST(Loudness, SteadySinesReadAsTheStandardSays) {
    // A full-scale 997 Hz sine in one channel reads -3.01 LUFS; each further channel adds its
    // power; the level follows the amplitude at any sample rate.
    struct Case {
        int rate;
        double amplitude;
        int channels;
    } cases[] = {{48000, 1.0, 1},  {44100, 1.0, 1}, {48000, 0.1, 1},
                 {44100, 0.05, 1}, {44100, 0.1, 2}, {22050, 0.5, 1}};
    for (const Case& c : cases) {
        meter::Audio a{c.rate, {}};
        for (int ch = 0; ch < c.channels; ++ch)
            a.channels.push_back(sine(c.rate, 997, c.amplitude, 5));
        const double expected = -3.01 + db(c.amplitude) + 10 * std::log10(c.channels);
        EXPECT_NEAR(meter::integrated_loudness(a), expected, 0.05)
            << c.rate << " Hz, amplitude " << c.amplitude << ", " << c.channels << " channels";
    }
}

TEST(Loudness, KWeightingLiftsTheTrebleAndCutsTheBass) {
    // Gains against 997 Hz as ffmpeg's ebur128 filter reads the same sines (to 0.1 LU).
    const struct {
        double hz, gain_db;
    } cases[] = {{40, -6.2}, {100, -1.8}, {997, 0.0}, {4000, 3.3}, {10000, 3.4}};
    for (const auto& c : cases) {
        const meter::Audio a{48000, {sine(48000, c.hz, 0.1, 5)}};
        EXPECT_NEAR(meter::integrated_loudness(a) - (-23.01), c.gain_db, 0.1) << c.hz << " Hz";
    }
}

TEST(Loudness, GatesLeaveOutSilenceAndWhatIsFarQuieter) {
    const int rate = 48000;
    const meter::Samples loud = sine(rate, 997, 0.1, 10);  // -23 LUFS
    const struct {
        const char* what;
        meter::Samples rest;
        double expected;
    } cases[] = {
        {"silence", meter::Samples(10 * rate, 0.0), -23.01},
        // 20 LU down: under the relative gate, left out but for the blocks that straddle the
        // change.
        {"20 LU quieter", sine(rate, 997, 0.01, 10), -23.1},
        // 7 LU down: above the gate, so it counts and the average falls to the mean power.
        {"7 LU quieter", sine(rate, 997, 0.1 * std::pow(10, -7 / 20.0), 10),
         -23.01 + 10 * std::log10((1 + std::pow(10, -0.7)) / 2)},
    };
    for (const auto& c : cases) {
        const meter::Audio a{rate, {joined(loud, c.rest)}};
        EXPECT_NEAR(meter::integrated_loudness(a), c.expected, 0.1) << c.what;
    }
}

TEST(Loudness, NothingToMeasureReadsAsSilence) {
    const meter::Audio silent{44100, {meter::Samples(44100, 0.0)}};
    const meter::Audio short_tone{44100, {sine(44100, 997, 0.5, 0.3)}};
    EXPECT_EQ(meter::integrated_loudness(silent), -INFINITY);
    EXPECT_EQ(meter::integrated_loudness(short_tone), -INFINITY);  // shorter than one block
}

TEST(Loudness, AShortSoundPaddedWithSilenceFillsWholeBlocks) {
    // 100 ms of tone fills a quarter of each of the four blocks that hold it: 6 dB below the tone.
    const meter::Audio burst{48000, {sine(48000, 997, 0.1, 0.1)}};
    EXPECT_NEAR(meter::padded_loudness(burst, 0.4), -23.01 - 6.02, 0.05);
}

TEST(Measures, OffsetPeakClippingEdgesAndJoins) {
    const meter::Samples x = {0.001, 0.2, -0.5, 1.0, -1.0, 0.3, 0.02};
    EXPECT_NEAR(meter::mean(x), 0.021 / 7, 1e-12);
    EXPECT_DOUBLE_EQ(meter::peak(x), 1.0);
    EXPECT_EQ(meter::clipped(x), 2u);
    EXPECT_EQ(meter::clipped({0.99, -0.999}), 0u);
    EXPECT_DOUBLE_EQ(meter::edge(x, 2, false), 0.2);
    EXPECT_DOUBLE_EQ(meter::edge(x, 2, true), 0.3);
    EXPECT_DOUBLE_EQ(meter::edge(x, 100, true), 1.0);  // more than there is: all of it
    EXPECT_DOUBLE_EQ(meter::junction(x), 0.019);
    EXPECT_DOUBLE_EQ(meter::junction({}), 0.0);
}

TEST(Measures, StepQuantiles) {
    // Steps 1, 2, 3, 4, 5 in some order.
    const meter::Samples x = {0, 3, 5, 1, 0, 5};
    const struct { double fraction, step; } cases[] = {{0.0, 1}, {0.5, 3}, {1.0, 5}, {0.75, 4}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(meter::step_quantile(x, c.fraction), c.step);
    EXPECT_DOUBLE_EQ(meter::mean_step(x), 3.0);
    EXPECT_DOUBLE_EQ(meter::step_quantile({0.5}, 0.5), 0.0);
    EXPECT_DOUBLE_EQ(meter::mean_step({0.5}), 0.0);
}

TEST(Synth, PulsesOfAnyDutyStayCentred) {
    // A pulse off half duty averages 2 * duty - 1 before its voice takes the offset out.
    for (double duty : {0.125, 0.25, 0.5, 0.75}) {
        synth::Tone t;
        t.wave = synth::Wave::Square;
        t.duty = duty;
        t.freq = 220;
        t.gate = 0.5;
        t.env = {0.002, 0.1, 0.8, 0.02};
        synth::Buffer b;
        synth::add(b, 0, t);
        EXPECT_LT(std::fabs(meter::mean(b)), 0.002) << "duty " << duty;
        EXPECT_GT(meter::peak(b), 0.5) << "duty " << duty;  // and it still sounds
    }
}

TEST(Synth, AnOffsetLoopComesOutCentredAndStillALoop) {
    // 100 whole cycles of a quarter-duty pulse: its average is -0.5.
    const std::size_t period = 441;
    synth::Buffer loop(100 * period);
    for (std::size_t i = 0; i < loop.size(); ++i) loop[i] = i % period < period / 4 ? 1.0 : -1.0;
    synth::remove_dc_loop(loop);
    EXPECT_LT(std::fabs(meter::mean(loop)), 1e-4);
    // Every pass repeats the last: the first cycle equals the last.
    for (std::size_t i = 0; i < period; ++i)
        ASSERT_NEAR(loop[i], loop[loop.size() - period + i], 1e-9) << i;
}

TEST(Synth, ALoopDipsToSilenceAtItsJoinOnly) {
    synth::Buffer loop(synth::RATE, 0.5);
    synth::close_loop(loop, 0.001, 0.002);
    const std::size_t quiet = synth::samples(0.001), dip = quiet + synth::samples(0.002);
    for (std::size_t i = 0; i < quiet; ++i) {
        ASSERT_EQ(loop[i], 0.0) << i;
        ASSERT_EQ(loop[loop.size() - 1 - i], 0.0) << i;
    }
    EXPECT_GT(loop[quiet], 0.0);
    EXPECT_LT(loop[quiet], 0.001);  // the ramp leaves the silence gently
    for (std::size_t i = quiet + 1; i < dip; ++i) {
        EXPECT_GT(loop[i], loop[i - 1]) << i;
        EXPECT_DOUBLE_EQ(loop[i], loop[loop.size() - 1 - i]) << i;
    }
    for (std::size_t i = dip; i < loop.size() - dip; ++i) ASSERT_EQ(loop[i], 0.5) << i;
}

TEST(Synth, PaddingAndTheHighPassLeaveNoOffsetBehind) {
    // A held offset, as a lopsided sound leaves: the high-pass rings it out into the tail.
    synth::Buffer b(synth::samples(0.1), -0.3);
    synth::pad(b, 0.005, 0.04);
    EXPECT_EQ(b.size(), synth::samples(0.145));
    EXPECT_EQ(b.front(), 0.0);
    synth::remove_dc(b);
    EXPECT_LT(std::fabs(meter::mean(b)), 0.002);
}

}  // namespace
