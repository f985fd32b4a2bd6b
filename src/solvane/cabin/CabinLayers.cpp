/*
 * Draws what lies in front of the dashboard: the turning wheel, the front panel, the needles, the
 * glass, and the wells and names engraved on top. CabinLayers::paint first lets followIn settle
 * which angles this paint may show, then draws the parts from those held angles, with the panel
 * and the top taken from keyed caches. The stage is split into moving parts and the still rest.
 * MovingParts works out that split from the front panel's pixels, paintStill fills the rest from
 * one image, and paint then keeps inside the parts. Both sides must use the same boxes and drawing
 * steps, or seams show at the edges.
 */
#include "solvane/cabin/CabinLayers.h"

#include "solvane/cabin/Signs.h"

#include "face/FaceFont.h"
#include "face/SolvaneGeometry.h"
#include "solvane/cabin/Cabin.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
namespace geo = face::solvane;
constexpr juce::uint32 darkInk = 0xff120a05, creamInk = 0xffefe4c9;

// Where a layer's pixels go when it is turned by `degrees` about a stage point.
juce::AffineTransform turning (const CabinLayer& layer, juce::Point<float> pivot, float degrees)
{
    const auto& a = layer.area;
    // The order matters: the image is stretched to its area and moved into place before it turns,
    // so the pivot can be given in stage units.
    return juce::AffineTransform::scale (a.getWidth() / (float) layer.image.getWidth(), a.getHeight() / (float) layer.image.getHeight())
        .translated (a.getX(), a.getY())
        .rotated (juce::degreesToRadians (degrees), pivot.x, pivot.y);
}

// Draws a layer turned by `degrees` about a stage point.
void drawTurned (juce::Graphics& g, const CabinLayer& layer, juce::Point<float> pivot, float degrees)
{
    // The check also protects turning, which divides by the image's size.
    if (layer.image.isValid())
        g.drawImageTransformed (layer.image, turning (layer, pivot, degrees));
}

// x and y are the centre of the word. maxWidth limits the engraved text, while a sign has its own,
// tighter room.
struct Word
{
    const char* text;
    float x, y, maxWidth;
    bool cream;
    int effect;                       // -1, or the effect column whose alpha it takes
    float signWidth, signHeight;      // the room a sign of the name may take
};

const Word fixedWords[] = {
    { "Comp", 363.667f, 773, 88, false, -1, 80, 14 },   { "Gain", 485.333f, 773, 106, false, -1, 98, 14 },
    { "In", 88, 773, 66, false, -1, 58, 14 },           { "Out", 1584, 773, 66, false, -1, 58, 14 },
    { "Delay", 1082, 773, 34, false, 0, 23.333f, 14 },  { "Phaser", 1122, 773, 34, false, 1, 23.333f, 14 },
    { "Reverb", 1162, 773, 34, false, 2, 23.333f, 14 }, { "Gate", 98, 907, 62, true, -1, 58, 20 },
    { "Limiter", 1594, 907, 62, true, -1, 58, 20 },
};

// The name's sign fitted into w x h (never enlarged), or the engraved word when it has none.
void engrave (juce::Graphics& g, const juce::String& name, juce::Colour ink, juce::Colour under, juce::Point<float> centre, float w, float h,
              float wordWidth)
{
    // A sign with empty bounds falls through to the text, which also avoids dividing by zero. In a
    // room of 80 by 14, a sign of 160 by 20 is drawn at the smallest of 0.5, 0.7 and 1, so 0.5.
    if (const auto kind = signs::kindFor (name))
    {
        const auto b = signs::bounds (*kind);
        if (b.getWidth() > 0 && b.getHeight() > 0)
        {
            signs::draw (g, *kind, ink, under, centre, std::min ({ w / b.getWidth(), h / b.getHeight(), 1.0f }));
            return;
        }
    }
    engraveText (g, name, ink, false, under, centre, wordWidth);
}
} // namespace

