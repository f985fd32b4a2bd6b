/*
 * Tests the path from a cabinet State to a finished WAV image: the 24-bit encoder, buildIr with
 * its blend, polarity, shift, align and EQ steps, and RenderMemory, which runs builds from several
 * threads and can be abandoned. Two kinds of evidence are used: samples parsed back from the image
 * or taken from the parts, and the render counters of a PairRenderer's two slots, which grow over
 * its life and show what a build took from earlier ones. Results are normalised to a peak of 0.5,
 * so comparisons between two builds may first need the gain between them.
 */
#include "CabinetProbe.h"

#include "cabinet/IrBuilder.h"
#include "cabinet/RenderMemory.h"
#include "cabinet/WavImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

using namespace cabir;
using namespace cabir::synth;
using namespace cabinet_probe;

namespace
{
State guitarState()
{
    State s;
    s.box = "4x12-closed";
    s.speaker = "mid";
    s.micA.model = "sm57";
    s.micA.x = 0.0;
    s.micA.distance = 0.03;
    return s;
}

// Empty input gives 0, and a NaN is passed over because std::max keeps its first argument when the
// comparison is false; hence the separate isfinite check on a built response.
double peakOf (const std::vector<float>& x)
{
    double peak = 0.0;
    for (const float v : x)
        peak = std::max (peak, static_cast<double> (std::abs (v)));
    return peak;
}

// Reads the image, so the values carry 24-bit rounding of up to half a step, about 6e-8; the 2e-7
// tolerances in the tests of the parts leave room for that.
std::vector<float> samplesOf (const BuiltIr& built)
{
    return parseWav (*built.wav).samples;
}

// A one-speaker box keeps these builds quick.
State pairState()
{
    State s;
    s.box = "1x12-open";
    s.micA.model = "sm57";
    s.micA.x = 0.0;
    s.micA.distance = 0.03;
    s.micB.on = true;
    s.micB.model = "ribbon";
    s.micB.x = 0.0;
    s.micB.distance = 0.03;
    s.blend = 0.5;
    return s;
}

// Top against mids: how bright a response is.
double tilt (const std::vector<double>& x)
{
    // A change of gain moves both bands by the same number of dB and drops out, so responses of
    // different loudness can be compared.
    return bandDb (x, 3000.0, 8000.0) - bandDb (x, 300.0, 1500.0);
}

// The arrival is the first sample above a twentieth of the peak: for a peak of 0.5, above 0.025.
// Silence has no such sample and gives the length.
size_t firstArrival (const std::vector<float>& x)
{
    const double threshold = 0.05 * peakOf (x);
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return i;
    return x.size();
}

double maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    double d = 0.0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        d = std::max (d, static_cast<double> (std::abs (a[i] - b[i])));
    return d;
}
} // namespace

// The pad byte counts in the RIFF length but not in the data length. For 4801 samples the data is
// 14403 bytes, odd, so the file is 44 + 14403 + 1 = 14448 bytes and the RIFF length 14440; for
// 4800 nothing is added and it is 14436.
TEST (WavImage, HeaderLengthsAndPadByte)
{
    for (const size_t n : { size_t (0), size_t (4800), size_t (4801) })
    {
        const auto bytes = encodeWav24 (std::vector<float> (n, 0.25f));
        const auto wav = parseWav (bytes);
        ASSERT_TRUE (wav.ok) << wav.problem;
        const uint32_t data = static_cast<uint32_t> (3 * n);
        EXPECT_EQ (wav.dataLength, data);
        EXPECT_EQ (bytes.size(), 44 + data + data % 2);
        EXPECT_EQ (wav.riffLength, bytes.size() - 8);
        EXPECT_EQ (wav.format, 1);
        EXPECT_EQ (wav.channels, 1);
        EXPECT_EQ (wav.rate, 48000u);
        EXPECT_EQ (wav.byteRate, 144000u);
        EXPECT_EQ (wav.blockAlign, 3);
        EXPECT_EQ (wav.bits, 24);
        EXPECT_EQ (wav.samples.size(), n);
    }
    EXPECT_EQ (parseWav (encodeWav24 (std::vector<float> (4800))).riffLength, 14436u);
    EXPECT_EQ (parseWav (encodeWav24 (std::vector<float> (4801))).riffLength, 14440u);
}

