// Synthesised cabinets through the whole processor: a request is built on the cabinet
// pool, handed back on the message thread and heard through the convolver; newer
// requests win, restored states get their cabinet back, and a processor that is gone
// ignores results still on their way.
#include "processor/AmpProcessor.h"

#include "MonoRun.h"

#include "cabinet/IrCache.h"
#include "cabinet/Presets.h"

#include "RigWithoutDefaultCabinet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include "TempNames.h"

namespace tw = tonewell;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr double pi = 3.14159265358979323846;

using Signal = std::vector<float>;

using tw::test::rigWithoutDefaultCabinet; // the requests of a test are the only ones

std::unique_ptr<tw::AmpProcessor> preparedRig()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<tw::AmpProcessor> (rigWithoutDefaultCabinet());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto setPlain = [&p] (const char* id, float value) {
        if (auto* parameter = p->getParameterTree().getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    setPlain ("stereo_mode", 1.0f);
    for (const char* off : { "gate_on", "comp_on", "drive_on", "preamp_on", "delay_on", "reverb_on", "limiter_on",
                             "cab_trim_on", "cab_hpf_on", "cab_lpf_on" })
        setPlain (off, 0.0f);
    setPlain ("cab_on", 1.0f);
    p->prepareToPlay (rate, block);
    p->timerCallback();
    return p;
}

// Runs the message loop until the condition holds or a generous limit passes.
bool pumpUntil (const std::function<bool()>& done, int limitMs = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMs);
    while (! done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

void pumpFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

cabir::State cabinet (const char* box, double micX = 0.0)
{
    cabir::State s;
    s.box = box;
    s.micA.model = "sm57";
    s.micA.x = micX;
    s.micA.distance = 0.03;
    return s;
}

juce::String textOf (const cabir::State& s)
{
    return juce::String::fromUTF8 (cabir::State::toToml (s).c_str());
}

juce::String property (tw::AmpProcessor& p, const char* key)
{
    return p.getParameterTree().state.getProperty (key).toString();
}

Signal run (tw::AmpProcessor& p, const Signal& input)
{
    return tw::test::runMono (p, input, block);
}

// What the processor gives for an impulse, once waiting responses are handed over and faded in.
Signal impulseResponse (tw::AmpProcessor& p, int length = 16384)
{
    for (int tick = 0; tick < 3; ++tick)
    {
        run (p, Signal (8192, 0.0f));
        p.timerCallback();
    }
    run (p, Signal (8192, 0.0f));
    Signal input ((size_t) length, 0.0f);
    input[0] = 0.5f;
    return run (p, input);
}

double bandDb (const Signal& x, double lo, double hi)
{
    // Mean power over the band, from a direct transform at 20 points per octave.
    double sum = 0.0;
    int count = 0;
    for (double hz = lo; hz <= hi; hz *= std::pow (2.0, 1.0 / 20.0), ++count)
    {
        std::complex<double> bin;
        for (size_t i = 0; i < x.size(); ++i)
            bin += (double) x[i] * std::polar (1.0, -2.0 * pi * hz * (double) i / rate);
        sum += std::norm (bin);
    }
    return 10.0 * std::log10 (sum / std::max (count, 1) + 1e-300);
}

struct WavInfo
{
    double sampleRate = 0.0;
    int bits = 0;
    int channels = 0;
    Signal samples;
};

WavInfo readWav (const juce::MemoryBlock& bytes)
{
    WavInfo info;
    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (bytes, false), true));
    if (reader == nullptr)
        return info;
    info.sampleRate = reader->sampleRate;
    info.bits = (int) reader->bitsPerSample;
    info.channels = (int) reader->numChannels;
    info.samples.resize ((size_t) reader->lengthInSamples);
    float* channels[] = { info.samples.data() };
    reader->read (channels, 1, 0, (int) reader->lengthInSamples);
    return info;
}