// The alpha climbs from 0.35 to 0.8 as lit goes from 0 to 1, that is from 89 to 204 of 255, with
// 147 at one half. A lit outside that range is held at the nearer end.
juce::Colour engravingGlow (float lit)
{
    const float l = std::min (1.0f, sixtyFourths (lit));
    const float a = l < 0 ? 0.35f : 0.35f + 0.45f * l;
    return juce::Colour ((juce::uint8) 0xff, (juce::uint8) 0xc0, (juce::uint8) 0x8a, (juce::uint8) std::clamp ((int) std::lround (255 * a), 0, 255));
}

CabinLayers::CabinLayers (const CabinState& s, CabinSource& src) : state (&s), source (&src)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

CabinLayers::~CabinLayers() = default;

// Draws the parts straight from the state with no cache and no held angles, as a still needs. The
// order is the stacking order: the panel hides the lower wheel, and the glass covers the needles.
// The wheel's box is widened by 85 because the corners of its picture swing outside the upright
// box.
void paintCabinParts (juce::Graphics& g, const CabinState& state, const CabinLight& light, juce::Rectangle<float> area)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const juce::Rectangle<float> wheel (geo::wheel.x, geo::wheel.y, geo::wheel.width, geo::wheel.height);
    if (wheel.expanded (85).intersects (area))
        drawTurned (g, light[CabinLight::wheel], { geo::wheelCentre.x, geo::wheelCentre.y }, state.wheelDeg);
    if (light[CabinLight::front].area.intersects (area))
        drawLayer (g, light[CabinLight::front]);
    paintNeedles (g, state, light, area);
    if (light[CabinLight::glass].area.intersects (area))
        drawLayer (g, light[CabinLight::glass]);
}

void paintNeedles (juce::Graphics& g, const CabinState& state, const CabinLight& light, juce::Rectangle<float> area)
{
    std::array<float, 7> angles {};
    for (int i = 0; i < 7; ++i)
        angles[(size_t) i] = needleAngle (i, instrumentValue (state, i));
    paintNeedles (g, angles, light, area);
}

// Takes the angles ready made, so that paint can pass the ones it holds while stills pass fresh
// ones. The needle layers must follow firstNeedle in the order of the instruments.
void paintNeedles (juce::Graphics& g, const std::array<float, 7>& angles, const CabinLight& light, juce::Rectangle<float> area)
{
    for (int i = 0; i < 7; ++i)
    {
        const auto& instrument = geo::instruments[i];
        const auto box = geo::needleBox (instrument);
        if (! juce::Rectangle<float> (box.x, box.y, box.width, box.height).intersects (area))
            continue;
        drawTurned (g, light[CabinLight::firstNeedle + i], { instrument.pivot.x, instrument.pivot.y }, angles[(size_t) i]);
    }
}

// Brings the held angles up to the state and returns a bit for each part that has to be redrawn:
// bit i for needle i, and wheelMoved for the wheel. Moves too small to see are not reported.
int CabinLayers::follow()
{
    // Degrees that move a point `radius` stage units out by a quarter of a device pixel, and
    // never less than the smallest turn the tick ever told apart.
    const auto step = [this] (float radius, float least) {
        // At radius 200 and a scale of 1 the step is 0.25 / 200 radians, about 0.07 degrees.
        // Before a scale is known the least value serves alone.
        return pixelScale > 0 ? std::max (least, juce::radiansToDegrees (0.25f / (radius * pixelScale))) : least;
    };
    int moved = 0;
    const auto track = [&moved, this] (float& drawn, float angle, float visible, int bit) {
        // Returning without storing the angle lets small moves add up. With a threshold of 0.07
        // and a drift of 0.03 a call, the third call sees 0.09 and redraws; storing each one would
        // hide the drift for good.
        if (shown.known && ! (std::abs (angle - drawn) > visible))
            return;
        // The first call reports every part, even one whose angle equals the initial value, since
        // nothing has been shown yet.
        if (drawn != angle || ! shown.known)
            moved |= bit;
        drawn = angle;
    };
    track (shown.wheel, state->wheelDeg, step (geo::wheel.width / 2 + 2, 0.01f), wheelMoved);
    for (int i = 0; i < 7; ++i)
        track (shown.needles[(size_t) i], needleAngle (i, instrumentValue (*state, i)), step (geo::instruments[i].radius, 0.05f), 1 << i);
    shown.known = true;
    return moved;
}

