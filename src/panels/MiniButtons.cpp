/*
 * Draws two icon buttons, each as two crossing strokes around the centre of its bounds, with the
 * arm length taken from the shorter side so the mark stays square. Both share one helper for the
 * colour and one for the pen.
 */
#include "panels/MiniButtons.h"

#include <algorithm>

namespace tonewell
{
namespace
{
juce::Colour shown (juce::Colour colour, bool lit)
{
    // An opaque colour is drawn at alpha 255 when lit and 153 (255 * 0.6) when idle; a translucent
    // one is scaled from its own alpha.
    return colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (colour.getAlpha() * (lit ? 1.0f : 0.6f))));
}

void stroke (juce::Graphics& g, juce::Path& path)
{
    g.strokePath (path, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

MiniClose::MiniClose() : juce::Button ("close") { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

void MiniClose::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Half the side of the cross: 4.8 px in a 20 px square.
    const float s = 0.24f * std::min (w, h);
    juce::Path path;
    path.startNewSubPath (w / 2 - s, h / 2 - s);
    path.lineTo (w / 2 + s, h / 2 + s);
    path.startNewSubPath (w / 2 + s, h / 2 - s);
    path.lineTo (w / 2 - s, h / 2 + s);
    g.setColour (shown (colour, highlighted || down));
    stroke (g, path);
}

MiniPlus::MiniPlus() : juce::Button ("add") { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

void MiniPlus::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const float s = 0.3f * std::min (w, h);
    juce::Path path;
    path.startNewSubPath (w / 2 - s, h / 2);
    path.lineTo (w / 2 + s, h / 2);
    path.startNewSubPath (w / 2, h / 2 - s);
    path.lineTo (w / 2, h / 2 + s);
    g.setColour (shown (colour, highlighted || down));
    stroke (g, path);
}
} // namespace tonewell