bool silent (const Signal& x)
{
    return std::all_of (x.begin(), x.end(), [] (float s) { return s == 0.0f; });
}
} // namespace

TEST (CabRequestsInTheProcessor, APickIsAdoptedAsAWavImageAndHeardWithTheCabinetsColour)
{
    auto p = preparedRig();
    ASSERT_TRUE (silent (impulseResponse (*p, 4096))) << "a guitar rig without a response plays nothing";

    const auto state = cabinet ("4x12-closed");
    p->requestCabSynth (state, false);
    ASSERT_TRUE (pumpUntil ([&] { return property (*p, "cab_ir_user").isNotEmpty(); }));

    EXPECT_EQ (property (*p, "cab_ir_name"), "4x12-closed");
    EXPECT_EQ (property (*p, "cab_ir_from"), textOf (state));
    EXPECT_EQ (p->getAdoptedIrKey(), property (*p, "cab_ir_user"));
    EXPECT_EQ (p->getCabInstalledGeneration(), 1);

    const auto* stored = p->irRegistryLookup (property (*p, "cab_ir_user"));
    ASSERT_NE (stored, nullptr);
    const auto wav = readWav (*stored);
    EXPECT_EQ (wav.sampleRate, 48000.0);
    EXPECT_EQ (wav.bits, 24);
    EXPECT_EQ (wav.channels, 1);
    ASSERT_FALSE (wav.samples.empty());
    float peak = 0.0f;
    for (const float s : wav.samples)
        peak = std::max (peak, std::fabs (s));
    EXPECT_NEAR (peak, 0.5f, 0.001f);

    // The chain now plays the cabinet: its level curve is the image's, up to one gain.
    const auto heard = impulseResponse (*p);
    ASSERT_FALSE (silent (heard));
    const double gain = bandDb (heard, 500.0, 2000.0) - bandDb (wav.samples, 500.0, 2000.0);
    for (const auto& [lo, hi] : { std::pair { 80.0, 160.0 }, { 200.0, 400.0 }, { 2500.0, 5000.0 }, { 6000.0, 12000.0 } })
        EXPECT_NEAR (bandDb (heard, lo, hi) - gain, bandDb (wav.samples, lo, hi), 1.0) << lo;
    // A closed 4x12 is heard as one: the top above the speaker's roll-off is far down.
    EXPECT_LT (bandDb (heard, 10000.0, 16000.0), bandDb (heard, 500.0, 2000.0) - 20.0);
}

TEST (CabRequestsInTheProcessor, OfTwoQuickPicksOnlyTheSecondIsAdopted)
{
    auto p = preparedRig();
    const auto first = cabinet ("4x12-closed", 0.0);
    const auto second = cabinet ("4x12-closed", 0.6);
    p->requestCabSynth (first, false);
    p->requestCabSynth (second, false);
    ASSERT_TRUE (pumpUntil ([&] { return p->getCabInstalledGeneration() == 2; }));
    pumpFor (200); // anything the first request still hands back comes in here
    EXPECT_EQ (p->getCabInstalledGeneration(), 2);
    EXPECT_EQ (property (*p, "cab_ir_from"), textOf (second));
}

TEST (CabRequestsInTheProcessor, ALivePreviewGoesStraightToTheConvolverAndOvertakesAPick)
{
    auto p = preparedRig();
    p->requestCabSynth (cabinet ("4x12-closed", 0.0), false);
    p->requestCabSynth (cabinet ("4x12-closed", 0.5), true);
    ASSERT_TRUE (pumpUntil ([&] { return p->getCurrentIrName() == "live:2"; }));
    pumpFor (200);

    EXPECT_EQ (p->getCurrentIrName(), "live:2");
    EXPECT_EQ (p->getCabInstalledGeneration(), 2);
    EXPECT_FALSE (p->getParameterTree().state.hasProperty ("cab_ir_user")) << "the pick was dropped, the preview touches no state";
    EXPECT_FALSE (p->getParameterTree().state.hasProperty ("cab_ir_from"));
    EXPECT_FALSE (silent (impulseResponse (*p, 4096))) << "the preview is heard";

    // A later pick is adopted over the preview.
    const auto pick = cabinet ("4x12-closed", 0.3);
    p->requestCabSynth (pick, false);
    ASSERT_TRUE (pumpUntil ([&] { return property (*p, "cab_ir_from") == textOf (pick); }));
    EXPECT_EQ (p->getCabInstalledGeneration(), 3);
}

