/*
 * Draws the art of the three dashboard amps, each from one geometry and one theme. dashboardArt
 * picks the theme by product name and returns pieces whose functions draw later, when they are
 * called. The large dashboard picture holds the parts that stand still, such as wells, slots,
 * plates and unlit lamps; knobs, caps, keys and lit lamps are separate sprites sized from the same
 * geometry. Drawing goes from back to front, so the order of the calls decides what covers what.
 */
#include "art/DashboardArt.h"

#include "art/ArtKit.h"
#include "art/MarkSvg.h"
#include "art/SkyKit.h"
#include "art/SpriteKit.h"
#include "face/Lettering.h"

#include <algorithm>
#include <cmath>

namespace tonewell::art
{
namespace
{
using face::DashboardGeometry;
using face::StageBox;
using face::StagePoint;


// themeFor fills this struct by position, so a new field must go into the same place in all three
// lists. The two flags have defaults and come last, which lets a theme leave them out.
struct Theme
{
    juce::Colour bodyTop, bodyBottom;     // the dashboard's metal
    juce::Colour trimLight, trimDark;     // bezels, plates and knobs
    juce::Colour wellFloor;
    juce::Colour light;                   // the product's light colour
    juce::Colour keyBody, accent;
    juce::Colour engraveInk, engraveLip;
    juce::Colour skyTop, skyBottom, ground;
    const char* title;
    const char* subtitle;
    // Goes to the brushed metal, the sky and the grain, and is fixed so that each run draws the
    // same. The still adds 7 to it and the key frame pieces add their part number.
    juce::uint32 seed;
    // Dark lettering wants its read-outs on light metal and room between the top holes for
    // the register letters: such a dashboard's holes are no wider than the keys' hover rings.
    bool darkInk = false;
    // The register letters sit halfway between two top holes (22 units left of a hole on
    // 44-unit centres): holes the size of the keys' hover rings leave them room.
    bool lettersBetweenHoles = false;
};

// Colours are ARGB: an engraveLip that starts with 0x80 is half transparent. A product name that
// matches neither test gets the last theme.
Theme themeFor (const DashboardGeometry& geometry)
{
    const juce::String product (geometry.product);
    if (product == "TinFinchAmp")
        return { juce::Colour (0xffd5d9dd), juce::Colour (0xff8e959c), juce::Colour (0xfff4f6f8), juce::Colour (0xff5b636b),
                 juce::Colour (0xff2a3036), juce::Colour (0xff46e4ff), juce::Colour (0xff3a4148), juce::Colour (0xff46e4ff),
                 juce::Colour (0xff232a31), juce::Colour (0xbff8fbff), juce::Colour (0xff9fd6f2), juce::Colour (0xffe8f4fb),
                 juce::Colour (0xffdfe9ef), "TINFINCH", "ICE RUNNER  .  SIX CHANNELS", 0x71f1c4u, true };
    if (product == "CopperWrenAmp")
        return { juce::Colour (0xff2b2624), juce::Colour (0xff141110), juce::Colour (0xffe7a467), juce::Colour (0xff5a321a),
                 juce::Colour (0xff0d0b0a), juce::Colour (0xfff2f6ff), juce::Colour (0xff3b3430), juce::Colour (0xffff8a3d),
                 juce::Colour (0xff0b0908), juce::Colour (0x66d48a45), juce::Colour (0xffe1a25e), juce::Colour (0xff8a5a33),
                 juce::Colour (0xff4a2f1e), "COPPERWREN", "TITAN HAULER  .  SIX CHANNELS", 0xc0ffe1u };
    // The closing false, true leave darkInk off and turn lettersBetweenHoles on. TinFinch's single
    // true is darkInk, and CopperWren takes both defaults.
    return { juce::Colour (0xff5c4a38), juce::Colour (0xff2a2018), juce::Colour (0xffe3bf74), juce::Colour (0xff6b4f24),
             juce::Colour (0xff100c09), juce::Colour (0xff3fe6f2), juce::Colour (0xff3a2f27), juce::Colour (0xffff8a3d),
             juce::Colour (0xff0e0a07), juce::Colour (0x80e3bf74), juce::Colour (0xffe9a86a), juce::Colour (0xffb5653a),
             juce::Colour (0xff6e3a22), "BRASSLARK", "PLAINS CRUISER  .  FOUR CHANNELS", 0xb4a55u, false, true };
}

SpriteColours spriteColours (const Theme& theme)
{
    return { theme.trimLight, theme.trimDark, theme.accent, theme.keyBody };
}


juce::Point<float> point (StagePoint p)
{
    return { p.x, p.y };
}


// A round well under a knob with the groove its light ring sits in.
void knobWell (juce::Graphics& g, const face::KnobPlace& knob, float socket, const Theme& theme)
{
    const juce::Point<float> c (knob.x, knob.y);
    recess (g, circle (c, socket * 0.5f + 6), theme.wellFloor, 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // The groove is 2.5 units wider than the light ring, 1.25 on each side, so a dark edge frames
    // the ring. The faint line in the product's light colour then stands for the unlit ring.
    g.drawEllipse (juce::Rectangle<float> (2 * knob.ringRadius, 2 * knob.ringRadius).withCentre (c), knob.ringWidth + 2.5f);
    g.setColour (theme.light.withAlpha (0.12f));
    g.drawEllipse (juce::Rectangle<float> (2 * knob.ringRadius, 2 * knob.ringRadius).withCentre (c), knob.ringWidth * 0.6f);
    // Eleven ticks over 4.72 radians, a sweep of about 270 degrees.
    arcTicks (g, c, socket * 0.5f + 14, -2.36f, 2.36f, 11, 5, 5, 1.2f, theme.engraveLip.withMultipliedAlpha (0.9f));
}

void meterWindow (juce::Graphics& g, StageBox box)
{
    const auto area = rect (box);
    recess (g, roundedBox (area.expanded (4), 5), juce::Colour (0xff050505), 3);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // Unlit segments, 4 high on a step of 8. In a box 100 high they start at 6, 14 and so on up to
    // 94, which makes twelve, and the last one ends at 98.
    for (float y = area.getY() + 6; y < area.getBottom() - 3; y += 8)
        g.fillRect (area.getX() + 5, y, area.getWidth() - 10, 4.0f);
}

// The groove runs the full length of the box and is 7 units wide on its centre line; across means
// a horizontal travel. The scale marks lie outside the box, below a horizontal slot and to the
// right of an upright one, so the layout needs free room there.
void faderSlot (juce::Graphics& g, StageBox box, const Theme& theme, bool across)
{
    const auto area = rect (box);
    const auto groove = across ? juce::Rectangle<float> (area.getWidth(), 7).withCentre (area.getCentre())
                               : juce::Rectangle<float> (7, area.getHeight()).withCentre (area.getCentre());
    recess (g, roundedBox (groove.expanded (2), 4), juce::Colour (0xff020202), 2.2f);
    // Scale marks beside the travel.
    g.setColour (theme.engraveLip);
    for (int i = 0; i <= 10; ++i)
    {
        const float t = (float) i / 10.0f;
        // Marks 0, 5 and 10 are long: the two ends and the middle of the travel.
        const float len = i % 5 == 0 ? 9.0f : 5.0f;
        if (across)
        {
            const float x = area.getX() + area.getWidth() * t;
            g.fillRect (x - 0.6f, area.getBottom() + 2, 1.2f, len * 0.6f);
        }
        else
        {
            const float y = area.getY() + area.getHeight() * t;
            g.fillRect (area.getRight() + 3, y - 0.6f, len, 1.2f);
        }
    }
}

// Whether the shape reaches the vertical line x between the two heights.
bool reachesLine (const juce::Path& shape, float x, float top, float bottom)
{
    // Tests a point every half unit: from 100 to 102 it looks at five heights.
    for (float y = top; y <= bottom; y += 0.5f)
        if (shape.contains (x, y))
            return true;
    return false;
}

// The emblem's seat: its face grown by an eighth, but only so wide that its sides keep clear
// of the maker credit's lines either side (their ink as the dashboard letters it, squeezed
// to the credit's width).
juce::Path emblemSeat (const DashboardGeometry& d)
{
    juce::Point<float> emblem[6];
    for (int i = 0; i < 6; ++i)
        emblem[i] = point (d.emblemFace[i]);
    const auto face = outline (emblem, 6);
    const auto centre = face.getBounds().getCentre();
    // Scales a fresh copy of the face each time, so the steps of the loop below do not build on
    // each other. The height grows by 1.12 in any case; only the width gives way.
    const auto grown = [&face, centre] (float across) {
        auto seat = face;
        seat.applyTransform (juce::AffineTransform::scale (across, 1.12f, centre.x, centre.y));
        return seat;
    };
    float across = 1.12f;
    if (d.makerWidth > 0)
    {
        constexpr float gap = 4;
        const auto half = [&d] (const char* line) {
            // Lettering wider than makerWidth is squeezed to it, hence the smaller of the two
            // widths. Half of that reaches from the text's centre to its edge.
            return std::min (face::letteringWidth (line, face::makerCreditPx, face::makerCreditTracking), d.makerWidth) * 0.5f;
        };
        // The seat has to stay between these two lines, each 4 units clear of its text. With a
        // centre at 700 and half a width of 50, left is 754.
        const float left = d.poweredByCentre.x + half ("POWERED BY") + gap, right = d.makerCentre.x - half ("QUARRYBELL") - gap;
        const float h = face::makerCreditPx * 0.5f;
        const auto clear = [&] (const juce::Path& seat) {
            return ! reachesLine (seat, left, d.poweredByCentre.y - h, d.poweredByCentre.y + h)
                   && ! reachesLine (seat, right, d.makerCentre.y - h, d.makerCentre.y + h);
        };
        // For a face 100 units wide each step takes half a unit off the seat, starting from 112.
        // The floor of 0.5 ends the loop after about 124 steps, even if the seat still touches a
        // line.
        while (across > 0.5f && ! clear (grown (across)))
            across -= 0.005f;
    }
    return grown (across);
}

juce::Image drawDashboard (const DashboardGeometry& d, const Theme& theme)
{
    // The inner block ends the Graphics object before addGrain works on the pixels, so that all
    // drawing has reached the image by then. Inside it the transform lets everything be placed in
    // stage units.
    auto image = blankImage ((int) (face::stageWidth * artScale), (int) (face::stageHeight * artScale));
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (artScale));
        const juce::Rectangle<float> stage (face::stageWidth, face::stageHeight);

        juce::Path body;
        body.addRectangle (stage);
        brushedFill (g, body, theme.bodyTop, theme.bodyBottom, 0.5f, 0.05f, theme.seed);

        // Windscreen: glass in a raised frame.
        juce::Point<float> corners[6];
        for (int i = 0; i < 6; ++i)
            corners[i] = point (d.windscreenCorners[i]);
        const auto glassShape = outline (corners, 6);
        const auto frame = glassShape.getBounds();
        // A windscreen that starts below the top edge gets a metal rim; one that touches the edge
        // has no room for it. The same test further down decides where the name goes.
        if (frame.getY() > 1)
        {
            juce::Path rim = glassShape;
            // Adds 16 units across and 22 down in all, so 8 and 11 on each side, whatever the size
            // of the glass. A width of 1000 gives a factor of 1.016.
            rim.applyTransform (juce::AffineTransform::scale (1.0f + 16.0f / frame.getWidth(), 1.0f + 22.0f / frame.getHeight(),
                                                              frame.getCentreX(), frame.getCentreY()));
            raised (g, rim, theme.trimLight.withMultipliedBrightness (0.85f), theme.trimDark, 4);
        }
        {
            // The clip keeps the sky, the dimming and the streaks inside the glass. It ends with
            // this block, so the outline stroke that follows can lie across the edge.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (glassShape);
            drawSkyBand (g, frame, theme.skyTop, theme.skyBottom, theme.ground, theme.seed);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.fillPath (glassShape);
            // Reflections across the glass.
            for (int i = 0; i < 3; ++i)
            {
                juce::Path streak;
                const float x = frame.getX() + frame.getWidth() * (0.18f + 0.3f * (float) i);
                // The streak leans to the left and widens from 60 to 80 units: with x at 500 it
                // covers 500 to 560 at the top and 330 to 410 at the bottom.
                streak.addQuadrilateral (x, frame.getY(), x + 60, frame.getY(), x - 90, frame.getBottom(), x - 170, frame.getBottom());
                g.setColour (juce::Colours::white.withAlpha (0.045f));
                g.fillPath (streak);
            }
        }
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.strokePath (glassShape, juce::PathStrokeType (2.5f));

        // The top rail and its six holes for the history and register keys.
        const float holeRadius = theme.darkInk || theme.lettersBetweenHoles ? d.holeGlow : 16.0f;
        for (const auto& hole : d.holes)
        {
            recess (g, circle (point (hole), holeRadius), juce::Colour (0xff050403), 2.5f);
            g.setColour (theme.trimLight.withAlpha (0.5f));
            g.drawEllipse (juce::Rectangle<float> (2 * holeRadius + 4, 2 * holeRadius + 4).withCentre (point (hole)), 1.0f);
        }
        if (frame.getY() > 1)
        {
            // Name plates in the trim metal, the lettering cut into them.
            const juce::Rectangle<float> left (30, 7, 300, 32), right (1240, 11, 400, 24);
            // The plates stand at fixed stage positions, not in the geometry. Their screws sit 9
            // units from each end, and the text area starts at 20 to keep clear of them. The
            // screws' last argument comes from x, so it differs from screw to screw but not from
            // run to run.
            raised (g, roundedBox (left, 5), theme.trimLight, theme.trimDark, 2);
            raised (g, roundedBox (right, 5), theme.trimLight, theme.trimDark, 2);
            for (const auto& plate : { left, right })
                for (const float x : { plate.getX() + 9, plate.getRight() - 9 })
                    screw (g, { x, plate.getCentreY() }, 3.5f, x * 0.05f);
            engrave (g, theme.title, 22, left.reduced (20, 0), juce::Justification::centred, theme.trimDark.darker (0.8f),
                     theme.trimLight.brighter (0.5f), 0.3f);
            engrave (g, theme.subtitle, 11, right.reduced (20, 0), juce::Justification::centred, theme.trimDark.darker (0.8f),
                     theme.trimLight.brighter (0.5f), 0.25f);
        }
        else
        {
            // The windscreen fills the top: the name goes on the dashboard's brow instead.
            const juce::Rectangle<float> brow (0, frame.getBottom(), face::stageWidth, 26);
            // The negative trim starts the brow 2 units higher, so it overlaps the windscreen's
            // lower edge and leaves no seam.
            raised (g, roundedBox (brow.withTrimmedTop (-2), 2), theme.trimLight, theme.trimDark, 2);
            engrave (g, theme.title, 17, brow.withWidth (560).withX (200), juce::Justification::centredLeft, theme.engraveInk.withAlpha (0.9f),
                     theme.trimLight.brighter (0.4f), 0.3f);
            engrave (g, theme.subtitle, 11, brow.withWidth (560).withX (1150), juce::Justification::centredLeft, theme.engraveInk.withAlpha (0.9f),
                     theme.trimLight.brighter (0.4f), 0.25f);
        }

        // The navigation screen's bezel and the readouts.
        recess (g, roundedBox (rect (d.screen).expanded (8), 12), juce::Colour (0xff030405), 4);
        const auto readoutFloor = theme.darkInk ? theme.bodyTop.brighter (0.15f) : theme.wellFloor.darker (0.3f);
        for (const auto& box : { d.preset, d.memory, d.load, d.version })
            recess (g, roundedBox (rect (box).expanded (3), 6), readoutFloor, 2.5f);

        // The drive knob's well. The tone knobs' sockets and the key row's frame follow the
        // channel's knob and key count: the face draws them from the socket and key-frame pieces.
        knobWell (g, d.driveRing, d.driveRing.knob * 1.02f, theme);

        // The filter keys' wells.
        for (const auto& key : d.keys)
            recess (g, roundedBox (juce::Rectangle<float> (d.keySize + 10, d.keySize + 10).withCentre (point (key)), 9), theme.wellFloor, 2.5f);
        recess (g, circle (point (d.turboCentre), d.turboSize * 0.5f + 8), theme.wellFloor, 3);

        // The gear lever's plate and slot with its notches.
        const auto plate = rect (d.plate);
        raised (g, roundedBox (plate, 10), theme.trimLight, theme.trimDark, 3);
        for (const auto corner : { plate.getTopLeft().translated (12, 12), plate.getTopRight().translated (-12, 12),
                                   plate.getBottomLeft().translated (12, -12), plate.getBottomRight().translated (-12, -12) })
            screw (g, corner, 5.5f, 0.6f + corner.x * 0.01f);
        // Slot and notches go into one path, so that recess gets them as a single opening.
        juce::Path slot;
        slot.addRoundedRectangle (rect (d.slot), d.slot.width * 0.5f);
        // Each notch starts on the slot's centre line, where it joins the slot, and ends 10 units
        // past notchX. With slot.x 100, a slot width of 20 and notchX 150 it starts at 110, is 50
        // wide and ends at 160.
        for (int i = 0; i < d.notchCount; ++i)
            slot.addRoundedRectangle (juce::Rectangle<float> (d.slot.x + d.slot.width * 0.5f, d.notches[i] - 9,
                                                              d.notchX - d.slot.x + 10 - d.slot.width * 0.5f, 18), 9);
        recess (g, slot, juce::Colour (0xff020202), 3);

        // Sliders, faders, meters and the small gate and limiter travels.
        for (const auto& slider : d.sliders)
            faderSlot (g, slider, theme, true);
        faderSlot (g, d.inFader, theme, false);
        faderSlot (g, d.outFader, theme, false);
        meterWindow (g, d.inMeter);
        meterWindow (g, d.outMeter);
        // These two can lie either way, so the longer side of the box decides; a square box counts
        // as upright.
        faderSlot (g, d.gateFader, theme, d.gateFader.width > d.gateFader.height);
        faderSlot (g, d.limiterFader, theme, d.limiterFader.width > d.limiterFader.height);

        // Lamp bezels with their lamps unlit (the face lays the lit lamp over them), the
        // emblem's seat, the gate and limiter doors.
        for (const auto& lamp : d.lamps)
        {
            recess (g, roundedBox (rect (lamp).expanded (3), juce::jmin (lamp.width, lamp.height) * 0.5f + 3), theme.wellFloor, 2);
            // Takes the same size arguments as the lamp pieces in dashboardArt, so the lit and the
            // unlit lamp match in size.
            g.drawImage (lampSprite (twice (lamp.width), twice (lamp.height), spriteColours (theme), false), rect (lamp));
        }
        recess (g, emblemSeat (d), theme.wellFloor, 3);
        // Dark lettering wants its doors light: a flat label of the light trim metal in each.
        const auto doorFloor = theme.darkInk ? theme.trimLight : theme.wellFloor.brighter (0.1f);
        for (int i = 0; i < 2; ++i)
        {
            const float angle = i == 0 ? d.doorAngle : -d.doorAngle;
            // The door is built round the origin and turned there before it is moved; in the other
            // order the turn would swing it away from its place. The second door takes the
            // opposite angle, which makes the pair lean as mirror images.
            const auto place = juce::AffineTransform::rotation (angle).translated (point (d.doors[i]));
            juce::Path door;
            door.addRoundedRectangle (-62, -17, 124, 34, 6);
            door.applyTransform (place);
            recess (g, door, doorFloor, 2);
            if (theme.darkInk)
            {
                juce::Path label;
                label.addRoundedRectangle (-58, -13, 116, 26, 4);
                g.setColour (theme.trimLight);
                g.fillPath (label, place);
            }
        }

        // The dashboard of CopperWren also has a round tuner dial, a learn key and wiper keys.
        if (d.tuner.width > 100 && d.tuner.height > 100)
        {
            // Only the dial itself follows d.tuner. The ticks, the lettering and the small window
            // below stand at fixed stage coordinates, so moving the tuner means changing them too.
            const auto dial = rect (d.tuner);
            recess (g, circle (dial.getCentre(), dial.getWidth() * 0.5f + 6), juce::Colour (0xff050505), 4);
            g.setColour (juce::Colour (0xff171513));
            g.fillEllipse (dial.reduced (4));
            arcTicks (g, { 483, 627.5f }, 84, -1.012f, 1.012f, 21, 5, 7, 1.3f, theme.trimLight);
            engrave (g, "CENTS", 10, { 453, 600, 60, 14 }, juce::Justification::centred, theme.trimLight.withAlpha (0.7f),
                     juce::Colours::black, 0.3f);
            recess (g, roundedBox ({ 453, 654, 59, 22 }, 4), juce::Colour (0xff020202), 2);
        }
        // A size of 0, or an empty box, means that the dashboard has no such part, and nothing is
        // cut for it.
        if (d.learnKeySize > 0)
            recess (g, circle (point (d.learnKey), d.learnKeySize * 0.5f + 6), theme.wellFloor, 2.5f);
        if (d.wiperKeySize > 0)
            for (const auto& wiper : d.wiperKeys)
                recess (g, roundedBox (juce::Rectangle<float> (d.wiperKeySize + 6, d.wiperKeySize + 6).withCentre (point (wiper)), 7),
                        theme.wellFloor, 2);
        if (! d.speedHud.isEmpty())
            recess (g, roundedBox (rect (d.speedHud).expanded (4), 8), juce::Colour (0xff020202), 2.5f);

        // Screws at the corners and a soft vignette.
        for (const auto corner : { juce::Point<float> (18, 430), { 1654, 430 }, { 18, 925 }, { 1654, 925 } })
            screw (g, corner, 7, corner.x * 0.013f + corner.y * 0.007f);
        // The gradient is clear at a point 120 units below the middle and reaches full strength at
        // the distance of the lower left corner. The upper corners are farther away than that, so
        // they are fully dark as well.
        juce::ColourGradient vignette (juce::Colours::transparentBlack, stage.getCentreX(), stage.getCentreY() + 120,
                                       juce::Colours::black.withAlpha (0.42f), 0, stage.getBottom(), true);
        g.setGradientFill (vignette);
        g.fillRect (stage);
    }
    addGrain (image, image.getBounds(), 3, theme.seed);
    return image;
}

void paintKeyFrame (juce::Image& image, const Theme& theme, int part);

juce::Image drawKeyFrame (int width, int height, const Theme& theme, int part)   // 0 left, 1 cell, 2 right
{
    auto image = blankImage (width, height);
    // The painter's Graphics object ends with this call, so the drawing is finished before the
    // grain is added.
    paintKeyFrame (image, theme, part);
    // The frame is cast metal: a fine grain over its rails.
    addGrain (image, image.getBounds(), 5, theme.seed + (juce::uint32) part);
    return image;
}

void paintKeyFrame (juce::Image& image, const Theme& theme, int part)
{
    juce::Graphics g (image);
    const int width = image.getWidth(), height = image.getHeight();
    const float w = (float) width, h = (float) height;
    // The rails are shares of the height, so the three pieces, which are equally high, line up
    // side by side. At h 100 the upper rail spans 8 to 19 and the lower one 81 to 92, and nothing
    // is drawn in the outer 8 at either end.
    const float top = h * 0.08f, bottom = h * 0.92f, rail = h * 0.11f;
    const auto light = theme.trimLight, dark = theme.trimDark;
    auto bar = [&] (juce::Rectangle<float> r)
    {
        g.setGradientFill (juce::ColourGradient (light, 0, r.getY(), dark, 0, r.getBottom(), false));
        g.fillRect (r);
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillRect (r.withHeight (1.0f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (r.withTop (r.getBottom() - 1.0f));
    };
    if (part == 1)
    {
        bar ({ 0, top, w, rail });
        bar ({ 0, bottom - rail, w, rail });
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (juce::Rectangle<float> (0, top + rail, w, bottom - top - 2 * rail));
        // The divider between two cells, at the cell's right edge.
        g.setColour (dark);
        // Only the right edge gets a divider, so that a row of cells shows one line at each joint
        // and not two.
        g.fillRect (w - 2.0f, top + rail, 2.0f, bottom - top - 2 * rail);
        g.setColour (light.withAlpha (0.4f));
        g.fillRect (w - 3.0f, top + rail, 1.0f, bottom - top - 2 * rail);
        return;
    }
    const bool left = part == 0;
    // Keeps the rounding within the cap when the cap is narrower than a rail is high.
    const float r = juce::jmin (w, rail);
    juce::Path cap;
    // The flags stand for top left, top right, bottom left and bottom right. Only the outer
    // corners are rounded; the inner edge stays straight to meet the cells.
    cap.addRoundedRectangle (0, top, w, bottom - top, r, r, left, ! left, left, ! left);
    g.setGradientFill (juce::ColourGradient (light, left ? 0 : w, top, dark, left ? w : 0, bottom, false));
    g.fillPath (cap);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRect (left ? juce::Rectangle<float> (w - 1, top + rail, 1, bottom - top - 2 * rail)
                     : juce::Rectangle<float> (0, top + rail, 1, bottom - top - 2 * rail));
}

juce::Image drawEmblem (const DashboardGeometry& d, const Theme& theme)
{
    juce::Point<float> points[6];
    for (int i = 0; i < 6; ++i)
        points[i] = point (d.emblemFace[i]);
    auto shape = outline (points, 6);
    const auto bounds = shape.getBounds();
    const int width = (int) std::ceil (bounds.getWidth() * artScale) + 8, height = (int) std::ceil (bounds.getHeight() * artScale) + 8;
    // Moves the shape to the origin, scales it, then adds the margin, in that order because the
    // margin is in pixels. A face of 200 pixels gives an image 208 wide with the shape from 10.24
    // to 198.24, so about 10 pixels stay free on each side.
    shape.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY()).scaled (artScale * 0.94f)
                              .translated ((float) width * 0.03f + 4, (float) height * 0.03f + 4));
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const auto box = shape.getBounds();
    raised (g, shape, theme.trimLight, theme.trimDark, 3);
    auto inner = shape;
    // A smaller copy about the same centre leaves a border of trim metal, 8 per cent of the size
    // on each side.
    inner.applyTransform (juce::AffineTransform::scale (0.84f, 0.84f, box.getCentreX(), box.getCentreY()));
    g.setGradientFill (juce::ColourGradient (theme.keyBody.brighter (0.3f), box.getX(), box.getY(), theme.keyBody.darker (0.8f),
                                             box.getX(), box.getBottom(), false));
    g.fillPath (inner);
    // The mark: a bird in flight over a rising arc.
    const auto c = box.getCentre();
    // The unit for the whole mark. In a box 100 high s is 32, and the wings span 2.6 s, or 83.2.
    const float s = box.getHeight() * 0.32f;
    juce::Path bird;
    bird.startNewSubPath (c.x - s * 1.3f, c.y - s * 0.1f);
    // The upper edge runs from the left wing tip through a dip in the middle to the right tip; the
    // last two curves come back along the lower edge.
    bird.quadraticTo (c.x - s * 0.5f, c.y - s * 0.9f, c.x, c.y - s * 0.05f);
    bird.quadraticTo (c.x + s * 0.5f, c.y - s * 0.9f, c.x + s * 1.3f, c.y - s * 0.1f);
    bird.quadraticTo (c.x + s * 0.5f, c.y - s * 0.5f, c.x, c.y + s * 0.3f);
    bird.quadraticTo (c.x - s * 0.5f, c.y - s * 0.5f, c.x - s * 1.3f, c.y - s * 0.1f);
    bird.closeSubPath();
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillPath (bird, juce::AffineTransform::translation (0, 2));
    g.setGradientFill (juce::ColourGradient (theme.trimLight.brighter (0.3f), c.x, c.y - s, theme.trimDark, c.x, c.y + s, false));
    g.fillPath (bird);
    g.setColour (theme.accent.withAlpha (0.85f));
    // At least 1.5 pixels thick, so that the line does not fade on a small emblem; the share of s
    // takes over once s passes 18.75.
    g.drawLine (c.x - s * 1.1f, c.y + s * 0.75f, c.x + s * 1.1f, c.y + s * 0.75f, juce::jmax (1.5f, s * 0.08f));
    return image;
}

} // namespace

