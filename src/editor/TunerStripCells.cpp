// The tuner's string-cell and strobe-row painters, shared by the rig's strip and the amp
// faces' tuner. Message thread.
#include "editor/TunerStrip.h"

#include "editor/TunerReadout.h"
#include "tuner/HumOscillators.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
float widthOf (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}
} // namespace

void TunerStrip::drawStringCell (juce::Graphics& g, const Cell& cell, const CellStyle& style, juce::Rectangle<float> r, float nameWidth)
{
    // The name takes its column first. In a cell narrower than that column the rest is empty and
    // the state has no width to draw in.
    const float nameW = std::min (r.getWidth(), nameWidth);
    const auto nameBox = r.withWidth (nameW);
    const auto rest = r.withTrimmedLeft (nameW);
    const auto name = tunerview::noteName (cell.note);
    g.setFont (style.font);
    // The word needs its full width beside the name; with less, a plus or minus gives the
    // direction and the state painter is skipped.
    if (cell.state == 3 && rest.getWidth() < widthOf (style.font, "FAR"))
    {
        g.setColour (style.far);
        g.drawText (name, nameBox, juce::Justification::centredLeft, false);
        g.drawText (cell.sharp ? "+" : "-", rest, juce::Justification::centred, false);
        return;
    }
    g.setColour (cell.inTune ? style.inTune : cell.state != 0 ? style.active : style.idle);
    g.drawText (name, nameBox, juce::Justification::centredLeft, false);
    drawStringState (g, cell, style, rest);
}

void TunerStrip::drawStringRow (juce::Graphics& g, const Cells& cells, const CellStyle& style, juce::Rectangle<float> r)
{
    // Cells holds six entries, so a larger count is cut to what the array has. Zero or less
    // returns before the division by n.
    const int n = std::clamp (cells.count, 0, 6);
    if (n == 0)
        return;
    // Six cells in a width of 340 lose 40 to the gaps and get 50 each. The lower bound stops a
    // narrow row from giving negative widths.
    const float w = std::max ((r.getWidth() - 8.0f * (float) (n - 1)) / (float) n, 0.0f);
    float widest = 0.0f;
    for (int i = 0; i < n; ++i)
        widest = std::max (widest, widthOf (style.font, tunerview::noteName (cells.cell[i].note)));
    // One column width, from the widest name plus a quarter of the font height, keeps the meters
    // aligned across the row.
    const float nameWidth = std::ceil (0.25f * style.font.getHeight() + widest);
    for (int i = 0; i < n; ++i)
        drawStringCell (g, cells.cell[i], style, { r.getX() + (float) i * (w + 8.0f), r.getY(), w, r.getHeight() }, nameWidth);
}

// Draws entirely inside r and sets its own font for the text, so it can be called without
// drawStringCell. A state other than 1, 2 or 3 falls through to the idle dot.
void TunerStrip::drawStringState (juce::Graphics& g, const Cell& cell, const CellStyle& style, juce::Rectangle<float> r)
{
    const float fh = style.font.getHeight();
    const auto c = r.getCentre();
    if (cell.state == 3)
    {
        const float textW = widthOf (style.font, "FAR");
        const auto where = r.getWidth() <= 1.6f * textW ? juce::Justification::centred
                           : cell.sharp                 ? juce::Justification::centredRight
                                                        : juce::Justification::centredLeft;
        g.setFont (style.font);
        g.setColour (style.far);
        g.drawText ("FAR", r, where, false);
    }
    else if (cell.state == 1)
    {
        const float s = 0.85f * std::min (fh, r.getHeight()), s2 = 0.86f * s;
        const float bx = c.x, yc = c.y;
        juce::Path pick;
        pick.startNewSubPath (bx - 0.5f * s2, yc - 0.38f * s);
        pick.cubicTo (bx - 0.3f * s2, yc - 0.54f * s, bx + 0.3f * s2, yc - 0.54f * s, bx + 0.5f * s2, yc - 0.38f * s);
        pick.cubicTo (bx + 0.52f * s2, yc + 0.05f * s, bx + 0.16f * s2, yc + 0.42f * s, bx, yc + 0.5f * s);
        pick.cubicTo (bx - 0.16f * s2, yc + 0.42f * s, bx - 0.52f * s2, yc + 0.05f * s, bx - 0.5f * s2, yc - 0.38f * s);
        pick.closeSubPath();
        g.setColour (style.far);
        // The outline thins with the shape but not below 1.2 px, so small plectrums stay visible.
        g.strokePath (pick, juce::PathStrokeType (std::max (0.09f * s, 1.2f)));
    }
    else if (cell.state == 2)
    {
        const float h = r.getHeight();
        g.setColour (style.track);
        g.fillRect (r.getX(), c.y - 0.5f, r.getWidth(), 1.0f);
        g.fillRect (r.getX(), c.y - h / 4.0f, 1.0f, h / 2.0f);
        g.fillRect (r.getRight() - 1.0f, c.y - h / 4.0f, 1.0f, h / 2.0f);
        g.setColour (style.centreTick);
        g.fillRect (c.x - 0.75f, c.y - 0.45f * h, 1.5f, 0.9f * h);
        const float half = style.markerWidth / 2.0f;
        // Cents are not limited beforehand, so the clamp pins far values at the ends: with a
        // marker of 4 on a 100 px bar, -25 lands at 25 and +80 at 98. std::clamp needs its lower
        // bound no higher than its upper, which the max ensures on bars narrower than the marker.
        const float x = std::clamp (r.getX() + r.getWidth() * (50.0f + cell.cents) / 100.0f, r.getX() + half,
                                    std::max (r.getX() + half, r.getRight() - half));
        // The mix grows evenly with the deviation, so 10 cents over a range of 25 is 0.4 of the
        // way to the far colour. colourRange has to be above zero.
        g.setColour (cell.inTune ? style.inTune
                                 : style.inTune.interpolatedWith (style.far, std::min (std::abs (cell.cents) / style.colourRange, 1.0f)));
        g.fillRoundedRectangle (x - half, r.getY(), style.markerWidth, h, half);
    }
    else
    {
        const float d = std::max (2.0f, 0.14f * fh);
        g.setColour (style.idle);
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (c));
    }
}