TEST (CabRequestsInTheProcessor, ResultsOnTheirWayToAProcessorThatIsGoneAreDropped)
{
    // Destroyed while the builds run, and again with them still queued: the destructor
    // waits for the running one and the hand-backs posted after find nobody.
    for (const int waitMs : { 0, 30 })
    {
        auto p = preparedRig();
        const auto state = cabinet ("4x12-closed", 0.1 * (waitMs + 1));
        p->requestCabSynth (state, false);
        p->requestCabSynth (cabinet ("4x12-closed", 0.2), true);
        p->requestDrawnOnce (state, textOf (state) + "gone " + juce::String (waitMs));
        std::this_thread::sleep_for (std::chrono::milliseconds (waitMs));
        p.reset();
        pumpFor (300);
    }
    // The message thread still works and a new processor takes requests as before.
    auto p = preparedRig();
    p->requestCabSynth (cabinet ("1x10-open"), true);
    EXPECT_TRUE (pumpUntil ([&] { return p->getCurrentIrName() == "live:1"; }));
}

namespace
{
juce::MemoryBlock savedState (tw::AmpProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

struct RestoreCase
{
    const char* name;
    const char* userKey;            // "cab_ir_user" in the saved state
    bool renamedBeforeHandBack;     // "cab_ir_from" changes before the result arrives
    bool adopted;
};
} // namespace

TEST (CabRequestsInTheProcessor, ARestoredStateGetsItsSynthesisedCabinetBack)
{
    const RestoreCase cases[] = {
        { "no stored response", "", false, true },
        { "a key nobody holds", "0123456789abcdef-999", false, true },
        { "renamed before the result came", "", true, false },
    };
    int round = 0;
    for (const auto& c : cases)
    {
        // Each case its own text, so the process-wide cache does not hide a build.
        const auto state = cabinet ("2x12-open", 0.05 * ++round);
        const auto text = textOf (state);

        auto source = preparedRig();
        auto tree = source->getParameterTree().state;
        tree.setProperty ("cab_ir_from", text, nullptr);
        tree.setProperty ("cab_ir_name", "2x12-open", nullptr);
        if (*c.userKey != 0)
            tree.setProperty ("cab_ir_user", c.userKey, nullptr);
        const auto blob = savedState (*source);

        auto p = preparedRig();
        p->setStateInformation (blob.getData(), (int) blob.getSize());
        ASSERT_EQ (property (*p, "cab_ir_from"), text) << c.name;
        EXPECT_FALSE (p->getWorkspace().isModified()) << c.name;
        if (c.renamedBeforeHandBack)
            p->getParameterTree().state.setProperty ("cab_ir_from", "another cabinet", nullptr);

        // The restore asked for the build; it lands in the cache either way.
        ASSERT_TRUE (pumpUntil ([&] { return cabir::synth::IrCache::instance().find (text.toStdString()).wav != nullptr; }))
            << c.name;
        pumpFor (100);
        const auto user = property (*p, "cab_ir_user");
        if (c.adopted)
        {
            ASSERT_NE (p->irRegistryLookup (user), nullptr) << c.name;
            EXPECT_EQ (property (*p, "cab_ir_from"), text) << c.name;
            EXPECT_FALSE (p->getWorkspace().isModified()) << c.name << ": the sound still matches the saved state";
            EXPECT_FALSE (silent (impulseResponse (*p, 4096))) << c.name;
        }
        else
        {
            EXPECT_EQ (user, "") << c.name;
            EXPECT_EQ (property (*p, "cab_ir_from"), "another cabinet") << c.name;
        }
    }
}

TEST (CabRequestsInTheProcessor, ARestoredStateWhoseResponseCameWithItBuildsNothing)
{
    const auto state = cabinet ("2x12-open", 0.77);
    const auto text = textOf (state);
    auto source = preparedRig();
    const auto image = cabir::synth::buildIr (*std::make_unique<cabir::synth::PairRenderer>(), state, false);
    const auto key = source->storeUserIr (juce::MemoryBlock (image.wav->data(), image.wav->size()));
    auto tree = source->getParameterTree().state;
    tree.setProperty ("cab_ir_user", key, nullptr);
    tree.setProperty ("cab_ir_from", text, nullptr);
    const auto blob = savedState (*source);

    auto p = preparedRig();
    p->setStateInformation (blob.getData(), (int) blob.getSize());
    pumpFor (300);
    EXPECT_EQ (property (*p, "cab_ir_user"), key);
    EXPECT_EQ (cabir::synth::IrCache::instance().find (text.toStdString()).wav, nullptr) << "no build was asked for";
}

// A host that creates the plug-in and restores a state naming no cabinet of its own (a
// preset or session saved before the cabinet was built) just after a build came back and
// before any tick: the adopted cabinet is already playing, so it keeps playing.
TEST (CabRequestsInTheProcessor, AnAdoptedCabinetKeepsPlayingThroughARestoreBeforeTheNextTick)
{
    auto source = preparedRig();
    const auto blob = savedState (*source);
    ASSERT_FALSE (source->getParameterTree().state.hasProperty ("cab_ir_user"));

    auto p = preparedRig();
    Signal response (4096, 0.0f);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = (float) (0.5 * std::exp (-(double) i / 300.0) * std::cos (0.3 * (double) i));
    juce::MemoryBlock image;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (new juce::MemoryOutputStream (image, false), rate, 1, 24, {}, 0));
        const float* channels[] = { response.data() };
        writer->writeFromFloatArrays (channels, 1, (int) response.size());
    }
    auto live = p->getParameterTree().state;
    p->adoptCabIr (live, cabinet ("2x12-open"), image, nullptr);
    p->setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FALSE (silent (impulseResponse (*p, 4096)));
}