std::vector<ArtPiece> dashboardArt (const DashboardGeometry& geometry)
{
    // The functions keep this pointer and not a copy, so the geometry must outlive the returned
    // pieces. The theme and the sprite colours are copied into the functions that use them.
    const auto* d = &geometry;
    const auto theme = themeFor (geometry);
    const auto colours = spriteColours (theme);
    const int frameHeight = twice (d->frameHeight);
    // The order here is the order of drawing and writing. There is one sprite for the tone knobs,
    // sized from the first tone ring, so it fits the other rings only if they have the same knob
    // size.
    std::vector<ArtPiece> pieces {
        { "dashboard.webp", [d, theme] { return drawDashboard (*d, theme); }, {} },
        { "knob-drive.webp", [d, colours] { return knobSprite (twice (d->driveRing.knob), 0.9f, colours, 11, true); }, {} },
        { "knob-tone.webp", [d, colours] { return knobSprite (twice (d->toneRings[0].knob), 0.9f, colours, 12, true); }, {} },
        { "socket.webp", [d, colours] { return socketSprite (twice (d->socketSize), colours); }, {} },
        { "key-frame-left.webp", [d, theme, frameHeight] { return drawKeyFrame ((int) std::ceil (d->capLeft * artScale), frameHeight, theme, 0); }, {} },
        { "key-frame-cell.webp", [d, theme, frameHeight] { return drawKeyFrame (twice (d->rowCell()), frameHeight, theme, 1); }, {} },
        { "key-frame-right.webp", [d, theme, frameHeight] { return drawKeyFrame ((int) std::ceil (d->capRight * artScale), frameHeight, theme, 2); }, {} },
        { "lever.webp", [d, colours] { return gripSprite (twice (d->leverWidth), twice (d->leverWidth), colours); }, {} },
        { "lever-glow.webp", [d] { return glowMaskSprite (twice (d->leverWidth), twice (d->leverWidth)); }, {} },
        { "slider-cap.webp", [d, colours] { return capSprite (twice (d->sliderCapLength), twice (d->sliderHeight), colours, false, true); }, {} },
        { "fader-cap.webp", [d, colours] { return capSprite (twice (d->faderWidth), twice (d->faderCapLength), colours, false, false); }, {} },
        { "fader-cap-light.webp", [d, colours] { return capSprite (twice (d->faderWidth), twice (d->faderCapLength), colours, true, false); }, {} },
        { "toggle-up.webp", [colours] { return toggleSprite (twice (20), twice (30), colours, true); }, {} },
        { "toggle-down.webp", [colours] { return toggleSprite (twice (20), twice (30), colours, false); }, {} },
        { "key-up.webp", [d, colours] { return keySprite (twice (d->keySize), twice (d->keySize), colours, false); }, {} },
        { "key-down.webp", [d, colours] { return keySprite (twice (d->keySize), twice (d->keySize), colours, true); }, {} },
        { "turbo-up.webp", [d, colours] { return roundKeySprite (twice (d->turboSize), colours, false); }, {} },
        { "turbo-down.webp", [d, colours] { return roundKeySprite (twice (d->turboSize), colours, true); }, {} },
        { "emblem.webp", [d, theme] { return drawEmblem (*d, theme); }, {} },
    };
    // The lamps may differ in size, so each has a sprite of its own. k is captured by value,
    // because the loop is long over when the function runs.
    for (int k = 0; k < 4; ++k)
        pieces.push_back ({ "lamp-" + juce::String (k) + ".webp",
                            [d, colours, k] { return lampSprite (twice (d->lamps[k].width), twice (d->lamps[k].height), colours); }, {} });
    // The sky alone, without glass or frame, at the windscreen's size. The .jpg name is what makes
    // writePicture encode it as JPEG.
    pieces.push_back ({ "still.jpg", [d, theme]
                        {
                            auto still = blankImage (twice (d->windscreen.width), twice (d->windscreen.height));
                            juce::Graphics g (still);
                            drawSkyBand (g, still.getBounds().toFloat(), theme.skyTop, theme.skyBottom, theme.ground, theme.seed + 7);
                            return still;
                        },
                        {} });
    // The wings' fill refers to a gradient with the id metal, which the finished SVG has to
    // define. toDisplayString (false) leaves out the alpha, so an accent of 0xffff8a3d becomes
    // #ff8a3d.
    const juce::String wings ("  <path d=\"M14 52 Q32 22 50 50 Q68 22 86 52 Q68 40 50 68 Q32 40 14 52 Z\" fill=\"url(#metal)\"/>\n"
                              "  <rect x=\"24\" y=\"76\" width=\"52\" height=\"4\" rx=\"2\" fill=\""
                              + ("#" + theme.accent.toDisplayString (false).toLowerCase()) + "\"/>\n");
    pieces.push_back (markPiece (markSvg (theme.accent, theme.trimLight, theme.trimDark, wings)));
    return pieces;
}
} // namespace tonewell::art