// The wheel's rectangle is the one that wheelCover and movingParts use, and the three must agree.
// An unknown bit gives an empty box.
juce::Rectangle<int> CabinLayers::partBox (int bit)
{
    if (bit == wheelMoved)
        return { 534, 275, 604, 604 };
    for (int i = 0; i < 7; ++i)
        if (bit == 1 << i)
            return needleDial (i);
    return {};
}

// Keeps the held angles equal to what is on the screen. A part that moved takes its new angle only
// if this paint covers its whole box; otherwise the old angle is put back, so that a partial paint
// does not join two positions of one needle, and a later follow still sees the move.
void CabinLayers::followIn (juce::Rectangle<int> clip, bool whole)
{
    // Copied before follow overwrites the angles, so single parts can be put back.
    Shown before = shown;
    const int moved = follow();
    for (int bit = 1; bit <= wheelMoved; bit <<= 1)
    {
        if ((moved & bit) == 0)
            continue;
        const auto box = partBox (bit);
        if (whole || clip.contains (box))
        {
            // Redrawn wholly by this paint, unless the clip's region has holes its bounds hide:
            // then the next paint draws it again.
            if (! whole)
                repaint (box);
            continue;
        }
        // Not redrawn here: keep what the screen shows.
        if (bit == wheelMoved)
            shown.wheel = before.wheel;
        else
            for (int i = 0; i < 7; ++i)
                if (bit == 1 << i)
                    shown.needles[(size_t) i] = before.needles[(size_t) i];
    }
    if (! before.known)
        shown.known = true;
}

namespace
{
// An arc of a circle about c (JUCE's angles, clockwise from twelve o'clock), stroked.
void strokeArc (juce::Graphics& g, juce::Point<float> c, float radius, float fromDegrees, float toDegrees, float width, juce::uint32 colour)
{
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, juce::degreesToRadians (fromDegrees), juce::degreesToRadians (toDegrees), true);
    g.setColour (juce::Colour (colour));
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

constexpr juce::uint32 litEdge = 0x66ffd2a0, shadedEdge = 0x99000000, wellDeep = 0xff040302;
} // namespace

void paintRoundWell (juce::Graphics& g, juce::Point<float> c, float d)
{
    const float r = d / 2;
    // A soft shadow round the well, the light from above.
    juce::ColourGradient shadow (juce::Colour (0x8c000000), c.x, c.y, juce::Colour (0x00000000), c.x + r + 6, c.y, true);
    // The shadow stays at full strength up to the well's rim and fades out over the last 6 units:
    // for a diameter of 60 the stop is at 30 / 36, about 0.83.
    shadow.addColour (r / (r + 6), juce::Colour (0x8c000000));
    g.setGradientFill (shadow);
    g.fillEllipse (juce::Rectangle<float> (d + 12, d + 12).withCentre (c.translated (0, -1)));
    juce::ColourGradient body (juce::Colour (wellDeep), c.x, c.y - 0.55f * r, juce::Colour (0xff22150d), c.x, c.y + r, false);
    body.addColour (0.6, juce::Colour (0xff0a0705));
    g.setGradientFill (body);
    g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (c));
    // Angles run clockwise from twelve, so 110 to 250 passes through six o'clock and lights the
    // lower rim, while -70 to 70 on the next line shades the upper one.
    strokeArc (g, c, r + 0.6f, 110, 250, 1.2f, litEdge);
    strokeArc (g, c, r - 1, -70, 70, 2.0f, shadedEdge);
}

