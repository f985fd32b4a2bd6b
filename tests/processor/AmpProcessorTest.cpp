#include "processor/AmpProcessor.h"
#include "processor/ParameterLayout.h"
#include "chain/CutPair.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <random>

namespace tw = tonewell;

namespace
{
std::unique_ptr<tw::AmpProcessor> makeProcessor (const tw::Product& product,
                                                 juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto p = std::make_unique<tw::AmpProcessor> (product);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The meters, the load report and the scope feed are read here with no editor open.
    p->keepDisplaysFed (true);
    return p;
}

float plainValue (tw::AmpProcessor& p, const char* id)
{
    return p.getParameterTree().getRawParameterValue (id)->load();
}

void setPlain (tw::AmpProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed)
{
    juce::AudioBuffer<float> b (channels, samples);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, d (rng));
    return b;
}

// What a guitar product's chain does with every stage at rest: the fixed 50 Hz rumble cut
// in front of the gate. Tests run a twin of it over the input to know the exact output.
tw::dsp::CutPair rumbleCut (double sampleRate)
{
    tw::dsp::CutPair cut;
    cut.prepare (sampleRate);
    return cut;
}

const tw::dsp::CutPair::Settings rumbleCutSettings { true, 50.0, false, 4500.0 };

// The cabinet (silent without a response) and the limiter off: what is left of the output
// stages is the limiter's constant latency.
void switchOffCabinetAndLimiter (tw::AmpProcessor& p)
{
    setPlain (p, "cab_on", 0.0f);
    setPlain (p, "limiter_on", 0.0f);
}

// A reference signal as the chain puts it out: the given number of samples late.
class LateBy
{
public:
    explicit LateBy (int samples) : lines (2, std::deque<float> ((size_t) samples, 0.0f)) {}

    void apply (juce::AudioBuffer<float>& block, int channels)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                auto& line = lines[(size_t) ch];
                line.push_back (block.getSample (ch, i));
                block.setSample (ch, i, line.front());
                line.pop_front();
            }
    }

private:
    std::vector<std::deque<float>> lines;
};

// A bass product record for the bass-only rules; no shipped product is one.
tw::Product bassRecord()
{
    tw::Product p = tw::rigProduct();
    p.name = "Test Bass";
    p.isBass = 1;
    p.extendLayout = nullptr;
    return p;
}

// Records that the engine was made and destroyed, and whether the processor still had
// its parameters when the engine went.
struct ProbeEngine : tw::ProductEngine
{
    static inline int made = 0;
    static inline int destroyed = 0;
    static inline int updates = 0;
    ProbeEngine() { ++made; }
    ~ProbeEngine() override { ++destroyed; }
    void update() override { ++updates; }
    void resync() override {}
};
} // namespace

TEST (AmpProcessor, IsBuiltFromTheRigRecordWithItsParametersAndBypass)
{
    std::unique_ptr<juce::AudioProcessor> p (new tw::AmpProcessor (tw::rigProduct()));
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p.get()) % 64, 0u);
    EXPECT_EQ (p->getName(), "Tonewell");

    const auto& params = p->getParameters();
    ASSERT_EQ (params.size(), 90); // 89 of the layout, then the host bypass
    auto* bypass = dynamic_cast<juce::AudioProcessorParameterWithID*> (params.getLast());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->paramID, "bypass");
    EXPECT_EQ (p->getBypassParameter(), bypass);

    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_EQ (p->getProgramName (0), p->getName()); // hosts list the one program by name
}

