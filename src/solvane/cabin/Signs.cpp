/*
 * Maps a control's name to a Kind, a Kind to vector paths, and the paths to fills and strokes on a
 * graphics context. partsOf builds the geometry afresh on each call; bounds measures it and draw
 * centres it by those bounds, so changing a shape also changes its placing. draw runs the same
 * parts through drawParts twice when there is a shadow, first one unit lower and then in the ink.
 * The park mark takes its own path, as a glyph outline built once and copied for each drawing.
 */
#include "solvane/cabin/Signs.h"

#include "face/FaceFont.h"

#include <cmath>

namespace tonewell::solvane::signs
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

juce::Path line (juce::Point<float> a, juce::Point<float> b)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    return p;
}

juce::Path polyline (std::initializer_list<juce::Point<float>> points, bool closed = false)
{
    juce::Path p;
    bool first = true;
    for (auto q : points)
    {
        if (first)
            p.startNewSubPath (q);
        else
            p.lineTo (q);
        first = false;
    }
    if (closed)
        p.closeSubPath();
    return p;
}

juce::Path circle (juce::Point<float> centre, float r)
{
    juce::Path p;
    p.addEllipse (centre.x - r, centre.y - r, 2 * r, 2 * r);
    return p;
}

// An arc of the loudspeaker's sound, 0.8 rad either side of +x about (-1, 0).
juce::Path soundArc (float r)
{
    // Angles run clockwise from the top, so pi/2 points to +x and these are pi/2 - 0.8 and pi/2 +
    // 0.8.
    const float first = 0.7707964f, last = 2.3707964f;
    juce::Path p;
    p.startNewSubPath (r * std::sin (first) - 1, -r * std::cos (first));
    for (float theta = first + 0.05f; theta < last; theta += 0.05f)
        p.lineTo (r * std::sin (theta) - 1, -r * std::cos (theta));
    // The loop stops short of the last angle, so the end is set exactly, as the start mirrored in
    // y = 0.
    p.lineTo (r * std::sin (first) - 1, r * std::cos (first));
    return p;
}

void addReel (Parts& parts, std::initializer_list<float> dots)
{
    parts.fills.push_back (circle ({ -5, 0 }, 2.2f));
    for (float x : dots)
        parts.fills.push_back (circle ({ x, 0 }, 2.3f));
    // Five spool centres 4.6 from the hub at (-5, 0), 72 degrees apart, beginning at the top.
    const juce::Point<float> spools[] = { { -5, -4.6f }, { -0.62514f, -1.421478f }, { -2.296188f, 3.7214782f }, { -7.70381f, 3.7214782f },
                                          { -9.37486f, -1.421478f } };
    for (auto c : spools)
        parts.strokes.push_back ({ circle (c, 3.6f), 2.0f, false });
}

juce::PathStrokeType strokeOf (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}
} // namespace

std::optional<Kind> kindFor (const juce::String& name)
{
    static const std::pair<const char*, Kind> names[] = {
        { "in", Kind::In },           { "input", Kind::In },       { "gain", Kind::Gain },         { "bass", Kind::Bass },
        { "middle", Kind::Middle },   { "mid", Kind::Middle },     { "treble", Kind::Treble },     { "presence", Kind::Presence },
        { "reverb", Kind::Reverb },   { "out", Kind::Out },        { "output", Kind::Out },        { "gate", Kind::Gate },
        { "limiter", Kind::Limiter }, { "delay", Kind::Delay },    { "phaser", Kind::Phaser },     { "comp", Kind::Comp },
        { "tone", Kind::Tone },       { "bass cut", Kind::BassCut }, { "bright", Kind::Bright },
    };
    // Clean and Dirty have no entry, so those two kinds are reached only by naming the Kind
    // itself.
    const auto key = name.trim().toLowerCase();
    for (const auto& [text, kind] : names)
        if (key == text)
            return kind;
    return std::nullopt;
}

std::function<float (float)> sine (int k, float a)
{
    // y runs down, so the minus makes the curve rise first: with k = 1 it reaches -a, its top, at
    // x = -7.
    return [k, a] (float x) { return -a * std::sin (2 * pi * (float) k * (x + 14) / 28); };
}

juce::Path sampled (const std::function<float (float)>& f, int n, float end)
{
    juce::Path p;
    for (int i = 0; i <= n; ++i)
    {
        // n must be at least 1, as it divides here. With n = 48 and end = 14 the samples lie
        // 28/48, about 0.58, apart.
        const float x = -14 + (float) i * (end + 14) / (float) n;
        if (i == 0)
            p.startNewSubPath (x, f (x));
        else
            p.lineTo (x, f (x));
    }
    return p;
}