void paintSlotWell (juce::Graphics& g, juce::Rectangle<float> box)
{
    // k is half the shorter side, which makes the ends full half circles.
    const float x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight(), k = std::min (w, h) / 2;
    g.setColour (juce::Colour (0x59000000));
    g.fillRoundedRectangle (x - 2, y - 2, std::max (w + 4, 0.0f), std::max (h + 4, 0.0f), k + 2);
    juce::ColourGradient fill (juce::Colour (wellDeep), x, y, juce::Colour (0xff1a110b), x, y + h, false);
    // A wide slot takes its light and shade as straight lines between the round ends. A tall or
    // square one takes them as arcs round its bottom and top caps.
    if (w > h)
    {
        g.setGradientFill (fill);
        g.fillRoundedRectangle (box, k);
        if (w - 2 * k > 0)
        {
            g.setColour (juce::Colour (litEdge));
            g.fillRect (x + k, std::round (y + h), w - 2 * k, 1.0f);
            g.setColour (juce::Colour (shadedEdge));
            g.fillRect (x + k, std::round (y + 1), w - 2 * k, 1.0f);
        }
        return;
    }
    fill.addColour (0.7, juce::Colour (0xff0a0705));
    g.setGradientFill (fill);
    g.fillRoundedRectangle (box, k);
    strokeArc (g, { x + w / 2, y + h - k }, k + 0.6f, 100, 260, 1.2f, litEdge);
    strokeArc (g, { x + w / 2, y + k }, k - 1, -80, 80, 2.0f, shadedEdge);
}

void engraveText (juce::Graphics& g, const juce::String& text, juce::Colour ink, bool bold, juce::Colour under,
                  juce::Point<float> centre, float maxWidth)
{
    auto font = face::font (21.226563f);
    if (bold)
        font = font.boldened();
    const float tw = face::textWidth (font, text);
    // Squeezed, never wrapped.
    if (tw > 0 && maxWidth < tw)
        font = font.withHorizontalScale (maxWidth / tw);
    // The box keeps the unsqueezed width plus 4, so the text is not cut off by a small measuring
    // difference. Text 110 wide with a limit of 88 is squeezed to 0.8 and centred in a box of 114.
    const auto box = juce::Rectangle<float> (std::max (maxWidth, tw) + 4, 27.594f).withCentre (centre);
    const auto channel = [] (juce::uint8 v) { return v / 255.0f; };
    // A weighted brightness from 0 to 1. The cream ink comes to about 0.9 and the dark ink to
    // about 0.05, so the test below replaces the caller's under colour for cream words, even a
    // transparent one, with a dark shadow.
    const float lightness = std::sqrt (0.241f * channel (ink.getRed()) * channel (ink.getRed()) + 0.691f * channel (ink.getGreen()) * channel (ink.getGreen())
                                       + 0.068f * channel (ink.getBlue()) * channel (ink.getBlue()));
    if (lightness > 0.4f)
        under = juce::Colour (0x99000000);
    g.setFont (font);
    if (under.getAlpha() > 0)
    {
        // The under colour fades along with the ink: alpha 153 beneath ink of alpha 128 becomes
        // 77. It is drawn first and one unit lower, so the ink lies over it.
        g.setColour (under.withAlpha ((juce::uint8) std::min (255, (int) std::lround (under.getAlpha() * ink.getAlpha() / 255.0f))));
        g.drawText (text, box.translated (0, 1), juce::Justification::centred, false);
    }
    g.setColour (ink);
    g.drawText (text, box, juce::Justification::centred, false);
}

