#include "art/MossdenArt.h"

#include "art/ArtKit.h"
#include "art/MarkSvg.h"
#include "art/SkyKit.h"
#include "art/SpriteKit.h"
#include "face/Lettering.h"
#include "face/MossdenGeometry.h"

#include <cmath>

namespace tonewell::art
{
namespace
{
namespace m = face::mossden;
using face::StageBox;

constexpr juce::uint32 mossdenSeed = 0x5d3e11u;

const juce::Colour panelTop (0xff2a2733), panelBottom (0xff121119), trimLight (0xffb9b3c9), trimDark (0xff3a3646),
    wellFloor (0xff0a090e), violet (0xff9a7aff), accent (0xffff8a3d), inkDim (0xff8d84a8), lip (0x40ffffff);

SpriteColours colours()
{
    return { trimLight, trimDark, accent, juce::Colour (0xff34303f) };
}




void groove (juce::Graphics& g, juce::Rectangle<float> area, bool across)
{
    const auto slot = across ? juce::Rectangle<float> (area.getWidth(), 8).withCentre (area.getCentre())
                             : juce::Rectangle<float> (8, area.getHeight()).withCentre (area.getCentre());
    recess (g, roundedBox (slot.expanded (2), 4), juce::Colour (0xff020203), 2.2f);
    g.setColour (inkDim.withAlpha (0.7f));
    for (int i = 0; i <= 10; ++i)
    {
        const float t = (float) i / 10.0f, len = i % 5 == 0 ? 10.0f : 5.0f;
        if (across)
            g.fillRect (area.getX() + area.getWidth() * t - 0.6f, area.getBottom() - len * 0.8f, 1.2f, len * 0.6f);
        else
            g.fillRect (area.getRight() - len - 2, area.getY() + area.getHeight() * t - 0.6f, len, 1.2f);
    }
}

// Makes the image transparent inside `shape` (in stage units), its edge anti-aliased.
void clearInside (juce::Image& image, const juce::Path& shape, float scale)
{
    juce::Image mask (juce::Image::SingleChannel, image.getWidth(), image.getHeight(), true);
    {
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.fillPath (shape, juce::AffineTransform::scale (scale));
    }
    const juce::Image::BitmapData maskData (mask, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto cover = *maskData.getPixelPointer (x, y); cover > 0)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
                pixel->multiplyAlpha ((float) (255 - cover) / 255.0f);
            }
}

juce::Image drawCockpit()
{
    auto image = blankImage ((int) (face::stageWidth * artScale), (int) (face::stageHeight * artScale));
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (artScale));
        const juce::Rectangle<float> stage (face::stageWidth, face::stageHeight);
        juce::Path body;
        body.addRectangle (stage);
        brushedFill (g, body, panelTop, panelBottom, 0.5f, 0.045f, mossdenSeed);

        // The canopy: a heavy frame round the glass, and the glass itself left clear: the
        // editor shows its sky (or its monitor) through it and steers only where it is clear.
        const auto glass = rect (m::glass);
        raised (g, roundedBox (glass.expanded (22, 18), 26), trimDark.brighter (0.3f), trimDark.darker (0.6f), 5);
        clearInside (image, roundedBox (glass, 14), artScale);
        // The canopy's top rail with the six key holes, and its struts.
        const auto rail = rect (m::glass).withHeight (m::windshield.y - m::glass.y + 4);
        raised (g, roundedBox (rail, 6), trimDark.brighter (0.5f), trimDark, 2);
        // Each key's seat is no wider than its bezel (34/40 of the key's box), so only its lip
        // shows: the undo and redo arrows and the register letters stand close beside the keys.
        for (const auto& hole : m::holes)
            recess (g, circle ({ hole.x, hole.y }, m::holeKeySize * 0.425f), wellFloor, 2.0f);
        for (const float x : { 560.0f, 1112.0f })
        {
            juce::Path strut;
            strut.addQuadrilateral (x - 6, m::windshield.y, x + 6, m::windshield.y, x + 14, glass.getBottom(), x - 14, glass.getBottom());
            raised (g, strut, trimDark.brighter (0.4f), trimDark.darker (0.4f), 2);
        }
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        for (int i = 0; i < 4; ++i)
        {
            juce::Path streak;
            const float x = glass.getX() + glass.getWidth() * (0.1f + 0.24f * (float) i);
            streak.addQuadrilateral (x, glass.getY(), x + 50, glass.getY(), x - 40, glass.getBottom(), x - 90, glass.getBottom());
            g.fillPath (streak);
        }

