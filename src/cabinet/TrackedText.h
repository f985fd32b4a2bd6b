#pragma once

namespace cabir
{
// The arithmetic of the cab builder's one-line text with tracking (extra space between
// neighbouring glyphs, as a fraction of the font height): how wide it is and where it
// and each glyph go inside an area. Justification flags have the values of
// juce::Justification; only the ones below are honoured, others are ignored.
struct TrackedText
{
    enum Flags : int
    {
        right = 2,
        horizontallyCentred = 4,
        top = 8,
        bottom = 16
    };

    // Width of glyphCount glyphs whose plain layout spans `span` pixels (right edge of the
    // last minus left edge of the first), each gap widened by tracking × height.
    static float width (float span, int glyphCount, float tracking, float height);

    // Left edge of a text of the given width: centred, flush right, or flush left.
    static float left (float areaX, float areaWidth, float textWidth, int flags);

    // Baseline: ascent below the top, descent above the bottom, or centred by the font's
    // extent.
    static float baseline (float areaY, float areaHeight, float ascent, float descent, int flags);

    // Where glyph `index` goes: its plain offset from the first glyph plus its share of
    // the tracking.
    static float glyphX (float left, float laidOutX, float firstLaidOutX, int index, float tracking, float height);
};
} // namespace cabir