// The scale is 8388608. At 1.0 that is one more than 24 signed bits hold, so it is clamped to
// 8388607, while -1.0 fits exactly. NaN must become silence, since converting it to an integer is
// undefined.
TEST (WavImage, SampleEncoding)
{
    EXPECT_EQ (pcm24Of (1.0f), 8388607);
    EXPECT_EQ (pcm24Of (2.0f), 8388607);
    EXPECT_EQ (pcm24Of (-1.0f), -8388608);
    EXPECT_EQ (pcm24Of (-1.5f), -8388608);
    EXPECT_EQ (pcm24Of (0.5f), 4194304);
    EXPECT_EQ (pcm24Of (1.5f / 8388608.0f), 2) << "halves round away from zero";
    EXPECT_EQ (pcm24Of (-1.5f / 8388608.0f), -2);
    EXPECT_EQ (pcm24Of (std::nanf ("")), 0);

    const auto bytes = encodeWav24 ({ 1.0f, -1.0f });
    // Samples start after the 44-byte header, low byte first: 0x7fffff is ff ff 7f and -8388608 is
    // 00 00 80.
    EXPECT_EQ (std::vector<uint8_t> (bytes.begin() + 44, bytes.begin() + 50), (std::vector<uint8_t> { 0xff, 0xff, 0x7f, 0x00, 0x00, 0x80 }));
}

