// The cabinet and output stages through the whole processor, with real signals: a
// cabinet response loaded from WAV bytes, the limiter, the host bypass, the tuner mute,
// the clean-up of non-finite samples and the output meters.
#include "processor/AmpProcessor.h"

#include "cabinet/DecodeIr.h"
#include "cabinet/LoudnessGain.h"

#include "AllocationCounter.h"

#include "RigWithoutDefaultCabinet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace tw = tonewell;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr double pi = 3.14159265358979323846;

using Signal = std::vector<float>;

std::unique_ptr<tw::AmpProcessor> makeProcessor()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<tw::AmpProcessor> (tw::test::rigWithoutDefaultCabinet());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The meters, the load report and the scope feed are read here with no editor open.
    p->keepDisplaysFed (true);
    return p;
}

void setPlain (tw::AmpProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void setBypass (tw::AmpProcessor& p, bool on)
{
    p.getBypassParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

// A stereo rig whose stages before the cabinet leave the signal alone, prepared at 48 kHz.
std::unique_ptr<tw::AmpProcessor> preparedRig (bool cabinet, bool limiter)
{
    auto p = makeProcessor();
    setPlain (*p, "stereo_mode", 1.0f);
    for (const char* off : { "gate_on", "comp_on", "drive_on", "preamp_on", "delay_on", "reverb_on" })
        setPlain (*p, off, 0.0f);
    setPlain (*p, "cab_on", cabinet ? 1.0f : 0.0f);
    setPlain (*p, "limiter_on", limiter ? 1.0f : 0.0f);
    p->prepareToPlay (rate, block);
    return p;
}

// Runs a mono signal through both channels in host blocks; returns channel 0 (and checks
// that channel 1 matches it).
Signal run (tw::AmpProcessor& p, const Signal& input, int hostBlock = block)
{
    Signal out;
    out.reserve (input.size());
    juce::MidiBuffer midi;
    for (size_t at = 0; at < input.size(); at += (size_t) hostBlock)
    {
        const int n = (int) std::min<size_t> ((size_t) hostBlock, input.size() - at);
        juce::AudioBuffer<float> buffer (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, input[at + (size_t) i]);
        p.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
            out.push_back (buffer.getSample (0, i));
        }
    }
    return out;
}

Signal silence (int n) { return Signal ((size_t) n, 0.0f); }

Signal sine (int n, double hz, float amplitude, double phase = 0.0)
{
    Signal x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * pi * hz * i / rate + phase);
    return x;
}

Signal noise (int n, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-amplitude, amplitude);
    Signal x ((size_t) n);
    for (auto& v : x)
        v = d (rng);
    return x;
}

Signal decayingBurst (int n, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> d (0.0f, amplitude);
    Signal x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = d (rng) * std::exp (-5.0f * (float) i / (float) n);
    x[0] = amplitude; // a clear onset
    return x;
}

// The bytes of a mono WAV file: 24-bit PCM at the given rate.
juce::MemoryBlock wavBytes (const Signal& samples, double sampleRate)
{
    juce::MemoryBlock bytes;
    auto* stream = new juce::MemoryOutputStream (bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, sampleRate, 1, 24, {}, 0));
    const float* channels[] = { samples.data() };
    writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    writer.reset();
    return bytes;
}

// The chain without cabinet and limiter: what reaches the cabinet (the guitar chain's
// rumble cut and the rest of the front), delayed by the reported latency.
Signal cabinetInput (const Signal& input, int hostBlock = block)
{
    auto wire = preparedRig (false, false);
    return run (*wire, input, hostBlock);
}

Signal convolve (const Signal& x, const Signal& h, size_t length)
{
    Signal y (length, 0.0f);
    for (size_t i = 0; i < x.size() && i < length; ++i)
    {
        if (x[i] == 0.0f)
            continue;
        for (size_t k = 0; k < h.size() && i + k < length; ++k)
            y[i + k] += x[i] * h[k];
    }
    return y;
}

