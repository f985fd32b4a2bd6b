#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace tonewell::solvane
{
// Draws a large art image turned about a point, as drawImageTransformed does with bilinear
// resampling, but samples only near the art's ink: the turn is rendered into a scratch image
// at the screen's pixel density, clear pixels skipped, kept while the art and its transform
// stay, and copied in by untransformed blends of the runs that hold ink. Message thread.
class TurnedLayer
{
public:
    // `art` is premultiplied ARGB; `toStage` maps its pixels to stage units, and g's transform
    // maps stage units to screen pixels by a uniform scale and a whole-pixel offset.
    // `covered` is a stage area something opaque is painted over afterwards: when all the art's
    // ink below its top edge falls inside it, at any turn, those rows are neither turned nor
    // drawn.
    void draw (juce::Graphics& g, const juce::Image& art, const juce::AffineTransform& toStage, juce::Rectangle<int> covered = {});

private:
    void findInk (const juce::Image& art);
    void turn (const juce::Image::BitmapData& src, const juce::AffineTransform& fromScreen);
    // One screen row's walk through the art: its first sample and step in 1/65536 of an art
    // pixel, and the steps that can touch the art.
    struct Walk
    {
        std::int64_t sx = 0, sy = 0, dx = 0, dy = 0;
        int first = 0, last = -1;
    };
    Walk walkOf (const juce::AffineTransform& fromScreen, int row, int w, int h) const;
    // Turns steps from..to of a row into dest, marking the columns it writes in `used`.
    void turnSpan (const juce::Image::BitmapData& src, const Walk& walk, int from, int to, juce::uint32* dest, char* used) const;
    // The first screen row from which the turned ink lies wholly inside `covered` (in screen
    // pixels); the reach's foot when it does not.
    int hiddenFrom (const juce::AffineTransform& toScreen, juce::Rectangle<float> covered, juce::Rectangle<int> reach) const;

    juce::Image scratch, inkOf, turnedArt;
    juce::AffineTransform turnedBy;
    // Per 4 x 4 tile of the art: whether any ink lies in it or a neighbouring tile.
    std::vector<char> nearInk;
    int columns = 0, rows = 0;
    // Every ink pixel lies within inkRadius art pixels of the art's centre.
    float inkRadius = 0;
    // The screen pixels, relative to the stage, the scratch holds.
    juce::Rectangle<int> box;
    // Where the scratch holds ink, relative to the box: bands of rows split into runs.
    std::vector<juce::Rectangle<int>> runs;
    int grow = 256;
};
} // namespace tonewell::solvane
