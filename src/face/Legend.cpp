/*
 * Turns mouse gestures into callbacks and paints the lettering, through a cached image where it
 * can. mouseDown, mouseDrag and mouseUp share dragging and lastScreenY: a press becomes a drag
 * once it has moved far enough, and otherwise its release may count as a click. Painting measures
 * with layout, picks colours from the hover and flash states, and redraws the image when lookKey
 * changes. The public fields are plain data, so code that changes one must also call repaint.
 */
#include "face/Legend.h"

#include "face/FaceColours.h"
#include "face/FaceFont.h"
#include "face/Lettering.h"
#include "face/WholePixels.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
Legend::Legend (float h) : height (h)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Legend::~Legend() = default;

double Legend::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

// Measures the strings after upper-casing, so the widths match what is painted. A caption of 50
// and a value of 30 give 50 + 14 + 30 = 94, or 110 with the dot; with either text empty the gap is
// dropped.
Legend::Layout Legend::layout() const
{
    Layout l;
    l.caption = upperCase ? caption.toUpperCase() : caption;
    l.value = upperCase ? valueText.toUpperCase() : valueText;
    l.captionFont = font (height).withExtraKerningFactor (0.08f);
    l.valueFont = font (height).withExtraKerningFactor (0.03f);
    l.captionWidth = textWidth (l.captionFont, l.caption);
    l.valueWidth = textWidth (l.valueFont, l.value);
    l.gap = l.captionWidth > 0.0f && l.valueWidth > 0.0f ? 14.0f : 0.0f;
    l.total = l.captionWidth + l.gap + l.valueWidth + (dot ? 16.0f : 0.0f);
    return l;
}

void Legend::flash()
{
    flashUntil = now() + 110.0;
    repaint();
    // The legend may be deleted before the delayed call runs, and the safe pointer then reads as
    // null. The delay is longer than the flash, so that repaint finds the flash over.
    juce::Component::SafePointer<Legend> self (this);
    juce::Timer::callAfterDelay (120, [self] {
        if (self != nullptr)
            self->repaint();
    });
}

bool Legend::isFlashing() const
{
    return now() < flashUntil;
}

void Legend::mouseEnter (const juce::MouseEvent&)
{
    // The colours depend on hovering, which paint asks for itself, so a repaint is all that is
    // needed.
    repaint();
    if (onHover)
        onHover (true);
}

void Legend::mouseExit (const juce::MouseEvent&)
{
    repaint();
    if (onHover)
        onHover (false);
}

void Legend::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    lastScreenY = e.getScreenY();
}

void Legend::mouseDrag (const juce::MouseEvent& e)
{
    if (! onDrag)
        return;
    if (! dragging)
    {
        // The distance is rounded first, so 3.4 units is still a click and 3.5 starts a drag.
        if (std::abs ((int) std::lround (e.position.y - e.mouseDownPosition.y)) < 4)
            return;
        dragging = true;
        // The movement spent on reaching the threshold is dropped, so the dragged value does not
        // jump when the drag starts.
        lastScreenY = e.getScreenY();
        if (onDragStart)
            onDragStart();
        return;
    }
    // Screen y grows downwards, so moving from 300 to 295 gives +5. Screen positions also keep the
    // steps right if the legend itself moves during the drag.
    const int d = lastScreenY - e.getScreenY();
    if (d != 0)
        onDrag ((float) d);
    lastScreenY = e.getScreenY();
}

// A press that became a drag ends with onDragEnd and never clicks; otherwise the release must lie
// inside the legend. The repaint comes after the callbacks, so they must not delete the legend.
void Legend::mouseUp (const juce::MouseEvent& e)
{
    if (dragging)
    {
        dragging = false;
        if (onDragEnd)
            onDragEnd();
    }
    else if (onClick && getLocalBounds().toFloat().contains (e.position))
        onClick();
    repaint();
}

// JUCE sends the releases of a double click to mouseUp as well, so onClick can run for them too.
void Legend::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void Legend::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! onDrag || ! std::isfinite (wheel.deltaY) || wheel.deltaY == 0.0f)
    {
        // A wheel move that is not used here goes to the base class, which passes it on to the
        // parent, so an enclosing view can still scroll.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    // Each wheel event is a whole gesture of start, move and end, so listeners get the same
    // balanced calls as from a drag. A deltaY of 0.25 moves by 10 units, and a reversed wheel has
    // its sign turned back.
    if (onDragStart)
        onDragStart();
    onDrag (40.0f * (wheel.isReversed ? -wheel.deltaY : wheel.deltaY));
    if (onDragEnd)
        onDragEnd();
}

// Must name everything paintLetters shows that can change; a new field that affects the look has
// to be added here, or the old image stays on screen. The letter height is const and can be left
// out.
juce::String Legend::lookKey (bool hovered, bool flashing) const
{
    const auto argb = [] (juce::Colour c) { return juce::String::toHexString ((int) c.getARGB()); };
    return juce::String (getWidth()) + "x" + juce::String (getHeight()) + (hovered ? "h" : "-") + (flashing ? "f" : "-")
           + (upperCase ? "u" : "-") + (leftAligned ? "l" : "-") + (squeeze ? "s" : "-") + (dot ? "d" : "-")
           + juce::String (weight) + argb (ink) + argb (valueInk) + argb (highlight) + argb (shadow) + "|" + caption + "|" + valueText;
}

