/*
 * Builds the list of pictures for a cockpit, each as a file name with a function that draws it on
 * demand. The draw functions paint layers in neutral light and in stage units, scaled up by
 * artScale, with positions taken mostly from the shared geometry. solvaneArt wraps each layer
 * three times through lit, which draws it once, keeps it in a shared memo and tints a copy for
 * each set. Knobs and the fader cap skip that path and exist in one version only.
 */
#include "art/SolvaneArt.h"

#include "art/ArtKit.h"
#include "art/SpriteKit.h"
#include "face/SolvaneGeometry.h"

#include <cmath>
#include <memory>

namespace tonewell::art
{
namespace
{
namespace s = face::solvane;
using face::StageBox;

// Base seed for the textures. The front, its grain and the wheel's hub add 1, 2 and 3 to it, so
// that their patterns differ from the cabin's.
constexpr juce::uint32 cabinSeed = 0x501a7eu;

const juce::Colour walnut (0xff4a2c1a), walnutDark (0xff1f120a), brass (0xffd9b26a), brassDark (0xff6e4f22), leather (0xff2a1c15),
    ivory (0xffefe4c9), inkDark (0xff120a05), amber (0xffffc08a), orange (0xffff8a3d);




// The windscreen: cut out of the dashboard so that the sky or the world shows through.
juce::Path windowShape()
{
    // The opening spans x 64 to 1608 and y 70 to 470. drawGlassNeutral repeats these numbers for
    // its tint and streaks, and the rim's screws and the mullions are placed to suit, so a change
    // here has to be carried there by hand.
    juce::Path window;
    window.addRoundedRectangle (64, 70, 1544, 400, 26);
    return window;
}

juce::Path mullions()
{
    // Each bar widens from 18 units at the top to 32 at the bottom and runs 10 units past the
    // opening at both ends, so that its ends lie over the rim instead of stopping short of it.
    juce::Path bars;
    for (const float x : { 560.0f, 1112.0f })
        bars.addQuadrilateral (x - 9, 60, x + 9, 60, x + 16, 480, x - 16, 480);
    return bars;
}

// The radius is that of the dark face; the brass bezel reaches 9 units further, which neighbouring
// parts must leave room for. The angles are in radians, with zero straight up. A null label leaves
// the face without lettering, as the compass needs for its four letters.
void dial (juce::Graphics& g, juce::Point<float> c, float radius, const char* label, float from, float to, int ticks, int major)
{
    raised (g, circle (c, radius + 9), brass, brassDark, 3);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d1712), c.x, c.y - radius, juce::Colour (0xff0c0907), c.x, c.y + radius, false));
    g.fillEllipse (juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (c));
    arcTicks (g, c, radius * 0.94f, from, to, ticks, major, radius * 0.1f, juce::jmax (0.8f, radius * 0.025f), ivory.withAlpha (0.9f));
    if (label != nullptr)
        engrave (g, label, juce::jmax (6.0f, radius * 0.2f), juce::Rectangle<float> (radius * 1.4f, radius * 0.3f).withCentre (c.translated (0, radius * 0.42f)),
                 juce::Justification::centred, ivory.withAlpha (0.8f), juce::Colours::black, 0.2f);
}

void slotWell (juce::Graphics& g, StageBox box)
{
    // Half the shorter side as corner radius gives the slot fully round ends, whether it lies flat
    // or stands upright.
    recess (g, roundedBox (rect (box), juce::jmin (box.width, box.height) * 0.5f), juce::Colour (0xff080504), 2);
}

