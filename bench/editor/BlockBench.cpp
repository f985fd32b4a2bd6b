// Repaint of the strip's effect blocks at their design sizes (GATE and LIMIT 80 x 200,
// DRIVE 250 x 200, COMP 320 x 200; with the test bass product OCTAVE, ENVELOPE and CHORUS as
// the bass strip lays them out). Every frame first gets fresh live data: new lamp levels and
// one lamp poll, new drive peaks and one column tick, a new stretch of compressor history,
// cutoff trace and chorus phase (an entry every 5 ms of a 33 ms frame), 200 new scope
// samples of a held note, each pulled by its picture. The peer is a plain block frame of the
// same title and size, painted in the same run.
#include "GuiBenchMain.h"
#include "PaintTiming.h"
#include "devtools/BassTestProduct.h"
#include "editor/BlockFrame.h"
#include "editor/ChorusBlock.h"
#include "editor/CompBlock.h"
#include "editor/DriveBlock.h"
#include "editor/FilterBlock.h"
#include "rigwindow/FaceplateView.h"
#include "editor/GuardBlock.h"
#include "editor/OctaveScope.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int framesPerRun = 300;
// The benchmark argument indexes this list, so its order is tied to the split in bassStation and
// its length to the DenseRange at the end of the file.
const char* const stations[] = { "GATE", "LIMIT", "DRIVE", "COMP", "OCTAVE", "ENVELOPE", "CHORUS" };

bool bassStation (int index)
{
    return index >= 4;
}

// Holds a processor and the strip that shows it. No audio is run through the processor here;
// freshen writes the live data straight into its meters and feeds.
struct Rig
{
    explicit Rig (bool bass)
        : processor (std::make_unique<tonewell::AmpProcessor> (bass ? tonewell::devtools::bassProduct() : tonewell::rigProduct()))
    {
        // One list serves both products: an id that the chosen product lacks gives a null
        // parameter and is skipped. Values are normalised, so 1.0 is the top of a parameter's
        // range.
        for (const char* id : { "comp_present", "drive_present", "gate_on", "comp_on", "drive_on", "octave_on", "filter_on", "chorus_on",
                                "octave_present", "filter_present", "chorus_present" })
            if (auto* p = processor->getParameterTree().getParameter (id))
                p->setValueNotifyingHost (1.0f);
        for (const char* id : { "octave", "filter", "chorus" })
            if (auto* p = processor->getParameterTree().getParameter (id))
                p->setValueNotifyingHost (0.6f);
        processor->octaveActive = true;
        processor->octaveTracking = true;
        strip = std::make_unique<tonewell::FaceplateView> (*processor);
        strip->setSize (1386, bass ? 600 : 412);
        // The getters give read-only access, meant for the pictures. The casts let the benchmark
        // act as the writer of the feeds.
        auto& scopeFeed = const_cast<tonewell::dsp::OctaveScopeFeed&> (processor->getOctaveScopeFeed());
        scopeFeed.prepare (48000.0);
        chorusTrace().prepare (48000.0, 1.0);
    }

    tonewell::dsp::ChorusTrace& chorusTrace() { return const_cast<tonewell::dsp::ChorusTrace&> (processor->getChorusTrace()); }