void install (tw::AmpProcessor& p, const juce::MemoryBlock& bytes)
{
    p.installIrBytes (bytes.getData(), bytes.getSize());
}

// What the cabinet plays for WAV bytes at the host rate: the decoded first channel, brought
// to unit weighted loudness, without the silence around it.
Signal heardResponse (const juce::MemoryBlock& bytes)
{
    auto reader = tw::decodeIr (bytes.getData(), bytes.getSize());
    Signal ir ((size_t) reader->lengthInSamples);
    float* channels[] = { ir.data() };
    reader->read (channels, 1, 0, (int) ir.size());
    const float gain = tw::loudnessGain (ir.data(), (int) ir.size(), reader->sampleRate, tw::LoudnessWeighting::guitar);
    for (auto& s : ir)
        s *= gain;
    while (! ir.empty() && std::fabs (ir.back()) < 1e-4f)
        ir.pop_back();
    size_t first = 0;
    while (first < ir.size() && std::fabs (ir[first]) < 1e-4f)
        ++first;
    return Signal (ir.begin() + (long) first, ir.end());
}

float maxStep (const Signal& x, size_t from, size_t to)
{
    float step = 0.0f;
    for (size_t i = std::max<size_t> (from, 1); i < to; ++i)
        step = std::max (step, std::fabs (x[i] - x[i - 1]));
    return step;
}

float peakOf (const Signal& x, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < to; ++i)
        p = std::max (p, std::fabs (x[i]));
    return p;
}

// The peak between samples too: the signal interpolated 8 times with a windowed sinc.
float truePeak (const Signal& x, size_t from, size_t to)
{
    constexpr int factor = 8;
    constexpr int halfWidth = 48;
    float peak = 0.0f;
    for (size_t i = from; i < to; ++i)
        for (int phase = 0; phase < factor; ++phase)
        {
            const double t = (double) i + (double) phase / factor;
            double sum = 0.0;
            for (long k = (long) i - halfWidth + 1; k <= (long) i + halfWidth; ++k)
            {
                const double d = t - (double) k;
                const double sinc = std::fabs (d) < 1e-12 ? 1.0 : std::sin (pi * d) / (pi * d);
                const double window = 0.5 + 0.5 * std::cos (pi * d / halfWidth);
                sum += x[(size_t) k] * sinc * window;
            }
            peak = std::max (peak, (float) std::fabs (sum));
        }
    return peak;
}
} // namespace

TEST (OutputStages, ReportsTheLimiterLatencyWhetherTheLimiterIsOnOrOff)
{
    EXPECT_EQ (preparedRig (true, true)->getLatencySamples(), 63);
    EXPECT_EQ (preparedRig (true, false)->getLatencySamples(), 63);

    auto p = makeProcessor();
    p->prepareToPlay (44100.0, 512);
    EXPECT_EQ (p->getLatencySamples(), 59);
    p->prepareToPlay (0.0, 0); // no rate: no limiter, no latency
    EXPECT_EQ (p->getLatencySamples(), 0);
}

TEST (OutputStages, ImpulseThroughALoadedResponseComesOutAsTheResponseAtTheReportedLatency)
{
    auto p = preparedRig (true, false);
    const int latency = p->getLatencySamples();
    const auto bytes = wavBytes (decayingBurst (12000, 1), rate);
    install (*p, bytes);
    const auto expected = heardResponse (bytes);
    ASSERT_GT (expected.size(), 10000u);

    run (*p, silence (8192)); // the first response fades in over 50 ms

    Signal input = silence (20480);
    input[100] = 0.5f;
    const auto out = run (*p, input, 300);
    const auto heard = cabinetInput (input, 300);
    const auto wanted = convolve (heard, expected, out.size());
    for (int i = 0; i < 100 + latency; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_GT (std::fabs (out[100 + (size_t) latency]), 1e-3f); // no later than the latency
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], wanted[i], 2e-5f) << i;
}