juce::Image drawDashboardNeutral()
{
    auto image = blankImage ((int) (face::stageWidth * artScale), (int) (face::stageHeight * artScale));
    {
        // The inner block ends the Graphics before addGrain works on the finished picture. From
        // the transform below onwards, all coordinates are stage units, not pixels.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (artScale));
        const juce::Rectangle<float> stage (face::stageWidth, face::stageHeight);

        // The cabin's walnut frame round the window.
        juce::Path cabin;
        cabin.addRectangle (stage);
        cabin.addPath (windowShape());
        // With the even-odd rule the window, lying inside the stage rectangle, counts twice and
        // becomes a hole. Without it the clip below would let wood be painted across the view.
        cabin.setUsingNonZeroWinding (false);
        {
            // The clip holds only for the wood and its grain. It has to be lifted before the rim
            // is drawn, because half of the rim's stroke lies inside the opening.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (cabin);
            brushedFill (g, cabin, walnut, walnutDark, 0.5f, 0.09f, cabinSeed);
            // Wood grain: long wavering lines.
            juce::Random random ((juce::int64) cabinSeed);
            // The index shifts the phase of both waves, so neighbouring lines do not run parallel.
            // A line strays at most 9 units from its starting height, 6 from the long wave and 3
            // from the short one.
            for (int i = 0; i < 160; ++i)
            {
                juce::Path grain;
                const float y0 = random.nextFloat() * face::stageHeight;
                grain.startNewSubPath (0, y0);
                for (float x = 0; x <= face::stageWidth; x += 40)
                    grain.lineTo (x, y0 + 6 * std::sin (x * 0.006f + (float) i) + 3 * std::sin (x * 0.021f + (float) i * 1.7f));
                g.setColour (juce::Colours::black.withAlpha (0.05f + random.nextFloat() * 0.06f));
                g.strokePath (grain, juce::PathStrokeType (0.6f + random.nextFloat()));
            }
        }
        auto rim = windowShape();
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // The shadow is wider than the rim and moved down and right. It is stroked first, so that
        // only its overhang remains visible beside the brass.
        g.strokePath (rim, juce::PathStrokeType (16), juce::AffineTransform::translation (2, 4));
        g.setGradientFill (juce::ColourGradient (brass.brighter (0.2f), 0, 60, brassDark, 0, 480, false));
        g.strokePath (rim, juce::PathStrokeType (10));
        for (float x = 90; x < 1600; x += 96)
            for (const float y : { 64.0f, 476.0f })
                screw (g, { x, y }, 4, x * 0.02f);
        raised (g, mullions(), brass, brassDark, 3);

        // The top rail's readouts.
        for (const auto& box : { s::preset, s::memory, s::load, s::version })
            recess (g, roundedBox (rect (box).expanded (4, 3), 5), juce::Colour (0xff0b0705), 2);

        // The instrument panel: leather inlay with a brass edge.
        juce::Path panel;
        panel.addRoundedRectangle (40, 500, face::stageWidth - 80, 420, 30);
        raised (g, panel, leather.brighter (0.25f), leather.darker (0.6f), 3);
        g.setColour (brass.withAlpha (0.7f));
        g.strokePath (panel, juce::PathStrokeType (2.5f));

        // Instruments.
        const auto& compass = s::instruments[0];
        const juce::Point<float> compassCentre (compass.pivot.x, compass.pivot.y);
        // The range stops at 35/36 of a turn because a full circle would bring the last tick back
        // onto the first. With ticks at both ends, 36 of them stand 10 degrees apart.
        dial (g, compassCentre, compass.radius, nullptr, 0, juce::MathConstants<float>::twoPi * 35 / 36, 36, 9);
        const char* points[] = { "N", "E", "S", "W" };
        for (int i = 0; i < 4; ++i)
        {
            // JUCE measures this angle clockwise from the top, so quarter turns give N above, E
            // right, S below and W left.
            const auto p = compassCentre.getPointOnCircumference (compass.radius * 0.62f, juce::MathConstants<float>::halfPi * (float) i);
            engrave (g, points[i], 11, juce::Rectangle<float> (16, 14).withCentre (p), juce::Justification::centred, ivory, juce::Colours::black, 0);
        }
        const auto& incline = s::instruments[1];
        const juce::Point<float> inclineCentre (incline.pivot.x, incline.pivot.y);
        dial (g, inclineCentre, incline.radius, "BANK", -0.4712f, 0.4712f, 19, 3);
        // The loop takes addresses because the choices below compare pointers with the array's
        // elements; copies would match none of them. The sweeps are about 140 degrees either side
        // of the top for CLIMB, 120 either side for GAS, and 324 degrees clockwise from the top
        // for ALT.
        for (const auto* small : { &s::instruments[2], &s::instruments[3], &s::instruments[5] })
        {
            const char* label = small == &s::instruments[2] ? "CLIMB" : small == &s::instruments[3] ? "ALT" : "GAS";
            const float from = small == &s::instruments[5] ? -2.094f : small == &s::instruments[2] ? -2.44f : 0.0f;
            const float to = small == &s::instruments[5] ? 2.094f : small == &s::instruments[2] ? 2.44f : juce::MathConstants<float>::twoPi * 0.9f;
            dial (g, { small->pivot.x, small->pivot.y }, small->radius, label, from, to, small == &s::instruments[3] ? 10 : 9, small == &s::instruments[3] ? 1 : 4);
        }

        // The tuner: an arc scale above its pivot and the window of the note drums.
        const auto& tuner = s::instruments[6];
        const juce::Point<float> pivot (tuner.pivot.x, tuner.pivot.y);
        const auto tunerBox = rect (s::tuner);
        recess (g, roundedBox (tunerBox.expanded (10), 18), juce::Colour (0xff120c08), 3);
        g.setGradientFill (juce::ColourGradient (ivory, pivot.x, tunerBox.getY(), ivory.darker (0.35f), pivot.x, tunerBox.getBottom(), false));
        g.fillRoundedRectangle (tunerBox, 14);
        // The scale covers 40 degrees (0.6981 radians) either side of the top for 50 cents each
        // way. Its 21 ticks thus stand for steps of 5 cents, or 4 degrees.
        arcTicks (g, pivot, tuner.radius * 0.97f, -0.6981f, 0.6981f, 21, 5, 9, 1.2f, inkDark);
        for (const int cents : { -50, -25, 0, 25, 50 })
        {
            // The same 0.6981 as the ticks, so that numbers and ticks agree: +25 cents gives 0.349
            // radians, or 20 degrees to the right.
            const float angle = 0.6981f * (float) cents / 50.0f;
            const auto p = pivot.getPointOnCircumference (tuner.radius * 0.78f, angle);
            // Negative numbers bring their own sign, so only positive ones get a plus put in
            // front.
            engrave (g, cents == 0 ? "0" : juce::String (cents > 0 ? "+" : "") + juce::String (cents), 10,
                     juce::Rectangle<float> (34, 12).withCentre (p), juce::Justification::centred, inkDark, juce::Colours::white.withAlpha (0.5f), 0);
        }
        g.setColour (orange.withAlpha (0.8f));
        g.drawLine ({ pivot.getPointOnCircumference (tuner.radius * 0.85f, 0), pivot.getPointOnCircumference (tuner.radius * 0.98f, 0) }, 2.5f);
        recess (g, roundedBox (rect (s::tunerWindow).expanded (3), 5), juce::Colour (0xff050302), 2.5f);

        // The medallion's seat and the history and register keys' slots.
        const auto medallion = rect (s::medallion);
        raised (g, circle (medallion.getCentre(), medallion.getWidth() * 0.5f + 10), brass, brassDark, 3);
        recess (g, circle (medallion.getCentre(), medallion.getWidth() * 0.5f), juce::Colour (0xff140d08), 3);
        for (const auto& hole : s::holes)
            recess (g, roundedBox (rect (hole).expanded (4), 9), juce::Colour (0xff0a0604), 2.2f);
        g.setColour (brass.withAlpha (0.6f));
        // The holes are joined in neighbouring pairs, which relies on their order in s::holes. The
        // height 707 is written out here and does not follow the geometry if the holes move.
        for (const auto& pair : { std::pair (0, 1), std::pair (2, 3), std::pair (4, 5) })
            g.drawLine (s::holes[pair.first].centreX(), 707, s::holes[pair.second].centreX(), 707, 1.5f);
    }
    addGrain (image, image.getBounds(), 4, cabinSeed);
    return image;
}