Parts partsOf (Kind kind)
{
    Parts parts;
    auto stroke = [&parts] (juce::Path p, float w, bool cut = false) { parts.strokes.push_back ({ std::move (p), w, cut }); };
    switch (kind)
    {
        case Kind::In:
        {
            juce::Path box;
            box.addRoundedRectangle (-15, -5, 10, 10, 1);
            parts.fills.push_back (box);
            parts.fills.push_back (polyline ({ { 10, -2.6f }, { 13.5f, 0 }, { 10, 2.6f } }, true));
            stroke (line ({ -5, 0 }, { 7, 0 }), 3.2f);
            stroke (line ({ 7, 0 }, { 10, 0 }), 2.2f);
            // The groove has to come after the bar it cuts, because strokes are painted in the
            // order they are added.
            stroke (line ({ 3, -3 }, { 3, 3 }), 1.4f, true);
            break;
        }
        case Kind::Gain: parts.fills.push_back (polyline ({ { -13, 6.5f }, { 13, 6.5f }, { 13, -7 } }, true)); break;
        case Kind::Bass: stroke (sampled (sine (1, 5.5f), 48, 14), 2.6f); break;
        case Kind::Middle:
        case Kind::Clean: stroke (sampled (sine (2, 4.5f), 72, 14), 2.6f); break;
        case Kind::Treble: stroke (sampled (sine (4, 3.2f), 120, 14), 2.2f); break;
        case Kind::Presence:
            stroke (sampled (
                        [] (float x) {
                            // A smooth step from 4.5 at x = -5 up to -4.5 at x = 5, flat outside;
                            // at x = 0, t is 0.5 and the height 0.
                            const float t = std::clamp ((x + 5) / 10, 0.0f, 1.0f);
                            return 4.5f - 9 * t * t * (3 - 2 * t);
                        },
                        84, 14),
                    2.6f);
            break;
        case Kind::Reverb:
            stroke (sampled (
                        [] (float x) {
                            // Three and a half periods under a decay that leaves about 3% of the
                            // amplitude at the right end.
                            const float u = x + 14;
                            return -6.5f * std::exp (-0.125f * u) * std::sin (7 * pi * u / 28);
                        },
                        120, 14),
                    2.2f);
            break;
        case Kind::Out:
            parts.fills.push_back (polyline ({ { -13, -3.6f }, { -8.5f, -3.6f }, { -3, -8.5f }, { -3, 8.5f }, { -8.5f, 3.6f }, { -13, 3.6f } }, true));
            for (float r : { 4.5f, 8.5f, 12.5f })
                stroke (soundArc (r), 2.2f);
            break;
        case Kind::Gate:
            // One and a half periods end at height 0 on x = 0, where the flat line of the closed
            // side takes over.
            stroke (sampled ([] (float x) { return -5 * std::sin (3 * pi * (x + 14) / 14); }, 40, 0), 2.6f);
            stroke (line ({ 0, 0 }, { 14, 0 }), 2.6f);
            stroke (line ({ 0, -7.5f }, { 0, 7.5f }), 2.2f);
            break;
        case Kind::Limiter:
            stroke (line ({ -15, -6.5f }, { 15, -6.5f }), 1.6f);
            // Up is negative, so max cuts the crests at -3.6 while the troughs still reach 6.5;
            // the line above marks the height of the uncut crests.
            stroke (sampled ([] (float x) { return std::max (-6.5f * std::sin (4 * pi * (x + 14) / 28), -3.6f); }, 90, 14), 2.6f);
            break;
        case Kind::Dirty:
            stroke (polyline ({ { -14, 0 }, { -12.5f, -5 }, { -7.5f, -5 }, { -6, 0 }, { -4.5f, 5 }, { 0.5f, 5 }, { 2, 0 }, { 3.5f, -5 }, { 8.5f, -5 },
                                { 10, 0 }, { 11.5f, 5 }, { 14, 5 } }),
                    2.6f);
            break;
        case Kind::Delay: addReel (parts, { 8 }); break;
        case Kind::Phaser: addReel (parts, { 8, 14 }); break;
        case Kind::Comp:
            stroke (line ({ -15, 0 }, { -4, 0 }), 2.6f);
            stroke (polyline ({ { -8, -4 }, { -4, 0 }, { -8, 4 } }), 2.6f);
            stroke (line ({ 15, 0 }, { 4, 0 }), 2.6f);
            stroke (polyline ({ { 8, -4 }, { 4, 0 }, { 8, 4 } }), 2.6f);
            stroke (line ({ 0, -7 }, { 0, 7 }), 2.2f);
            break;
        case Kind::Tone:
        {
            // d is the point where the slanted line meets the circle of radius 3.2, about (3.01,
            // -1.08), so both halves stop at the rim.
            const float h = std::hypot (28.0f, 10.0f);
            const juce::Point<float> d (3.2f * 28 / h, 3.2f * -10 / h);
            stroke (line ({ -14, 5 }, -d), 2.6f);
            stroke (line (d, { 14, -5 }), 2.6f);
            stroke (circle ({ 0, 0 }, 3.2f), 2.0f);
            break;
        }
        // Falls from 5.5 at the left end toward -4.5; 2.6 units in, 63% of the way is done and the
        // height is about -0.8.
        case Kind::BassCut: stroke (sampled ([] (float x) { return 5.5f - 10 * (1 - std::exp (-(x + 14) / 2.6f)); }, 84, 14), 2.6f); break;
        case Kind::Bright:
            stroke (polyline ({ { 0, -6 }, { 1.6f, -1.6f }, { 6, 0 }, { 1.6f, 1.6f }, { 0, 6 }, { -1.6f, 1.6f }, { -6, 0 }, { -1.6f, -1.6f } }, true),
                    1.8f);
            break;
        default: break;
    }
    return parts;
}