TEST (AmpProcessor, SanitizerCoversEveryTreeParameterAndKeepsOnlyTheCompressorValues)
{
    auto p = makeProcessor (tw::rigProduct());
    const auto& entries = p->getSanitizer();
    EXPECT_EQ (entries.size(), 89u);

    int keepers = 0;
    for (const auto& e : entries)
        keepers += e.keepLast ? 1 : 0;
    EXPECT_EQ (keepers, 3); // comp, comp_threshold, comp_ratio (the rig has no bass blocks)

    p->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    const float ratioBefore = plainValue (*p, "comp_ratio");
    p->getParameterTree().getRawParameterValue ("comp_ratio")->store (std::numeric_limits<float>::quiet_NaN());
    p->getParameterTree().getRawParameterValue ("out_trim")->store (std::numeric_limits<float>::infinity());
    buffer.clear();
    p->processBlock (buffer, midi);
    EXPECT_EQ (plainValue (*p, "comp_ratio"), ratioBefore);
    EXPECT_TRUE (std::isfinite (plainValue (*p, "out_trim")));
}

TEST (AmpProcessor, StereoModeDefaultFollowsWrapperAndChainKind)
{
    EXPECT_EQ (plainValue (*makeProcessor (tw::rigProduct(), juce::AudioProcessor::wrapperType_Standalone), "stereo_mode"), 2.0f);
    EXPECT_EQ (plainValue (*makeProcessor (tw::rigProduct(), juce::AudioProcessor::wrapperType_VST3), "stereo_mode"), 1.0f);
    const auto bass = bassRecord();
    EXPECT_EQ (plainValue (*makeProcessor (bass, juce::AudioProcessor::wrapperType_Standalone), "stereo_mode"), 0.0f);

    // A product's defaults hook cannot change the stereo mode or the chain kind.
    tw::Product pushy = tw::rigProduct();
    pushy.applyDefaults = [] (const tw::Product&, tw::params::LayoutDefaults& d) {
        d.stereoMode = 0;
        d.bassProduct = true;
    };
    EXPECT_EQ (plainValue (*makeProcessor (pushy, juce::AudioProcessor::wrapperType_Standalone), "stereo_mode"), 2.0f);
}

TEST (AmpProcessor, StationSwitchesFollowTheProductRecord)
{
    auto rig = makeProcessor (tw::rigProduct());
    EXPECT_EQ (rig->stationOnParameter (tw::Station::tuner), nullptr); // the rig's tuner always listens
    EXPECT_NE (rig->stationOnParameter (tw::Station::amp), nullptr);
    EXPECT_EQ (rig->stationOnParameter (tw::Station::in), nullptr);

    tw::Product withSwitch = tw::rigProduct();
    withSwitch.hasTunerSwitch = true;
    EXPECT_NE (makeProcessor (withSwitch)->stationOnParameter (tw::Station::tuner), nullptr);
}

TEST (AmpProcessor, HooksAndEngineRunAndTheEngineGoesWithTheProcessor)
{
    static int constructHookCalls = 0;
    tw::Product amp = tw::rigProduct();
    amp.onConstruct = [] (const tw::Product&) { ++constructHookCalls; };
    amp.makeEngine = [] (tw::ProcessorFace&) -> std::unique_ptr<tw::ProductEngine> { return std::make_unique<ProbeEngine>(); };

    ProbeEngine::made = ProbeEngine::destroyed = 0;
    {
        auto p = makeProcessor (amp);
        EXPECT_EQ (constructHookCalls, 1);
        EXPECT_EQ (ProbeEngine::made, 1);
        EXPECT_NE (p->getEngine(), nullptr);
        EXPECT_EQ (ProbeEngine::destroyed, 0);
    }
    EXPECT_EQ (ProbeEngine::destroyed, 1);
}

