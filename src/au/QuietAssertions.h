#pragma once

#include <juce_core/juce_core.h>

namespace tonewell::au
{
// The logger of a Release plug-in. JUCE_LOG_ASSERTIONS sends JUCE's assertion lines to
// the logger in every build type, so that the tests can turn them into failures; in a
// Release plug-in they would land on the host's terminal. This logger drops them and
// prints every other line as JUCE would.
class QuietAssertions final : public juce::Logger
{
public:
    // Makes a quiet logger this plug-in's current one, once per process, unless one is
    // set already. Does nothing in a Debug build. Any thread.
    static void installForRelease();

    static bool isAssertionLine (const juce::String& message);

private:
    void logMessage (const juce::String& message) override;
};
} // namespace tonewell::au
