/*
 * Draws four corner marks as a button, in a frame of fixed size centred in the bounds, with hover
 * and press shown by opacity alone.
 */
#include "editor/FullScreenIcon.h"

#include <cmath>

namespace tonewell
{
namespace
{
constexpr float frameWidth = 15.0f;
constexpr float frameHeight = 13.0f;
constexpr float arm = 4.5f;
} // namespace

FullScreenIcon::FullScreenIcon() : juce::Button ("fullscreen")
{
    setWantsKeyboardFocus (false); // the editor keeps the keys
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::Colour FullScreenIcon::shownColour (bool highlighted, bool down) const
{
    const double alpha = down ? 255.0 : (highlighted ? 0.95 * 255.0 : 0.7 * 255.0);
    // The cast picks the 0 to 255 overload of withAlpha; a float would be read as 0 to 1. Hovering
    // gives 242.25, rounded to 242.
    return iconColour.withAlpha (static_cast<juce::uint8> (std::lround (alpha)));
}

juce::Path FullScreenIcon::corners() const
{
    const float x0 = (static_cast<float> (getWidth()) - frameWidth) / 2.0f;
    const float y0 = (static_cast<float> (getHeight()) - frameHeight) / 2.0f;
    const float x1 = x0 + frameWidth;
    const float y1 = y0 + frameHeight;
    juce::Path marks;
    // dx and dy point the arms into the frame. In a 25 x 23 button the top left mark runs (5,
    // 9.5), (5, 5), (9.5, 5), as one sub-path so that the corner gets a mitred join.
    auto corner = [&marks] (float cx, float cy, float dx, float dy) {
        marks.startNewSubPath (cx, cy + dy * arm);
        marks.lineTo (cx, cy);
        marks.lineTo (cx + dx * arm, cy);
    };
    corner (x0, y0, 1.0f, 1.0f);
    corner (x1, y0, -1.0f, 1.0f);
    corner (x0, y1, 1.0f, -1.0f);
    corner (x1, y1, -1.0f, -1.0f);
    return marks;
}

void FullScreenIcon::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour (shownColour (highlighted, down));
    g.strokePath (corners(), juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}
} // namespace tonewell