TEST (AmpProcessor, PrepareDerivesBlockSizeAndRate)
{
    struct Case
    {
        double rate;
        int block;
        int preparedBlock;
        double workingRate;
    };
    const Case cases[] = { { 0.0, 0, 1, 48000.0 },
                           { std::numeric_limits<double>::quiet_NaN(), 512, 512, 48000.0 },
                           { std::numeric_limits<double>::infinity(), 512, 512, 48000.0 },
                           { -44100.0, 64, 64, 48000.0 },
                           { 44100.0, 1, 1, 44100.0 },
                           { 96000.0, 2, 2, 96000.0 } };
    for (const auto& c : cases)
    {
        auto p = makeProcessor (tw::rigProduct());
        EXPECT_EQ (p->getPreparedBlockSize(), 0);
        p->prepareToPlay (c.rate, c.block);
        EXPECT_EQ (p->getPreparedBlockSize(), c.preparedBlock) << c.rate << " " << c.block;
        EXPECT_EQ (p->getWorkingRate(), c.workingRate) << c.rate << " " << c.block;

        // The chain still runs on a processor prepared with nonsense.
        juce::AudioBuffer<float> b (2, 8);
        b.clear();
        juce::MidiBuffer midi;
        p->processBlock (b, midi);
    }
}

// A host without a usable rate still hears the right channel and the mix of both: the
// input ramps take 48 kHz instead of turning the signal into NaN or silence.
TEST (AmpProcessor, RightAndBothInputsPlayWhenTheHostRateIsUnusable)
{
    const double rates[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, -1.0 };
    for (const double rate : rates)
        for (const int choice : { 1, 2 })
        {
            auto p = makeProcessor (tw::rigProduct());
            setPlain (*p, "stereo_mode", 0.0f);
            switchOffCabinetAndLimiter (*p);
            p->inputChoice = choice;
            p->prepareToPlay (rate, 256);

            double outputEnergy = 0.0;
            juce::MidiBuffer midi;
            for (int block = 0; block < 8; ++block)
            {
                // The instrument on the right channel only.
                juce::AudioBuffer<float> buffer (2, 256);
                buffer.clear();
                auto right = noise (1, 256, static_cast<unsigned> (block + 1));
                buffer.copyFrom (1, 0, right, 0, 0, 256);
                p->processBlock (buffer, midi);
                for (int i = 0; i < 256; ++i)
                {
                    const float s = buffer.getSample (0, i);
                    ASSERT_TRUE (std::isfinite (s)) << "rate " << rate << " choice " << choice;
                    outputEnergy += static_cast<double> (s) * s;
                }
            }
            // Noise of RMS 0.58 (x 0.5 for the mix of both) over 2048 samples, minus the
            // latency: far above anything a silenced input leaves.
            EXPECT_GT (outputEnergy / 2048.0, 0.01) << "rate " << rate << " choice " << choice;
        }
}

TEST (AmpProcessor, TailIsClampedToEightToThirtySeconds)
{
    EXPECT_GE (makeProcessor (tw::rigProduct())->getTailLengthSeconds(), 8.0);
    EXPECT_LE (makeProcessor (tw::rigProduct())->getTailLengthSeconds(), 30.0);
    EXPECT_EQ (makeProcessor (bassRecord())->getTailLengthSeconds(), 8.0);
}

// In an LV2 plug-in: mono or stereo, no more inputs than outputs. A VST3 plug-in keeps its
// stereo pair: a host may pass the channel counts it read before it asked for a narrower
// arrangement, which JUCE's wrapper answers with silence. In a standalone program any
// count up to a pair, since JUCE's holder prepares it once for whatever the device shows
// while the window is built (on JACK, the ports wired so far).
TEST (AmpProcessor, AcceptsTheLayoutsEachWrapperCanBeFedIn)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool inLv2, inVst3, inProgram;
    };
    // One channel named "left", as a VST3 host may name a mono track's channel.
    const auto leftOnly = Set::channelSetWithChannels ({ Set::left });
    const Case cases[] = {
        { Set::mono(), Set::mono(), true, false, true },          { Set::stereo(), Set::stereo(), true, true, true },
        { Set::mono(), Set::stereo(), true, false, true },        { leftOnly, leftOnly, true, false, true },
        { leftOnly, Set::stereo(), true, false, true },           { Set::stereo(), Set::mono(), false, false, true },
        { Set::disabled(), Set::stereo(), false, false, true },   { Set::create5point1(), Set::create5point1(), false, false, false },
        { Set::mono(), Set::disabled(), false, false, true },     { Set::disabled(), Set::disabled(), false, false, true },
        { Set::stereo(), Set::create5point1(), false, false, false },
    };
    auto lv2 = makeProcessor (tw::rigProduct(), juce::AudioProcessor::wrapperType_LV2);
    auto vst3 = makeProcessor (tw::rigProduct(), juce::AudioProcessor::wrapperType_VST3);
    auto program = makeProcessor (tw::rigProduct(), juce::AudioProcessor::wrapperType_Standalone);
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        const auto name = c.in.getDescription() + " -> " + c.out.getDescription();
        EXPECT_EQ (lv2->checkBusesLayoutSupported (layout), c.inLv2) << "LV2 " << name;
        EXPECT_EQ (vst3->checkBusesLayoutSupported (layout), c.inVst3) << "VST3 " << name;
        EXPECT_EQ (program->checkBusesLayoutSupported (layout), c.inProgram) << "program " << name;
    }
}

