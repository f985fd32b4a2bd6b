// The "look" of the faceplate document: the rig's palette and the drawing constants of the
// parts a page paints live. Constants only, apart from the typeface's name.
#include "exports/WebFaceplate.h"

#include "constants/Palette.h"
#include "editor/UiText.h"
#include "editor/VoicingSelector.h"

namespace tonewell
{
namespace
{
using Pairs = std::initializer_list<std::pair<const char*, juce::var>>;

// Builds one object from key and value pairs. Nested objects and arrays go in as vars, which is
// how the sections below are composed; a key given twice would keep its later value.
juce::var objectOf (Pairs pairs)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [key, value] : pairs)
        o->setProperty (key, value);
    return juce::var (o);
}

// Goes through the exporter's own colourValue, so colours here are written in the same notation as
// those in the places section.
juce::var colour (juce::Colour c)
{
    return WebFaceplate::colourValue (c);
}

// Single-precision constants are written as their exact double widening.
juce::var number (float v)
{
    // For example 0.1f is written as roughly 0.1000000015 and not as 0.1.
    return (double) v;
}

// Replaces the colour's own alpha and does not multiply it. 0x33 is 51 of 255, an opacity of 0.2.
juce::var withAlpha (juce::Colour c, juce::uint8 alpha)
{
    return colour (c.withAlpha (alpha));
}

// Converts a 0 to 1 opacity to a byte: 0.12 gives 30.6 and so 31, 0.22 gives 56. The limit comes
// before the cast because a value such as 1.5, or 383 after rounding, would otherwise wrap round
// in eight bits.
juce::var opacity (juce::Colour c, float o)
{
    return withAlpha (c, (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (o * 255.0f)));
}

juce::var palette()
{
    juce::Array<juce::var> nodes;
    // The array keeps the order of theme::eqNode, so a node colour is found by its position.
    for (const auto& c : theme::eqNode)
        nodes.add (colour (c));
    return objectOf ({ { "orange", colour (theme::orange) }, { "violet", colour (theme::violet) }, { "lilac", colour (theme::lilac) },
                       { "tx", colour (theme::tx) }, { "txDim", colour (theme::txDim) }, { "txFaint", colour (theme::txFaint) },
                       { "panel", colour (theme::panel) }, { "panel2", colour (theme::panel2) }, { "bezel", colour (theme::bezel) },
                       { "ground", colour (theme::ground) }, { "hair", colour (theme::hair) }, { "hair2", colour (theme::hair2) },
                       { "capTop", colour (theme::capTop) }, { "capBottom", colour (theme::capBottom) },
                       { "spectrum", colour (theme::spectrum) }, { "eqNode", nodes }, { "offAlpha", number (theme::offOpacity) } });
}

juce::var knob()
{
    juce::Array<juce::var> ramp;
    // Nine samples, both ends included: 0, 0.125 and so on up to 1. Dividing by 8.0 keeps the step
    // fractional; an integer 8 would give 0 for the first eight.
    for (int k = 0; k <= 8; ++k)
        ramp.add (colour (voicingGradient().getColourAtPosition (k / 8.0)));
    const float pi = juce::MathConstants<float>::pi;
    // The two angles are in radians and span 6 pi / 4, which is 270 degrees, from 225 to 495. The
    // end is deliberately left above a full turn, so that interpolating from start to end runs one
    // way without a wrap.
    return objectOf ({ { "startAngle", number (5.0f * pi / 4.0f) }, { "endAngle", number (11.0f * pi / 4.0f) }, { "ring", number (0.42f) },
                       { "ringStroke", number (0.055f) }, { "track", colour (theme::hair2) }, { "notchOffset", number (0.045f) },
                       { "notchLength", number (0.05f) }, { "notchWidth", number (0.018f) }, { "notchLitAlpha", number (0.75f) },
                       { "body", number (0.33f) }, { "bodyTop", colour (juce::Colour (0xff23222d)) },
                       { "bodyBottom", colour (juce::Colour (0xff0e0e14)) }, { "bodyRim", colour (theme::hair2) },
                       { "pointerFrom", number (0.55f) }, { "pointerTo", number (0.94f) }, { "pointerWidth", number (0.035f) },
                       { "pointerBrighter", number (0.3f) }, { "valuePx", number (0.19f) }, { "valueTracking", number (0.01f) },
                       { "value", colour (juce::Colour (0xfff6f4fd)) }, { "labelColour", colour (theme::txDim) },
                       { "labelTracking", number (0.15f) }, { "heatRamp", ramp }, { "heatPieces", 72 } });
}