// Names a layer's look by light, generation, lit, flash and pixel address. Adding 4096 keeps
// slightly negative steps from spilling into the neighbouring field: a lit of 1 is stored as 4160.
// A null light still gives a usable key, which paintTop relies on.
std::uint64_t CabinLayers::lightKey (const CabinLight* light, int layer) const
{
    const int L = (int) std::nearbyint (64.0f * state->lit), F = (int) std::nearbyint (64.0f * state->flash);
    std::uint64_t key = mixKey ((std::uint64_t) (std::uintptr_t) light, (std::uint64_t) source->generation);
    key = mixKey (key, (std::uint64_t) (L + 4096) | ((std::uint64_t) (F + 4096) << 16));
    return mixKey (key, light == nullptr ? 0 : (std::uint64_t) (std::uintptr_t) (*light)[layer].image.getPixelData());
}

// Must cover whatever paintEngravings draws that can change: the glow, the faded ink, and each
// label's text, place and sizes. A new input left out of here would leave an old picture on
// screen. Lengths count in steps of 1/4096 unit.
std::uint64_t CabinLayers::engravingKey() const
{
    std::uint64_t key = mixKey ((std::uint64_t) engravingGlow (state->lit).getARGB(), (std::uint64_t) juce::Colour (darkInk).withMultipliedAlpha (phaserAlpha).getARGB());
    const auto bits = [] (float v) { return (std::uint64_t) juce::roundToInt (v * 4096.0f); };
    for (const auto& label : labels)
    {
        key = mixKey (key, (std::uint64_t) label.text.hashCode64());
        key = mixKey (key, bits (label.centre.x) ^ (bits (label.centre.y) << 20) ^ (bits (label.plate) << 40));
        key = mixKey (key, bits (label.width));
    }
    return key;
}

// The square round the needle's full sweep plus 2 units, rounded outwards to whole units. A pivot
// at 100.5 with radius 40 spans 58.5 to 142.5, giving 58 to 143, a width of 85.
juce::Rectangle<int> needleDial (int i)
{
    const auto& n = geo::instruments[i];
    const float r = n.radius + 2;
    const int x0 = (int) std::floor (n.pivot.x - r), y0 = (int) std::floor (n.pivot.y - r);
    const int x1 = (int) std::ceil (n.pivot.x + r), y1 = (int) std::ceil (n.pivot.y + r);
    return { x0, y0, x1 - x0, y1 - y0 };
}

// Finds the stage height from which the layer is opaque down to its bottom across x0 to x1. The
// layer's bottom as the answer means that no such band was found, which is also what other pixel
// formats and columns outside the image give.
int opaqueFrom (const CabinLayer& layer, int x0, int x1)
{
    const auto& image = layer.image;
    const auto& a = layer.area;
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB || a.getWidth() <= 0 || a.getHeight() <= 0)
        return (int) std::ceil (a.getBottom());
    const float perUnit = (float) image.getWidth() / a.getWidth();
    // Rounded outwards, so a column that is only partly inside the range is tested too.
    const int c0 = (int) std::floor (((float) x0 - a.getX()) * perUnit), c1 = (int) std::ceil (((float) x1 - a.getX()) * perUnit);
    if (c0 < 0 || c1 > image.getWidth())
        return (int) std::ceil (a.getBottom());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // Climbs from the bottom and stops at the first row with a pixel that is not fully opaque; row
    // is then the topmost row of the unbroken band.
    int row = data.height;
    while (row > 0)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (row - 1));
        bool opaque = true;
        for (int x = c0; x < c1 && opaque; ++x)
            opaque = line[x].getAlpha() == 255;
        if (! opaque)
            break;
        --row;
    }
    if (row == data.height)
        return (int) std::ceil (a.getBottom());
    // Resampling blends an art pixel with its neighbours: two of them, in stage units.
    const float margin = 2.0f / perUnit + 1.0f;
    // With 2 pixels a unit, an area starting at 0 and row 1000, the band starts at 500 + 1 + 1 =
    // 502. Starting low is harmless, while starting high would leave out wheel rows that show.
    return std::min ((int) std::ceil (a.getBottom()), (int) std::ceil (a.getY() + (float) row / perUnit + margin));
}