        // The instrument panel's raised brow below the canopy, running between the "INPUT" and
        // "OUTPUT" legends, which stand level with it over their columns.
        const auto legendHalf = [] (const char* text) { return face::letteringWidth (text, m::legendPx, m::legendTracking) * 0.5f; };
        const float browLeft = m::inputLegend.centreX() + legendHalf ("INPUT") + 14,
                    browRight = m::outputLegend.centreX() - legendHalf ("OUTPUT") - 14;
        raised (g, roundedBox ({ browLeft, 300, browRight - browLeft, 16 }, 6), trimDark.brighter (0.2f), trimDark.darker (0.5f), 2);

        // Drive and tone knobs.
        const juce::Point<float> driveCentre (m::drive.centreX(), m::drive.centreY());
        recess (g, circle (driveCentre, m::drive.width * 0.5f + 8), wellFloor, 3.5f);
        arcTicks (g, driveCentre, m::drive.width * 0.5f + 22, -2.36f, 2.36f, 21, 5, 6, 1.3f, inkDim);
        // The tone knobs' wells come with their sockets, drawn only under the knobs a channel lays.

        // The filter keys' wells. The switch row has no bed: its cells run through the filter
        // keys, and the switch keys bring their own bezels.
        for (const auto& key : m::filterKeys)
            recess (g, roundedBox (juce::Rectangle<float> (m::filterKeyWidth + 8, m::filterKeyHeight + 8).withCentre ({ key.x, key.y }), 10),
                    wellFloor, 2.5f);

