// A test's way to let one known assertion of JUCE's hosting code through.
#pragma once

#include <juce_core/juce_core.h>

#include <utility>

namespace hosted
{
// Lets one known assertion of JUCE's hosting code through while alive; every other one
// still fails the test.
class ToleratedHostAssertion : private juce::Logger
{
public:
    explicit ToleratedHostAssertion (juce::String where) : location (std::move (where)), previous (juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger (this);
    }
    ~ToleratedHostAssertion() override { juce::Logger::setCurrentLogger (previous); }

private:
    void logMessage (const juce::String& message) override
    {
        if (message.startsWith ("JUCE Assertion failure") && message.contains (location))
            return;
        // writeToLog is static and would come back here: hand the message to the
        // previous logger by making it the current one for this message.
        if (previous == nullptr)
            return;
        juce::Logger::setCurrentLogger (previous);
        juce::Logger::writeToLog (message);
        juce::Logger::setCurrentLogger (this);
    }

    juce::String location;
    juce::Logger* previous;
};
} // namespace hosted