TEST (OutputStages, ASecondResponseCrossFadesWithoutAClick)
{
    auto p = preparedRig (true, false);
    const auto response = decayingBurst (24000, 2, 0.3f); // long enough for the warm-up path
    Signal inverted (response);
    for (auto& s : inverted)
        s = -s;

    install (*p, wavBytes (response, rate));
    const auto steady = run (*p, sine (72000, 240.0, 0.3f)); // 240 Hz: a 200-sample period
    const float steadyStep = maxStep (steady, 48000, 72000);

    install (*p, wavBytes (inverted, rate));
    const auto moving = run (*p, sine (24000, 240.0, 0.3f, 2.0 * pi * 240.0 * 72000 / rate));
    EXPECT_LE (maxStep (moving, 0, moving.size()), 1.1f * steadyStep);

    // Once the fade is over (warm-up 2048 + fade 2400 samples) the inverted response plays.
    for (size_t i = 6000; i < moving.size(); ++i)
        ASSERT_NEAR (moving[i], -steady[72000 - 200 * 120 + i], 2e-4f) << i;
    EXPECT_GT (peakOf (moving, 6000, moving.size()), 0.05f);
}

TEST (OutputStages, WithoutAResponseTheCabinetIsSilent)
{
    auto p = preparedRig (true, true);
    const auto out = run (*p, noise (9600, 3));
    for (float s : out)
        ASSERT_EQ (s, 0.0f);
    EXPECT_EQ (p->meters.cabLevelDb.load(), -90.0f);

    // Bytes that are not a sound file change nothing.
    const char text[] = "RIFF, but not really";
    p->installIrBytes (text, sizeof text);
    for (float s : run (*p, noise (4800, 4)))
        ASSERT_EQ (s, 0.0f);
}

TEST (OutputStages, CabinetOffPassesItsInputAndFlushesWhatItHeard)
{
    // Heard, then off while loud input passes by: after the 15 ms fade the chain sounds as
    // if it had no cabinet at all. On again over silence, nothing of what the cabinet heard
    // before it went off may sound.
    auto p = preparedRig (true, false);
    const int latency = p->getLatencySamples();
    const auto bytes = wavBytes (decayingBurst (2000, 6), rate);
    install (*p, bytes);
    const auto before = noise (9600, 7);
    run (*p, before);
    setPlain (*p, "cab_on", 0.0f);
    const auto loud = noise (24000, 8);
    const auto passed = run (*p, loud);

    Signal all (before);
    all.insert (all.end(), loud.begin(), loud.end());
    const size_t on = all.size();
    all.resize (on + 9600, 0.0f);
    const auto wire = cabinetInput (all);
    for (size_t i = 720 + (size_t) latency; i < passed.size(); ++i)
        ASSERT_EQ (passed[i], wire[before.size() + i]) << i;

    // Back on, the cabinet hears only what reaches it from now on (the rumble cut still
    // rings a little after the loud stretch).
    setPlain (*p, "cab_on", 1.0f);
    const auto after = run (*p, silence (9600));
    const auto response = heardResponse (bytes);
    for (size_t j = 720 + (size_t) latency; j < after.size(); ++j)
    {
        double expected = 0.0;
        for (size_t k = 0; k < response.size() && k + (size_t) latency <= j; ++k)
            expected += response[k] * wire[on + j - k];
        ASSERT_NEAR (after[j], expected, 1e-5) << j;
    }
}