// The part of the wheel's columns that the front panel hides, down to the stage's bottom. An
// opaque band from 700 gives a box from 700 to 941. A panel that ends above 941 gives an empty
// box, so no part of the wheel counts as hidden.
juce::Rectangle<int> wheelCover (const CabinLight& light)
{
    const auto& front = light[CabinLight::front];
    const juce::Rectangle<int> wheelBox (534, 275, 604, 604);
    const int hiddenFrom = front.area.getBottom() >= 941.0f ? opaqueFrom (front, wheelBox.getX(), wheelBox.getRight()) : 941;
    return wheelBox.withBottom (941).withTop (std::max (wheelBox.getY(), std::min (941, hiddenFrom)));
}

juce::RectangleList<int> movingParts (const CabinLight& light)
{
    const juce::Rectangle<int> wheelBox (534, 275, 604, 604);
    // The wheel's box is cut where the cover begins, 275 to 700 in the example above, because the
    // rows below look the same however the wheel turns.
    juce::RectangleList<int> list (wheelBox.withBottom (std::max (wheelBox.getY(), std::min (wheelBox.getBottom(), wheelCover (light).getY()))));
    for (int i = 0; i < 7; ++i)
        list.add (needleDial (i));
    // The drum windows' box, the same one that Cabin::paintDrumBox repaints.
    list.add ({ 232, 687, 70, 44 });
    list.clipTo (juce::Rectangle<int> (0, 0, 1672, 941));
    return list;
}

// Scans the panel's pixels only when its image is a different one. parts, outside and frontCover
// are worked out together, so callers that read the last two must call this first.
const juce::RectangleList<int>& MovingParts::of (const CabinLight& light)
{
    if (light[CabinLight::front].image != front || ! known)
    {
        // Holding the image keeps its pixels, so a later light cannot reuse their address.
        front = light[CabinLight::front].image;
        parts = movingParts (light);
        outside = juce::RectangleList<int> (juce::Rectangle<int> (0, 0, 1672, 941));
        outside.subtract (parts);
        frontCover = wheelCover (light);
        known = true;
    }
    return parts;
}

// Needs a light that is not null, since the drawing dereferences it.
void CabinLayers::paintFront (juce::Graphics& g, const CabinLight* light)
{
    front.draw (g, lightKey (light, CabinLight::front), [light] (juce::Graphics& c) {
        c.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        drawLayer (c, (*light)[CabinLight::front]);
    });
}

// Accepts a null light, as in a live world: the glass is then left out and the engravings are
// still drawn.
void CabinLayers::paintTop (juce::Graphics& g, const CabinLight* light)
{
    top.draw (g, mixKey (lightKey (light, CabinLight::glass), engravingKey()), [this, light] (juce::Graphics& c) {
        if (light != nullptr)
        {
            c.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            drawLayer (c, (*light)[CabinLight::glass]);
        }
        paintEngravings (c);
    });
}

void CabinLayers::paintStill (juce::Graphics& g, const CabinLight& light)
{
    // Called for its effect on moving.outside, which the clip below uses.
    moving.of (light);
    juce::Graphics::ScopedSaveState keep (g);
    if (! g.reduceClipRegion (moving.outside))
        return;
    // The image holds dashboard, front, glass and engravings together, so its key joins the keys
    // of them all.
    std::uint64_t key = mixKey (lightKey (&light, CabinLight::dashboard), lightKey (&light, CabinLight::front));
    key = mixKey (mixKey (key, lightKey (&light, CabinLight::glass)), engravingKey());
    // The same steps the picture and these layers take over the moving parts, so both sides of
    // a part's edge match.
    still.draw (g, key, [this, &light] (juce::Graphics& c) {
        if (paintUnder)
            paintUnder (c, light);
        else
        {
            paintStandInSky (c, sixtyFourths (state->lit));
            c.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            drawLayer (c, light[CabinLight::dashboard]);
        }
        paintFront (c, &light);
        paintTop (c, &light);
    });
}

