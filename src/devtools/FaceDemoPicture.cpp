/*
 * Paints a made-up console face at fixed stage coordinates. paintBase draws the parts that do not
 * depend on state, back to front: sky, stars, slab, wells with captions, fader slots and badge.
 * paintLive draws the two history lamps, whose colours follow canUndo and canRedo. Because of that
 * split a caller can keep the base as an image and repaint the lamps alone.
 */
#include "devtools/FaceDemoPicture.h"

#include "face/FaceColours.h"
#include "face/Lettering.h"
#include "face/MarkDrawing.h"

namespace tonewell::devtools
{
FaceDemoPicture::FaceDemoPicture()
{
    setSize (stageWidth, stageHeight);
}

// The scale goes no further than the badge; the rest is laid out in stage units and relies on the
// transform of the graphics context.
void FaceDemoPicture::paintBase (juce::Graphics& g, float scale)
{
    const juce::Rectangle<float> stage (0.0f, 0.0f, (float) stageWidth, (float) stageHeight);
    juce::ColourGradient sky (juce::Colour (0xff1a1530), 0.0f, 0.0f, juce::Colour (0xff06050b), 0.0f, (float) stageHeight, false);
    sky.addColour (0.55, juce::Colour (0xff0d0b18));
    g.setGradientFill (sky);
    g.fillRect (stage);

    // A horizon glow and a field of stars (a fixed sequence, the same every render).
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x664a36a2), 836.0f, 430.0f, juce::Colour (0x004a36a2), 836.0f, 120.0f, true));
    // The radial glow has its centre at y 430 and a radius of 310. The fill stops at 430, where
    // the slab begins, so just the upper half shows.
    g.fillRect (0.0f, 0.0f, (float) stageWidth, 430.0f);
    // The seed is a local, so each call begins the sequence again. Kept between calls, it would
    // move the stars from one render to the next.
    juce::uint32 seed = 12345u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Dropping 8 bits leaves 24, and 16777216 is 2 to the power 24, so the result is at least
        // 0 and below 1.
        return (float) (seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 260; ++i)
    {
        // Multiplying two draws favours small stars: 0.5 and 0.5 give a radius of 1.0, within a
        // range of 0.6 to 2.2.
        const float x = next() * (float) stageWidth, y = next() * 410.0f, r = 0.6f + 1.6f * next() * next();
        g.setColour (juce::Colour (0xffe6e1f4).withAlpha (0.25f + 0.6f * next()));
        g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
    }

    // The console panel: a brushed slab with a bevel and a lit top edge.
    const juce::Rectangle<float> slab (60.0f, 430.0f, 1552.0f, 470.0f);
    juce::Path panel;
    panel.addRoundedRectangle (slab, 28.0f);
    juce::DropShadow (juce::Colour (0xee000000), 30, { 0, 14 }).drawForPath (g, panel);
    juce::ColourGradient metal (juce::Colour (0xff3a3748), slab.getX(), slab.getY(), juce::Colour (0xff121118), slab.getX(), slab.getBottom(), false);
    metal.addColour (0.08, juce::Colour (0xff2a2836));
    g.setGradientFill (metal);
    g.fillPath (panel);
    // The lines run from y 438 to 883 in steps of 5 and so stay inside the slab, which ends at
    // 900.
    for (int i = 0; i < 90; ++i)
    {
        g.setColour (juce::Colours::white.withAlpha (i % 3 == 0 ? 0.018f : 0.009f));
        g.drawHorizontalLine ((int) slab.getY() + 8 + i * 5, slab.getX() + 20.0f, slab.getRight() - 20.0f);
    }
    g.setColour (face::colours::violet.withAlpha (0.5f));
    g.drawRoundedRectangle (slab.reduced (1.0f), 28.0f, 1.5f);

    // Wells under six knobs and three faders.
    for (int i = 0; i < 6; ++i)
    {
        // The well centres lie 190 apart, from x 200 to 1150.
        const auto well = juce::Rectangle<float> (150.0f, 150.0f).withCentre ({ 200.0f + (float) i * 190.0f, 620.0f });
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff040307), well.getCentreX(), well.getY(), juce::Colour (0xff2b2937),
                                                 well.getCentreX(), well.getBottom(), false));
        g.fillEllipse (well);
        face::Ink ink { face::colours::ink, face::colours::white, face::colours::orange, juce::Colour (0x40ffffff), 1.0f,
                        juce::Colour (0xcc000000), 0.4f };
        const char* const names[] = { "Gain", "Bass", "Middle", "Treble", "Presence", "Master" };
        // The caption box is 150 plus 40 wide, equal to the spacing of the wells, so neighbouring
        // boxes meet without overlapping.
        face::engrave (ink, g, names[i], face::colours::ink, { well.getX() - 20.0f, 710.0f, well.getWidth() + 40.0f, 30.0f }, 21.2265625f, 0.08f);
    }
    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> slot (1380.0f + (float) i * 70.0f, 480.0f, 24.0f, 330.0f);
        g.setColour (juce::Colour (0xff050409));
        g.fillRoundedRectangle (slot, 12.0f);
    }

    // The maker's badge.
    juce::Path plate;
    plate.addRoundedRectangle (700.0f, 450.0f, 270.0f, 90.0f, 10.0f);
    // The screws sit 16 in from the plate's edges; moving or resizing the plate means moving them
    // too.
    const juce::Point<float> screws[] = { { 716.0f, 466.0f }, { 954.0f, 466.0f }, { 716.0f, 524.0f }, { 954.0f, 524.0f } };
    face::BadgeStyle style { juce::Colour (0xff55526a), juce::Colour (0xff22202c), {}, {}, 1.0f };
    style.mark = { juce::Colour (0xffe6e1f4), juce::Colour (0xff8c86a6), 0.7f, 0.25f, juce::Colours::white };
    face::drawBadge (g, plate, std::begin (screws), std::end (screws), style, 12.0f, { 805.0f, 458.0f, 60.0f, 74.0f }, scale);
}

void FaceDemoPicture::paintLive (juce::Graphics& g)
{
    // History lamps from the console's state.
    const juce::Colour on (face::colours::orange), off (juce::Colour (0xff2a2140));
    // The lamp is painted in both cases, in a dim violet when there is nothing to undo.
    g.setColour (canUndo ? on : off);
    g.fillEllipse (120.0f, 452.0f, 12.0f, 12.0f);
    g.setColour (canRedo ? on : off);
    g.fillEllipse (140.0f, 452.0f, 12.0f, 12.0f);
}
} // namespace tonewell::devtools
