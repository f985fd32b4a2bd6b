#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// Holds the repaints of a component and everything inside it while `holding` says so, and
// hands them on together at the next `flush`: under an OpenGL context that paints the
// components, every repaint that reaches the context costs a frame that takes the message
// thread's lock, so repaints of one face that come at other moments than its steady frames
// (meters and lamps at 30 Hz between the 60 Hz frames of a scope) are gathered into those
// frames. It changes only when areas are painted, never what is painted. Installed as the
// component's cached image, which the component then owns; it paints the component as if
// it had none. Repaints within `passMs` after a flush (later timers of the same message) go
// straight on. Message thread.
class RepaintGate : public juce::CachedComponentImage
{
public:
    // `holding`: whether repaints are held now; `clock`: milliseconds of a monotonic clock,
    // empty for JUCE's high-resolution counter.
    static RepaintGate& install (juce::Component& owner, std::function<bool()> holding, std::function<double()> clock = {});

    // Hands every held area on to the owner's parent.
    void flush();
    bool isHolding() const;
    juce::Rectangle<int> heldBounds() const { return held.getBounds(); }

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

    static constexpr double passMs = 2.0;

private:
    RepaintGate (juce::Component& owner, std::function<bool()> holding, std::function<double()> clock);
    double now() const;
    // Whether the repaint of `area` goes on to the parent now.
    bool passes (const juce::Rectangle<int>& area);

    juce::Component& owner;
    std::function<bool()> holding;
    std::function<double()> clock;
    juce::RectangleList<int> held;
    bool flushing = false;
    double lastFlush = -1.0e9;
};
} // namespace tonewell::face