juce::Rectangle<float> bounds (Kind kind)
{
    const auto parts = partsOf (kind);
    juce::Rectangle<float> all;
    const auto add = [&all] (juce::Rectangle<float> b) {
        // Empty boxes are left out, so they cannot pull the union toward the origin.
        if (b.isEmpty())
            return;
        all = all.isEmpty() ? b : all.getUnion (b);
    };
    for (const auto& f : parts.fills)
        add (f.getBounds());
    for (const auto& s : parts.strokes)
    {
        juce::Path outline;
        // The outline is measured, not the path: a horizontal line has no height of its own.
        strokeOf (s.width).createStrokedPath (outline, s.path);
        add (outline.getBounds());
    }
    return all;
}

void drawParts (juce::Graphics& g, const Parts& parts, const juce::AffineTransform& t, juce::Colour colour, float scale)
{
    if (g.getClipBounds().isEmpty())
        return;
    g.setColour (colour);
    for (const auto& f : parts.fills)
        g.fillPath (f, t);
    for (const auto& s : parts.strokes)
    {
        // The groove colour carries no alpha of its own and takes that of the current pass.
        g.setColour (s.cut ? juce::Colour (0x15110e).withAlpha (colour.getAlpha()) : colour);
        // JUCE transforms the path before it strokes it, so t does not widen the line; a 2.6
        // stroke at scale 1.2 needs 3.12 here.
        g.strokePath (s.path, strokeOf (s.width * scale), t);
    }
}

void draw (juce::Graphics& g, Kind kind, juce::Colour ink, juce::Colour under, juce::Point<float> centre, float scale)
{
    const auto parts = partsOf (kind);
    const auto b = bounds (kind);
    const auto t = juce::AffineTransform::translation (-b.getCentreX(), -b.getCentreY()).scaled (scale).translated (centre);
    const float r = ink.getFloatRed(), gr = ink.getFloatGreen(), bl = ink.getFloatBlue();
    // A weighted brightness: the cream 0xffefe4c9 gives about 0.9, so it gets the dark shadow even
    // when the caller passes a transparent one.
    if (std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * bl * bl) > 0.4f)
        under = juce::Colour (0x99000000);
    if (under.getAlpha() != 0)
    {
        // The shadow fades with the ink: 153 under an ink of alpha 115 gives 69.
        const int alpha = std::min (255, (int) std::lround (under.getAlpha() * ink.getAlpha() / 255.0));
        drawParts (g, parts, t.translated (0, 1), under.withAlpha ((juce::uint8) alpha), scale);
    }
    drawParts (g, parts, t, ink, scale);
}

const juce::Path& parkMark()
{
    static const juce::Path mark = [] {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (face::font (100.0f), "P", 0, 0);
        juce::Path p;
        glyphs.createPath (p);
        const auto c = p.getBounds();
        // A glyph without an outline would lead to a division by zero height below.
        if (c.isEmpty())
            return p;
        // After centring, the shear moves the top (y = -7) right by 1.4 and the bottom left by
        // 1.4, which gives the forward slant.
        p.applyTransform (juce::AffineTransform::translation (-c.getCentreX(), -c.getCentreY())
                              .scaled (14.0f / c.getHeight())
                              .followedBy (juce::AffineTransform::shear (-0.2f, 0)));
        // The slant moves the left edge, so it is measured again before being brought to 0.
        p.applyTransform (juce::AffineTransform::translation (-p.getBounds().getX(), 0));
        return p;
    }();
    return mark;
}

void drawParkMark (juce::Graphics& g, juce::Colour colour, juce::Point<float> offset)
{
    auto p = parkMark();
    p.applyTransform (juce::AffineTransform::translation (237.55f + offset.x, 796.0f + offset.y));
    g.setColour (colour);
    g.fillPath (p);
    g.strokePath (p, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}
} // namespace tonewell::solvane::signs
