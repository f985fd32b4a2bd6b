/*
 * Draws a cabinet front with its port, drivers, horn and microphone marks. Setup::of flattens the
 * cabinet state into the values that paintSpeakers reads, and the painting goes through
 * ui::Graphics, which Drawn forwards to a JUCE context. Two looks are in play: Look is the host's
 * own, while ui::Look holds the palette and text metrics of the picture. useHostLook carries the
 * first over to the second, so it has to run before painting for the host's colours to show.
 */
#include "panels/CabPicker.h"

#include "cabinet/BassCatalog.h"
#include "cabinet/Look.h"

#include <algorithm>
#include <cmath>

namespace cabir
{
namespace
{
juce::Rectangle<float> toJuce (ui::Rect r) { return { r.x, r.y, r.w, r.h }; }

// Replaces the alpha byte instead of multiplying it, so any transparency already in the colour is
// lost.
uint32_t withAlpha (uint32_t argb, uint32_t alpha) { return (argb & 0x00ffffffu) | (std::min (alpha, 255u) << 24); }

// The colour with its alpha scaled, rounded to nearest and capped at 255.
uint32_t scaledAlpha (uint32_t argb, float factor)
{
    // An opaque colour at factor 0.55 gives 255 * 0.55 = 140.25, so alpha 140.
    return withAlpha (argb, (uint32_t) std::lround ((float) (argb >> 24) * factor));
}

ui::Rect centred (float cx, float cy, float w, float h) { return { cx - w / 2.0f, cy - h / 2.0f, w, h }; }

ui::Rect inset (ui::Rect r, float by)
{
    // A box smaller than twice the inset collapses to zero size instead of turning negative.
    return { r.x + by, r.y + by, std::max (r.w - 2.0f * by, 0.0f), std::max (r.h - 2.0f * by, 0.0f) };
}

int32_t indexIn (const std::vector<std::string>& list, const std::string& key)
{
    const auto found = std::find (list.begin(), list.end(), key);
    // A key that is not in the list gives -1, which callers must not use as an index.
    return found == list.end() ? -1 : (int32_t) (found - list.begin());
}

CabPicker::Setup::Mic micOf (const State::Mic& mic, const State& state)
{
    // The horn switch and its level belong to the whole state, so both microphones receive the
    // same values.
    return { (float) mic.x, (float) mic.y, (float) mic.distance, state.horn, mic.model, (float) mic.angle, (float) state.horn_db };
}
} // namespace

CabPicker::Setup CabPicker::Setup::of (const State& state)
{
    Setup s;
    s.micA = micOf (state.micA, state);
    s.micB = micOf (state.micB, state);
    s.blend = (float) state.blend;
    s.align = state.align;
    s.invert = state.invert;
    s.micAOn = state.micA.on;
    s.micBOn = state.micB.on;
    s.back = state.back;
    s.shift = (float) state.shift;
    // The index refers to the catalogue current at this moment, so a Setup kept across a change of
    // catalogue can point at another voicing. It is -1 for a speaker the catalogue does not list.
    s.voicing = indexIn (currentCatalog().voicings, state.speaker);
    s.wall = state.wall;
    s.hasCone = ! state.cone.empty();
    s.eqOn = state.eq.on;
    s.highPass = (float) state.eq.high_pass;
    s.lowPass = (float) state.eq.low_pass;
    s.highPassSlope = state.eq.high_pass_slope;
    s.lowPassSlope = state.eq.low_pass_slope;
    return s;
}

void CabPicker::Drawn::setColour (uint32_t argb) { g.setColour (juce::Colour (argb)); }

void CabPicker::Drawn::setGradient (const ui::Gradient& gr)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (gr.colour1), gr.x1, gr.y1, juce::Colour (gr.colour2), gr.x2, gr.y2, gr.radial));
}

void CabPicker::Drawn::fillRect (ui::Rect r) { g.fillRect (toJuce (r)); }

void CabPicker::Drawn::fillRoundedRect (ui::Rect r, float radius) { g.fillRoundedRectangle (toJuce (r), radius); }

void CabPicker::Drawn::drawRoundedRect (ui::Rect r, float radius, float thickness) { g.drawRoundedRectangle (toJuce (r), radius, thickness); }

void CabPicker::Drawn::drawLine (float x1, float y1, float x2, float y2, float thickness) { g.drawLine (x1, y1, x2, y2, thickness); }

