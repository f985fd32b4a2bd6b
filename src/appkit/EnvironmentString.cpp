/*
 * Converts an already checked environment value; its 4096-byte limit means the cast to int cannot
 * overflow.
 */
#include "appkit/EnvironmentString.h"

#include "appkit/EnvironmentText.h"

namespace vardo::appkit
{
juce::String environmentString (const char* name)
{
    const auto value = environmentText (name);
    return juce::String::fromUTF8 (value.data(), static_cast<int> (value.size()));
}
} // namespace vardo::appkit
