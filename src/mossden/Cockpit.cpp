/*
 * Paints a 1672 by 941 stage as a cached picture with live lettering on top. paint refreshes the
 * cache, sorts its pixels into opaque and mixed tiles when the image is a new one, copies the
 * tiles that the clip touches and ends with paintLive. paintBase and paintOverBase draw the fixed
 * parts, from the art and fader wells to the engraved words and knob curves. Key lights, undo and
 * redo marks and the active slot are drawn by paintLive, outside the tiles.
 */
#include "mossden/Cockpit.h"

#include "face/Lettering.h"
#include "face/LineDrawing.h"
#include "face/MarkDrawing.h"
#include "face/MossdenGeometry.h"
#include "mossden/MossdenArtSet.h"

namespace tonewell::mossden
{
namespace
{
namespace geo = face::mossden;

// Coordinates below are in these stage units; art of any pixel size is scaled to them.
constexpr float stageW = 1672.0f, stageH = 941.0f;
constexpr float px21 = 21.2265625f, px18 = 17.9609375f;

juce::Path closedPath (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
        first = false;
    }
    p.closeSubPath();
    return p;
}

// Whether lettering centred in `box` can reach the clip: a region repaint (the monitor, the
// sky) skips the words it cannot touch. Generous margins keep wide words and their weight in.
bool reaches (const juce::Graphics& g, juce::Rectangle<float> box)
{
    // The box grows on each side by its own size plus 4, so 120 x 20 is tested as 368 x 68.
    return g.getClipBounds().toFloat().intersects (box.expanded (box.getWidth() + 4.0f, box.getHeight() + 4.0f));
}

void pipWell (juce::Graphics& g, juce::Rectangle<float> box)
{
    g.setColour (juce::Colour (0xff3a3843));
    g.fillRoundedRectangle (box, 2.5f);
    g.setColour (juce::Colour (0xff6b6878));
    g.drawRoundedRectangle (box, 2.5f, 0.9f);
}
} // namespace

const juce::Colour Cockpit::words (0xffc9b8f5);
const juce::Colour Cockpit::accent (0xffff8a3d);

Cockpit::Cockpit() = default;
Cockpit::~Cockpit() = default;

juce::Colour Cockpit::ink() const
{
    // The colour of words at about 75% opacity (0xbf of 0xff).
    return juce::Colour (0xbfc9b8f5);
}

juce::Rectangle<int> Cockpit::hole() const
{
    // Reaches from x 586 to 1075 and y 12 to 84, around the history arrows, the slot letters and
    // their pips. paintLive tests the clip against it.
    return { 586, 12, 489, 72 };
}

// Sorts the picture into 32-pixel tiles by alpha, so that paint can copy solid areas without
// blending. The base must be ARGB, since its pixels are read as PixelARGB; paint checks that
// before calling.
void Cockpit::splitBase (const juce::Image& base)
{
    // Keeps a reference to the image, so its pixel data stays alive and a new image cannot turn up
    // at the same address and pass paint's comparison as unchanged.
    tiles.of = base;
    tiles.opaque.clear();
    tiles.mixed.clear();
    tiles.solid = {};
    const juce::Image::BitmapData pixels (base, juce::Image::BitmapData::readOnly);
    constexpr int side = 32;
    for (int y = 0; y < base.getHeight(); y += side)
    {
        // Tiles at the far edges are smaller: at 1672 x 941 the last column is 8 wide and the last
        // row 13 high.
        const int h = std::min (side, base.getHeight() - y);
        for (int x = 0; x < base.getWidth(); x += side)
        {
            const int w = std::min (side, base.getWidth() - x);
            bool anyClear = false, anySolid = false, anyPart = false;
            for (int j = y; j < y + h && ! anyPart; ++j)
                for (int i = x; i < x + w; ++i)
                {
                    const auto a = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (i, j))->getAlpha();
                    anyClear |= a == 0;
                    anySolid |= a == 255;
                    // One half-transparent pixel, or a clear and a solid one together, settles the
                    // tile as mixed. The break leaves the inner loop and anyPart ends the outer
                    // one.
                    if ((a != 0 && a != 255) || (anyClear && anySolid))
                    {
                        anyPart = true;
                        break;
                    }
                }
            // A tile that is neither mixed nor solid is wholly clear and goes in no list, as it
            // has nothing to draw.
            const juce::Rectangle<int> tile (x, y, w, h);
            if (anyPart)
                tiles.mixed.add (tile);
            else if (anySolid)
                tiles.opaque.add (tile);
        }
    }
    // Joins neighbouring tiles into larger rectangles, which means fewer image draws per paint.
    tiles.opaque.consolidate();
    tiles.mixed.consolidate();
    // The copy without alpha is right only where every pixel is solid; mixed tiles have to come
    // from the ARGB base.
    tiles.solid = base.convertedToFormat (juce::Image::RGB);
}

