#pragma once
// The windows a started program opens, as the X server lists them (xwininfo, from
// x11-utils): a test waits on the window it checks instead of guessing how long a start takes.
#include <juce_core/juce_core.h>

#include <optional>
#include <utility>

namespace tonewell::test
{
// The size of the largest window with this exact name, if there is one (JUCE also makes
// small windows of the program's name while it starts).
inline std::optional<std::pair<int, int>> windowSize (const juce::String& name)
{
    std::optional<std::pair<int, int>> largest;
    juce::ChildProcess list;
    if (! list.start (juce::StringArray { "xwininfo", "-root", "-tree" }))
        return std::nullopt;
    const auto lines = juce::StringArray::fromLines (list.readAllProcessOutput());
    for (const auto& line : lines)
    {
        if (! line.contains ("\"" + name + "\":"))
            continue;
        // "0x1200007 "MossdenAmp": ("MossdenAmp" "MossdenAmp")  1024x576+0+0  +0+0"
        for (const auto& word : juce::StringArray::fromTokens (line.fromLastOccurrenceOf (")", false, false), " ", ""))
            if (word.containsChar ('x') && word.containsChar ('+'))
            {
                const std::pair<int, int> size (word.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                                                word.fromFirstOccurrenceOf ("x", false, false).upToFirstOccurrenceOf ("+", false, false).getIntValue());
                if (! largest.has_value() || size.first > largest->first)
                    largest = size;
                break;
            }
    }
    return largest;
}

// Waits until the program's window has at least the least console's size (960 x 540), and
// gives the last size seen.
inline std::optional<std::pair<int, int>> waitForWindow (const juce::String& name, juce::ChildProcess& program, int ms = 60000)
{
    std::optional<std::pair<int, int>> seen;
    for (int waited = 0; waited < ms && program.isRunning(); waited += 200)
    {
        seen = windowSize (name);
        if (seen.has_value() && seen->first >= 960 && seen->second >= 540)
            break;
        juce::Thread::sleep (200);
    }
    return seen;
}
} // namespace tonewell::test
