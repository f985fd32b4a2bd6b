/*
 * Flattens text for the log by normalising its line breaks, then splitting and joining.
 */
#include "gl/OneLine.h"

namespace tonewell
{
juce::String oneLine (const juce::String& text)
{
    constexpr int longest = 3000;

    // "\r\n" goes first; otherwise it would count as two breaks.
    auto flat = text.trim().replace ("\r\n", "\n").replace ("\r", "\n").replace ("\t", " ");
    juce::StringArray lines;
    lines.addTokens (flat, "\n", "");
    auto joined = lines.joinIntoString (" / ").trim();

    if (joined.length() > longest)
        joined = joined.substring (0, longest) + "...";
    return joined;
}
} // namespace tonewell