void CabPicker::Drawn::fillEllipse (ui::Rect r) { g.fillEllipse (toJuce (r)); }

void CabPicker::Drawn::drawEllipse (ui::Rect r, float thickness) { g.drawEllipse (toJuce (r), thickness); }

void CabPicker::Drawn::strokePath (const ui::Path& commands, const ui::Stroke& stroke)
{
    // An arc that does not start a new sub-path is joined to the previous point by a straight
    // line, so the order of the commands shapes the outline.
    juce::Path path;
    for (const auto& c : commands)
    {
        if (c.kind == 0)
            path.startNewSubPath (c.x, c.y);
        else if (c.kind == 1)
            path.lineTo (c.x, c.y);
        else
            path.addCentredArc (c.x, c.y, c.radiusX, c.radiusY, c.rotation, c.fromRadians, c.toRadians, c.startsNewSubPath != 0);
    }
    const auto joint = stroke.joint == 1 ? juce::PathStrokeType::curved
                       : stroke.joint == 2 ? juce::PathStrokeType::beveled
                                           : juce::PathStrokeType::mitered;
    const auto cap = stroke.cap == 1 ? juce::PathStrokeType::square : stroke.cap == 2 ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt;
    g.strokePath (path, juce::PathStrokeType (stroke.thickness, joint, cap));
}

bool CabPicker::Drawn::clipTo (ui::IntRect r) { return g.reduceClipRegion (r.x, r.y, r.w, r.h); }

void CabPicker::Drawn::saveState() { g.saveState(); }

void CabPicker::Drawn::restoreState() { g.restoreState(); }

void CabPicker::Drawn::drawText (const ui::String& text, const float& size, int32_t justification, ui::Rect area, float tracking)
{
    auto& look = Look::instance();
    // The length passed is in bytes, not characters, as fromUTF8 expects. The justification number
    // is used directly as JUCE's flags.
    look.drawText (g, juce::String::fromUTF8 (text.c_str(), (int) text.size()), toJuce (area), look.font (size), tracking,
                   juce::Justification (justification));
}

void CabPicker::useHostLook()
{
    auto& host = Look::instance();
    auto& look = ui::Look::instance();
    // The palette is copied once, so a later change to the host's colours needs another call. The
    // host may have no more colours than the picture's array of 11 can hold, since the copy does
    // not check.
    std::copy (host.colours.begin(), host.colours.end(), look.colours.begin());
    // Both metric callbacks look the host up on every call, so unlike the colours they follow its
    // current fonts.
    look.measure = [] (const ui::String& text, float size, float tracking) {
        auto& h = Look::instance();
        return h.measure (juce::String::fromUTF8 (text.c_str(), (int) text.size()), h.font (size), tracking);
    };
    look.ascent = [] (float size) { return Look::instance().font (size).getAscent(); };
}

