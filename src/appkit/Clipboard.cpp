/*
 * Sends copied text to a replaceable sink, or to the system clipboard while the sink is empty.
 * Both functions reach the one stored sink through sinkHook.
 */
#include "appkit/Clipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vardo::appkit
{
namespace
{
std::function<void (const juce::String&)>& sinkHook()
{
    static std::function<void (const juce::String&)> hook;
    return hook;
}
} // namespace

void copyToClipboard (const juce::String& text)
{
    // Bound by reference, so the stored function is tested and called without a copy.
    if (auto& sink = sinkHook())
        sink (text);
    else
        juce::SystemClipboard::copyTextToClipboard (text);
}

void setClipboardSink (std::function<void (const juce::String&)> sink)
{
    sinkHook() = std::move (sink);
}
} // namespace vardo::appkit
