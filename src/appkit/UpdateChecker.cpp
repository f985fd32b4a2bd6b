#include "appkit/UpdateChecker.h"

#include <array>
#include <optional>

namespace vardo::appkit
{
namespace
{
using Version = std::array<int, 3>;

std::optional<Version> parseStrict (juce::String text)
{
    if (text.startsWithChar ('v') || text.startsWithChar ('V'))
        text = text.substring (1);

    juce::StringArray parts;
    parts.addTokens (text, ".", {});
    if (parts.size() != 3)
        return std::nullopt;

    Version version {};
    for (int i = 0; i < 3; ++i)
    {
        const auto& part = parts[i];
        if (part.isEmpty() || part.length() > 9 || ! part.containsOnly ("0123456789"))
            return std::nullopt;
        version[static_cast<size_t> (i)] = part.getIntValue();
    }
    return version;
}
} // namespace

UpdateChecker::UpdateChecker (Config configToUse)
    : juce::Thread (configToUse.productName + " UpdateChecker"),
      config (std::move (configToUse))
{
    config.timeoutMs = juce::jlimit (1000, 30000, config.timeoutMs);
    forgetStaleLastSeen();
}

UpdateChecker::~UpdateChecker()
{
    signalThreadShouldExit();
    {
        // A request in flight would be cancelled here; this code makes none.
        const juce::ScopedLock sl (requestLock);
    }
    stopThread (config.timeoutMs < -3000 ? -1 : config.timeoutMs + 3000);
    cancelPendingUpdate();
}

bool UpdateChecker::isNewer (const juce::String& current, const juce::String& candidate)
{
    const auto now = parseStrict (current);
    const auto offered = parseStrict (candidate);
    return now.has_value() && offered.has_value() && *offered > *now;
}

void UpdateChecker::forgetStaleLastSeen()
{
    auto* file = config.settings ? config.settings() : nullptr;
    if (file == nullptr)
        return;

    file->reload();
    const auto lastSeen = file->getValue (config.lastSeenKey);
    if (lastSeen.isNotEmpty() && ! isNewer (config.currentVersion, lastSeen))
    {
        file->removeValue (config.lastSeenKey);
        file->saveIfNeeded();
    }
}

void UpdateChecker::run()
{
    // Checks are started by the update panel; nothing runs on this thread here.
}

void UpdateChecker::handleAsyncUpdate()
{
}
} // namespace vardo::appkit
