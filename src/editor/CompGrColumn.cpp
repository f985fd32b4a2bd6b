/*
 * Shows the gain reduction as a bar that hangs from the top edge. poll takes its value from the
 * history the graph has already copied, so the column does not touch the processor's feed and
 * moves only as the graph refreshes. The graph must outlive the column, which keeps a plain
 * pointer to it.
 */
#include "editor/CompGrColumn.h"

#include "constants/Palette.h"
#include "editor/CompGraph.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
CompGrColumn::CompGrColumn (CompGraph& owner) : graph (&owner)
{
    setInterceptsMouseClicks (false, false);
    startTimerHz (30);
}

CompGrColumn::~CompGrColumn()
{
    stopTimer();
}

void CompGrColumn::timerCallback()
{
    // Asks for the graph's visibility, not its own, since the graph copies history only while it
    // is shown.
    poll (graph->isShownHook ? graph->isShownHook() : graph->isShowing());
}

void CompGrColumn::poll (bool showing)
{
    if (! showing)
        return;
    // The last 7 entries, about 35 ms: a peak stays visible for a frame or two.
    const float r = std::min (graph->recentReduction (7), 0.0f);
    if (std::abs (r - shownReduction) > 0.05f)
    {
        shownReduction = r;
        repaint();
    }
}

float CompGrColumn::barHeight() const
{
    // 12 dB of reduction fills half the height, and anything past 24 dB fills it all.
    const float v = std::clamp (-shownReduction, 0.0f, 24.0f);
    return v <= 0.05f ? 0.0f : v / 24.0f * static_cast<float> (getHeight());
}

void CompGrColumn::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (0xff121218u));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.0f);
    g.setColour (juce::Colour (0x1f9778ffu));
    for (float q : { 0.25f, 0.5f, 0.75f })
        g.fillRect (juce::Rectangle<float> (0.0f, h * q, w, 1.0f));
    const float bar = barHeight();
    if (bar <= 0.0f)
        return;
    g.setGradientFill (juce::ColourGradient (theme::violet.brighter (0.3f), 0.0f, 0.0f, theme::orange, 0.0f, h / 2.0f, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, bar, 2.0f);
}
} // namespace tonewell
