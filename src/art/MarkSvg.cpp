/*
 * Joins the emblem's SVG text from fixed parts, and wraps finished text as an art piece that
 * yields its bytes through a callback.
 */
#include "art/MarkSvg.h"

namespace tonewell::art
{
juce::String markSvg (juce::Colour ring, juce::Colour light, juce::Colour dark, const juce::String& figure)
{
    // Alpha is left out, so 0xff9a7aff becomes #9a7aff.
    auto hex = [] (juce::Colour c) { return "#" + c.toDisplayString (false).toLowerCase(); };
    juce::String svg;
    // The figure goes in unescaped after the ring, so it must be well-formed SVG elements and
    // paints over it.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" width=\"100\" height=\"100\">\n"
        << "  <defs>\n"
        << "    <linearGradient id=\"metal\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
        << "      <stop offset=\"0\" stop-color=\"" << hex (light) << "\"/>\n"
        << "      <stop offset=\"1\" stop-color=\"" << hex (dark) << "\"/>\n"
        << "    </linearGradient>\n"
        << "  </defs>\n"
        << "  <circle cx=\"50\" cy=\"50\" r=\"46\" fill=\"none\" stroke=\"" << hex (ring) << "\" stroke-width=\"5\"/>\n"
        << figure << "</svg>\n";
    return svg;
}

ArtPiece markPiece (const juce::String& svg)
{
    // The lambda keeps its own copy of the text.
    return { "mark.svg", {}, [svg] { return juce::MemoryBlock (svg.toRawUTF8(), svg.getNumBytesAsUTF8()); } };
}
} // namespace tonewell::art