    // New levels and history for one frame of about 33 ms.
    void freshen (tonewell::BlockFrame& block)
    {
        auto& m = processor->meters;
        // The draws are the same in number and order whatever block is passed, so a station and
        // its plain peer see the same sequence of values from the fixed seed.
        m.inputLevelDb = level (random);
        m.gateGainDb = reduction (random);
        // Dividing narrows the shared range of -40 to 0 dB: to about -6.7 dB at the lowest here,
        // and to about -13.3 dB for the compressor history below.
        m.limiterReductionDb = reduction (random) / 6.0f;
        m.driveInPeak = amplitude (random);
        m.driveOutPeak = amplitude (random);
        auto& feed = const_cast<tonewell::dsp::CompGraphFeed&> (processor->getCompGraphFeed());
        // Seven entries of 5 ms make 35 ms, enough to cover one 33 ms frame.
        for (int k = 0; k < 7; ++k)
        {
            // The running count never wraps back; only the slot does, by the remainder.
            const auto slot = static_cast<size_t> (written % tonewell::dsp::CompGraphFeed::ringSize);
            feed.inputLevel[slot] = amplitude (random);
            feed.outputLevel[slot] = amplitude (random);
            feed.compressedLevel[slot] = amplitude (random);
            feed.minimumGainDb[slot] = reduction (random) / 3.0f;
            feed.continuity[slot] = 1;
            // The count is raised after the slot's values are in place, so it covers only complete
            // entries. The first frame fills entries 0 to 6 and leaves the count at 7.
            feed.writeCount = ++written;
        }
        auto& scopeFeed = const_cast<tonewell::dsp::OctaveScopeFeed&> (processor->getOctaveScopeFeed());
        // The sample counter carries on from frame to frame, so the sines keep their phase and the
        // note sounds held. 200 samples at 6000 per second are 33.3 ms; the second tone, at 41.2
        // Hz, is an octave below the first.
        for (int k = 0; k < 200; ++k, ++scopeSamples)
        {
            const double t = scopeSamples / 6000.0;
            scopeFeed.write (static_cast<float> (0.5 * std::sin (2.0 * 3.14159265 * 82.4 * t)),
                             static_cast<float> (0.3 * std::sin (2.0 * 3.14159265 * 41.2 * t)));
        }
        auto& trace = const_cast<tonewell::dsp::EnvelopeTrace&> (processor->getEnvelopeTrace());
        for (int k = 0; k < 7; ++k)
            trace.write (200.0f + 800.0f * amplitude (random));
        // At the prepared rate of 48000, 1600 samples are 33.3 ms, one frame's worth.
        chorusTrace().advance (false, 1600, true, 0.6f, 1.0f);
        // The pulls come after all the writes, so each picture takes up this frame's data. A plain
        // frame matches none of these casts: it gets the same data written but pulls nothing.
        if (auto* guard = dynamic_cast<tonewell::GuardBlock*> (&block))
        {
            guard->getLamp().poll();
            if (auto* scope = dynamic_cast<tonewell::OctaveScope*> (guard->getBody()))
                scope->pull();
        }
        if (auto* filter = dynamic_cast<tonewell::FilterBlock*> (&block))
            filter->getCurve().syncTrace (true);
        if (auto* chorus = dynamic_cast<tonewell::ChorusBlock*> (&block))
            chorus->getPicture().refresh (true);
        // The tick is called directly, which gives exactly one per call of freshen without waiting
        // for a timer.
        if (auto* drive = dynamic_cast<tonewell::DriveBlock*> (&block))
            drive->getLevels().timerCallback();
        if (auto* comp = dynamic_cast<tonewell::CompBlock*> (&block))
        {
            comp->getGraph().pullHistory();
            comp->getGrColumn().poll (true);
        }
    }

    std::unique_ptr<tonewell::AmpProcessor> processor;
    // The strip refers to the processor, so it is declared after it and destroyed before it.
    std::unique_ptr<tonewell::FaceplateView> strip;
    std::mt19937 random { 11 };
    std::uniform_real_distribution<float> level { -60.0f, 0.0f };
    std::uniform_real_distribution<float> reduction { -40.0f, 0.0f };
    std::uniform_real_distribution<float> amplitude { 0.0f, 1.0f };
    std::int32_t written = 0;
    long scopeSamples = 0;
};

template <typename Freshen>
void paintFrames (benchmark::State& state, juce::Component& component, Freshen freshen)
{
    const auto ms = tonewell::bench::paintTimes (state, component, framesPerRun, [&] (int) { freshen(); });
    state.counters["median_us"] = 1000.0 * ms[ms.size() / 2];
    state.counters["worst_us"] = 1000.0 * ms.back();
}

void EffectBlockRepaint (benchmark::State& state)
{
    Rig rig (bassStation (static_cast<int> (state.range (0))));
    // The block belongs to the rig's strip, so the rig has to outlive the painting.
    auto* block = rig.strip->blockFor (stations[state.range (0)]);
    state.SetLabel ((juce::String (stations[state.range (0)]) + " " + juce::String (block->getWidth()) + "x" + juce::String (block->getHeight())).toStdString());
    paintFrames (state, *block, [&] { rig.freshen (*block); });
}

void PlainFrameRepaint (benchmark::State& state)
{
    // The full rig is built for the peer too: it supplies the real block's title and size, and the
    // processor that freshen writes to.
    Rig rig (bassStation (static_cast<int> (state.range (0))));
    const auto* block = rig.strip->blockFor (stations[state.range (0)]);
    tonewell::BlockFrame plain (block->getTitle(), 1);
    plain.setHasPowerButton (false);
    plain.setSize (block->getWidth(), block->getHeight());
    state.SetLabel (stations[state.range (0)] + std::string (" stand-in"));
    paintFrames (state, plain, [&] { rig.freshen (plain); });
}
} // namespace

// A single iteration already holds the whole run of 300 frames, so the figures to compare are the
// median and worst counters, not the benchmark's own time.
BENCHMARK (EffectBlockRepaint)->DenseRange (0, 6)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (PlainFrameRepaint)->DenseRange (0, 6)->Iterations (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