void Cockpit::paint (juce::Graphics& g)
{
    // Asked before the cache is refreshed: the answer rests on the cache as the monitor saw it.
    const auto leave = leaveOut ? leaveOut (g) : juce::Rectangle<int>();
    {
        // The base class keeps the cache current; with an empty clip it draws nothing.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<int>());
        face::Picture::paint (g);
    }
    const auto& base = cachedBase();
    // Tiles are in cache pixels and are drawn one to one, which fits only a cache of exactly the
    // stage size.
    if (base.getWidth() != stageWidth || base.getHeight() != stageHeight || base.getFormat() != juce::Image::ARGB)
    {
        // At another pixel density the cache is resampled as a whole.
        if (base.isValid())
            g.drawImageTransformed (base, juce::AffineTransform::scale ((float) stageWidth / (float) base.getWidth(),
                                                                        (float) stageHeight / (float) base.getHeight()));
        paintLive (g);
        return;
    }
    // Compares the pixel data, not the contents, so an unchanged cache costs no new scan.
    if (tiles.of.getPixelData() != base.getPixelData())
        splitBase (base);
    {
        // The excluded area applies to the tiles alone; the clip is restored before paintLive,
        // which may still draw there.
        juce::Graphics::ScopedSaveState saved (g);
        if (! leave.isEmpty())
            g.excludeClipRegion (leave);
        const auto clip = g.getClipBounds();
        // The bounds test is the cheap one. The second asks the real clip region, which may have
        // gaps inside its bounds, such as the area just excluded.
        for (const auto& r : tiles.opaque)
            if (r.intersects (clip) && g.clipRegionIntersects (r))
                g.drawImageAt (tiles.solid.getClippedImage (r), r.getX(), r.getY());
        for (const auto& r : tiles.mixed)
            if (r.intersects (clip) && g.clipRegionIntersects (r))
                g.drawImageAt (base.getClippedImage (r), r.getX(), r.getY());
    }
    paintLive (g);
}

// Makes a 21 x 76 well centred on (cx, cy) out of the input fader's slot in the art, at 0.3 of its
// size. The middle is drawn first, then the top and bottom ends over it, so the well can be
// shorter than a plain scaling of the slot would be.
void Cockpit::paintFaderWell (juce::Graphics& g, const juce::Image& cockpit, float cx, float cy, float angle, bool mirrored)
{
    const auto& slot = geo::inputFaderSlot;
    const float left = cx - 10.5f, top = cy - 38.0f;
    // Turns art pixels into stage units and then shrinks them: art 3344 pixels wide gives kx = 0.3
    // * 0.5 = 0.15.
    const float kx = 0.3f * stageW / (float) cockpit.getWidth(), ky = 0.3f * stageH / (float) cockpit.getHeight();
    // The art drawn so that the stage point (sx, sy) lands on (x, y), at 0.3 of its stage scale.
    const auto artAt = [&] (float sx, float sy, float x, float y) {
        g.drawImageTransformed (cockpit, juce::AffineTransform::scale (kx, ky).translated (x - 0.3f * sx, y - 0.3f * sy));
    };
    juce::Graphics::ScopedSaveState saved (g);
    auto t = juce::AffineTransform();
    // Maps x to 2 * cx - x, which flips the well about its own centre line and leaves cx in place.
    if (mirrored)
        t = juce::AffineTransform (-1, 0, 2 * cx, 0, 1, 0);
    // The rotation is added after the mirroring, so a mirrored well still turns in the direction
    // of angle.
    g.addTransform (t.rotated (angle, cx, cy));
    {
        juce::Graphics::ScopedSaveState inner (g);
        const float c = 2.1f, w = 21.0f, h = 76.0f;
        // An outline with its four corners cut off by c, so the well has no square corners.
        g.reduceClipRegion (closedPath ({ { left + c, top }, { left + w - c, top }, { left + w, top + c }, { left + w, top + h - c },
                                          { left + w - c, top + h }, { left + c, top + h }, { left, top + h - c }, { left, top + c } }));
        // Starts 32 units down the slot, below the part that the top end shows: 32 * 0.3 = 9.6,
        // the height of the next clip.
        artAt (slot.x, slot.y + 32, left, top);
    }
    {
        juce::Graphics::ScopedSaveState inner (g);
        // Rounded outwards to whole units, so that the clip does not shave off the edge of the
        // piece.
        g.reduceClipRegion (juce::Rectangle<float> (left, top, 21, 9.6f).getSmallestIntegerContainer());
        artAt (slot.x, slot.y, left, top);
    }
    {
        juce::Graphics::ScopedSaveState inner (g);
        g.reduceClipRegion (juce::Rectangle<float> (left, top + 76 - 7.2f, 21, 7.2f).getSmallestIntegerContainer());
        // The last 24 units of the slot become 24 * 0.3 = 7.2, lined up with the bottom of the
        // well.
        artAt (slot.x, slot.y + slot.height - 24, left, top + 76 - 7.2f);
    }
}