// Cuts are baked into the response on the message thread's tick: a cabinet switched on
// together with a cut waits, passing its input, until the response cut so is in, and no
// longer than a quarter of a second when no tick comes (an offline render that never
// turns the message loop), after which it plays the response it has.
TEST (OutputStages, ACabinetSwitchedOnAsItsCutsMoveWaitsForTheirResponseAQuarterSecondAtMost)
{
    const auto bytes = wavBytes (decayingBurst (2000, 6), rate);
    const auto input = noise (48000, 9);
    Signal all = silence (4800);
    all.insert (all.end(), input.begin(), input.end());
    const auto wire = cabinetInput (all);
    // Where the cabinet is heard: the first sample after `from` that leaves the wire.
    auto firstHeard = [&] (const Signal& out, size_t from) {
        for (size_t i = from; i < out.size(); ++i)
            if (std::fabs (out[i] - wire[4800 + i]) > 1e-3f)
                return i;
        return out.size();
    };

    for (const bool ticks : { true, false })
    {
        auto p = preparedRig (false, false);
        const int latency = p->getLatencySamples();
        install (*p, bytes);
        run (*p, silence (4800));
        setPlain (*p, "cab_hpf_on", 1.0f);
        setPlain (*p, "cab_hpf_hz", 400.0f);
        setPlain (*p, "cab_on", 1.0f);
        Signal out = run (*p, Signal (input.begin(), input.begin() + block));
        if (ticks)
            p->timerCallback();
        const auto rest = run (*p, Signal (input.begin() + block, input.end()));
        out.insert (out.end(), rest.begin(), rest.end());

        const size_t heard = firstHeard (out, (size_t) latency);
        if (ticks)
        {
            // In once the tick has built it and the convolver has crossed to it (50 ms).
            EXPECT_GT (heard, (size_t) block) << "heard before the response was cut";
            EXPECT_LT (heard, (size_t) (0.1 * rate));
        }
        else
        {
            EXPECT_GE (heard, (size_t) (0.25 * rate) - block);
            EXPECT_LE (heard, (size_t) (0.25 * rate) + block + (size_t) latency);
        }
        EXPECT_GT (peakOf (out, (size_t) (0.35 * rate), out.size()), 0.05f);
    }
}

TEST (OutputStages, LimiterHoldsAFullScaleSineUnderTheCeilingBetweenSamplesToo)
{
    auto p = preparedRig (false, true);
    // Near a quarter of the rate, with the samples missing the crests.
    const auto input = sine (24000, 11025.0 * 0.99, 1.0f, 0.7);
    const auto out = run (*p, input);
    const float ceiling = std::pow (10.0f, -1.3f / 20.0f); // limiter_ceiling -0.3 less 1 dB
    const float peak = truePeak (out, 4800, 9600);
    EXPECT_LE (peak, ceiling * 1.01f);
    EXPECT_GE (peak, ceiling * 0.9f); // held at the ceiling, not far under it
    EXPECT_LT (p->meters.limiterReductionDb.load(), -1.0f);
    EXPECT_TRUE (p->meters.limiterActive.load());
    EXPECT_FALSE (p->meters.outputClip.load());
}

TEST (OutputStages, SwitchingTheLimiterFadesWithoutATimeShift)
{
    // The limiter keeps listening while off, so once a switch has faded (15 ms) the chain
    // sounds exactly like one whose limiter was always in that state.
    const auto input = sine (48000, 440.0, 1.0f);
    auto switched = preparedRig (false, false);
    auto alwaysOn = preparedRig (false, true);
    auto alwaysOff = preparedRig (false, false);
    const Signal firstHalf (input.begin(), input.begin() + 24000);
    const Signal secondHalf (input.begin() + 24000, input.end());

    run (*switched, firstHalf);
    run (*alwaysOn, firstHalf);
    setPlain (*switched, "limiter_on", 1.0f);
    const auto on = run (*switched, secondHalf);
    const auto reference = run (*alwaysOn, secondHalf);
    EXPECT_LE (maxStep (on, 0, 2048), maxStep (reference, 0, 2048) * 1.5f);
    for (size_t i = 720; i < on.size(); ++i)
        ASSERT_EQ (on[i], reference[i]) << i;

    setPlain (*switched, "limiter_on", 0.0f);
    run (*alwaysOff, input);
    const auto off = run (*switched, firstHalf);
    const auto plain = run (*alwaysOff, firstHalf);
    for (size_t i = 720; i < off.size(); ++i)
        ASSERT_EQ (off[i], plain[i]) << i;
}