// The deck in front of the wheel's column: the rail of the console's controls.
juce::Image drawFrontNeutral()
{
    auto image = blankImage ((int) (face::stageWidth * artScale), (int) (face::stageHeight * artScale));
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (artScale));
        juce::Path deck;
        deck.startNewSubPath (0, 760);
        // The control point at 740 lifts the middle of the edge only halfway, to 750, from 760 at
        // the sides. The brass edge further down repeats this curve and must be changed with it.
        deck.quadraticTo (836, 740, face::stageWidth, 760);
        deck.lineTo (face::stageWidth, face::stageHeight);
        deck.lineTo (0, face::stageHeight);
        deck.closeSubPath();
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // The shadow is moved upwards, so that it shows above the deck's edge and falls on what
        // lies behind this layer.
        g.fillPath (deck, juce::AffineTransform::translation (0, -6));
        brushedFill (g, deck, walnut.brighter (0.15f), walnutDark, 0.5f, 0.08f, cabinSeed + 1);
        juce::Path edge;
        edge.startNewSubPath (0, 760);
        edge.quadraticTo (836, 740, face::stageWidth, 760);
        g.setGradientFill (juce::ColourGradient (brass.brighter (0.3f), 0, 740, brassDark, 0, 766, false));
        g.strokePath (edge, juce::PathStrokeType (6));

        // Wells under every control of the rail.
        recess (g, circle ({ s::drive.centreX(), s::drive.centreY() }, s::drive.width * 0.5f + 8), juce::Colour (0xff0b0705), 3);
        recess (g, circle ({ s::compWell.x, s::compWell.y }, s::compWell.diameter * 0.5f), juce::Colour (0xff0b0705), 3);
        recess (g, roundedBox (rect (s::toneRow).expanded (8, 6), 20), leather.darker (0.4f), 3);
        // The row is cut into four equal parts with a well in the middle of each, at 1/8, 3/8, 5/8
        // and 7/8 of its width.
        for (int k = 0; k < 4; ++k)
            recess (g, circle ({ s::toneRow.x + s::toneRow.width * ((float) k + 0.5f) / 4.0f, s::toneRow.centreY() }, s::toneKnob * 0.5f + 5),
                    juce::Colour (0xff0b0705), 2.5f);
        slotWell (g, s::squeezeWell);
        for (const auto& well : s::effectWells)
            slotWell (g, well);
        slotWell (g, s::cabinetWell);
        recess (g, roundedBox (rect (s::cabinetSketch).expanded (4), 8), juce::Colour (0xff0b0705), 2.5f);
        recess (g, roundedBox (rect (s::readout).expanded (2), 6), juce::Colour (0xff0b0705), 2);
        // The slot is narrower than the fader's box and 4 units shorter at each end.
        for (const auto& fader : { s::inFader, s::outFader })
            slotWell (g, { fader.centreX() - 5, fader.y + 4, 10, fader.height - 8 });
        for (const auto& meter : { s::inMeter, s::outMeter })
            recess (g, roundedBox (rect (meter).expanded (2), 4), juce::Colour (0xff050302), 2);
        for (const auto& lamp : s::lamps)
            raised (g, circle ({ lamp.centreX(), lamp.centreY() }, lamp.width * 0.5f + 3), brass, brassDark, 1.5f);

        // The channel telegraph's plate: a brass quadrant with its three stations.
        const auto lever = rect (s::lever);
        raised (g, roundedBox (lever.withWidth (44).reduced (0, 4), 12), brass, brassDark, 3);
        // The slot is 12 wide and starts 16 in, which centres it on the 44-unit plate. It runs 8
        // units past the first and last stations, so s::leverPlaces has to be in rising order.
        recess (g, roundedBox ({ lever.getX() + 16, s::leverPlaces[0] - 8, 12, s::leverPlaces[2] - s::leverPlaces[0] + 16 }, 6),
                juce::Colour (0xff0b0705), 2);
        for (const float y : s::leverPlaces)
        {
            g.setColour (inkDark);
            g.fillRect (lever.getX() + 4, y - 1, 8.0f, 2.0f);
            g.fillRect (lever.getX() + 32, y - 1, 8.0f, 2.0f);
        }
        for (const float x : { 24.0f, 1648.0f })
            screw (g, { x, 800 }, 6, x * 0.01f);
    }
    addGrain (image, image.getBounds(), 4, cabinSeed + 2);
    return image;
}

