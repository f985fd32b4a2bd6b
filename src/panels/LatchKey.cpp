/*
 * Draws a pill-shaped key and sends a press to one of three callbacks, chosen by where it lands
 * and whether it is a popup press. latchWidth() is the shared measure of the latch section:
 * paint() places the divider with it and isOverLatch() tests presses, hover and tooltips against
 * it, so picture and hit area agree. The public fields are the owner's to set, and setting them
 * does not repaint the key.
 */
#include "panels/LatchKey.h"

#include "editor/BlockFrame.h"
#include "editor/UiText.h"

#include <algorithm>

namespace tonewell
{
namespace
{
const juce::Colour latchOrange (0xffff8a3d);
const juce::Colour latchVioletLine (0x3d9778ff);
const juce::Colour latchDimText (0xffa6a2bd);
const juce::Colour brightText (0xffece9f6);
const juce::Colour unlit (0xff6f6b86);
} // namespace

LatchKey::LatchKey (const juce::String& text) : label (text) {}

LatchKey::~LatchKey() = default;

float LatchKey::latchWidth() const
{
    // The 29 matches the spacing in paint(): 8 before the text, 4 between text and arrow, 7 for
    // the arrow, 10 after it. A text 40 wide gives a section of 69.
    return std::max (1.0f, latchTextWidth) + 29.0f;
}

bool LatchKey::isOverLatch (juce::Point<float> p) const
{
    // Only x is compared, so a caller that cares about the other edges checks the bounds itself,
    // as mouseMove() does.
    return latchText.isNotEmpty() && p.x >= static_cast<float> (getWidth() - juce::roundToInt (latchWidth()));
}

void LatchKey::mouseMove (const juce::MouseEvent& e)
{
    if (latchText.isEmpty() || ! getLocalBounds().toFloat().contains (e.position))
        return;
    const bool over = isOverLatch (e.position);
    // Repaints only when the pointer crosses the section's edge, not on every move.
    if (over != overLatch)
    {
        overLatch = over;
        repaint();
    }
}

void LatchKey::mouseDown (const juce::MouseEvent& e)
{
    // The popup test comes first, so a popup press on the latch section still goes to onPopup.
    auto& action = isPopupClick (e) ? onPopup : isOverLatch (e.position) ? onLatchClick : onClick;
    if (action)
        action (e);
}

juce::String LatchKey::getTooltip()
{
    const auto mouse = getMouseXYRelative().toFloat();
    if (latchTooltip.isNotEmpty() && isOverLatch (mouse))
        return latchTooltip;
    return SettableTooltipClient::getTooltip();
}

void LatchKey::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // Centres a 24 px high key; the extra half pixel puts the 1 px outline on whole pixels. A
    // height of 30 gives 3.5.
    const float y0 = (h - 24.0f) / 2.0f + 0.5f;
    const bool hover = isMouseOver();
    const bool hoverLatch = hover && latchText.isNotEmpty() && isOverLatch (getMouseXYRelative().toFloat());
    const juce::Rectangle<float> body (0.5f, y0, std::max (w - 1.0f, 0.0f), 23.0f);

    g.setColour (juce::Colour (0xd9111119));
    g.fillRoundedRectangle (body, 11.5f);
    g.setColour (latched ? latchOrange : hover ? juce::Colour (0x999778ff) : latchVioletLine);
    g.drawRoundedRectangle (body, 11.5f, latched ? 1.2f : 1.0f);

    float mainWidth = w - 1.0f;
    if (latchText.isNotEmpty())
    {
        const float s = std::min (w - 1.0f, latchWidth());
        const float sx = w - 0.5f - s;
        mainWidth = w - 1.0f - s;
        g.setColour (latched ? juce::Colour (0x99ff8a3d) : latchVioletLine);
        g.fillRect (static_cast<float> (juce::roundToInt (sx)), y0 + 5.0f, 1.0f, 13.0f);

        const float r = std::max (std::max (w - 0.5f - (sx + 8.0f), 0.0f) - 10.0f, 0.0f);
        const float a = std::min (r, 7.0f);
        // Right-aligns the arrow in the space left; the last term is zero unless less than 7 px
        // remain.
        const float ax = sx + 8.0f + r - a + (a - 7.0f) / 2.0f;
        juce::Path arrow;
        arrow.addTriangle (ax, y0 + 9.5f, ax + 7.0f, y0 + 9.5f, ax + 3.5f, y0 + 13.5f);
        g.setColour (latched ? juce::Colour (0xb2ff8a3d) : unlit);
        g.fillPath (arrow);

        g.setColour (latched ? latchOrange : hoverLatch ? brightText : latchDimText);
        ui::drawText (g, latchText, ui::font (13.0f), juce::Justification::centred, { sx + 8.0f, y0, std::max (r - a - 4.0f, 0.0f), 23.0f }, 0.06f);
    }

    const float mw = std::max (mainWidth - 20.0f, 0.0f);
    const float d = std::min (mw, 12.0f);
    const float lampX = 10.5f + (d - 6.0f) / 2.0f;
    if (latched)
    {
        g.setColour (latchOrange);
        g.fillEllipse (lampX, y0 + 8.5f, 6.0f, 6.0f);
    }
    else
    {
        // Inset by half its stroke, so the ring covers the same 6 px as the filled lamp.
        g.setColour (unlit);
        g.drawEllipse (lampX + 0.5f, y0 + 9.0f, 5.0f, 5.0f, 1.0f);
    }
    g.setColour (latched ? latchOrange : hover && ! hoverLatch ? brightText : latchDimText);
    ui::drawText (g, label, ui::font (13.0f), juce::Justification::centred, { 10.5f + d, y0, mw - d, 23.0f }, 0.1f);
}
} // namespace tonewell