        // The channel lever's bay and the turbo guard's hazard frame.
        const auto leverBay = rect (m::leverFrame);
        recess (g, roundedBox (leverBay, 14), wellFloor.brighter (0.05f), 4);
        for (int i = 0; i < 4; ++i)
        {
            const float y = leverBay.getY() + 40 + (leverBay.getHeight() - 80) * (float) i / 3.0f;
            g.setColour (violet.withAlpha (0.55f));
            g.fillRoundedRectangle (leverBay.getX() + 12, y - 2, 18, 4, 2);
        }
        // No "CHANNEL" or "TURBO" here: the cockpit letters both over the art in its accent.
        const auto turbo = rect (m::turboFrame);
        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path border = roundedBox (turbo.expanded (8), 12);
            border.addRoundedRectangle (turbo, 8);
            border.setUsingNonZeroWinding (false);
            g.reduceClipRegion (border);
            // The legend sits on the frame's top edge: the stripes break off round it.
            const float legendHalf = face::letteringWidth ("TURBO", m::legendPx, m::legendTracking) * 0.5f + 8;
            g.excludeClipRegion (juce::Rectangle<float> (m::turboLegend.centreX() - legendHalf, turbo.getY() - 10, 2 * legendHalf, 10)
                                     .getSmallestIntegerContainer());
            g.setColour (juce::Colour (0xffd9a21b));
            g.fillRect (turbo.expanded (8));
            g.setColour (juce::Colour (0xff141216));
            for (float x = turbo.getX() - 200; x < turbo.getRight() + 20; x += 22)
            {
                juce::Path stripe;
                stripe.addQuadrilateral (x, turbo.getBottom() + 10, x + 11, turbo.getBottom() + 10, x + 211, turbo.getY() - 10, x + 200, turbo.getY() - 10);
                g.fillPath (stripe);
            }
        }
        recess (g, roundedBox (turbo, 8), wellFloor, 3);

        // Sliders, level faders and meters.
        for (const auto& slider : m::sliders)
            groove (g, rect (slider), true);
        recess (g, roundedBox (rect (m::inputFaderSlot), 12), wellFloor.brighter (0.04f), 3);
        recess (g, roundedBox (rect (m::outFader).expanded (2, 2), 12), wellFloor.brighter (0.04f), 3);
        groove (g, rect (m::inFader).reduced (8, 10), false);
        groove (g, rect (m::outFader).reduced (8, 10), false);
        for (const auto& meter : { m::inMeter, m::outMeter })
        {
            recess (g, roundedBox (rect (meter).expanded (3), 6), juce::Colour (0xff040306), 3);
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            for (float y = meter.y + 6; y < meter.y + meter.height - 4; y += 9)
                g.fillRect (meter.x + 6, y, meter.width - 12, 5.0f);
        }

        // The tuner's window, the lamps' wells, the emblem seat, the readouts and the doors.
        recess (g, roundedBox (rect (m::tuner).expanded (6), 12), juce::Colour (0xff030207), 4);
        // Each lamp's well is a narrow rim round its bezel: a wider one reaches the "INPUT" and
        // "OUTPUT" legends just above the top lamps.
        for (const auto& lamp : m::lamps)
        {
            const auto bezel = lampBezel (rect (lamp));
            recess (g, roundedBox (bezel.expanded (3), juce::jmin (bezel.getWidth(), bezel.getHeight()) * 0.5f + 3), wellFloor, 2);
        }
        juce::Point<float> emblem[7];
        for (int i = 0; i < 7; ++i)
            emblem[i] = { m::emblemFace[i].x, m::emblemFace[i].y };
        auto seat = outline (emblem, 7);
        const auto seatBox = seat.getBounds();
        seat.applyTransform (juce::AffineTransform::scale (1.08f, 1.08f, seatBox.getCentreX(), seatBox.getCentreY()));
        raised (g, seat, trimLight, trimDark, 3);
        auto inner = outline (emblem, 7);
        inner.applyTransform (juce::AffineTransform::scale (0.92f, 0.92f, seatBox.getCentreX(), seatBox.getCentreY()));
        recess (g, inner, juce::Colour (0xff0d0b16), 2.5f);
        glow (g, seatBox.getCentre(), seatBox.getHeight() * 0.45f, violet.withAlpha (0.18f));
        for (const auto& box : { m::version, m::load, m::memory, m::preset, m::gateDoor, m::limiterDoor })
            recess (g, roundedBox (rect (box).expanded (3), 6), wellFloor.brighter (0.06f), 2.2f);

        // The corner faders' tilted slots.
        for (const auto& slot : { m::gateSlot, m::limiterSlot })
        {
            juce::Path path;
            path.addRoundedRectangle (-m::cornerFaderWidth * 0.5f - 6, -m::cornerFaderLength * 0.5f - 6, m::cornerFaderWidth + 12,
                                      m::cornerFaderLength + 12, 8);
            path.applyTransform (juce::AffineTransform::rotation (slot.angle).translated (slot.x, slot.y));
            recess (g, path, wellFloor, 2.5f);
            juce::Path line;
            line.addRectangle (-2, -m::cornerFaderLength * 0.45f, 4, m::cornerFaderLength * 0.9f);
            g.setColour (juce::Colours::black);
            g.fillPath (line, juce::AffineTransform::rotation (slot.angle).translated (slot.x, slot.y));
        }

        engrave (g, "MOSSDEN", 20, { 636, 904, 400, 30 }, juce::Justification::centred, inkDim.brighter (0.2f), lip, 0.45f);
        for (const auto corner : { juce::Point<float> (16, 16), { 1656, 16 }, { 16, 925 }, { 1656, 925 }, { 16, 470 }, { 1656, 470 } })
            screw (g, corner, 7, corner.x * 0.01f + corner.y * 0.003f);
        juce::ColourGradient vignette (juce::Colours::transparentBlack, stage.getCentreX(), stage.getCentreY() + 80,
                                       juce::Colours::black.withAlpha (0.45f), 0, stage.getBottom(), true);
        g.setGradientFill (vignette);
        juce::Path aroundTheGlass; // the glass stays clear
        aroundTheGlass.addRectangle (stage);
        aroundTheGlass.addPath (roundedBox (rect (m::glass), 14));
        aroundTheGlass.setUsingNonZeroWinding (false);
        g.fillPath (aroundTheGlass);

        // In each lamp's well the lamp unlit, out of the vignette's shade: the face fades the lit
        // lamp in over it, whose bezel then matches.
        for (const auto& lamp : m::lamps)
            g.drawImage (lampSprite (twice (lamp.width), twice (lamp.height), colours(), false), rect (lamp));
    }
    addGrain (image, image.getBounds(), 3, mossdenSeed);
    return image;
}