// Draws from back to front: the art, the wells over it, the badge, the emblem and last the
// lettering. Moving a step earlier would let the later ones cover it.
void Cockpit::paintBase (juce::Graphics& g, float scale)
{
    ++baseRenders;
    const auto& cockpit = art().cockpit;
    // The size tests guard the divisions below. Without art the wells are skipped too, while the
    // badge and the words are still drawn.
    if (cockpit.isValid() && cockpit.getWidth() > 0 && cockpit.getHeight() > 0)
    {
        g.drawImageTransformed (cockpit, juce::AffineTransform::scale (stageW / (float) cockpit.getWidth(), stageH / (float) cockpit.getHeight()));
        paintFaderWell (g, cockpit, geo::gateSlot.x, geo::gateSlot.y, geo::gateSlot.angle, geo::gateSlot.mirrored);
        paintFaderWell (g, cockpit, geo::limiterSlot.x, geo::limiterSlot.y, geo::limiterSlot.angle, geo::limiterSlot.mirrored);
    }

    const auto badge = closedPath ({ { 773, 235 }, { 900, 235 }, { 930, 264 }, { 900, 350 }, { 837, 356 }, { 774, 350 }, { 742, 264 } });
    const auto b = badge.getBounds();
    // Both ends share the centre x, so the gradient runs straight down.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1720), b.getCentreX(), b.getY(), juce::Colour (0xff0d0b10), b.getCentreX(), b.getBottom(), false));
    g.fillPath (badge);

    // The emblem face: a bevelled plate with the maker's mark.
    juce::Path face;
    bool first = true;
    for (const auto& p : geo::emblemFace)
    {
        if (first)
            face.startNewSubPath (p.x, p.y);
        else
            face.lineTo (p.x, p.y);
        first = false;
    }
    face.closeSubPath();
    const auto f = face.getBounds();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff24222b), f.getCentreX(), f.getY(), juce::Colour (0xff111016), f.getCentreX(), f.getBottom(), false));
    g.fillPath (face);
    g.setColour (juce::Colour (0xff867c98).withMultipliedAlpha (0.9f));
    g.strokePath (face, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colour (0xff564e66).withMultipliedAlpha (0.4f));
    g.drawLine (778.44f, 245.6f, 892.68f, 245.6f, 1.0f);
    g.drawLine (749.64f, 270.56f, 920.52f, 270.56f, 1.0f);
    g.drawLine (783.24f, 346.4f, 887.88f, 346.4f, 1.0f);
    face::MarkStyle mark;
    mark.faceTop = juce::Colour (0xffd8d2ee);
    mark.faceBottom = juce::Colour (0xff9a7aff);
    mark.shadowAlpha = 0.4f;
    mark.highlightAlpha = 0.9f;
    mark.highlight = juce::Colour (0xffd8d2ee);
    face::drawEmblemMark (g, mark, { geo::emblemMark.x, geo::emblemMark.y, geo::emblemMark.width, geo::emblemMark.height }, scale);

    // 0xcc is 80% opacity, for the two quieter words at the end of the table.
    const auto words18 = words.withAlpha ((juce::uint8) 0xcc);
    struct Word
    {
        const char* text;
        juce::Rectangle<float> box;
        float height;
        juce::Colour colour;
    };
    // Boxes taken from a frame are centred on it by subtracting half their width: 80 for the 160
    // wide CHANNEL, 100 for the 200 wide TUNER.
    const Word engraved[] = {
        { "DRIVE", { 543.6f, 379, 220, 30 }, 24.4921875f, words },
        { "TURBO", { geo::turboLegend.x, geo::turboLegend.y, geo::turboLegend.width, geo::turboLegend.height }, geo::legendPx, accent },
        { "CHANNEL", { geo::leverFrame.x + geo::leverFrame.width / 2 - 80, geo::leverFrame.y - 14, 160, 26 }, px21, accent },
        { "INPUT", { geo::inputLegend.x, geo::inputLegend.y, geo::inputLegend.width, geo::inputLegend.height }, px21, words },
        { "OUTPUT", { geo::outputLegend.x, geo::outputLegend.y, geo::outputLegend.width, geo::outputLegend.height }, px21, words },
        { "TUNER", { geo::tuner.x + geo::tuner.width / 2 - 100, 768, 200, 26 }, px21, words },
        { "POWERED BY", { 945, 357.5f, 200, 26 }, px18, words18 },
        { "QUARRYBELL", { 1122, 357.5f, 200, 26 }, px18, words18 },
    };
    for (const auto& w : engraved)
        face::drawLettering (g, w.text, w.colour, w.box, w.height, 0.08f, 0.0f);
}

