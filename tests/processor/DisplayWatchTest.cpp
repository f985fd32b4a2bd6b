// The display-only work of a rig in a plug-in wrapper: skipped while no editor is open,
// fresh when one opens, and never part of the sound.
#include "processor/AmpProcessor.h"

#include "RigProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace tw = tonewell;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;

struct BlankEditor : juce::AudioProcessorEditor
{
    explicit BlankEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (10, 10); }
};

juce::AudioProcessorEditor* makeBlankEditor (tw::ProcessorFace& p) { return new BlankEditor (p); }

// The rig with a light editor (the processor keeps a reference to its product).
const tw::Product& rigWithBlankEditor()
{
    static const tw::Product product = [] {
        tw::Product p = tw::rigProduct();
        p.createEditor = makeBlankEditor;
        return p;
    }();
    return product;
}

// The rig as a VST3 host makes it; every block on when asked.
std::unique_ptr<tw::AmpProcessor> hostedRig (bool everyBlock)
{
    const tw::Product& product = rigWithBlankEditor();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<tw::AmpProcessor> (product);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    if (everyBlock)
        for (auto* parameter : p->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            {
                // Not the tuner, which mutes the output, nor the cabinet, whose response is
                // built by a message loop this test does not turn (it would stay silent).
                const auto id = ranged->getParameterID();
                if (id == "tuner_on" || id == "cab_on")
                    ranged->setValueNotifyingHost (0.0f);
                else if (id.endsWith ("_on") || id.endsWith ("_present"))
                    ranged->setValueNotifyingHost (1.0f);
            }
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

// The host's way of closing an editor.
void closeEditor (tw::AmpProcessor& p, std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    p.editorBeingDeleted (editor.get());
    editor.reset();
}

// A plucked note every quarter second on both channels, at `gain`.
void fill (juce::AudioBuffer<float>& buffer, int start, float gain)
{
    for (int i = 0; i < block; ++i)
    {
        const double t = ((start + i) % 12000) / rate;
        const auto v = static_cast<float> (gain * std::exp (-6.0 * t) * std::sin (6.283185307179586 * 147.0 * t));
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, v);
    }
}

void play (tw::AmpProcessor& p, int blocks, float gain, int& position)
{
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b, position += block)
    {
        fill (buffer, position, gain);
        p.processBlock (buffer, midi);
    }
}
} // namespace

// Nothing is fed while no editor is open; an editor that opens sees only what played
// since, not what was left from before it closed; closing it stops the feeds again.
TEST (DisplayWatch, FeedsOnlyWhileAnEditorIsOpenAndStartsFresh)
{
    auto p = hostedRig (false);
    int position = 0;
    EXPECT_FALSE (p->displaysWatched());
    play (*p, 100, 1.5f, position);
    EXPECT_EQ (p->meters.outputLevelDb.load(), -90.0f);
    EXPECT_EQ (p->meters.inputLevelDb.load(), -90.0f);
    EXPECT_FALSE (p->meters.inputClip.load()) << "no clip lamp without an editor";
    EXPECT_EQ (p->getDspReport().mean[tw::DspReport::total].load(), 0.0f);
    EXPECT_EQ (p->getHostLoad(), 0.0f);
    EXPECT_FALSE (p->getAmpMonitor().hasRings());

    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (p->displaysWatched());
    play (*p, 100, 1.5f, position);
    EXPECT_GT (p->meters.inputLevelDb.load(), 0.0f);
    EXPECT_TRUE (p->meters.inputClip.load());
    EXPECT_GT (p->getDspReport().mean[tw::DspReport::total].load(), 0.0f);
    EXPECT_GT (p->getHostLoad(), 0.0f);
    EXPECT_TRUE (p->getAmpMonitor().hasRings());

    closeEditor (*p, editor);
    EXPECT_FALSE (p->displaysWatched());
    const unsigned configuration = p->getAmpMonitor().configuration();
    play (*p, 50, 0.01f, position);
    EXPECT_TRUE (p->meters.inputClip.load()) << "the lamp stays as the editor left it";
    EXPECT_EQ (p->getAmpMonitor().configuration(), configuration) << "the scope is not fed";

    // Reopened over quiet playing: the clip lamp, the load history and the scope's rings
    // from before are gone, and the rings hold just the one block played since.
    editor.reset (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (p->displaysWatched());
    play (*p, 1, 0.01f, position);
    EXPECT_FALSE (p->meters.inputClip.load());
    EXPECT_LT (p->meters.inputLevelDb.load(), -30.0f);
    EXPECT_NE (p->getAmpMonitor().configuration(), configuration);
    std::vector<float> pre (tw::dsp::AmpMonitor::ringLength), post (pre.size());
    ASSERT_TRUE (p->getAmpMonitor().copyRings (pre.data(), post.data()));
    for (size_t i = 0; i + block < pre.size(); ++i)
        ASSERT_EQ (pre[i], 0.0f) << "sample " << i << " was left from before";
    EXPECT_NE (pre.back(), 0.0f);
    closeEditor (*p, editor);
}

// Three rigs with every block on play the same input: one with an editor open all along,
// one without, one whose editor opens and closes as it plays. The output and the latency
// are the same, bit for bit.
TEST (DisplayWatch, TheSoundDoesNotDependOnIt)
{
    auto watched = hostedRig (true);
    auto unwatched = hostedRig (true);
    auto toggled = hostedRig (true);
    std::unique_ptr<juce::AudioProcessorEditor> watching (watched->createEditorIfNeeded());
    std::unique_ptr<juce::AudioProcessorEditor> sometimes;
    ASSERT_TRUE (watched->displaysWatched());
    ASSERT_FALSE (unwatched->displaysWatched());

    juce::AudioBuffer<float> buffers[3] = { { 2, block }, { 2, block }, { 2, block } };
    tw::AmpProcessor* rigs[3] = { watched.get(), unwatched.get(), toggled.get() };
    juce::MidiBuffer midi;
    double level = 0.0;
    for (int b = 0; b < 1500; ++b)
    {
        if (b % 300 == 100)
            sometimes.reset (toggled->createEditorIfNeeded());
        if (b % 300 == 250)
            closeEditor (*toggled, sometimes);
        for (int r = 0; r < 3; ++r)
        {
            fill (buffers[r], b * block, 0.5f);
            rigs[r]->processBlock (buffers[r], midi);
        }
        for (int c = 0; c < 2; ++c)
        {
            ASSERT_EQ (std::memcmp (buffers[0].getReadPointer (c), buffers[1].getReadPointer (c), sizeof (float) * block), 0)
                << "block " << b << ", channel " << c;
            ASSERT_EQ (std::memcmp (buffers[0].getReadPointer (c), buffers[2].getReadPointer (c), sizeof (float) * block), 0)
                << "block " << b << ", channel " << c;
        }
        level += std::abs (buffers[0].getSample (0, block / 2));
    }
    EXPECT_GT (level, 1.0) << "the rig plays";
    EXPECT_EQ (watched->getLatencySamples(), unwatched->getLatencySamples());
    EXPECT_EQ (watched->getLatencySamples(), toggled->getLatencySamples());
    if (sometimes != nullptr)
        closeEditor (*toggled, sometimes);
    closeEditor (*watched, watching);
}