namespace
{
juce::String productCabinetText()
{
    auto s = cabinet ("1x12-open", 0.4);
    return textOf (s);
}

const tw::Product& productWithACabinet()
{
    static const tw::Product product = [] {
        tw::Product p = tw::rigProduct();
        p.defaultCabText = productCabinetText;
        return p;
    }();
    return product;
}

const tw::Product& productWithAnUnreadableCabinet()
{
    static const tw::Product product = [] {
        tw::Product p = tw::rigProduct();
        p.defaultCabText = [] { return juce::String ("cabir = 1\nbox = \"no-such-box\"\n"); };
        return p;
    }();
    return product;
}
} // namespace

TEST (CabRequestsInTheProcessor, AProductsOwnCabinetIsBuiltOnceAndThenTakenFromTheCache)
{
    const auto text = productCabinetText();
    auto first = std::make_unique<tw::AmpProcessor> (productWithACabinet());
    auto tree = first->getParameterTree().state;
    tree.setProperty ("cab_ir_user", "0123456789abcdef-1", nullptr);
    ASSERT_TRUE (first->loadCabFromState (tree));
    EXPECT_FALSE (tree.hasProperty ("cab_ir_user")) << "the old response is let go at once";
    EXPECT_EQ (tree.getProperty ("cab_ir_name").toString(), "1x12-open");
    EXPECT_EQ (tree.getProperty ("cab_ir_from").toString(), text);
    ASSERT_TRUE (pumpUntil ([&] { return tree.getProperty ("cab_ir_user").toString().isNotEmpty(); }));
    const auto key = tree.getProperty ("cab_ir_user").toString();

    // Another processor of the product finds the build in the cache and adopts it at once.
    auto second = std::make_unique<tw::AmpProcessor> (productWithACabinet());
    auto other = second->getParameterTree().state;
    ASSERT_TRUE (second->loadCabFromState (other));
    EXPECT_EQ (other.getProperty ("cab_ir_user").toString(), key);
    EXPECT_NE (second->irRegistryLookup (key), nullptr);
}