// A flip-up guard over the turbo switch: closed, open with the switch off, open and on.
juce::Image drawGuard (int width, int height, int state)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    const float w = (float) width, h = (float) height;
    const auto base = juce::Rectangle<float> (w * 0.7f, h * 0.5f).withCentre ({ w * 0.5f, h * 0.62f });
    raised (g, roundedBox (base, w * 0.05f), trimDark.brighter (0.4f), trimDark.darker (0.5f), w * 0.012f);
    const auto socket = juce::Rectangle<float> (w * 0.3f, w * 0.3f).withCentre (base.getCentre());
    recess (g, circle (socket.getCentre(), socket.getWidth() * 0.5f), wellFloor, w * 0.012f);

    if (state > 0)
    {
        // The switch: a bat toggle, lit when on.
        const bool on = state == 2;
        juce::Path bat;
        const auto c = socket.getCentre();
        const float tipY = on ? c.y - h * 0.2f : c.y + h * 0.17f;
        bat.addRoundedRectangle (c.x - w * 0.04f, juce::jmin (c.y, tipY), w * 0.08f, std::abs (tipY - c.y), w * 0.03f);
        bat.addEllipse (juce::Rectangle<float> (w * 0.12f, w * 0.12f).withCentre ({ c.x, tipY }));
        g.setGradientFill (juce::ColourGradient (trimDark, c.x - w * 0.06f, 0, trimLight.brighter (0.4f), c.x + w * 0.01f, 0, false));
        g.fillPath (bat);
        if (on)
            glow (g, c, w * 0.28f, accent.withAlpha (0.45f));
        // The lifted cover, seen edge-on at the top.
        const auto lid = juce::Rectangle<float> (w * 0.74f, h * 0.14f).withCentre ({ w * 0.5f, h * 0.16f });
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillRoundedRectangle (lid.translated (0, h * 0.02f), h * 0.03f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe0392b), 0, lid.getY(), juce::Colour (0xff6d1510), 0, lid.getBottom(), false));
        g.fillRoundedRectangle (lid, h * 0.03f);
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.drawRoundedRectangle (lid.reduced (1.5f), h * 0.03f, 1.2f);
        // Hinge.
        g.setColour (trimLight);
        g.fillRoundedRectangle (juce::Rectangle<float> (w * 0.6f, h * 0.035f).withCentre ({ w * 0.5f, base.getY() + h * 0.01f }), 2);
        return image;
    }

    // Closed: a red transparent-edged cover with hazard stripes over the switch.
    const auto cover = base.reduced (w * 0.03f, h * 0.02f).withTrimmedTop (-h * 0.08f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (cover.translated (w * 0.01f, h * 0.02f), w * 0.05f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff04a3a), 0, cover.getY(), juce::Colour (0xff7a1911), 0, cover.getBottom(), false));
    g.fillRoundedRectangle (cover, w * 0.05f);
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (roundedBox (cover.reduced (w * 0.06f, h * 0.05f), w * 0.03f));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        for (float x = cover.getX() - cover.getHeight(); x < cover.getRight(); x += w * 0.1f)
        {
            juce::Path stripe;
            stripe.addQuadrilateral (x, cover.getBottom(), x + w * 0.05f, cover.getBottom(), x + w * 0.05f + cover.getHeight(), cover.getY(),
                                     x + cover.getHeight(), cover.getY());
            g.fillPath (stripe);
        }
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.45f), 0, cover.getY(), juce::Colours::white.withAlpha (0.0f), 0,
                                             cover.getCentreY(), false));
    g.fillRoundedRectangle (cover.reduced (w * 0.03f).withHeight (cover.getHeight() * 0.35f), w * 0.04f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (cover, w * 0.05f, 1.2f);
    return image;
}

