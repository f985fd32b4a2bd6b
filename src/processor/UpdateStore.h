#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace tonewell
{
struct Product;
}

namespace tonewell::prefs
{
// The small settings file the update checker and the update panel share: whether
// automatic checks are on, when the last check ran and the newest release seen. One store
// per product name in a process; every processor of that product holds it.
class UpdateStore
{
public:
    explicit UpdateStore (const juce::String& productName);

    // Null when the file could not be read and could not be put aside either.
    juce::PropertiesFile* settingsFile() { return readable ? properties.getUserSettings() : nullptr; }

    static constexpr const char* autoCheckKey = "updateAutoCheck";
    static constexpr const char* lastCheckKey = "updateLastCheckEpoch";
    static constexpr const char* lastSeenKey = "updateLastSeenLatest";

private:
    juce::InterProcessLock lock;
    juce::ApplicationProperties properties;
    bool readable = true;

    JUCE_DECLARE_NON_COPYABLE (UpdateStore)
};

// The product's store: shared while any holder lives, made afresh after the last went.
std::shared_ptr<UpdateStore> updateStoreFor (const Product& product);

// The running build's version, compared with the release tags.
juce::String currentVersion();

// The release repository (owner/name) the checker asks; a build setting.
juce::String releaseRepository();

// The release service's API base address; a build setting, empty unless configured (then
// no check ever makes a connection).
juce::String releaseService();
} // namespace tonewell::prefs