TEST (AmpProcessor, StereoModeFollowsTheLayoutUntilTheUserChoosesOrAStateArrives)
{
    using Set = juce::AudioChannelSet;
    auto setLayout = [] (tw::AmpProcessor& p, Set set) {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (p.setBusesLayout (layout));
    };

    auto p = makeProcessor (tw::rigProduct(), juce::AudioProcessor::wrapperType_LV2);
    setLayout (*p, Set::mono());
    EXPECT_EQ (plainValue (*p, "stereo_mode"), 0.0f);
    setLayout (*p, Set::stereo());
    EXPECT_EQ (plainValue (*p, "stereo_mode"), 1.0f);

    setPlain (*p, "stereo_mode", 2.0f); // the user's choice survives later layout changes
    setLayout (*p, Set::mono());
    EXPECT_EQ (plainValue (*p, "stereo_mode"), 2.0f);

    auto restored = makeProcessor (tw::rigProduct(), juce::AudioProcessor::wrapperType_LV2);
    restored->setStateInformation (nullptr, 0);
    setLayout (*restored, Set::mono());
    EXPECT_EQ (plainValue (*restored, "stereo_mode"), 1.0f);
}

TEST (AmpProcessor, RecordsControllerValuesAndProgramChangesWithoutTouchingMidi)
{
    auto p = makeProcessor (tw::rigProduct());
    p->prepareToPlay (48000.0, 64);
    EXPECT_EQ (p->midiControllerValue (7), -1);

    juce::MidiBuffer midi;
    const juce::uint8 cc[] = { 0xB3, 0x07, 0x64 };
    const juce::uint8 program[] = { 0xC5, 0x81 };
    const juce::uint8 noteOn[] = { 0x90, 0x40, 0x7F };
    midi.addEvent (cc, 3, 0);
    midi.addEvent (program, 2, 1);
    midi.addEvent (noteOn, 3, 2);

    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    p->processBlock (b, midi);

    EXPECT_EQ (p->midiControllerValue (7), 100);
    EXPECT_EQ (p->midiControllerValue (64), -1);
    EXPECT_EQ (midi.getNumEvents(), 3);
    EXPECT_EQ (p->takePendingProgram(), 1);
    EXPECT_EQ (p->takePendingProgram(), -1);
}

