/*
 * Fills JUCE's global logger slot with one that tests each message by its prefix.
 */
#include "au/QuietAssertions.h"

#include <mutex>

namespace tonewell::au
{
void QuietAssertions::installForRelease()
{
#if ! JUCE_DEBUG
    static std::once_flag once;
    std::call_once (once, [] {
        // A logger already set stays, and the flag is spent all the same: later calls install
        // nothing, even once that logger is gone.
        if (juce::Logger::getCurrentLogger() != nullptr)
            return;
        // Never deleted: JUCE may still log while the library unloads.
        juce::Logger::setCurrentLogger (new QuietAssertions());
    });
#endif
}

bool QuietAssertions::isAssertionLine (const juce::String& message)
{
    return message.startsWith ("JUCE Assertion failure");
}

void QuietAssertions::logMessage (const juce::String& message)
{
    if (! isAssertionLine (message))
        juce::Logger::outputDebugString (message);
}
} // namespace tonewell::au
