// A face's repaints held between its steady frames and handed on together.
#include "face/RepaintGate.h"
#include "SamePixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tonewell::face
{
namespace
{
// Records what reaches the component it is installed on, and lets it through.
struct Recorder : juce::CachedComponentImage
{
    std::vector<juce::Rectangle<int>> areas;
    juce::Component* owner = nullptr;
    void paint (juce::Graphics& g) override { owner->paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        areas.push_back (owner->getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& r) override
    {
        areas.push_back (r);
        return true;
    }
    void releaseResources() override {}
};

struct Swatch : juce::Component
{
    juce::Colour colour { juce::Colours::red };
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
};

// top > stage (the gate) > swatch; the recorder on top sees what the gate hands on.
struct Face
{
    juce::Component top, stage;
    Swatch swatch;
    Recorder* recorder = new Recorder();
    RepaintGate* gate = nullptr;
    bool hold = true;
    double now = 1000.0;

    Face()
    {
        top.setSize (100, 60);
        top.addAndMakeVisible (stage);
        stage.setBounds (10, 5, 80, 50);
        stage.addAndMakeVisible (swatch);
        swatch.setBounds (20, 10, 30, 20);
        top.setVisible (true);
        recorder->owner = &top;
        top.setCachedComponentImage (recorder);
        gate = &RepaintGate::install (stage, [this] { return hold; }, [this] { return now; });
        gate->flush(); // the install's own repaint of the whole stage
        now += 10.0;
        recorder->areas.clear();
    }
};

juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

using testsupport::samePixels;
} // namespace

TEST (RepaintGate, HeldRepaintsGoOnTogetherAtTheFlush)
{
    Face f;
    f.swatch.repaint();
    f.swatch.repaint (0, 0, 5, 5);
    EXPECT_TRUE (f.recorder->areas.empty()) << "held";
    EXPECT_EQ (f.gate->heldBounds(), juce::Rectangle<int> (20, 10, 30, 20));

    f.gate->flush();
    ASSERT_FALSE (f.recorder->areas.empty());
    juce::RectangleList<int> reached;
    for (auto r : f.recorder->areas)
        reached.add (r);
    EXPECT_EQ (reached.getBounds(), juce::Rectangle<int> (30, 15, 30, 20)) << "in the parent's coordinates";
    EXPECT_TRUE (f.gate->heldBounds().isEmpty());

    // Later timers of the flush's message go straight on; the next frame's wait begins after.
    f.recorder->areas.clear();
    f.now += 0.5 * RepaintGate::passMs;
    f.swatch.repaint();
    EXPECT_EQ (f.recorder->areas.size(), 1u);
    f.now += RepaintGate::passMs;
    f.swatch.repaint();
    EXPECT_EQ (f.recorder->areas.size(), 1u);
}

TEST (RepaintGate, ALetGoGateHandsOnWhatItHeldWithTheNextRepaint)
{
    Face f;
    f.swatch.repaint (0, 0, 4, 4);
    f.hold = false;
    f.stage.repaint (70, 40, 5, 5);
    juce::RectangleList<int> reached;
    for (auto r : f.recorder->areas)
        reached.add (r);
    EXPECT_TRUE (reached.containsRectangle ({ 30, 15, 4, 4 }));
    EXPECT_TRUE (reached.containsRectangle ({ 80, 45, 5, 5 }));
    EXPECT_TRUE (f.gate->heldBounds().isEmpty());
}

// Under a cache that paints only what was invalidated (as an OpenGL context does), the held
// change shows at the flush, and the picture then equals one painted whole.
TEST (RepaintGate, TheFlushedPaintEqualsTheWholeOne)
{
    Face f;
    auto* cache = new juce::Component();
    juce::Component window;
    window.setSize (100, 60);
    window.addAndMakeVisible (*cache);
    cache->setBounds (0, 0, 100, 60);
    cache->addAndMakeVisible (f.top);
    f.top.setCachedComponentImage (nullptr);
    cache->setBufferedToImage (true);
    const auto before = snapshot (window);

    f.swatch.colour = juce::Colours::blue;
    f.swatch.repaint();
    EXPECT_TRUE (samePixels (snapshot (window), before)) << "nothing painted while held";

    f.gate->flush();
    const auto flushed = snapshot (window);
    EXPECT_EQ (flushed.getPixelAt (35, 20), juce::Colours::blue);

    Face whole;
    whole.swatch.colour = juce::Colours::blue;
    whole.top.setCachedComponentImage (nullptr);
    juce::Component reference;
    reference.setSize (100, 60);
    reference.addAndMakeVisible (whole.top);
    EXPECT_TRUE (samePixels (flushed, snapshot (reference)));
    cache->removeChildComponent (&f.top);
    window.removeChildComponent (cache);
    delete cache;
}
} // namespace tonewell::face