void Cockpit::paintOverBase (juce::Graphics& g, float)
{
    const auto& socket = art().socket;
    for (const auto& knob : layout.knobPlaces)
    {
        if (socket.isValid() && socket.getWidth() > 0)
        {
            // The socket follows the layout's knob scale: at 0.5 it is 72 units wide.
            const float side = 144.0f * layout.knobScale;
            g.drawImage (socket, juce::Rectangle<float> (side, side).withCentre (knob.box.getCentre()), juce::RectanglePlacement::stretchToFit);
        }
        // At most 52 wide, and less where the caption box is narrower.
        const float w = std::min (52.0f, knob.captionBox.getWidth());
        const auto box = juce::Rectangle<float> (w, layout.curveHeight).withCentre (knob.captionBox.getCentre());
        // Fewer than two points make no line, so such a knob gets a level one at half height.
        // Static, so the pointers taken below stay valid.
        static const float flat[2] = { 0.5f, 0.5f };
        const bool usable = knob.curve.size() >= 2;
        const float* first = usable ? knob.curve.data() : flat;
        const float* last = usable ? knob.curve.data() + knob.curve.size() : flat + 2;
        face::drawCurve (g, first, last, words.withAlpha ((juce::uint8) 0xbf), box);
    }
}

// x is the pip's centre: at 626 it runs from 616.5 to 635.5, inside the well that paintHistory
// draws from 614.5 to 637.5.
void Cockpit::paintPip (juce::Graphics& g, float x)
{
    juce::Path pip;
    pip.addRoundedRectangle (juce::Rectangle<float> (x - 9.5f, 27.2f, 19, 4), 2);
    // The glow goes first, so that the solid pip lies on top of it.
    juce::DropShadow (accent, 6, {}).drawForPath (g, pip);
    g.setColour (accent);
    g.fillPath (pip);
}

// Runs at the end of every paint, so state read here shows without a new cache. Each part is
// tested against the clip first, which keeps small repaints cheap.
void Cockpit::paintLive (juce::Graphics& g)
{
    if (g.getClipBounds().intersects (hole().expanded (16)))
        paintHistory (g);

    // Counts by index because keyLit is asked by the key's position, hidden and unnamed keys
    // included.
    for (size_t i = 0; i < layout.keyPlaces.size(); ++i)
    {
        const auto& key = layout.keyPlaces[i];
        if (! key.shown || key.text.isEmpty())
            continue;
        const auto box = juce::Rectangle<float> (120, 20).withCentre (key.captionBox.getCentre());
        if (! reaches (g, box))
            continue;
        // With no keyLit callback set, all keys are drawn dim.
        const bool lit = keyLit && keyLit ((int) i);
        face::drawLettering (g, key.text, words.withAlpha (lit ? 1.0f : 0.3f), box, px18, 0.04f, 0.0f);
    }
    for (const auto& group : layout.groups)
        if (reaches (g, group.box))
            face::drawLettering (g, group.text, words, group.box, px18, 0.04f, 0.0f);
}

void Cockpit::paintHistory (juce::Graphics& g)
{
    // Arrows stay visible but dim when there is nothing to undo or redo, and their wells stay;
    // only the pip goes. The redo group is the undo group moved 100 to the right.
    face::drawCircleArrow (g, true, words.withAlpha (canUndo ? 1.0f : 0.35f), { 597, 60 }, 8);
    pipWell (g, { 614.5f, 25.7f, 23, 7 });
    if (canUndo)
        paintPip (g, 626);
    face::drawCircleArrow (g, false, words.withAlpha (canRedo ? 1.0f : 0.35f), { 697, 60 }, 8);
    pipWell (g, { 714.5f, 25.7f, 23, 7 });
    if (canRedo)
        paintPip (g, 726);

    // The three arrays run in step by slot; each pip is centred 41 to the right of its letter
    // box's left edge. An activeSlot outside 0 to 3 lights none.
    static const char* letters[] = { "A", "B", "C", "D" };
    static const float letterX[] = { 793, 860, 926, 994 };
    static const float pipX[] = { 834, 901, 967, 1035 };
    for (int k = 0; k < 4; ++k)
    {
        const bool active = k == activeSlot;
        face::drawLettering (g, letters[k], active ? accent : words.withAlpha ((juce::uint8) 0xcc), { letterX[k], 47, 24, 26 }, px21, 0.0f, 0.0f);
        if (active)
            paintPip (g, pipX[k]);
    }
}
} // namespace tonewell::mossden