juce::Image drawGlassNeutral()
{
    auto image = blankImage ((int) (face::stageWidth * artScale), (int) (face::stageHeight * artScale));
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (artScale));
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (windowShape());
        // Both ends share one blue and differ only in alpha, so the tint fades out downwards
        // without changing hue.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x22b8d8ff), 0, 70, juce::Colour (0x00b8d8ff), 0, 470, false));
        g.fillRect (juce::Rectangle<float> (64, 70, 1544, 400));
        for (int i = 0; i < 5; ++i)
        {
            juce::Path streak;
            const float x = 120 + 330 * (float) i;
            // The corners go round in order, top left to bottom left, which keeps the sides from
            // crossing. For i = 1 the top runs from 450 to 540 and the bottom from 270 to 360. The
            // clip trims whatever leaves the window.
            streak.addQuadrilateral (x, 70, x + 70 + 20 * (float) i, 70, x - 90, 470, x - 160 - 20 * (float) i, 470);
            g.setColour (juce::Colours::white.withAlpha (0.05f + 0.015f * (float) (i % 2)));
            g.fillPath (streak);
        }
    }
    // The instruments' cover glasses: a crescent of light on each.
    for (const auto& instrument : s::instruments)
    {
        if (juce::String (instrument.name) == "alt_long")
            continue;
        const juce::Point<float> c (instrument.pivot.x, instrument.pivot.y);
        const bool tuner = juce::String (instrument.name) == "tuner";
        // The tuner's own radius describes its needle's long swing, not a round cover, so its
        // highlight gets a fixed size and place instead.
        const float r = tuner ? 60.0f : instrument.radius;
        const auto centre = tuner ? juce::Point<float> (267, 660) : c;
        juce::Path crescent;
        crescent.addEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (centre).reduced (r * 0.08f));
        juce::Path cut;
        cut.addEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (centre.translated (r * 0.18f, r * 0.26f)));
        crescent.addPath (cut);
        crescent.setUsingNonZeroWinding (false);
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.fillPath (crescent);
    }
    return image;
}