// A tone knob's seat, all inside the 144-unit square the cockpit draws under each knob it lays:
// the well, its tick ring, and the socket's collar.
juce::Image toneSocket (int size, SpriteColours c)
{
    auto image = blankImage (size, size);
    juce::Graphics g (image);
    const float k = (float) size / m::knobSize;
    const juce::Point<float> centre ((float) size * 0.5f, (float) size * 0.5f);
    recess (g, circle (centre, 67 * k), wellFloor, 3 * k);
    arcTicks (g, centre, 70.5f * k, -2.36f, 2.36f, 11, 5, 3 * k, 1.2f * k, inkDim);
    g.drawImageAt (socketSprite (size, c), 0, 0);
    return image;
}

juce::Image drawSky (juce::Colour top, juce::Colour bottom, juce::Colour nebula, juce::uint32 skySeed)
{
    auto image = blankImage (twice (m::glass.width), twice (m::glass.height));
    juce::Graphics g (image);
    drawNightSky (g, image.getBounds().toFloat(), top, bottom, nebula, skySeed);
    return image;
}
} // namespace

std::vector<ArtPiece> mossdenArt()
{
    const auto c = colours();
    std::vector<ArtPiece> pieces {
        { "cockpit.webp", [] { return drawCockpit(); }, {} },
        { "knob-drive.webp", [c] { return knobSprite (twice (m::drive.width), 0.9f, c, 21, true); }, {} },
        { "knob-tone.webp", [c] { return knobSprite (twice (m::knobSize), 0.88f, c, 22, true); }, {} },
        { "socket.webp", [c] { return toneSocket (twice (m::drive.width), c); }, {} },
        { "throttle-grip.webp", [c] { return gripSprite (twice (150), twice (100), c); }, {} },
        { "guard-closed.webp", [] { return drawGuard (twice (m::turboFrame.width), twice (m::turboFrame.height), 0); }, {} },
        { "guard-open.webp", [] { return drawGuard (twice (m::turboFrame.width), twice (m::turboFrame.height), 1); }, {} },
        { "guard-on.webp", [] { return drawGuard (twice (m::turboFrame.width), twice (m::turboFrame.height), 2); }, {} },
        { "fader-cap.webp", [c] { return capSprite (twice (m::inFader.width), twice (24), c, false, false); }, {} },
        { "sky-clean.jpg", [] { return drawSky (juce::Colour (0xff03061a), juce::Colour (0xff14305a), juce::Colour (0xff4f7dff), 101); }, {} },
        { "sky-edge.jpg", [] { return drawSky (juce::Colour (0xff05041a), juce::Colour (0xff2a1d55), juce::Colour (0xff9a7aff), 202); }, {} },
        { "sky-crunch.jpg", [] { return drawSky (juce::Colour (0xff0d0510), juce::Colour (0xff4a2016), juce::Colour (0xffff8a3d), 303); }, {} },
        { "sky-hi-gain.jpg", [] { return drawSky (juce::Colour (0xff100307), juce::Colour (0xff5a0f16), juce::Colour (0xffff3d4a), 404); }, {} },
    };
    for (int k = 0; k < 4; ++k)
        pieces.push_back ({ "lamp-" + juce::String (k) + ".webp",
                            [c, k] { return lampSprite (twice (m::lamps[k].width), twice (m::lamps[k].height), c); }, {} });
    // A crescent moon under the night's orange star, in the cockpit's violet.
    const juce::String figure ("  <path d=\"M44.64 25.03 A28 28 0 1 0 72.68 61.49 A23 23 0 0 1 44.64 25.03 Z\" fill=\"url(#metal)\"/>\n"
                               "  <path d=\"M74 14 L77 23 L86 26 L77 29 L74 38 L71 29 L62 26 L71 23 Z\" fill=\"#ff8a3d\"/>\n");
    pieces.push_back (markPiece (markSvg (violet, juce::Colour (0xffd8d2ee), juce::Colour (0xff6b54c4), figure)));
    return pieces;
}
} // namespace tonewell::art
