/*
 * Sits between a component and its parent as the cached image JUCE asks before passing a repaint
 * on: true lets the area through, false stops it once it has joined the held list. Held areas
 * leave at a flush, or with the first repaint that is let through.
 */
#include "face/RepaintGate.h"

namespace tonewell::face
{
RepaintGate::RepaintGate (juce::Component& c, std::function<bool()> h, std::function<double()> k)
    : owner (c), holding (std::move (h)), clock (std::move (k))
{
}

RepaintGate& RepaintGate::install (juce::Component& owner, std::function<bool()> holding, std::function<double()> clock)
{
    auto* gate = new RepaintGate (owner, std::move (holding), std::move (clock));
    owner.setCachedComponentImage (gate);
    return *gate;
}

double RepaintGate::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

bool RepaintGate::isHolding() const
{
    return holding && holding() && now() - lastFlush >= passMs;
}

void RepaintGate::flush()
{
    // Set even when nothing is held, since this opens the passMs window.
    lastFlush = now();
    if (held.isEmpty())
        return;
    // Copied and cleared first, because each repaint below comes back through passes, where the
    // flag lets it through.
    const auto areas = held;
    held.clear();
    const juce::ScopedValueSetter<bool> passing (flushing, true);
    for (const auto& r : areas)
        owner.repaint (r);
}

bool RepaintGate::passes (const juce::Rectangle<int>& area)
{
    if (flushing)
        return true;
    if (isHolding())
    {
        held.add (area.getIntersection (owner.getLocalBounds()));
        return false;
    }
    // Let go: whatever was held goes on with this repaint.
    if (! held.isEmpty())
        flush();
    return true;
}

bool RepaintGate::invalidateAll()
{
    return passes (owner.getLocalBounds());
}

bool RepaintGate::invalidate (const juce::Rectangle<int>& area)
{
    return passes (area);
}

void RepaintGate::paint (juce::Graphics& g)
{
    owner.paintEntireComponent (g, false);
}
} // namespace tonewell::face
