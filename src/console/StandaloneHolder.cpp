/*
 * Keeps one process-wide pointer to the newest holder and reads and writes the console's own
 * settings through it. Without a holder, as in a plug-in, or without settings, the free functions
 * do nothing or return false.
 */
#include "console/StandaloneHolder.h"

namespace tonewell::face
{
namespace
{
StandaloneHolder* currentHolder = nullptr;

juce::PropertySet* holderSettings()
{
    auto* holder = StandaloneHolder::current();
    return holder != nullptr ? holder->settings() : nullptr;
}
} // namespace

StandaloneHolder::StandaloneHolder()
{
    currentHolder = this;
}

StandaloneHolder::~StandaloneHolder()
{
    // Destroying an older holder leaves a newer one in place. Once the newest goes, the pointer is
    // null even if an older one still lives.
    if (currentHolder == this)
        currentHolder = nullptr;
}

StandaloneHolder* StandaloneHolder::current() noexcept
{
    return currentHolder;
}

juce::Array<juce::MidiDeviceInfo> StandaloneHolder::midiInputs()
{
    return juce::MidiInput::getAvailableDevices();
}

// By default no input counts as enabled, and enabling one has no effect; a holder with a device
// manager overrides both.
bool StandaloneHolder::midiInputEnabled (const juce::String&)
{
    return false;
}

void StandaloneHolder::enableMidiInput (const juce::String&, bool) {}

void saveWindowPosition (juce::Point<int> topLeft)
{
    if (auto* settings = holderSettings())
    {
        settings->setValue (StandaloneHolder::windowXKey, topLeft.x);
        settings->setValue (StandaloneHolder::windowYKey, topLeft.y);
    }
}

bool claimFirstStart()
{
    auto* settings = holderSettings();
    // containsKey looks under the set's lock and with its own rule on letter case.
    if (settings == nullptr || settings->containsKey (StandaloneHolder::firstStartKey))
        return false;
    // Marked before returning, so a second call already finds the key.
    settings->setValue (StandaloneHolder::firstStartKey, 1);
    return true;
}
} // namespace tonewell::face