void TunerStrip::drawStrobeRows (juce::Graphics& g, const tuner::HumOscillators& strobe, bool hasPitch, juce::Colour stripe,
                                 juce::Colour track, juce::Colour smear, juce::Rectangle<float> r, float period, float gap)
{
    // The two gaps come off first, then rows stack upwards from the bottom edge with j = 0 lowest.
    const float rowH = (r.getHeight() - 2.0f * gap) / 3.0f;
    for (int j = 0; j < 3; ++j)
    {
        const juce::Rectangle<float> row (r.getX(), r.getBottom() - (float) (j + 1) * rowH - (float) j * gap, r.getWidth(), rowH);
        g.setColour (track);
        g.fillRect (row);
        if (! hasPitch)
            continue;

        const int k = tuner::HumOscillators::harmonics[j];
        const auto& band = strobe.bands[j];
        // u is how readable the stripes are: 1 up to a scaled drift of 8, 0 from 14. A drift of 5
        // gives 1 for harmonic 1, 0.67 for harmonic 2 (10) and 0 for harmonic 4 (20), so upper
        // rows blur first.
        const float u = (float) std::clamp (1.0 - (k * std::abs (band.drift) - 8.0) / 6.0, 0.0, 1.0);
        // Level runs from 0 at a strength of 0.05 to 1 at 0.5.
        const float l = std::clamp ((band.strength - 0.05f) / 0.45f, 0.0f, 1.0f);
        // The smear takes over as the stripes fade, up to half opacity for a strong band.
        const float wash = (1.0f - u) * l * 0.5f;
        if (wash > 0.0f)
        {
            g.setColour (smear.withMultipliedAlpha (wash));
            g.fillRect (row);
        }
        // Any level above zero starts at 0.3 of full strength, so a weak band still shows; a level
        // of zero draws no stripes.
        const float strength = l > 0.0f ? (0.7f * l + 0.3f) * 0.5f * u : 0.0f;
        if (strength <= 0.0f)
            continue;
        const float p = period / (float) k;
        // The pattern repeats each p, so wrapping the shift is invisible: phase 0.3 with period 40
        // moves 12 px, which is 2 px when p is 10. A negative phase gives a negative shift, and
        // the loop's early start still covers the left edge.
        const float offset = (float) std::fmod (band.displayPhase * period, (double) p);
        // Width follows the full period and not p, is at least 2 px where that fits, and stops at
        // half of p so that gaps remain. Strength 0.5 with period 40 gives 20 for harmonic 1 but 5
        // for harmonic 4.
        const float w = std::min (std::max (strength * period, 2.0f), p / 2.0f);
        juce::Graphics::ScopedSaveState saved (g);
        // Rounds the clip outwards to whole pixels so the row's fractional edges are not cut off.
        g.reduceClipRegion (row.getSmallestIntegerContainer());
        g.setColour (stripe);
        for (float x = row.getX() + offset - p; x < row.getRight(); x += p)
            g.fillRect (x + (p / 2.0f - w) / 2.0f, row.getY(), w, rowH);
    }
}
} // namespace tonewell
