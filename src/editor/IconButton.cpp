/*
 * Draws undo, redo and setup icons as vector paths on a button, with or without a box. design()
 * builds a path in a 24 by 24 square, and placement() scales and centres it for the button's size,
 * using margin() and scale(). paintButton() lays down the box or hover wash first and the icon
 * last, so the icon stays on top.
 */
#include "editor/IconButton.h"

#include <cmath>

namespace vardo::appkit
{
namespace
{
constexpr float designSize = 24.0f;
constexpr float cornerRadius = 4.0f;

// The redo arrow: an open arc with an arrow head at its upper end.
juce::Path redoDesign()
{
    juce::Path arc;
    arc.startNewSubPath (17.715769f, 8.7f);
    // The angle runs clockwise from the top. The sub-path starts at 60 degrees and the loop goes
    // on 0.05 rad further, stopping short of 345 degrees. The line after it adds that exact end
    // point.
    for (double t = 1.0971975; t < 6.0213857; t += 0.05)
        arc.lineTo (static_cast<float> (12.0 + 6.6 * std::sin (t)), static_cast<float> (12.0 - 6.6 * std::cos (t)));
    arc.lineTo (10.291793f, 5.6248903f);

    juce::Path icon;
    // The arc is turned into an outline, so one fillPath() call draws both line and arrow head,
    // and the line's thickness scales with the icon.
    juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (icon, arc);
    icon.addTriangle (13.479348f, 4.770787f, 8.615543f, 9.801035f, 6.752044f, 2.8463697f);
    return icon;
}

// The setup wheel: a sixteen-point star with a round hole.
juce::Path setupDesign()
{
    static const float star[][2] = { { 22.5f, 12.0f },           { 19.391037f, 15.061468f }, { 19.424622f, 19.424622f },
                                     { 15.061467f, 19.391037f }, { 12.0f, 22.5f },           { 8.938532f, 19.391037f },
                                     { 4.575379f, 19.424622f },  { 4.608963f, 15.061466f },  { 1.5f, 12.0f },
                                     { 4.608964f, 8.938533f },   { 4.5753803f, 4.5753775f }, { 8.938535f, 4.6089625f },
                                     { 12.0f, 1.5f },            { 15.061469f, 4.6089644f }, { 19.424623f, 4.5753813f },
                                     { 19.391037f, 8.938533f } };
    juce::Path icon;
    // Even-odd filling makes the circle inside the star a hole whichever way the two outlines run.
    icon.setUsingNonZeroWinding (false);
    icon.startNewSubPath (star[0][0], star[0][1]);
    for (size_t i = 1; i < std::size (star); ++i)
        icon.lineTo (star[i][0], star[i][1]);
    icon.closeSubPath();
    icon.addEllipse (12.0f - 3.7f, 12.0f - 3.7f, 7.4f, 7.4f);
    return icon;
}
} // namespace

IconButton::IconButton (int k) : juce::Button ("icon"), kind (k)
{
    setWantsKeyboardFocus (false); // the editor keeps the keys
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::Path IconButton::design (int k)
{
    switch (k)
    {
        case redo:
            return redoDesign();
        case undo:
        {
            auto icon = redoDesign();
            // Undo is redo mirrored: x becomes 24 - x, so 17.7 moves to 6.3. Without the shift the
            // mirrored path would lie at negative x.
            icon.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (designSize, 0.0f));
            return icon;
        }
        case setup:
            return setupDesign();
        default:
            // An unknown kind gives an empty path, so just the background is drawn.
            return {};
    }
}

float IconButton::margin (float w, float h, bool isBoxed)
{
    return std::min (w, h) * (isBoxed ? 0.28f : 0.2f);
}

float IconButton::scale (float w, float h, bool isBoxed)
{
    const float p = margin (w, h, isBoxed);
    const float innerW = std::max (0.0f, w - 2.0f * p);
    const float innerH = std::max (0.0f, h - 2.0f * p);
    return std::min (innerW, innerH) / designSize;
}

// The shorter side sets the scale and the longer side's spare room is split evenly. An unboxed 48
// by 32 button has scale 0.8 and offsets 14.4 and 6.4, so the icon spans 14.4 to 33.6 across.
juce::AffineTransform IconButton::placement (float w, float h, bool isBoxed)
{
    const float p = margin (w, h, isBoxed);
    const float innerW = std::max (0.0f, w - 2.0f * p);
    const float innerH = std::max (0.0f, h - 2.0f * p);
    const float s = scale (w, h, isBoxed);
    return juce::AffineTransform::scale (s).translated (p + (innerW - designSize * s) / 2.0f, p + (innerH - designSize * s) / 2.0f);
}

juce::Colour IconButton::shownIconColour (bool highlighted) const
{
    // Disabled wins over highlighted. An opaque colour gets alpha 89 when disabled, 209 at rest
    // and 255 when highlighted.
    const float factor = ! isEnabled() ? 0.35f : (highlighted ? 1.0f : 0.82f);
    const int alpha = std::min (255, juce::roundToInt (static_cast<float> (iconColour.getAlpha()) * factor));
    // The cast selects the overload that takes alpha as 0 to 255, not the one taking a 0 to 1
    // float.
    return iconColour.withAlpha (static_cast<juce::uint8> (alpha));
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const bool hot = highlighted || down;
    const auto hover = juce::Colours::white.withAlpha (static_cast<juce::uint8> (highlighted ? 0x1e : 0x14));

    if (boxed)
    {
        // The half-pixel inset centres the 1 px outline within the outermost row of pixels, so it
        // stays sharp and isn't cut off at the edge.
        const juce::Rectangle<float> box (0.5f, 0.5f, w - 1.0f, h - 1.0f);
        g.setColour (boxColour);
        g.fillRoundedRectangle (box, cornerRadius);
        if (hot)
        {
            g.setColour (hover);
            g.fillRoundedRectangle (box, cornerRadius);
        }
        g.setColour (iconColour.withAlpha (static_cast<juce::uint8> (isEnabled() ? 0xd9 : 0x66)));
        g.drawRoundedRectangle (box, cornerRadius, 1.0f);
    }
    else if (hot)
    {
        g.setColour (hover);
        g.fillRoundedRectangle (juce::Rectangle<float> (1.0f, 1.0f, w - 2.0f, h - 2.0f), cornerRadius);
    }

    // A button with no width or height would give a transform that collapses the path, so the icon
    // is skipped.
    if (scale (w, h, boxed) <= 0.0f)
        return;
    auto icon = design (kind);
    icon.applyTransform (placement (w, h, boxed));
    g.setColour (shownIconColour (highlighted));
    g.fillPath (icon);
}
} // namespace vardo::appkit