juce::var eqCurve()
{
    juce::Array<juce::var> strokes;
    // Strokes are listed from the widest and faintest to the narrowest and opaque, with alphas 31,
    // 56 and 255. Drawn in this order, the 1.5 line ends up on top of its glow; reversing the list
    // would cover it.
    for (const auto& [width, o] : { std::pair<float, float> { 5.0f, 0.12f }, { 2.5f, 0.22f }, { 1.5f, 1.0f } })
        strokes.add (objectOf ({ { "width", number (width) }, { "colour", opacity (theme::orange, o) } }));
    return objectOf ({ { "well", colour (theme::bezel) }, { "radius", number (9.0f) }, { "rim", colour (theme::hair2) },
                       { "gridMajor", withAlpha (theme::hair2, 0x33) }, { "gridMinor", withAlpha (theme::hair, 0x12) },
                       { "labels", colour (theme::txFaint) }, { "labelPx", number (12.0f) }, { "fill", withAlpha (theme::violet, 0x66) },
                       { "curve", strokes }, { "markerRadius", number (3.0f) }, { "markerHalo", number (1.2f) } });
}

juce::var column()
{
    juce::Array<juce::var> stops;
    // Stops run upwards from 0 to 1 and should stay sorted. The casts to juce::uint8 pick the byte
    // overload of withAlpha; a bare integer would be ambiguous between that one and the float one,
    // which takes 0 to 1.
    for (const auto& [at, c] : { std::pair<float, juce::Colour> { 0.0f, juce::Colour (0xff443a7d).withAlpha ((juce::uint8) 0x8c) },
                                 { 0.4f, theme::violet.withAlpha ((juce::uint8) 0x99) },
                                 { 0.52f, juce::Colour (0xff5fc97a).withAlpha ((juce::uint8) 0xbf) },
                                 { 0.7f, juce::Colour (0xff5fc97a).withAlpha ((juce::uint8) 0xc7) },
                                 { 0.8f, juce::Colour (0xffe9c94c).withAlpha ((juce::uint8) 0xd9) },
                                 { 0.88f, theme::orange },
                                 { 1.0f, juce::Colour (0xffff4646) } })
        stops.add (objectOf ({ { "at", number (at) }, { "colour", colour (c) } }));
    // The fall rates are per tick, so they depend on ticksPerSecond. At 30 ticks a second, 1.4 dB
    // per tick is 42 dB a second, the hold of 60 ticks lasts two seconds, and 0.8 dB per tick then
    // lets it fall at 24 dB a second.
    return objectOf ({ { "well", colour (theme::bezel) }, { "radius", number (5.0f) },
                       { "fill", "meterrail::paintFill, heat: the thermometer from the floor to 0 dBFS" }, { "fillStops", stops },
                       { "grip", colour (theme::orange) }, { "gripAlphaAtRest", number (0.3f) },
                       { "gripSeat", colour (juce::Colour (0x73000000)) }, { "gripPx", number (11.0f) },
                       { "clipCap", colour (juce::Colour (0xffff3b30)) }, { "clipCapIdle", colour (juce::Colour (0x0fffffff)) },
                       { "clipCapH", number (3.0f) }, { "ticksPerSecond", 30 }, { "releaseDbPerTick", number (1.4f) },
                       { "holdTicks", 60 }, { "holdReleaseDbPerTick", number (0.8f) }, { "floorDb", number (-80.0f) } });
}

juce::var shape()
{
    // The dry line is the thinner and more transparent one, with alpha 0xbf, about 0.75, against
    // the wet line's unchanged theme colour.
    return objectOf ({ { "dry", objectOf ({ { "colour", withAlpha (theme::lilac, 0xbf) }, { "width", number (1.0f) } }) },
                       { "wet", objectOf ({ { "colour", colour (theme::orange) }, { "width", number (1.6f) } }) },
                       { "samples", 600 }, { "fill", number (0.92f) }, { "peakFloor", number (0.02f) } });
}

juce::var tunerLook()
{
    // Both tick kinds share one orange and differ in alpha alone: 0x80 is about half, 0xe6 about
    // 0.9.
    return objectOf ({ { "panel", colour (theme::panel) }, { "radius", number (9.0f) }, { "note", colour (theme::tx) },
                       { "inTune", colour (juce::Colour (0xff5fc97a)) }, { "quiet", colour (theme::txDim) },
                       { "idle", colour (theme::txFaint) }, { "tick", withAlpha (theme::orange, 0x80) },
                       { "majorTick", withAlpha (theme::orange, 0xe6) }, { "centreTick", colour (theme::lilac) },
                       { "needleWarmsToOrangeByCents", number (25.0f) }, { "notePx", number (24.0f) }, { "smallPx", number (13.0f) } });
}
} // namespace

// Puts the helpers' sections under the keys the page reads. No parameter or component is
// consulted, so the result does not depend on the rig's current settings.
juce::var WebFaceplate::buildLook()
{
    // The size of 10 has no meaning for the document; a font has to be made before its typeface
    // name can be asked for.
    const auto fonts = objectOf ({ { "face", ui::font (10.0f).getTypefaceName() },
                                   { "tracking", "each glyph advanced by trackingEm x the font's height (theme::drawTracked)" } });
    return objectOf ({ { "theme", palette() }, { "fonts", fonts }, { "knob", knob() }, { "eqCurve", eqCurve() },
                       { "column", column() }, { "shape", shape() }, { "tuner", tunerLook() } });
}
} // namespace tonewell
