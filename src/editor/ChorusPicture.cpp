/*
 * Polls the chorus modulation at a fixed rate and draws it as a turning phase, with a menu for the
 * crossover frequency. The timer drives refresh, which copies the newest trace entries into
 * members; paint works from that copy and the two parameters and does not read the feed itself.
 * Parameter changes repaint through the attachments, new trace data through refresh. The mouse
 * handlers and the menu placement share bandArea, so the clickable strip and the list's anchor
 * stay one rectangle.
 */
#include "editor/ChorusPicture.h"

#include "constants/Palette.h"
#include "editor/BlockFrame.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
// In Hz. A menu id is the index plus one, and both the menu loop and the range check in
// chooseCrossover count five entries, so a change of length has to reach all three places.
constexpr float crossovers[] = { 200.0f, 250.0f, 300.0f, 400.0f, 500.0f };
constexpr int bandHeight = 34;
} // namespace

ChorusPicture::ChorusPicture (ProcessorFace& p) : processor (p), state (p.getParameterTree())
{
    // A parameter missing from the tree comes back null; it then gets no attachment, and later
    // uses fall back to a value of 0.
    amount = state.getParameter ("chorus");
    crossover = state.getParameter ("chorus_crossover_hz");
    for (auto* parameter : { amount, crossover })
        if (parameter != nullptr)
            attachments.push_back (std::make_unique<PolledAttachment> (*parameter, [this] (float) { repaint(); }));
    startTimer (20);
}

ChorusPicture::~ChorusPicture()
{
    stopTimer();
    processor.chorusPictureWanted.store (false);
}

bool ChorusPicture::isMono() const
{
    // One channel in and two out gives 2, which counts as stereo; a layout is mono when neither
    // side has more than one channel.
    return std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()) < 2;
}

void ChorusPicture::timerCallback()
{
    refresh (isShownHook ? isShownHook() : isShowing());
}

void ChorusPicture::refresh (bool showing)
{
    processor.chorusPictureWanted.store (showing);
    if (! showing)
        return;
    const auto& feed = processor.getChorusTrace();
    // Taken before the read: an entry written in between makes the next tick's count differ from
    // lastCounter, so it still gets a repaint.
    const auto counter = feed.count();
    // Only whole entries come back: a slot rewritten during the read is dropped with
    // everything older than it.
    traceCount = feed.readLatest (trace.data(), static_cast<int> (trace.size()));
    if (traceCount > 0)
        lastPhase = trace[static_cast<size_t> (traceCount - 1)].phase;
    if (counter != lastCounter)
    {
        lastCounter = counter;
        repaint();
    }
}

juce::Rectangle<int> ChorusPicture::bandArea() const
{
    return { 0, getHeight() - bandHeight, getWidth(), bandHeight };
}

juce::PopupMenu ChorusPicture::buildCrossoverList() const
{
    const float current = crossover != nullptr ? crossover->convertFrom0to1 (crossover->getValue()) : 0.0f;
    juce::PopupMenu menu;
    // Ids start at 1 because a popup menu reports 0 when it is dismissed. The half-hertz tolerance
    // absorbs rounding in the normalised value: 300.2 ticks 300 Hz.
    for (int i = 0; i < 5; ++i)
        menu.addItem (i + 1, juce::String (static_cast<int> (crossovers[i])) + " Hz", true, std::abs (current - crossovers[i]) <= 0.5f);
    return menu;
}

void ChorusPicture::chooseCrossover (int id)
{
    if (id < 1 || id > 5 || crossover == nullptr)
        return;
    auto& workspace = processor.getWorkspace();
    workspace.beginGesture ({});
    crossover->beginChangeGesture();
    crossover->setValueNotifyingHost (crossover->convertTo0to1 (crossovers[id - 1]));
    crossover->endChangeGesture();
    workspace.endGesture();
}

void ChorusPicture::openCrossoverList()
{
    // The choice arrives in a callback, by which time the picture may have been deleted; the safe
    // pointer then reads null and the choice is dropped.
    juce::Component::SafePointer<ChorusPicture> self (this);
    const auto area = localAreaToGlobal (bandArea());
    showMenuHooked (buildCrossoverList(), juce::PopupMenu::Options().withTargetScreenArea (area), [self] (int result) {
        if (self != nullptr)
            self->chooseCrossover (result);
    });
}

void ChorusPicture::mouseMove (const juce::MouseEvent& e)
{
    const bool hot = bandArea().contains (e.getPosition());
    setMouseCursor (hot ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::ParentCursor);
    if (hot != bandHot)
    {
        bandHot = hot;
        repaint();
    }
}

void ChorusPicture::mouseExit (const juce::MouseEvent&)
{
    bandHot = false;
    repaint();
}

void ChorusPicture::mouseDown (const juce::MouseEvent& e)
{
    if (! isPopupClick (e) && bandArea().contains (e.getPosition()))
    {
        openCrossoverList();
        return;
    }
    if (onClick)
        onClick (e.getScreenPosition());
}

