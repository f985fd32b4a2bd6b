/*
 * Shows a gear word, a channel name and a speed, either side by side or stacked in rows when they
 * don't fit the width and the height allows it. A timer polls the speed source and asks for a
 * repaint when the rounded figure changes. Each paint has layout measure the texts for that figure
 * and then hands over to paintOneLine or paintLines. All of them keep 8 units clear at the left
 * and right, so the widths measured and drawn must stay in step.
 */
#include "dashboard/NavHeader.h"

#include "face/FaceColours.h"
#include "face/FaceFont.h"

#include <algorithm>
#include <cmath>

namespace tonewell::brasslark
{
namespace
{
// Both the height of the smaller font and the least height layout accepts for a stacked row.
constexpr float rowPx = 21.2265625f;
const juce::Colour gearColour = face::colours::orange;
const juce::Colour nameColour = face::colours::white;
const juce::Colour unitColour (0xccc9b8f5u);
const juce::String unitText ("KM/H");

juce::Font fontA() { return face::font (24.4921875f).withExtraKerningFactor (0.04f); }
juce::Font fontB() { return face::font (rowPx).withExtraKerningFactor (0.04f); }

// Space a text takes in its box: its width plus a pixel either side.
float boxWidth (const juce::Font& font, const juce::String& text) { return face::textWidth (font, text) + 2.0f; }

void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
               juce::Rectangle<float> box, juce::Justification justification, bool ellipsis = false)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, box, justification, ellipsis);
}

bool sameGlyph (const juce::PositionedGlyph& a, const juce::PositionedGlyph& b)
{
    return a.getCharacter() == b.getCharacter() && a.getBounds().getHeight() == b.getBounds().getHeight();
}

// The leading glyphs of the uncut line that the cut line kept, as text, with an ellipsis when
// the cut dropped anything.
juce::String cutName (const juce::String& name, float room)
{
    if (name.isEmpty())
        return {};
    juce::GlyphArrangement whole, cut;
    whole.addLineOfText (fontB(), name, 0.0f, 0.0f);
    cut.addCurtailedLineOfText (fontB(), name, 0.0f, 0.0f, room, true);
    // Both lines start at the same origin, so the kept part of the name is their common run of
    // glyphs; the first mismatch is where the cut line's own ellipsis begins.
    int shared = 0;
    while (shared < whole.getNumGlyphs() && shared < cut.getNumGlyphs()
           && sameGlyph (whole.getGlyph (shared), cut.getGlyph (shared)))
        ++shared;
    juce::String taken;
    for (int i = 0; i < shared; ++i)
        if (const auto c = cut.getGlyph (i).getCharacter(); c != 0)
            taken += c;
    // Glyphs left over in the cut line, or text missing from the result, mean something was
    // dropped. A single ellipsis character then stands for it: if only CLEAN survives of CLEAN
    // LEAD, the result is CLEAN followed by the ellipsis.
    if (cut.getNumGlyphs() > shared || taken != name)
        taken += juce::String::charToString ((juce::juce_wchar) 0x2026);
    return taken;
}
} // namespace

// A negative speed shows as 0. The clamp is here and not in polledSpeed, which passes the sign on.
juce::String speedDigits (int kmh) { return juce::String (std::max (kmh, 0)); }

int polledSpeed (const std::function<float()>& source)
{
    // An unset source counts as 0. Halves round to the even number, so 62.5 gives 62.
    return source ? static_cast<int> (std::nearbyint (source())) : 0;
}

NavHeader::NavHeader()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    startTimer (100);
}

NavHeader::~NavHeader() = default;

NavHeader::Layout NavHeader::layout (const juce::String& gear, const juce::String& channel, int kmh) const
{
    const float width = (float) std::max (getWidth() - 16, 0), height = (float) std::max (getHeight(), 0);
    const float nw = face::textWidth (fontA(), gear), cw = face::textWidth (fontB(), channel);
    // The speed's share is its two boxes, the 8 units before the digits and the 6 between digits
    // and unit. These gaps, and the 10 after the gear word, must match those in paintOneLine.
    const float sw = showSpeed ? boxWidth (fontA(), speedDigits (kmh)) + 8.0f + 6.0f + boxWidth (fontB(), unitText) : 0.0f;
    const float fixed = nw + 2.0f + 10.0f + sw;
    Layout l;
    l.wanted = fixed + cw + 2.0f;
    l.room = std::max (width - fixed, 0.0f);
    if (l.wanted > width)
    {
        const int rows = channel.isEmpty() ? 2 : 3;
        // Stacking takes a full row height for each row: about 42.5 units for two rows, 63.7 for
        // three with a channel name. A lower header stays on one line and shortens the name
        // instead.
        if (height >= (float) rows * rowPx)
            l.lines = rows;
    }
    // The name as it fits beside the rest on one line. paint uses only the row count; there
    // drawText makes its own cut.
    l.shown = cutName (channel, l.room);
    return l;
}