TEST (CabRequestsInTheProcessor, WithoutAReadableCabinetOfItsOwnTheTreeIsLeftAlone)
{
    struct Case
    {
        const char* name;
        const tw::Product& product;
        bool stateTree;
    };
    const Case cases[] = {
        { "a product without a cabinet", rigWithoutDefaultCabinet(), true },
        { "a cabinet no catalogue knows", productWithAnUnreadableCabinet(), true },
        { "a tree that is no state", productWithACabinet(), false },
    };
    for (const auto& c : cases)
    {
        auto p = std::make_unique<tw::AmpProcessor> (c.product);
        juce::ValueTree tree (c.stateTree ? "state" : "other");
        tree.setProperty ("cab_ir_user", "kept", nullptr);
        EXPECT_FALSE (p->loadCabFromState (tree)) << c.name;
        EXPECT_EQ (tree.getProperty ("cab_ir_user").toString(), "kept") << c.name;
        EXPECT_FALSE (tree.hasProperty ("cab_ir_from")) << c.name;
    }
}

namespace
{
// A guitar-like phrase: a plucked note every half second, from the low E upwards, each a
// handful of harmonics that fade faster the higher they are.
Signal guitarPhrase (int n)
{
    constexpr double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    Signal x ((size_t) n);
    for (int t = 0; t < n; ++t)
    {
        const double f = notes[(t / 24000) % 6];
        const double u = (t % 24000) / rate;
        double v = 0.0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin (2.0 * pi * f * h * u) / h * std::exp (-u * (2.0 + h));
        x[(size_t) t] = (float) (0.3 * v);
    }
    return x;
}

double rmsDb (const Signal& x, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return 10.0 * std::log10 (sum / (double) std::max<size_t> (x.size() - from, 1) + 1e-30);
}
} // namespace

// First start of the rig on a machine without factory responses: the state names the
// first featured guitar cabinet at once, the build comes back as the stored response that
// plays, and a guitar comes out of the default settings at about the level it went in.
TEST (CabRequestsInTheProcessor, TheRigStartsWithTheFirstFeaturedCabinetAndIsHeard)
{
    const auto empty = tonewell::test::uniqueTempFile ("tonewell-factory");
    ASSERT_TRUE (empty.createDirectory());
    setenv ("TONEWELL_FACTORY_DIR", empty.getFullPathName().toRawUTF8(), 1);

    const auto& featured = cabir::Presets::top12 (2);
    ASSERT_FALSE (featured.empty());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<tw::AmpProcessor> (tw::rigProduct());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ (property (*p, "cab_ir_name"), juce::String::fromUTF8 (featured.front().state.box.c_str()));
    EXPECT_EQ (property (*p, "cab_ir_from"), textOf (featured.front().state));

    ASSERT_TRUE (pumpUntil ([&] { return property (*p, "cab_ir_user").isNotEmpty(); }));
    p->prepareToPlay (rate, block);
    EXPECT_EQ (p->getCurrentIrName(), "user:" + property (*p, "cab_ir_user"));

    const auto input = guitarPhrase (3 * (int) rate);
    const auto output = run (*p, input);
    const double gainDb = rmsDb (output, (size_t) rate) - rmsDb (input, (size_t) rate);
    EXPECT_LT (std::abs (gainDb), 6.0) << "output level against the input, in dB";

    unsetenv ("TONEWELL_FACTORY_DIR");
    empty.deleteRecursively();
}
