/*
 * Plots a learner's readings while it listens and then shows a closing text for a fixed number of
 * timer ticks. showGateLearn and showHumLearn choose the data sources and both go through start,
 * which clears the last result and runs the 30 Hz timer. That timer drives the repaints that pick
 * up new readings, and also the countdown which showResult sets and which ends by hiding the
 * panel. The overlay keeps a pointer and references into the learner, so the learner has to live
 * as long as the overlay may paint or be pointed at another one.
 */
#include "editor/LearnOverlay.h"

#include "constants/Palette.h"
#include "editor/GateLearner.h"
#include "editor/HumLearner.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
LearnOverlay::LearnOverlay()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

LearnOverlay::~LearnOverlay()
{
    stopTimer();
}

void LearnOverlay::start()
{
    resultText.clear();
    hold = 0;
    setVisible (true);
    // Passing false raises the panel without taking the keyboard focus.
    toFront (false);
    startTimerHz (30);
    repaint();
}

void LearnOverlay::showGateLearn (const GateLearner& learner)
{
    title = "LEARN";
    readings = &learner.getReadings();
    totalTicks = GateLearner::ticks;
    expectedTicks = nullptr;
    // A stopped learner yields -999, which paint's cut at -200 turns into no line at all.
    liveValue = [&learner] { return learner.isRunning() ? learner.proposal() : -999.0f; };
    start();
}

void LearnOverlay::showHumLearn (const HumLearner& learner)
{
    title = "HUM LEARN";
    readings = &learner.getReadings();
    // When set, this takes the place of `totalTicks` in paint, which is why that field isn't
    // touched here.
    expectedTicks = [&learner] { return learner.expectedTicks(); };
    liveValue = nullptr;
    start();
}

// Relies on the timer that start set going and doesn't show the panel itself. The countdown runs
// only for a text that isn't empty.
void LearnOverlay::showResult (const juce::String& text)
{
    resultText = text;
    hold = resultTicks;
    repaint();
}

void LearnOverlay::timerCallback()
{
    if (resultText.isNotEmpty())
    {
        // With `hold` at 50 the panel hides on the 50th tick, about 1.7 seconds at 30 Hz.
        if (hold-- <= 1)
        {
            setVisible (false);
            stopTimer();
            return;
        }
    }
    repaint();
}

float LearnOverlay::levelY (float db, float bottom, float height) const noexcept
{
    // std::clamp would let a NaN through into the path, so NaN is drawn at the floor. For bottom
    // 200 and height 160, -40 dB gives y = 120.
    const float l = std::isnan (db) ? -80.0f : std::clamp (db, -80.0f, 0.0f);
    return bottom - (l + 80.0f) * height / 80.0f;
}

void LearnOverlay::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour (theme::panel.withAlpha ((juce::uint8) 0xf5));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 9.0f);
    g.setColour (theme::violet.withAlpha ((juce::uint8) 0xd9));
    g.drawRoundedRectangle (0.75f, 0.75f, std::max (W - 1.5f, 0.0f), std::max (H - 1.5f, 0.0f), 9.0f, 1.5f);

    const float cw = std::max (W - 36.0f, 0.0f), ch = std::max (H - 28.0f, 0.0f);
    const float th = std::min (ch, 22.0f);
    const bool showingResult = resultText.isNotEmpty();
    const auto shownTitle = showingResult || title == "LEARN" ? title : title + juce::String::fromUTF8 (" \xe2\x80\x94 STAY QUIET");
    g.setColour (theme::lilac);
    ui::drawText (g, shownTitle, ui::font (16.0f), juce::Justification::centredLeft, { 18.0f, 14.0f, cw, th }, 0.15f);

    // Title, gap and plot share `ch` in that order, each taking no more than is left, so the plot
    // height can't go negative. At H = 200 the plot runs from 42 to 186.
    const float gap = std::min (ch - th, 6.0f);
    const float top = 14.0f + th + gap, mh = ch - th - gap, bottom = top + mh;

    for (int level : { -20, -40, -60 })
    {
        const float y = levelY ((float) level, bottom, mh);
        g.setColour (theme::hair);
        g.fillRect (18.0f, y, cw, 1.0f);
        g.setColour (theme::txFaint);
        ui::drawText (g, juce::String (level), ui::font (10.0f), juce::Justification::centredLeft, { 22.0f, y - 13.0f, 40.0f, 12.0f },
                      0.06f);
    }

    if (readings != nullptr && readings->size() >= 2)
    {
        // Taking at least the readings' own count keeps a learn that runs past its expected length
        // inside the right edge; the curve is squeezed instead.
        const int n = expectedTicks ? std::max (expectedTicks(), (int) readings->size()) : totalTicks;
        // n points have n - 1 gaps: with cw = 445 and n = 90 the step is 5 px and the last reading
        // lands on the right edge. Below three points the divisor stays 1.
        const float dx = cw / float (n < 3 ? 1 : n - 1);
        juce::Path curve, area;
        area.startNewSubPath (18.0f, bottom);
        for (size_t i = 0; i < readings->size(); ++i)
        {
            const juce::Point<float> p (18.0f + float (i) * dx, levelY ((*readings)[i], bottom, mh));
            area.lineTo (p);
            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }
        // Only the area drops back to the baseline; the stroked curve stays open, so no outline is
        // drawn along the bottom.
        area.lineTo (18.0f + float (readings->size() - 1) * dx, bottom);
        area.closeSubPath();
        g.setColour (theme::violet.withAlpha ((juce::uint8) 0x2e));
        g.fillPath (area);
        g.setColour (theme::violet);
        g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (liveValue && ! showingResult)
    {
        const float v = liveValue();
        if (v > -200.0f)
        {
            const float y = levelY (v, bottom, mh);
            const float dashes[] = { 5.0f, 4.0f };
            g.setColour (theme::lilac);
            g.drawDashedLine ({ 18.0f, y, 18.0f + cw, y }, dashes, 2, 1.4f);
            // The label prints the value itself, while the line's height is clamped to the grid.
            ui::drawText (g, juce::String ((int) std::nearbyint (v)) + " DB", ui::font (13.0f), juce::Justification::centredRight,
                          { 18.0f + cw - 74.0f, y - 18.0f, 70.0f, 14.0f }, 0.08f);
        }
    }

    if (showingResult)
    {
        g.setColour (juce::Colours::white);
        ui::drawText (g, resultText, ui::font (24.0f), juce::Justification::centred, { 18.0f, top, cw, mh }, 0.12f);
    }
}
} // namespace tonewell