TEST (OutputStages, HostBypassGivesTheInputAtTheLatencyAfterFifteenMillisecondsWithoutAClick)
{
    auto p = preparedRig (true, true);
    install (*p, wavBytes (decayingBurst (4800, 9), rate));
    const int latency = p->getLatencySamples();
    const auto input = sine (48000, 240.0, 0.2f);
    const auto wet = run (*p, Signal (input.begin(), input.begin() + 24000));
    const float wetStep = maxStep (wet, 12000, 24000);

    setBypass (*p, true);
    const auto out = run (*p, Signal (input.begin() + 24000, input.end()));
    const float dryStep = maxStep (input, 1, input.size());
    EXPECT_LE (maxStep (out, 0, 2000), std::max (wetStep, dryStep) * 1.5f);
    for (size_t i = 720; i < out.size(); ++i)
        ASSERT_EQ (out[i], input[24000 + i - (size_t) latency]) << i;

    // Bypassed at prepare time: dry from the first sample, no fade.
    setBypass (*p, true);
    p->prepareToPlay (rate, block);
    const auto fresh = noise (2048, 10);
    const auto dry = run (*p, fresh);
    for (size_t i = 0; i < dry.size(); ++i)
        ASSERT_EQ (dry[i], i >= (size_t) latency ? fresh[i - (size_t) latency] : 0.0f) << i;
}