void ChorusPicture::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float m = std::max (h - 36.0f, 0.0f);
    const juce::Point<float> c (w / 2.0f, m / 2.0f);
    const float R = std::max (std::min (m, w) / 2.0f - 17.0f, 4.0f);
    const float value = amount != nullptr ? amount->convertFrom0to1 (amount->getValue()) : 0.0f;
    // std::clamp lets NaN through, hence the finite check; a non-finite value draws the half-size
    // circle. The factor 3 cancels out in r, so an amount of 0.5 gives r = R / 2.
    const float A = std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) * 3.0f : 1.5f;
    const float r = R * A / 3.0f;
    const auto lilac = theme::lilac;

    g.setColour (lilac.withAlpha (static_cast<juce::uint8> (0x59)));
    g.drawEllipse (c.x - R, c.y - R, 2.0f * R, 2.0f * R, 1.0f);
    if (r > 0.5f)
    {
        g.setColour (theme::orange);
        g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.2f);
    }
    g.setColour (juce::Colour (0x3d9778ffu));
    g.fillRect (juce::Rectangle<float> (c.x - 3.5f, c.y - 0.5f, 7.0f, 1.0f));
    g.fillRect (juce::Rectangle<float> (c.x - 0.5f, c.y - 3.5f, 1.0f, 7.0f));

    const bool mono = isMono();
    const float twoPi = juce::MathConstants<float>::twoPi;
    const float halfPi = juce::MathConstants<float>::halfPi;
    if (r > 0.5f && traceCount >= 2)
    {
        const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        for (int k = 1; k < traceCount; ++k)
        {
            const auto& before = trace[static_cast<size_t> (k - 1)];
            const auto& now = trace[static_cast<size_t> (k)];
            if (! now.continuous)
                continue;
            float d = now.phase - before.phase;
            // Phase runs 0..1 and wraps: from 0.95 to 0.05 the difference is -0.9, and adding 1
            // gives the true step of 0.1. A small backward step becomes almost a full turn the
            // same way and is thrown out by the quarter-turn limit below.
            if (before.phase > now.phase)
                d += 1.0f;
            if (d > 0.25f)
                continue;
            g.setColour (theme::violet.withAlpha (static_cast<float> (k) * 0.7f / static_cast<float> (traceCount - 1)));
            // addCentredArc measures clockwise from twelve o'clock, while the dots below use
            // anticlockwise angles from three o'clock. Phase 0 gives a = pi/2, which is three
            // o'clock in both, and subtracting makes the trail turn with the dot.
            const float a = halfPi - twoPi * before.phase;
            for (float shift : { 0.0f, halfPi })
            {
                if (shift > 0.0f && mono)
                    break;
                juce::Path arc;
                arc.addCentredArc (c.x, c.y, r, r, 0.0f, a - shift, a - shift - twoPi * d, true);
                g.strokePath (arc, stroke);
            }
        }
    }

    const float theta = twoPi * lastPhase;
    for (int dot = 0; dot < (mono ? 1 : 2); ++dot)
    {
        const float t = theta + static_cast<float> (dot) * halfPi;
        g.setColour (theme::violet);
        g.fillEllipse (c.x + r * std::cos (t) - 4.5f, c.y - r * std::sin (t) - 4.5f, 9.0f, 9.0f);
        if (mono)
            break;
        g.setColour (theme::tx);
        ui::drawText (g, dot == 0 ? "L" : "R", ui::font (13.0f), juce::Justification::centred,
                      { c.x + (r + 12.0f) * std::cos (t) - 8.0f, c.y - (r + 12.0f) * std::sin (t) - 7.5f, 16.0f, 15.0f }, 0.0f);
    }

    const float hz = crossover != nullptr ? crossover->convertFrom0to1 (crossover->getValue()) : 0.0f;
    const auto text = juce::String (static_cast<int> (std::nearbyint (hz))) + " Hz";
    const float tw = ui::textWidth (text, ui::font (13.0f), 0.04f);
    const float y0 = h - static_cast<float> (bandHeight);
    const float bh = std::max (h - y0, 0.0f);
    const float half = static_cast<float> (static_cast<int> (bh) / 2);
    g.setColour (lilac.withAlpha (static_cast<juce::uint8> (0xbf)));
    ui::drawText (g, "MONO", ui::font (13.0f), juce::Justification::centred, { 0.0f, y0, w, half }, 0.06f);
    const auto colour = bandHot ? lilac.brighter (0.35f) : lilac;
    g.setColour (colour);
    // The text and its chevron are centred as one group, 12 px wider than the text: with w = 200
    // and tw = 40 the box starts at 74 and the chevron's tip sits at x = 121.
    const juce::Rectangle<float> box (w / 2.0f - (12.0f + tw) / 2.0f, y0 + half, tw + 1.0f, bh - half);
    ui::drawText (g, text, ui::font (13.0f), juce::Justification::centredLeft, box, 0.04f);
    const float X = box.getX() + tw + 7.0f;
    const float Y = y0 + half + (bh - half) / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (X - 3.0f, Y - 1.0f);
    chevron.lineTo (X, Y + 2.0f);
    chevron.lineTo (X + 3.0f, Y - 1.0f);
    g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace tonewell