// With every stage at rest, the chain is a wire behind the rumble cut: every sample comes
// out exactly as the 50 Hz high-pass makes it, at the reported latency, whatever the
// host's block size, and the audio thread allocates nothing.
TEST (AmpProcessor, PassesAudioThroughTheRumbleCutOnlyAtEveryBlockSize)
{
    auto p = makeProcessor (tw::rigProduct());
    setPlain (*p, "stereo_mode", 1.0f);
    switchOffCabinetAndLimiter (*p);
    setPlain (*p, "reverb_on", 0.0f); // on by default, it would add its tail
    p->prepareToPlay (48000.0, 512);
    EXPECT_EQ (p->getLatencySamples(), 63); // the limiter's, kept while it is off
    auto reference = rumbleCut (48000.0);
    LateBy late (p->getLatencySamples());

    juce::MidiBuffer midi;
    for (int n : { 1, 17, 64, 512, 513, 1300, 4096 })
    {
        auto input = noise (2, n, static_cast<unsigned> (n));
        juce::AudioBuffer<float> buffer (input);

        tonewell::test::AllocationCounter counter;
        p->processBlock (buffer, midi);
        if (tonewell::test::AllocationCounter::isActive())
        {
            EXPECT_EQ (counter.allocations(), 0u) << n;
        }

        reference.process (input.getArrayOfWritePointers(), 2, n, rumbleCutSettings);
        late.apply (input, 2);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "block " << n << " ch " << ch << " at " << i;
    }
}

TEST (AmpProcessor, MonoModeSpreadsTheFirstChannelAndEmptyBuffersAreFine)
{
    auto p = makeProcessor (tw::rigProduct());
    setPlain (*p, "stereo_mode", 0.0f);
    switchOffCabinetAndLimiter (*p);
    p->prepareToPlay (48000.0, 256);

    auto input = noise (2, 256, 7);
    juce::AudioBuffer<float> buffer (input);
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);
    auto reference = rumbleCut (48000.0);
    reference.process (input.getArrayOfWritePointers(), 1, 256, rumbleCutSettings);
    LateBy (p->getLatencySamples()).apply (input, 1);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (0, i));
    }

    juce::AudioBuffer<float> empty (0, 128);
    p->processBlock (empty, midi);
}