void Legend::paint (juce::Graphics& g)
{
    const bool hovered = isMouseOverOrDragging (false);
    const bool flashing = isFlashing();
    // The image has one pixel per unit, so at other scales or offsets the letters are drawn
    // directly. The size check also avoids creating an image without pixels.
    if (! paintsOnWholePixels (*this, g) || getWidth() < 1 || getHeight() < 1)
    {
        paintLetters (g, hovered, flashing);
        return;
    }
    auto key = lookKey (hovered, flashing);
    if (letters.isNull() || key != lettersKey)
    {
        letters = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics into (letters);
        paintLetters (into, hovered, flashing);
        lettersKey = std::move (key);
    }
    g.drawImageAt (letters, 0, 0);
}

void Legend::paintLetters (juce::Graphics& g, bool hovered, bool flashing)
{
    const auto l = layout();
    const float w = (float) getWidth(), h = (float) getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return; // nothing shows, and a squeeze to no width would scale by zero

    juce::Graphics::ScopedSaveState saved (g);
    if (squeeze && l.total > w && l.total > 0.0f)
    {
        // A total of 200 in a width of 150 gives 0.75. Centred text then starts at x = -25 below,
        // which scaling about 75 brings to 0, so it fills the width exactly.
        const float k = w / l.total;
        const float pivot = leftAligned ? 0.0f : w / 2.0f;
        g.addTransform (juce::AffineTransform::scale (k, 1.0f, pivot, 0.0f));
    }

    float x = leftAligned ? 0.0f : (w - l.total) / 2.0f;
    auto shownHighlight = highlight;
    if (hovered && highlight.getAlpha() != 0)
        shownHighlight = colours::alphaTimes (highlight, 1.6f);

    const auto drawOne = [&] (const juce::String& text, const juce::Font& f, juce::Colour base, float width) {
        auto c = base;
        // The flash wins over hovering. Hovered text without a highlight copy moves a third of the
        // way to white, 200 to 218, while text with one darkens, 200 to 125, as its highlight
        // grows stronger.
        if (flashing)
            c = base.interpolatedWith (juce::Colours::white.withAlpha (base.getAlpha()), 0.85f);
        else if (hovered && highlight.getAlpha() == 0)
            c = juce::Colour::fromRGBA ((juce::uint8) (255 - (255 - base.getRed()) * 0.6666667f),
                                        (juce::uint8) (255 - (255 - base.getGreen()) * 0.6666667f),
                                        (juce::uint8) (255 - (255 - base.getBlue()) * 0.6666667f), base.getAlpha());
        else if (hovered)
            c = juce::Colour::fromRGBA ((juce::uint8) (base.getRed() * 0.625f), (juce::uint8) (base.getGreen() * 0.625f),
                                        (juce::uint8) (base.getBlue() * 0.625f), base.getAlpha());
        const juce::Rectangle<float> box (x - 2.0f, 0.0f, width + 4.0f, h);
        // A copy's alpha is scaled by the text's own, so translucent text gets equally fainter
        // copies.
        const auto copy = [&c] (juce::Colour k) {
            const long a = std::min (255L, std::lround ((float) k.getAlpha() * (float) c.getAlpha() / 255.0f));
            return k.withAlpha ((juce::uint8) a);
        };
        // Both copies go under the text, so they show only where they stick out past its edges.
        if (shadow.getAlpha() != 0)
        {
            g.setColour (copy (shadow));
            drawTextLine (g, text, f, box.translated (0.0f, -1.0f), weight);
        }
        if (shownHighlight.getAlpha() != 0)
        {
            g.setColour (copy (shownHighlight));
            drawTextLine (g, text, f, box.translated (0.0f, 1.0f), weight);
        }
        g.setColour (c);
        drawTextLine (g, text, f, box, weight);
    };

    float remaining = l.total;
    if (l.captionWidth > 0.0f)
    {
        const float cw = std::min (l.captionWidth, std::max (remaining, 0.0f));
        drawOne (l.caption, l.captionFont, ink, cw);
        // drawOne reads x by reference, so x must move on after the caption is drawn. With widths
        // 50 and 30 it advances by 64 and leaves 30 for the value.
        x += l.captionWidth + std::min (l.gap, remaining - l.captionWidth);
        remaining -= l.captionWidth + l.gap;
    }
    if (l.valueWidth > 0.0f)
    {
        drawOne (l.value, l.valueFont, valueInk, std::min (l.valueWidth, std::max (remaining, 0.0f)));
        x += l.valueWidth;
    }
    if (dot)
    {
        juce::Path p;
        // The dot spans 5.5 to 12.5 units past the text, inside the 16 that layout adds for it.
        p.addEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ x + 9.0f, h / 2.0f }));
        juce::DropShadow (colours::orange, 5, {}).drawForPath (g, p);
        g.setColour (colours::orange);
        g.fillPath (p);
    }
}
} // namespace tonewell::face