juce::Image drawWheelNeutral()
{
    // The picture is sized by twice() but drawn through artScale, so the two must agree for the
    // wheel to fill it. The hub sits at the exact centre, which lets the picture turn about its
    // middle.
    const int size = twice (s::wheel.width);
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (artScale));
    const juce::Point<float> c (s::wheel.width * 0.5f, s::wheel.height * 0.5f);
    const float rim = 236;
    // Spokes with turned handles beyond the rim.
    for (int i = 0; i < 8; ++i)
    {
        // The extra 0.3927 is half a step, 22.5 degrees, so no spoke points straight up. The hub's
        // screws use the same offset and line up with the spokes.
        const float angle = juce::MathConstants<float>::twoPi * (float) i / 8.0f + 0.3927f;
        juce::Path spoke;
        // Spokes are modelled pointing up from the origin, then turned and moved to the centre.
        // Their tips at 284 stand 33 units clear of the ring's outer edge at 251.
        spoke.addRoundedRectangle (-7, -284, 14, 284, 6);
        spoke.addEllipse (-11, -284, 22, 30);
        spoke.addEllipse (-9, -262, 18, 18);
        const auto turn = juce::AffineTransform::rotation (angle).translated (c);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        // The shift is added after the rotation, so the shadows of all spokes fall the same way.
        // Shifting before it would swing each shadow round with its spoke.
        g.fillPath (spoke, turn.translated (4, 7));
        g.setGradientFill (juce::ColourGradient (walnut.brighter (0.5f), c.x, c.y - 280, walnutDark, c.x + 20, c.y, false));
        g.fillPath (spoke, turn);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (spoke, juce::PathStrokeType (1.0f), turn);
    }
    juce::Path ring;
    // The rim value is the ring's middle line: circles of 251 and 221 with the even-odd rule leave
    // a band 30 wide. It is painted after the spokes, so that they seem to pass beneath it.
    ring.addEllipse (juce::Rectangle<float> (2 * rim + 30, 2 * rim + 30).withCentre (c));
    ring.addEllipse (juce::Rectangle<float> (2 * rim - 30, 2 * rim - 30).withCentre (c));
    ring.setUsingNonZeroWinding (false);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (ring, juce::AffineTransform::translation (5, 9));
    g.setGradientFill (juce::ColourGradient (walnut.brighter (0.6f), c.x - rim, c.y - rim, walnutDark, c.x + rim, c.y + rim, false));
    g.fillPath (ring);
    g.setColour (brass.withAlpha (0.9f));
    g.drawEllipse (juce::Rectangle<float> (2 * rim, 2 * rim).withCentre (c), 3);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (ring, juce::PathStrokeType (1.5f));
    // The brass hub.
    raised (g, circle (c, 54), brass.brighter (0.2f), brassDark, 4);
    turnedDisc (g, c, 38, brass.brighter (0.4f), brassDark, cabinSeed + 3);
    // At 46 from the centre the screws sit midway between the turned disc's edge at 38 and the
    // hub's at 54.
    for (int i = 0; i < 8; ++i)
        screw (g, c.getPointOnCircumference (46, juce::MathConstants<float>::twoPi * (float) i / 8.0f + 0.3927f), 3.5f, (float) i);
    return image;
}