// "Stereo" on a host that feeds a mono track into the first input only (the second
// carries exact silence: Ardour without strict I/O, jalv with one input cabled): the guitar
// plays on both sides. A stereo source keeps its own sides.
TEST (AmpProcessor, StereoModePlaysAMonoFeedOnBothSides)
{
    const struct
    {
        const char* name;
        float rightGain; // the second input against the first; 0 leaves it unfed
        double expectedGapDb;
    } cases[] = { { "first input only", 0.0f, 0.0 }, { "a stereo source, its second side 12 dB down", 0.25f, 12.04 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makeProcessor (tw::rigProduct());
        setPlain (*p, "stereo_mode", 1.0f);
        switchOffCabinetAndLimiter (*p);
        for (const char* id : { "reverb_on", "delay_on" })
            setPlain (*p, id, 0.0f);
        p->prepareToPlay (48000.0, 256);
        ASSERT_EQ (p->getTotalNumInputChannels(), 2);

        juce::MidiBuffer midi;
        double energy[2] = {};
        for (int block = 0; block < 40; ++block)
        {
            auto buffer = noise (2, 256, static_cast<unsigned> (block + 1));
            buffer.copyFrom (1, 0, buffer, 0, 0, 256);
            buffer.applyGain (1, 0, 256, c.rightGain);
            p->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    energy[ch] += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        }
        ASSERT_GT (energy[0], 0.0);
        const double gapDb = 10.0 * std::log10 (energy[0] / std::max (energy[1], 1e-30));
        EXPECT_NEAR (gapDb, c.expectedGapDb, 1.0) << "left against right, in dB";
    }
}

TEST (AmpProcessor, LoadReportFillsWhileAudioRuns)
{
    auto p = makeProcessor (tw::rigProduct());
    p->setRateAndBufferSizeDetails (48000.0, 480);
    p->prepareToPlay (48000.0, 480);
    juce::MidiBuffer midi;
    for (int call = 0; call < 8; ++call)
    {
        auto b = noise (2, 480, static_cast<unsigned> (call));
        p->processBlock (b, midi);
    }
    // A history entry every 1/30 s: every fourth 480-sample call at 48 kHz.
    EXPECT_EQ (p->getDspReport().historyIndex.load(), 2u);
    EXPECT_GT (p->getDspReport().mean[tw::DspReport::total].load(), 0.0f);
    EXPECT_GT (p->getHostLoad(), 0.0f);
}

TEST (AmpProcessor, InputMeterClipLampAndTunerIntake)
{
    auto p = makeProcessor (tw::rigProduct());
    setPlain (*p, "stereo_mode", 1.0f);
    p->prepareToPlay (48000.0, 256);
    EXPECT_EQ (p->meters.inputLevelDb.load(), -90.0f);

    juce::AudioBuffer<float> b (2, 256);
    b.clear();
    b.setSample (1, 100, -0.5f);
    juce::MidiBuffer midi;
    p->processBlock (b, midi);
    EXPECT_NEAR (p->meters.inputLevelDb.load(), -6.0206f, 1e-3f);
    EXPECT_FALSE (p->meters.inputClip.load());
    EXPECT_EQ (p->tunerRing.committedTotal(), 256u); // the rig's tuner always listens

    b.setSample (0, 3, 1.5f);
    p->processBlock (b, midi);
    EXPECT_TRUE (p->meters.inputClip.load());
    EXPECT_EQ (p->tunerRing.committedTotal(), 512u);
}

TEST (AmpProcessor, InputTrimScalesTheSignal)
{
    auto p = makeProcessor (tw::rigProduct());
    setPlain (*p, "stereo_mode", 1.0f);
    switchOffCabinetAndLimiter (*p);
    p->prepareToPlay (48000.0, 128);
    setPlain (*p, "in_trim", -24.0f);

    // The first piece ramps to the new trim; from then on it holds. The rumble cut follows
    // the trim, so the expected output is the cut of the trimmed input.
    juce::MidiBuffer midi;
    auto first = noise (2, 128, 9);
    const auto input = first;
    p->processBlock (first, midi);

    auto second = input;
    p->processBlock (second, midi);

    const float g = std::pow (10.0f, -24.0f / 20.0f);
    juce::AudioBuffer<float> expected (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
        {
            const float trim = i < 128 ? 1.0f + static_cast<float> (i) * (g - 1.0f) / 128.0f : g;
            expected.setSample (ch, i, input.getSample (ch, i % 128) * trim);
        }
    auto reference = rumbleCut (48000.0);
    reference.process (expected.getArrayOfWritePointers(), 2, 256, rumbleCutSettings);
    LateBy (p->getLatencySamples()).apply (expected, 2);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
        {
            ASSERT_NEAR (first.getSample (ch, i), expected.getSample (ch, i), 1e-6f) << ch << " " << i;
            ASSERT_NEAR (second.getSample (ch, i), expected.getSample (ch, 128 + i), 1e-6f) << ch << " " << i;
        }
}

TEST (AmpProcessor, DemoLoopReplacesTheInputWhilePlaying)
{
    auto p = makeProcessor (tw::rigProduct());
    p->prepareToPlay (48000.0, 64);
    {
        const juce::SpinLock::ScopedLockType lock (p->demoLock);
        p->demoBuffer.setSize (1, 100);
        for (int i = 0; i < 100; ++i)
            p->demoBuffer.setSample (0, i, 0.25f);
        p->demoFileRate = 48000.0;
        p->demoPosition = 0.0;
    }

    juce::MidiBuffer midi;
    auto silent = [] { juce::AudioBuffer<float> b (2, 64); b.clear(); return b; };

    auto off = silent();
    p->processBlock (off, midi);
    EXPECT_NEAR (p->meters.inputLevelDb.load(), -90.0f, 1e-3f);

    p->demoPlaying = true;
    auto on = silent();
    p->processBlock (on, midi);
    EXPECT_NEAR (p->meters.inputLevelDb.load(), 20.0f * std::log10 (0.25f), 1e-3f);

    // A loader holding the lock: the live input passes for that piece.
    const juce::SpinLock::ScopedLockType lock (p->demoLock);
    auto held = silent();
    p->processBlock (held, midi);
    EXPECT_NEAR (p->meters.inputLevelDb.load(), -90.0f, 1e-3f);
}