TEST (OutputStages, TunerMuteSilencesTheOutputAfterOnePiece)
{
    auto p = preparedRig (false, false);
    run (*p, noise (2048, 11));
    setPlain (*p, "tuner_mute", 1.0f); // the rig's tuner always listens
    const auto out = run (*p, noise (4096, 12));
    EXPECT_GT (peakOf (out, 0, 256), 0.0f); // the first piece ramps down
    for (size_t i = block; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << i;

    setPlain (*p, "tuner_mute", 0.0f);
    const auto back = run (*p, noise (2048, 13));
    EXPECT_GT (peakOf (back, block, back.size()), 0.1f);
}

TEST (OutputStages, NonFiniteInputNeverLeavesTheChainAndTheCabinetRecovers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto input = noise (24000, 14);
    for (size_t i = 1000; i < 1100; ++i)
        input[i] = i % 2 == 0 ? nan : std::numeric_limits<float>::infinity();
    auto clean = input;
    for (auto& s : clean)
        if (! std::isfinite (s))
            s = 0.0f;

    // Without and with the cabinet: every sample finite, and once the broken stretch has
    // passed the chain (and the response) the output is what clean input would give.
    const auto bytes = wavBytes (decayingBurst (4000, 15), rate);
    for (bool cabinet : { false, true })
    {
        auto p = preparedRig (cabinet, false);
        auto reference = preparedRig (cabinet, false);
        if (cabinet)
        {
            install (*p, bytes);
            install (*reference, bytes);
        }
        const auto heard = run (*p, input);
        const auto expected = run (*reference, clean);
        for (size_t i = 0; i < heard.size(); ++i)
            ASSERT_TRUE (std::isfinite (heard[i])) << i;
        for (size_t i = 0; i < 1000; ++i)
            ASSERT_EQ (heard[i], expected[i]) << i;
        for (size_t i = 1100 + 4000 + 4800; i < heard.size(); ++i)
            ASSERT_NEAR (heard[i], expected[i], 1e-4f) << cabinet << " " << i;
    }

    // Finite input so loud that the convolution would overflow lies far beyond what the
    // input takes for a real signal: it is silence before any stage hears it (the cabinet's
    // own mute on an overflow is its stage's test), so the rig plays as if it had heard
    // silence, throughout.
    auto cab = preparedRig (true, false);
    auto reference = preparedRig (true, false);
    install (*cab, bytes);
    install (*reference, bytes);
    auto loud = noise (120 * block, 16);
    std::fill (loud.begin() + 10 * block, loud.begin() + 11 * block, 3.0e38f);
    std::fill (loud.begin() + 11 * block, loud.begin() + 100 * block, 0.0f);
    auto quiet = loud;
    std::fill (quiet.begin() + 10 * block, quiet.begin() + 11 * block, 0.0f);
    const auto overflowed = run (*cab, loud);
    const auto calm = run (*reference, quiet);
    for (float s : overflowed)
        ASSERT_TRUE (std::isfinite (s));
    for (size_t i = 0; i < overflowed.size(); ++i)
        ASSERT_NEAR (overflowed[i], calm[i], 1e-4f) << i;
    EXPECT_GT (peakOf (overflowed, 100 * block, overflowed.size()), 0.01f);
}

TEST (OutputStages, MetersShowTheCabinetAndOutputLevelsAndTheClipLamp)
{
    auto p = preparedRig (false, false);
    run (*p, sine (4800, 1000.0, 0.5f, 0.3));
    EXPECT_NEAR (p->meters.cabLevelDb.load(), -6.02f, 0.05f);
    EXPECT_NEAR (p->meters.outputLevelDb.load(), -6.02f, 0.05f);
    EXPECT_FALSE (p->meters.outputClip.load());

    run (*p, sine (4800, 1000.0, 1.5f, 0.3));
    EXPECT_TRUE (p->meters.outputClip.load());
    EXPECT_FALSE (p->meters.limiterActive.load());

    run (*p, silence (4800));
    EXPECT_EQ (p->meters.outputLevelDb.load(), -90.0f);
}

TEST (OutputStages, AResponseAt44kPlaysAt48kWithItsTimingKept)
{
    auto p = preparedRig (true, false);
    const double irRate = 44100.0;
    // Noise for 0.3 s that stops dead, with a spike at 20 ms.
    Signal ir = noise ((int) (0.3 * irRate), 17, 0.05f);
    ir[882] = 0.9f;
    install (*p, wavBytes (ir, irRate));
    run (*p, silence (8192));

    Signal input = silence (24000);
    input[0] = 0.5f;
    const auto out = run (*p, input);
    const int latency = p->getLatencySamples();
    size_t spike = 0;
    size_t last = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (std::fabs (out[i]) > std::fabs (out[spike]))
            spike = i;
        if (std::fabs (out[i]) > 1e-3f)
            last = i;
    }
    // The spike 20 ms in, the end 0.3 s in, as at the response's own rate.
    EXPECT_NEAR ((double) spike, latency + 0.02 * rate, 1.0);
    EXPECT_NEAR ((double) last, latency + 0.3 * rate, 48.0);
}

TEST (OutputStages, LoadingAndSwitchingResponsesAllocatesNothingOnTheAudioThread)
{
    auto p = preparedRig (true, true);
    install (*p, wavBytes (decayingBurst (30000, 18), rate));
    std::vector<juce::MemoryBlock> responses;
    for (unsigned seed = 19; seed < 23; ++seed)
        responses.push_back (wavBytes (decayingBurst (6000 + 8000 * (int) (seed - 19), seed), rate));

    std::atomic<bool> done { false };
    std::atomic<int> installs { 0 };
    std::thread loader ([&] {
        for (size_t i = 0; ! done.load(); ++i)
        {
            install (*p, responses[i % responses.size()]);
            ++installs;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, block);
    size_t allocations = 0;
    for (int piece = 0; piece < 400; ++piece)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, 0.3f * (float) std::sin (0.05 * (piece * block + i)));
        if (piece == 200)
            setPlain (*p, "cab_on", 0.0f); // and the flush while responses keep arriving
        tonewell::test::AllocationCounter counter;
        p->processBlock (buffer, midi);
        allocations += counter.allocations();
    }
    done = true;
    loader.join();

    EXPECT_GT (installs.load(), 3);
    if (tonewell::test::AllocationCounter::isActive())
    {
        EXPECT_EQ (allocations, 0u);
    }
}