juce::Image drawNeedleNeutral (const s::Instrument& instrument)
{
    // The square is two radii wide with the pivot in the middle, so the needle stays inside at
    // every angle.
    const int size = twice (2 * instrument.radius);
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (artScale));
    const float r = instrument.radius;
    const juce::Point<float> c (r, r);
    const juce::String name (instrument.name);
    const float length = name == "alt_short" ? r * 0.55f : r * 0.86f;
    // The lower limit keeps needles of small dials visible: a radius of 50 gives 3.5, while a
    // radius of 20 would give 1.4 and is raised to 2.2.
    const float width = juce::jmax (2.2f, r * (name == "tuner" ? 0.025f : 0.07f));
    juce::Path needle;
    needle.startNewSubPath (0, -length);
    needle.lineTo (width * 0.5f, -length + width * 2);
    needle.lineTo (width * 0.7f, r * 0.18f);
    needle.lineTo (-width * 0.7f, r * 0.18f);
    needle.lineTo (-width * 0.5f, -length + width * 2);
    needle.closeSubPath();
    // The angle, in degrees, is drawn into the picture itself, so any later turn of the picture
    // adds to it.
    const auto turn = juce::AffineTransform::rotation (juce::degreesToRadians (instrument.artAngle)).translated (c);
    const auto colour = name == "tuner" ? orange : name == "alt_short" ? ivory.darker (0.2f) : ivory;
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (needle, turn.translated (1.2f, 2.0f));
    g.setColour (colour);
    g.fillPath (needle, turn);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (needle, juce::PathStrokeType (0.5f), turn);
    // The pivot cap.
    const float cap = juce::jmax (3.0f, r * 0.12f);
    raised (g, circle (c, cap), brass.brighter (0.3f), brassDark, 1);
    return image;
}

juce::Image drawDrumNeutral (bool sharp)
{
    const auto box = sharp ? s::drumSharp : s::drumNote;
    auto image = blankImage (twice (box.width), twice (box.height));
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (artScale));
    // The strip stacks its faces from top to bottom, with a blank one first. On the sharps strip,
    // odd faces carry the sign and even ones stay blank. The letters table has eight entries, so
    // s::drumFaces must not exceed eight.
    const float face = box.height / (float) s::drumFaces;
    const char* letters[] = { "", "C", "D", "E", "F", "G", "A", "B" };
    for (int i = 0; i < s::drumFaces; ++i)
    {
        const juce::Rectangle<float> cell (0, face * (float) i, box.width, face);
        // Each face is a curved card: lit in its middle, darker towards its edges.
        juce::ColourGradient shade (ivory.darker (0.5f), 0, cell.getY(), ivory.darker (0.5f), 0, cell.getBottom(), false);
        shade.addColour (0.5, ivory);
        g.setGradientFill (shade);
        g.fillRect (cell);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (cell.withHeight (0.8f));
        const juce::String text = sharp ? (i % 2 == 1 ? "#" : "") : letters[i];
        if (text.isNotEmpty())
            emboss (g, text, face * 0.62f, cell, juce::Justification::centred, inkDark, 0);
    }
    return image;
}

// Colour factors for the top and bottom of a picture, and the strength of the lamps' glow; zero
// switches the glow off.
struct Lighting
{
    LightFactors top, bottom;
    float glowAlpha;
};

// Set 1 is warm, cutting blue far more than red; set 2 lifts every channel, blue the most. Other
// numbers get the nearly neutral light of set 0.
Lighting lightingFor (int set)
{
    if (set == 1)
        return { { 1.05f, 0.8f, 0.58f }, { 0.72f, 0.5f, 0.36f }, 0.32f };
    if (set == 2)
        return { { 1.5f, 1.55f, 1.75f }, { 1.05f, 1.1f, 1.3f }, 0.0f };
    return { { 0.98f, 1.0f, 1.06f }, { 0.86f, 0.9f, 0.98f }, 0.0f };
}

// One drawing per layer, lit three ways. The drawing is made once and shared by the sets.
using Drawing = std::function<juce::Image()>;

