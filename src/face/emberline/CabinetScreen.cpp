/*
 * Turns a continuous fader into an index picker and mirrors an outside index and text. While the
 * fader is dragged, its value is rounded to an index and snapped there, and onChange reports each
 * change of index; onCommit follows when the gesture ends. A timer calls updateText(), which
 * leaves the fader alone while dragIndex is 0 or above. The readouts are optional, and both are
 * checked for null before use.
 */
#include "face/emberline/CabinetScreen.h"

#include "face/FaceColours.h"

#include <algorithm>
#include <cmath>

namespace tonewell::emberline
{
CabinetScreen::CabinetScreen (const face::Ink& i, const juce::Image& cap, float capWidth, float capSquash) : ink (i), fader (cap)
{
    fader.capWidth = capWidth;
    fader.capSquash = capSquash;
    fader.setHorizontal (true);
    // Uses the default count; resized() sets the ticks again from the owner's count and stepped.
    fader.tickCount = count - 1;
    fader.majorTick = -1;
    // Starting from the source's index keeps onChange silent until the drag reaches a different
    // one.
    fader.onGestureStart = [this] { dragIndex = indexSource ? indexSource() : -1; };
    fader.onChange = [this] (float v) {
        const int a = indexOfValue (v);
        // Snaps even when the index is unchanged, so the cap stays on a step. With 6 cabinets,
        // 0.47 x 5 = 2.35 gives index 2, and the cap returns to 0.4.
        snapFader (a);
        if (a != dragIndex)
        {
            dragIndex = a;
            if (onChange)
                onChange (a);
            updateText();
        }
    };
    fader.onGestureEnd = [this] {
        const int a = indexOfValue (fader.getValue());
        // Cleared before updateText() below so that the index is pulled again; onCommit runs in
        // between, so a source it changes is read with its new index.
        dragIndex = -1;
        snapFader (a);
        if (onCommit)
            onCommit (a);
        updateText();
    };
    fader.onPopup = [this] {
        if (onPopup)
            onPopup();
    };
    addAndMakeVisible (fader);
    startTimerHz (4);
}

CabinetScreen::~CabinetScreen()
{
    stopTimer();
}

int CabinetScreen::indexOfValue (float v) const noexcept
{
    // The inner maximum keeps the clamp's range valid when count is 0, and divisor() is at least
    // 1.
    return std::clamp ((int) std::lround (v * (float) divisor()), 0, std::max (count - 1, 0));
}

void CabinetScreen::snapFader (int index)
{
    const float snapped = std::clamp ((float) index / (float) divisor(), 0.0f, 1.0f);
    if (std::abs (snapped - fader.getValue()) >= 1e-6f)
    {
        fader.setValue (snapped);
        fader.repaint();
    }
}

void CabinetScreen::timerCallback()
{
    updateText();
}

void CabinetScreen::updateText()
{
    const auto text = textSource ? textSource() : juce::String();
    // Unchanged text skips the readouts and the dimming, but the index below is still followed.
    if (text != shownText)
    {
        shownText = text;
        auto name = text;
        if (slotReadout != nullptr)
        {
            juce::String slot;
            const int colon = text.indexOf (": ");
            // "12: Name" splits into slot "12" and name "Name", while "A: B" stays whole because
            // its prefix is not all digits. Without a slot readout the name keeps its number.
            if (text.contains (":") && colon > 0 && text.substring (0, colon).containsOnly ("0123456789"))
            {
                slot = text.substring (0, colon);
                name = text.substring (colon + 2);
            }
            if (slotReadout->text != slot)
            {
                slotReadout->text = slot;
                slotReadout->repaint();
            }
        }
        const bool off = text == "OFF";
        if (nameReadout != nullptr)
        {
            const auto colour = off ? face::colours::withAlpha (ink.valueInk, std::max (ink.inkAlpha, 0.45f)) : ink.valueInk;
            if (nameReadout->text != name || nameReadout->colour != colour)
            {
                nameReadout->text = name;
                nameReadout->colour = colour;
                nameReadout->repaint();
            }
        }
        fader.setAlpha (off ? 0.5f : 1.0f);
    }
    if (dragIndex < 0 && indexSource)
    {
        const int r = indexSource();
        if (r >= 0)
        {
            const float c = (float) r / (float) divisor();
            // The tolerance ignores float noise, which would otherwise cause a repaint on each
            // tick.
            if (std::abs (c - fader.getValue()) > 0.001f)
            {
                fader.setValue (std::min (c, 1.0f));
                fader.repaint();
            }
        }
    }
}

bool CabinetScreen::overStrip (juce::Point<float> p) const noexcept
{
    // Covers the same right-hand strip that resized() keeps free of the fader, so the two must use
    // the same width.
    return onGear != nullptr && p.x >= (float) (getWidth() - gearStrip) && p.x < (float) getWidth() && p.y >= 0.0f
           && p.y < (float) getHeight();
}

void CabinetScreen::resized()
{
    const int strip = onGear ? gearStrip : 0;
    fader.setBounds (0, 0, std::max (getWidth() - strip, 0), getHeight());
    fader.tickCount = stepped ? count - 1 : -1;
    fader.outlineColour = juce::Colour (accent);
}

void CabinetScreen::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (overStrip (e.position) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void CabinetScreen::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void CabinetScreen::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void CabinetScreen::mouseDown (const juce::MouseEvent& e)
{
    // Tested before the strip, so a popup click on the gear opens the popup and does not run
    // onGear.
    if (e.mods.isPopupMenu())
    {
        if (onPopup)
            onPopup();
        return;
    }
    if (overStrip (e.position) && onGear)
        onGear();
}

juce::Path CabinetScreen::cogPath()
{
    // Eight teeth at 0, 45, ... degrees (0 up, clockwise): a flat tip on radius 8, flanks down
    // to radius 6, joined by arcs on radius 6.
    constexpr float tip = 8.0f, root = 6.0f, tipHalf = 0.1649f, rootHalf = 0.2945f;
    // Angles run clockwise from the top, as in JUCE's arcs, hence the negated cosine with y
    // pointing down.
    const auto at = [] (float r, float a) { return juce::Point<float> (r * std::sin (a), -r * std::cos (a)); };
    juce::Path cog;
    const float step = juce::MathConstants<float>::twoPi / 8.0f;
    for (int t = 0; t < 8; ++t)
    {
        const float a = step * (float) t;
        const auto start = at (root, a - rootHalf);
        if (t == 0)
            cog.startNewSubPath (start);
        else
            cog.addCentredArc (0.0f, 0.0f, root, root, 0.0f, a - step + rootHalf, a - rootHalf);
        cog.lineTo (at (tip, a - tipHalf));
        cog.lineTo (at (tip, a + tipHalf));
        cog.lineTo (at (root, a + rootHalf));
    }
    // Joins the last tooth back to the start of tooth 0.
    cog.addCentredArc (0.0f, 0.0f, root, root, 0.0f, 7.0f * step + rootHalf, juce::MathConstants<float>::twoPi - rootHalf);
    cog.closeSubPath();
    cog.addEllipse (-2.5f, -2.5f, 5.0f, 5.0f);
    return cog;
}

void CabinetScreen::paint (juce::Graphics& g)
{
    if (! onGear)
        return;
    // An accent with zero alpha would make the hovered cog invisible, so it counts as no
    // highlight.
    const bool hot = isMouseOver (false) && overStrip (getMouseXYRelative().toFloat()) && juce::Colour (accent).getAlpha() > 0;
    g.setColour (hot ? juce::Colour (accent) : ink.ink);
    const auto cog = cogPath();
    // 19 is half of gearStrip, which centres the cog in its strip.
    g.strokePath (cog, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation ((float) getWidth() - 19.0f, (float) getHeight() / 2.0f));
}
} // namespace tonewell::emberline