void NavHeader::timerCallback()
{
    const int v = polledSpeed (speed);
    // Compares rounded figures, so changes too small to alter the digits cost no repaint.
    if (v != shownSpeed)
    {
        shownSpeed = v;
        repaint();
    }
}

void NavHeader::paint (juce::Graphics& g)
{
    const float width = (float) std::max (getWidth() - 16, 0), height = (float) std::max (getHeight(), 0);
    const auto text = speedDigits (shownSpeed);
    const int lines = layout (gearWord, channelName, shownSpeed).lines;
    if (lines == 1)
        paintOneLine (g, width, height, text);
    else
        paintLines (g, width, height, lines, text);
}

void NavHeader::paintOneLine (juce::Graphics& g, float width, float height, const juce::String& speedText)
{
    // `r` is the width still free. The speed is taken off the right end first, then the gear word
    // off the left, and the name gets the remainder, so a narrow header shortens the name first.
    // Each piece and gap is capped at what is left, which keeps `r` from going negative.
    float r = width;
    if (showSpeed)
    {
        const float u = std::min (r, boxWidth (fontB(), unitText));
        drawText (g, unitText, fontB(), unitColour, { 8.0f + r - u, 0.0f, u, height }, juce::Justification::centredRight);
        // With 200 free and a unit box of 50, 200 - 50 - 6 leaves 144 for the digits; a digit box
        // of 40 and its gap of 8 then leave 96 for gear and name.
        r -= u + std::min (r - u, 6.0f);
        const float n = std::min (r, boxWidth (fontA(), speedText));
        drawText (g, speedText, fontA(), nameColour, { 8.0f + r - n, 0.0f, n, height }, juce::Justification::centredRight);
        r -= n + std::min (r - n, 8.0f);
    }
    const float gw = std::min (r, boxWidth (fontA(), gearWord));
    drawText (g, gearWord, fontA(), gearColour, { 8.0f, 0.0f, gw, height }, juce::Justification::centredLeft);
    const float gap = std::min (r - gw, 10.0f);
    drawText (g, channelName, fontB(), nameColour, { 8.0f + gw + gap, 0.0f, r - gw - gap, height },
              juce::Justification::centredLeft, true);
}

void NavHeader::paintLines (juce::Graphics& g, float width, float height, int lines, const juce::String& speedText)
{
    const float r1 = std::min (height, height / (float) lines);
    drawText (g, gearWord, fontA(), gearColour, { 8.0f, 0.0f, width, r1 }, juce::Justification::centredLeft);
    float top = r1;
    if (lines == 3)
    {
        const float r2 = std::min (height - r1, height / (float) lines);
        const float t = boxWidth (fontB(), channelName);
        juce::Graphics::ScopedSaveState saved (g);
        // A name too wide for its row is squeezed, not cut. Scaling about x = 8 holds the left
        // edge in place: a 250 wide name in 200 is drawn at 0.8 and ends exactly at the right
        // margin.
        if (t > width)
            g.addTransform (juce::AffineTransform::scale (width / t, 1.0f, 8.0f, 0.0f));
        drawText (g, channelName, fontB(), nameColour, { 8.0f, r1, std::max (width, t), r2 }, juce::Justification::centredLeft);
        top += r2;
    }
    if (! showSpeed)
        return;
    // The last row takes all the height that remains, so rounding in the rows above leaves no gap
    // at the bottom.
    const float area = height - top;
    const float n = std::min (width, boxWidth (fontA(), speedText));
    drawText (g, speedText, fontA(), nameColour, { 8.0f, top, n, area }, juce::Justification::centredLeft);
    // The gap shrinks when the digits fill the row, and the unit's box is then held at zero width
    // or more.
    const float x = 8.0f + n + std::min (width - n, 6.0f);
    drawText (g, unitText, fontB(), unitColour, { x, top, std::max (8.0f + width - x, 0.0f), area }, juce::Justification::centredLeft);
}
} // namespace tonewell::brasslark