TEST (IrBuilder, OneMicrophoneGivesAWavPeakingAtHalfScale)
{
    PairRenderer renderer;
    const auto built = buildIr (renderer, guitarState(), false);
    ASSERT_NE (built.wav, nullptr);
    EXPECT_EQ (built.parts, nullptr) << "microphone B is off";
    const auto wav = parseWav (*built.wav);
    ASSERT_TRUE (wav.ok) << wav.problem;
    EXPECT_EQ (wav.samples.size(), 4800u) << "100 ms at 48 kHz";
    EXPECT_NEAR (peakOf (wav.samples), 0.5, 1.0e-6);
    for (const float v : wav.samples)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (IrBuilder, TheSameStateGivesTheSameBytes)
{
    // Two renderers, so the second build cannot be answered from the first one's slots.
    PairRenderer first, second;
    auto state = guitarState();
    state.micB.on = true;
    state.blend = 0.4;
    EXPECT_EQ (*buildIr (first, state, true).wav, *buildIr (second, state, true).wav);
}

TEST (IrBuilder, MicrophoneSwitchesChooseTheRenderPath)
{
    struct Case
    {
        const char* name;
        bool aOn, bOn;
        double blend;
        bool parts;
    };
    // With one microphone in play, slot A renders it even if it is B, and the blend of 0.7 does
    // not change the path. Both off still gives a response from one render. Blend 0 counts as A
    // alone; blend 1 does not count as B alone and keeps its parts, as BlendOneIsMicrophoneBOnly
    // shows.
    const Case cases[] = {
        { "B off", true, false, 0.7, false },
        { "A off, B on", false, true, 0.7, false },
        { "both off", false, false, 0.7, false },
        { "both on, blend 0", true, true, 0.0, false },
        { "both on, blend 0.5", true, true, 0.5, true },
    };
    for (const auto& c : cases)
    {
        auto state = pairState();
        state.micA.on = c.aOn;
        state.micB.on = c.bOn;
        state.blend = c.blend;
        PairRenderer renderer;
        const auto built = buildIr (renderer, state, true);
        EXPECT_EQ (built.parts != nullptr, c.parts) << c.name;
        EXPECT_EQ (renderer.slotA.renders, 1u) << c.name;
        EXPECT_EQ (renderer.slotB.renders, c.parts ? 1u : 0u) << c.name;
        EXPECT_NEAR (peakOf (samplesOf (built)), 0.5, 1.0e-6) << c.name;
    }

    // Microphone B alone sounds like B rendered as the only microphone.
    auto bAlone = pairState();
    bAlone.micA.on = false;
    auto asA = pairState();
    asA.micA = asA.micB;
    asA.micB.on = false;
    PairRenderer r1, r2;
    EXPECT_EQ (*buildIr (r1, bAlone, true).wav, *buildIr (r2, asA, true).wav);
}

TEST (IrBuilder, BlendOfTwoMicrophonesSitsBetweenThem)
{
    // The cone's edge sounds clearly darker than its dust cap.
    auto pair = pairState();
    pair.micB.model = "sm57";
    pair.micB.x = 0.8;
    PairRenderer renderer;
    auto state = pair;
    state.micB.on = false;
    const double onlyA = tilt (toDouble (samplesOf (buildIr (renderer, state, true))));
    state.micA = pair.micB;
    const double onlyB = tilt (toDouble (samplesOf (buildIr (renderer, state, true))));
    // Without a clear gap between the two, lying between them would prove nothing.
    ASSERT_GT (onlyA - onlyB, 3.0);

    const auto built = buildIr (renderer, pair, true);
    const double mixed = tilt (toDouble (samplesOf (built)));
    EXPECT_GT (mixed, onlyB);
    EXPECT_LT (mixed, onlyA);

    // The parts add up to the response.
    ASSERT_NE (built.parts, nullptr);
    const auto samples = samplesOf (built);
    ASSERT_EQ (built.parts->a.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_NEAR (built.parts->a[i] + built.parts->b[i], samples[i], 2.0e-7);
}

TEST (IrBuilder, BlendOneIsMicrophoneBOnly)
{
    auto state = pairState();
    state.blend = 1.0;
    PairRenderer renderer;
    const auto built = buildIr (renderer, state, true);
    ASSERT_NE (built.parts, nullptr);
    // Exactly zero, not just small: A's weight at blend 1 leaves no residue, though the parts are
    // still given.
    EXPECT_EQ (peakOf (built.parts->a), 0.0);
    EXPECT_LT (maxDifference (built.parts->b, samplesOf (built)), 2.0e-7);
}

TEST (IrBuilder, InvertFlipsMicrophoneBOnly)
{
    auto state = pairState();
    state.blend = 0.3;
    PairRenderer renderer;
    const auto plain = buildIr (renderer, state, true);
    state.invert = true;
    const auto inverted = buildIr (renderer, state, true);
    ASSERT_NE (plain.parts, nullptr);
    ASSERT_NE (inverted.parts, nullptr);
    EXPECT_EQ (renderer.slotA.renders + renderer.slotB.renders, 2u) << "polarity is not part of a render";

    // Both are normalised to 0.5, so compare shapes through the ratio of the A parts.
    const double scale = peakOf (inverted.parts->a) / peakOf (plain.parts->a);
    std::vector<float> flipped (plain.parts->b.size());
    for (size_t i = 0; i < flipped.size(); ++i)
        flipped[i] = static_cast<float> (-plain.parts->b[i] * scale);
    EXPECT_LT (maxDifference (flipped, inverted.parts->b), 1.0e-5);
}

TEST (IrBuilder, ShiftDelaysOneMicrophoneByWholeSamples)
{
    auto state = pairState();
    PairRenderer renderer;
    const auto still = buildIr (renderer, state, true);
    state.shift = -1.0;
    const auto aLater = buildIr (renderer, state, true);
    state.shift = 1.0;
    const auto bLater = buildIr (renderer, state, true);
    EXPECT_EQ (renderer.slotA.renders + renderer.slotB.renders, 2u) << "the shift is not part of a render";

    // Shift is in milliseconds, and 1 ms at 48 kHz is 48 samples; its sign picks which microphone
    // is delayed. The original is rescaled by the ratio of the peaks, as each build is normalised
    // anew. Its last 48 samples have no counterpart because they fall off the end, and the first
    // 48 of the moved part must be silent.
    auto expectDelayed = [] (const std::vector<float>& original, const std::vector<float>& moved, const char* which)
    {
        const double scale = peakOf (moved) / peakOf (original);
        double worst = 0.0;
        for (size_t i = 0; i + 48 < original.size(); ++i)
            worst = std::max (worst, std::abs (moved[i + 48] - original[i] * scale));
        EXPECT_LT (worst, 1.0e-5 * peakOf (moved)) << which;
        for (size_t i = 0; i < 48; ++i)
            EXPECT_LT (std::abs (moved[i]), 1.0e-5 * peakOf (moved)) << which;
    };
    expectDelayed (still.parts->a, aLater.parts->a, "shift -1 ms delays A by 48 samples");
    expectDelayed (still.parts->b, bLater.parts->b, "shift +1 ms delays B by 48 samples");
}

TEST (IrBuilder, AlignLinesTheFirstArrivalsUp)
{
    auto state = pairState();
    state.micB.model = "sm57";
    state.micB.distance = 0.5; // about 70 samples further away than microphone A
    state.align = true;
    PairRenderer renderer;
    const auto aligned = buildIr (renderer, state, true);
    state.align = false;
    const auto apart = buildIr (renderer, state, true);

    // Cast before subtracting: B may arrive first, and an unsigned difference would wrap.
    const auto lag = [] (const BuiltIr& b) { return static_cast<long> (firstArrival (b.parts->b)) - static_cast<long> (firstArrival (b.parts->a)); };
    EXPECT_LT (std::abs (lag (aligned)), 5);
    // 0.47 m at 343 m/s is about 1.37 ms, or 65.8 samples.
    EXPECT_NEAR (static_cast<double> (lag (apart)), (0.5 - 0.03) / 343.0 * 48000.0, 6.0);
}

TEST (IrBuilder, UnchangedMicrophonesAreNotRenderedAgain)
{
    auto state = pairState();
    PairRenderer renderer;
    buildIr (renderer, state, true);
    buildIr (renderer, state, true);
    EXPECT_EQ (renderer.slotA.renders, 1u);
    EXPECT_EQ (renderer.slotB.renders, 1u);

    state.blend = 0.8;
    state.eq.on = true;
    state.eq.bell2.db = 6.0;
    buildIr (renderer, state, true);
    // The counters are not reset between builds, so 2 in total means the renders of the first
    // build are still the only ones.
    EXPECT_EQ (renderer.slotA.renders + renderer.slotB.renders, 2u) << "blend and EQ change no render";

    state.micB.distance = 0.1;
    buildIr (renderer, state, true);
    EXPECT_EQ (renderer.slotA.renders, 1u) << "moving B with align on renders B only";
    EXPECT_EQ (renderer.slotB.renders, 2u);

    buildIr (renderer, state, false);
    EXPECT_EQ (renderer.slotA.renders, 2u) << "another transform length renders again";

    // A bass box in between empties the slots, even though the guitar keys would match.
    auto bass = state;
    bass.box = "1x15-light";
    bass.micB.on = false;
    buildIr (renderer, bass, true);
    // Taken after the bass build, which adds renders of its own; the guitar build must then add
    // one per slot.
    const size_t before = renderer.slotA.renders + renderer.slotB.renders;
    buildIr (renderer, state, false);
    EXPECT_EQ (renderer.slotA.renders + renderer.slotB.renders, before + 2);
}

TEST (IrBuilder, PostEqSkipsFlatBandsAndCapsCorners)
{
    // An impulse at half scale comes out as the EQ's own impulse response, and since its peak is
    // already 0.5, normalising leaves an untouched one equal to the last bit.
    MixResult impulse;
    impulse.mix.assign (4800, 0.0f);
    impulse.mix[0] = 0.5f;
    auto run = [&] (const State::Eq& eq)
    {
        auto r = impulse;
        applyPostEq (eq, r);
        return r.mix;
    };
    State::Eq eq;
    eq.on = true;
    EXPECT_EQ (run (eq), impulse.mix) << "an EQ that is on but flat does nothing";

    auto quiet = eq;
    // The sign does not matter, the size does: 0.04 dB counts as flat, -0.05 dB is applied.
    quiet.bell1.db = 0.04;
    EXPECT_EQ (run (quiet), impulse.mix);
    quiet.bell1.db = -0.05;
    EXPECT_NE (run (quiet), impulse.mix);

    auto high = eq;
    // 21.6 kHz is 0.45 of the 48 kHz rate. A bell above it and a low-pass at it are left out, but
    // a high-pass is capped there and still applied, since leaving it out would let everything
    // through.
    high.bell3 = { 22000.0, 12.0, 1.0 };
    EXPECT_EQ (run (high), impulse.mix) << "a bell above 21.6 kHz is skipped";

    auto lowPass = eq;
    lowPass.low_pass = 21600.0;
    EXPECT_EQ (run (lowPass), impulse.mix) << "a low-pass at 21.6 kHz or above adds nothing";
    lowPass.low_pass = 2000.0;
    const auto darker = toDouble (run (lowPass));
    EXPECT_LT (bandDb (darker, 8000.0, 16000.0), bandDb (darker, 100.0, 1000.0) - 20.0);

    auto highPass = eq;
    highPass.high_pass = 30000.0; // acts as 21.6 kHz
    highPass.high_pass_slope = 24;
    const auto thin = toDouble (run (highPass));
    EXPECT_LT (bandDb (thin, 100.0, 5000.0), bandDb (thin, 21000.0, 23000.0) - 30.0);
    EXPECT_NEAR (peakOf (run (highPass)), 0.5, 1.0e-6) << "renormalised after the EQ";

    auto off = highPass;
    off.on = false;
    EXPECT_EQ (run (off), impulse.mix);
}

TEST (RenderMemory, ConcurrentBuildsDoNotInterfere)
{
    auto guitar = pairState();
    auto bass = pairState();
    bass.box = "2x10-light";
    bass.micA.model = "md421";
    bass.micB.model = "u87";
    auto other = guitar;
    other.micA.x = 0.8;

    // References, built one after the other.
    std::vector<std::vector<uint8_t>> expected;
    for (const auto* s : { &guitar, &bass, &other })
    {
        PairRenderer renderer;
        expected.push_back (*buildIr (renderer, *s, true).wav);
    }

    // One processor's memory shared by three threads, and a second memory beside it.
    RenderMemory shared, separate;
    // Sized before the threads start: each writes its own element, so no lock is needed, whereas
    // growing the vector from the threads would move elements under one another. They are read
    // after the joins.
    std::vector<std::vector<uint8_t>> got (4);
    std::vector<std::thread> threads;
    threads.emplace_back ([&] { got[0] = *shared.build (guitar, true).wav; });
    threads.emplace_back ([&] { got[1] = *shared.build (bass, true).wav; });
    threads.emplace_back ([&] { got[2] = *shared.build (other, true).wav; });
    threads.emplace_back ([&] { got[3] = *separate.build (bass, true).wav; });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (got[0], expected[0]);
    EXPECT_EQ (got[1], expected[1]);
    EXPECT_EQ (got[2], expected[2]);
    EXPECT_EQ (got[3], expected[1]);
}

// A processor going away gives up its cabinet build: a build abandoned while it runs, and
// every build after, gives nothing, and the renders it cut short are not kept for later.
TEST (RenderMemory, AnAbandonedBuildGivesNothingAndLeavesNoRenderBehind)
{
    const auto state = pairState();
    PairRenderer fresh;
    const auto expected = *buildIr (fresh, state, true).wav;

    RenderMemory memory;
    std::optional<BuiltIr> running;
    // The callback says the result is still wanted, so abandon is the one thing here that can stop
    // the build. It may land before the build begins or while it runs, and both must give nothing.
    std::thread builder ([&] { running = memory.buildIfWanted (state, false, [] { return true; }); });
    memory.abandon();
    builder.join();
    EXPECT_FALSE (running.has_value());
    EXPECT_FALSE (memory.buildIfWanted (state, true, [] { return true; }).has_value());
    // build has no empty optional to return, so an abandoned one shows as a null image.
    EXPECT_EQ (memory.build (state, true).wav, nullptr);

    // Cut short, both microphones' renders are zeros and neither is filed under its key;
    // the same renderer then renders them again, whole.
    std::atomic<bool> stop { true };
    PairRenderer renderer;
    renderer.stop = &stop;
    buildIr (renderer, state, true);
    EXPECT_TRUE (renderer.slotA.key.empty());
    EXPECT_TRUE (renderer.slotB.key.empty());
    EXPECT_TRUE (std::all_of (renderer.slotA.response.begin(), renderer.slotA.response.end(), [] (double x) { return x == 0.0; }));
    stop = false;
    // With their keys empty the slots answer for no state, so both render again; had the zeros
    // been filed, the bytes would differ.
    EXPECT_EQ (*buildIr (renderer, state, true).wav, expected);
    EXPECT_FALSE (renderer.slotA.key.empty());
}