// The first of a layer's functions to run fills the memo and the others reuse it, in whatever
// order they are called. The memo has no lock, so functions of one layer must not run at the same
// time. It lives as long as one of them does.
std::function<juce::Image()> lit (std::shared_ptr<juce::Image> memo, Drawing draw, int set, std::function<void (juce::Image&, float)> glows)
{
    return [memo, draw, set, glows]
    {
        if (memo->isNull())
            *memo = draw();
        // A juce::Image is a handle to shared pixels. Without a real copy, the lighting would
        // change the memo and the next set would be tinted twice.
        auto image = memo->createCopy();
        const auto light = lightingFor (set);
        applyLight (image, light.top, light.bottom);
        // Glows come after the lighting so that the lamps keep their own colour. An empty function
        // means that the layer has none.
        if (glows && light.glowAlpha > 0)
            glows (image, light.glowAlpha);
        return image;
    };
}

// The dirty set's panel lamps: warm light pooled on the dials.
void dialGlows (juce::Image& image, float alpha)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (artScale));
    for (const auto& instrument : s::instruments)
        glow (g, { instrument.pivot.x, instrument.pivot.y - instrument.radius * 0.2f }, instrument.radius * 1.1f, amber.withAlpha (alpha * 0.6f));
    glow (g, { 267, 680 }, 150, amber.withAlpha (alpha * 0.5f));
}

// There is no scaling here, unlike in dialGlows, because centre and radius are taken from the
// picture's size in pixels. The centre is also the needle's pivot.
void needleGlow (juce::Image& image, float alpha)
{
    juce::Graphics g (image);
    const auto c = image.getBounds().toFloat().getCentre();
    glow (g, c, (float) image.getWidth() * 0.5f, amber.withAlpha (alpha * 0.25f));
}
} // namespace

// Out-of-range sets are clamped, so 5 counts as 2. The clean dashboard alone has no suffix:
// "wheel" with set 1 gives "wheel_dirty.webp", but "dashboard" with set 0 gives "dashboard.webp".
juce::String cabinFileName (const juce::String& base, int set)
{
    set = juce::jlimit (0, 2, set);
    if (base == "dashboard" && set == 0)
        return "dashboard.webp";
    const char* suffixes[] = { "clean", "dirty", "flash" };
    return base + "_" + suffixes[set] + ".webp";
}

// Nothing is drawn here: the caller receives functions and pays for a picture only when it calls
// one. Whatever they capture must therefore outlive this call.
std::vector<ArtPiece> solvaneArt()
{
    std::vector<ArtPiece> pieces;
    auto addLayer = [&pieces] (const juce::String& base, Drawing draw, std::function<void (juce::Image&, float)> glows)
    {
        // One memo per layer, made outside the loop so that all three sets hold the same one.
        auto memo = std::make_shared<juce::Image>();
        for (int set = 0; set < 3; ++set)
            pieces.push_back ({ cabinFileName (base, set), lit (memo, draw, set, glows), {} });
    };
    addLayer ("dashboard", drawDashboardNeutral, dialGlows);
    addLayer ("wheel", drawWheelNeutral, {});
    addLayer ("front", drawFrontNeutral, {});
    addLayer ("glass", drawGlassNeutral, {});
    // The lambda keeps a reference to the array's element, which stays valid after the loop.
    // Looping over copies would leave it dangling.
    for (const auto& instrument : s::instruments)
        addLayer (juce::String ("needle_") + instrument.name, [&instrument] { return drawNeedleNeutral (instrument); }, needleGlow);
    addLayer ("drum_note", [] { return drawDrumNeutral (false); }, {});
    addLayer ("drum_sharp", [] { return drawDrumNeutral (true); }, {});

    // Captured by value below, since this local is gone by the time the sprites are drawn.
    const SpriteColours colours { brass, brassDark, orange, walnut };
    pieces.push_back ({ "knob-drive.webp", [colours] { return knobSprite (twice (s::drive.width), 0.9f, colours, 31, true); }, {} });
    pieces.push_back ({ "knob-tone.webp", [colours] { return knobSprite (twice (s::toneKnob), 0.9f, colours, 32, true); }, {} });
    pieces.push_back ({ "fader-cap.webp", [colours] { return capSprite (twice (40), twice (s::faderCapLength), colours, false, false); }, {} });
    return pieces;
}
} // namespace tonewell::art