// Sets colours as it goes without saving or restoring the graphics state, so the caller's colour
// is not kept.
void CabPicker::paintSpeakers (ui::Graphics& g, const CabKind& kind, const Setup& setup, float originX, float originY, float width,
                               float height, float markSize)
{
    // A box of no size shows nothing, microphone marks included.
    if (kind.width <= 0.0f || kind.drivers.empty() || ! (width > 0.0f && height > 0.0f))
        return;
    const auto& colours = ui::Look::instance().colours;
    // Pixels per cabinet unit come from the width alone, so the caller must pass a height in the
    // cabinet's own proportions. A cabinet 0.6 wide drawn 300 pixels wide gives u = 500.
    const float u = width / kind.width;
    const float mx = originX + width / 2.0f;
    const float my = originY + height / 2.0f;
    auto mapX = [&] (float px) { return mx + u * px; };
    // Cabinet coordinates start at the centre with y pointing up, while pixels grow downwards,
    // hence the minus.
    auto mapY = [&] (float py) { return my - u * py; };
    const ui::Rect box { originX, originY, width, height };
    const float corner = kind.family == 1 ? 4.0f : 2.0f;

    g.setColour (scaledAlpha (colours[4], 0.55f));
    g.fillRoundedRect (box, corner);
    g.setColour (scaledAlpha (colours[5], 0.55f));
    g.fillRoundedRect (inset (box, std::max (0.025f * u, 1.5f)), 1.5f);
    g.setColour (colours[7]);
    g.drawRoundedRect (box, corner, 1.0f);

    // The port follows the chosen back: a ported back on a kind without a port of its own
    // gets one just above the bottom edge; any other back than the kind's own closes it.
    const int32_t natural = BassCatalog::groupOf (kind);
    bool port = false;
    FrontPoint portAt;
    // A negative back means no choice was made and is treated like the kind's own back.
    if (setup.back < 0 || setup.back == natural)
    {
        port = kind.hasPort;
        portAt = kind.port;
    }
    else if (setup.back == 1)
    {
        port = true;
        portAt = kind.hasPort ? kind.port : FrontPoint { 0.0f, -0.5f * kind.height + 0.045f };
    }
    if (port)
    {
        // The slot narrows as it moves off centre, leaving 0.02 units to the nearer side. With
        // width 0.6 and x = 0.2 it is 0.6 - 0.4 - 0.04 = 0.16 wide, or 80 pixels at u = 500.
        const float pw = std::min (kind.width - 2.0f * std::abs (portAt.x) - 0.04f, 0.2f) * u;
        const float ph = std::max (0.035f * u, 2.0f);
        g.setColour (0xff000000u);
        g.fillRoundedRect (centred (mapX (portAt.x), mapY (portAt.y), pw, ph), 1.0f);
    }

    const float rs = kind.coneRadius * u;
    g.setColour (withAlpha (colours[1], 0xd9));
    for (const auto& d : kind.drivers)
    {
        const float sx = mapX (d.x), sy = mapY (d.y);
        g.drawEllipse (centred (sx, sy, 2.0f * rs, 2.0f * rs), 1.0f);
        // The inner circle is a quarter of the cone's diameter: a radius of 40 pixels gives
        // circles 80 and 20 wide.
        g.drawEllipse (centred (sx, sy, 0.5f * rs, 0.5f * rs), 0.8f);
    }

    if (kind.hasHorn)
    {
        // Microphone A's copy of the horn switch stands for both, and is read even when A is off.
        const bool lit = setup.micA.horn;
        const uint32_t base = lit ? colours[2] : colours[10];
        const float a = lit ? 230.0f : 102.0f;
        // Shares scale the base strength, so a share of 0.1 gives alpha 23 on a lit horn.
        auto alpha = [&] (float share) { return withAlpha (base, (uint32_t) std::lround (share * a)); };
        const float hx = mapX (kind.horn.x), hy = mapY (kind.horn.y);
        const float t = std::clamp (0.01f * u, 0.7f, 1.2f);
        const auto outer = centred (hx, hy, 0.12f * u, 0.065f * u);
        const auto throat = centred (hx, hy - 0.004f * u, 0.075f * u, 0.038f * u);
        const auto inner = centred (hx, hy - 0.007f * u, 0.03f * u, 0.016f * u);
        // Fills go from the outer flare inwards and the outlines come last, so no fill covers an
        // edge.
        g.setColour (0x99000000u);
        g.fillRoundedRect (outer, 0.014f * u);
        g.setColour (alpha (0.1f));
        g.fillRoundedRect (inset (outer, t), 0.012f * u);
        g.setColour (0x73000000u);
        g.fillRoundedRect (throat, 0.009f * u);
        g.setColour (0xff000000u);
        g.fillRoundedRect (inner, 0.005f * u);
        g.setColour (alpha (0.45f));
        g.drawRoundedRect (throat, 0.009f * u, 0.7f * t);
        g.setColour (alpha (0.8f));
        g.drawRoundedRect (inner, 0.005f * u, 0.7f * t);
        g.setColour (alpha (1.0f));
        g.drawRoundedRect (outer, 0.014f * u, t);
    }

    // Microphone A is drawn last so that it covers B at the same point.
    const float s0x = mapX (kind.drivers.front().x), s0y = mapY (kind.drivers.front().y);
    auto mark = [&] (const Setup::Mic& mic, uint32_t colour) {
        g.setColour (colour);
        // Microphone positions count in cone radii, so x = 1 is the cone's right edge and positive
        // y is up. The mark's size is in pixels and does not scale with the cabinet.
        g.fillEllipse (centred (s0x + rs * mic.x, s0y - rs * mic.y, markSize, markSize));
    };
    if (setup.micBOn)
        mark (setup.micB, colours[2]);
    if (setup.micAOn)
        mark (setup.micA, colours[0]);
}
} // namespace cabir
