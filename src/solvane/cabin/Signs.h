#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

// The Solvane console's engraved pictograms: a wedge for gain, a sine per tone band, a
// loudspeaker for the output, a tape reel for delay and so on, as vector geometry in sign
// units (about 28 wide, centred near the origin, y down), scaled when drawn; and the
// slanted P of the lever's PARK place. Pure and any thread, except the drawing (the
// graphics context's thread) and parkMark (built once, thread-safe).
namespace tonewell::solvane::signs
{
enum class Kind
{
    In,
    Gain,
    Bass,
    Middle,
    Treble,
    Presence,
    Reverb,
    Out,
    Gate,
    Limiter,
    Clean,
    Dirty,
    Delay,
    Phaser,
    Comp,
    Tone,
    BassCut,
    Bright
};

// One sign: strokes (a cut stroke is drawn in the dark 0x15110e as a groove) over fills.
struct Parts
{
    struct Stroke
    {
        juce::Path path;
        float width = 0;
        bool cut = false;
    };
    std::vector<Stroke> strokes;
    std::vector<juce::Path> fills;
};

// The sign of a control's name (trimmed, any case, exact names only).
std::optional<Kind> kindFor (const juce::String& name);
Parts partsOf (Kind kind);
// The union of the fills and of every stroke's outline at its width.
juce::Rectangle<float> bounds (Kind kind);
// Draws the sign with the middle of its bounds on `centre`; a light ink always gets a
// 0x99000000 shadow one unit below, a dark one the given `under`.
void draw (juce::Graphics& g, Kind kind, juce::Colour ink, juce::Colour under, juce::Point<float> centre, float scale);
void drawParts (juce::Graphics& g, const Parts& parts, const juce::AffineTransform& t, juce::Colour colour, float scale);

// An open path through n + 1 samples of f from x = -14 to x = end.
juce::Path sampled (const std::function<float (float)>& f, int n, float end);
// k whole periods of amplitude a between x = -14 and 14, rising first on screen.
std::function<float (float)> sine (int k, float a);

// The park mark: a forward-slanted P, 14 units tall, centred on y = 0, left edge at x = 0.
const juce::Path& parkMark();
// Fills and strokes (width 1.1) the mark at (237.55, 796) + offset.
void drawParkMark (juce::Graphics& g, juce::Colour colour, juce::Point<float> offset);
} // namespace tonewell::solvane::signs
