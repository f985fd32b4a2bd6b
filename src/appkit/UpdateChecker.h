#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace vardo::appkit
{
// Asks the release service whether a newer version exists. This part holds the
// configuration and the settings housekeeping done at construction; the thread is
// created but not started here, and no request is ever made from this code.
class UpdateChecker : private juce::Thread,
                      private juce::AsyncUpdater
{
public:
    struct Config
    {
        juce::String repository;     // owner/name of the release repository
        juce::String tagPrefix;      // release tags carry it ("bass-" for bass products)
        juce::String productName;
        juce::String currentVersion; // MAJOR.MINOR.PATCH of the running build
        std::function<juce::PropertiesFile*()> settings;
        juce::String lastSeenKey;
        juce::String lastCheckKey;
        juce::String autoCheckKey;
        juce::int64 intervalMs = 86400000;
        int timeoutMs = 5000;
    };

    explicit UpdateChecker (Config config);
    ~UpdateChecker() override;

    // True only when `candidate` is a strict version ("v" optional, MAJOR.MINOR.PATCH)
    // greater than `current`.
    static bool isNewer (const juce::String& current, const juce::String& candidate);

    const Config& getConfig() const noexcept { return config; }
    juce::String getThreadName() const { return juce::Thread::getThreadName(); }

private:
    void run() override;
    void handleAsyncUpdate() override;
    void forgetStaleLastSeen();

    Config config;
    juce::CriticalSection requestLock;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
} // namespace vardo::appkit
