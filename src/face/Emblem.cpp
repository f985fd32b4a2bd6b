/*
 * Lights a mark while the mouse is over its outline. Enter and exit only set the spring's target
 * and start the timer; each tick steps the spring and repaints, and painting turns the spring's
 * position into opacity. With a glow colour the picture comes from a cached render, otherwise the
 * mask is tinted directly. The outline and mark box are in parent coordinates, so hit tests add
 * the component's position and painting subtracts it.
 */
#include "face/Emblem.h"

#include "face/MarkDrawing.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
Emblem::Emblem() = default;

Emblem::~Emblem()
{
    stopTimer();
}

void Emblem::mouseEnter (const juce::MouseEvent&)
{
    lit.target = 1.0f;
    startTimer (1000 / 60);
}

void Emblem::mouseExit (const juce::MouseEvent&)
{
    lit.target = 0.0f;
    startTimer (1000 / 60);
}

bool Emblem::hitTest (int x, int y)
{
    return hitOutline.contains ((float) (x + getX()), (float) (y + getY()));
}

// The outline is tested again because JUCE sends the release to the component that was pressed,
// even when the pointer has since left it.
void Emblem::mouseUp (const juce::MouseEvent& e)
{
    if (onClick && hitOutline.contains (e.position + getPosition().toFloat()))
        onClick();
}

void Emblem::timerCallback()
{
    // The repaint follows even on the tick that stops the timer, so the spring's last position is
    // drawn.
    if (lit.step())
        stopTimer();
    repaint();
}

juce::Image Emblem::render (float scale)
{
    if (glowColour.getAlpha() == 0)
        return {};
    // The cache is keyed by scale alone: after a change of glowColour or markBox, clearRender must
    // run or the old picture is returned.
    if (cached.isValid() && std::abs (cachedScale - scale) <= 0.001f)
        return cached;
    const auto mask = bellmarkMask (scale, markBox);
    if (! mask.isValid())
        return {};

    // This margin for the glow matches the 5 units by which paint expands the box. At scale 2, a
    // 100 x 40 mask gives m = 10 and a 120 x 60 image.
    const int m = (int) std::lround (5.0f * scale);
    const int w = mask.getWidth() + 2 * m, h = mask.getHeight() + 2 * m;
    juce::Image a (juce::Image::ARGB, w, h, true), b (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics gb (b);
        gb.setColour (juce::Colours::white);
        gb.drawImageAt (mask, m, m, true);
    }
    {
        juce::Graphics ga (a);
        juce::DropShadow (glowColour.withAlpha ((juce::uint8) 0x8c), std::max (1, (int) std::lround (4.0f * scale)), {})
            .drawForImage (ga, b);
        const float mw = (float) mask.getWidth(), mh = (float) mask.getHeight();
        // The radial gradient runs from the mask's centre to 0.6 of its height, 24 pixels for a
        // height of 40.
        ga.setGradientFill (juce::ColourGradient (glowColour.interpolatedWith (juce::Colours::white, 0.45f).withAlpha ((juce::uint8) 0xeb),
                                                  mw / 2.0f + (float) m, mh / 2.0f + (float) m,
                                                  glowColour.withAlpha ((juce::uint8) 0x8c), mw / 2.0f + (float) m,
                                                  (float) m - 0.1f * mh, true));
        ga.drawImageAt (mask, m, m, true);
    }
    cached = a;
    cachedScale = scale;
    return cached;
}

void Emblem::paint (juce::Graphics& g)
{
    const float level = std::clamp (lit.position, 0.0f, 1.0f);
    if (level < 0.004f)
        return;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto local = markBox.translated (-(float) getX(), -(float) getY());
    if (glowColour.getAlpha() != 0)
    {
        const auto image = render (scale);
        if (! image.isValid())
            return;
        const auto grown = local.expanded (5.0f);
        g.setOpacity (level);
        g.drawImage (image, grown, juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
        return;
    }
    const auto mask = bellmarkMask (scale, markBox);
    if (! mask.isValid())
        return;
    g.setColour (juce::Colour (0xff4a36a2).withAlpha (0.5f * level));
    g.drawImageTransformed (mask,
                            juce::AffineTransform::scale (local.getWidth() / (float) mask.getWidth(), local.getHeight() / (float) mask.getHeight())
                                .translated (local.getX(), local.getY()),
                            true);
}
} // namespace tonewell::face
