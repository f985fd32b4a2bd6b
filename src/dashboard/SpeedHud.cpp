#include "dashboard/SpeedHud.h"

#include "dashboard/NavHeader.h"
#include "face/FaceFont.h"

#include <cmath>

namespace tonewell::brasslark
{
namespace
{
// The outlines of a line of text whose bounding box is centred on a point.
juce::Path centredOutline (const juce::String& text, const juce::Font& font, juce::Point<float> centre)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    const auto bounds = path.getBounds();
    path.applyTransform (juce::AffineTransform::translation (centre - bounds.getCentre()));
    return path;
}
} // namespace

SpeedHud::SpeedHud()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    startTimer (100);
}

SpeedHud::~SpeedHud() = default;

void SpeedHud::timerCallback()
{
    const int v = polledSpeed (speed);
    if (v != shownSpeed)
    {
        shownSpeed = v;
        repaint();
    }
}

void SpeedHud::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    auto path = centredOutline (speedDigits (shownSpeed), face::font (0.62f * h).withExtraKerningFactor (0.06f), { w / 2, 0.40f * h });
    path.addPath (centredOutline ("KM/H", face::font (0.20f * h).withExtraKerningFactor (0.20f), { w / 2, 0.86f * h }));
    const int blur = static_cast<int> (std::nearbyint (0.16f * h));
    const juce::Colour glow (0x8c9dffc8u);
    if (blur > 0)
    {
        juce::DropShadow (glow, blur, {}).drawForPath (g, path);
    }
    else
    {
        // A glow of no radius is the outline itself (JUCE's shadow asserts on it).
        g.setColour (glow);
        g.fillPath (path);
    }
    g.setColour (juce::Colour (0xd19dffc8u));
    g.fillPath (path);
}
} // namespace tonewell::brasslark