void CabinLayers::paint (juce::Graphics& g)
{
    const bool live = liveWorld && liveWorld();
    const auto* light = live ? nullptr : source->composedLight();
    // Taken before the clip is narrowed. The moving parts leave out the covered rows of the wheel,
    // so the narrowed bounds may not contain its full box, and followIn would then put its angle
    // back.
    const auto asked = g.getClipBounds();
    juce::Graphics::ScopedSaveState keep (g);
    if (light != nullptr && stillUnder && stillUnder())
    {
        if (! g.reduceClipRegion (moving.of (*light)))
            return;
    }
    else
        still.clear();
    // Set before followIn, because follow turns it into the smallest visible move.
    pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    juce::Rectangle<int> parts;
    for (int bit = 1; bit <= wheelMoved; bit <<= 1)
        parts = parts.getUnion (partBox (bit));
    // When the clip holds the union of all the boxes, each part counts as redrawn and no further
    // repaint is asked for.
    followIn (asked, asked.contains (parts));
    if (light != nullptr)
    {
        const auto clip = g.getClipBounds().toFloat();
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const juce::Rectangle<float> wheelBox (geo::wheel.x, geo::wheel.y, geo::wheel.width, geo::wheel.height);
        const auto& turned = (*light)[CabinLight::wheel];
        if (turned.image.isValid() && wheelBox.expanded (85).intersects (clip))
        {
            // The front panel is drawn next, over the rows where it is wholly opaque.
            moving.of (*light);
            // Uses the held angle and not the state's, so the wheel matches what followIn decided.
            wheel.draw (g, turned.image, turning (turned, { geo::wheelCentre.x, geo::wheelCentre.y }, shown.wheel), moving.frontCover);
        }
        if ((*light)[CabinLight::front].area.intersects (clip))
            paintFront (g, light);
        paintNeedles (g, shown.needles, *light, clip);
    }
    paintTop (g, light);
}

void CabinLayers::paintEngravings (juce::Graphics& g)
{
    const auto glow = engravingGlow (state->lit);
    for (const auto& label : labels)
    {
        paintRoundWell (g, label.centre, label.plate);
        // A label 60 wide leaves 46 by 14 for a sign and 54 for a word. The names sit at height
        // 773, in line with the dark fixed words.
        engrave (g, label.text, juce::Colour (darkInk), glow, { label.centre.x, 773 }, label.width - 14, 14, label.width - 6);
    }
    paintRoundWell (g, { geo::compWell.x, geo::compWell.y }, geo::compWell.diameter);
    paintSlotWell (g, { geo::squeezeWell.x, geo::squeezeWell.y, geo::squeezeWell.width, geo::squeezeWell.height });
    paintRoundWell (g, { geo::gainWell.x, geo::gainWell.y }, geo::gainWell.diameter);
    for (const auto& w : geo::effectWells)
        paintSlotWell (g, { w.x, w.y, w.width, w.height });
    paintSlotWell (g, { geo::cabinetWell.x, geo::cabinetWell.y, geo::cabinetWell.width, geo::cabinetWell.height });
    for (const auto& word : fixedWords)
    {
        auto ink = juce::Colour (word.cream ? creamInk : darkInk);
        // Only column 1 fades; the other words keep their full ink.
        if (word.effect == 1)
            ink = ink.withMultipliedAlpha (phaserAlpha);
        engrave (g, word.text, ink, word.cream ? juce::Colours::transparentBlack : glow, { word.x, word.y }, word.signWidth, word.signHeight,
                 word.maxWidth);
    }
}
} // namespace tonewell::solvane
