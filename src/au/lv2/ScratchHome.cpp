/*
 * Points five environment variables into a fresh temporary folder, noting the old values, and on
 * destruction restores them before deleting the folder.
 */
#include "au/lv2/ScratchHome.h"

#include <cstdlib>

namespace tonewell::au::lv2
{
ScratchHome::ScratchHome()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tonewell-turtle-home", ""))
{
    folder.createDirectory();
    point ("HOME", folder);
    point ("XDG_DATA_HOME", folder.getChildFile (".local/share"));
    point ("XDG_CONFIG_HOME", folder.getChildFile (".config"));
    point ("XDG_CACHE_HOME", folder.getChildFile (".cache"));
    point ("TONEWELL_APP_SUPPORT", folder.getChildFile (".local/share"));
}

ScratchHome::~ScratchHome()
{
    for (const auto& [name, value] : previous)
    {
        if (value.has_value())
            setenv (name.c_str(), value->c_str(), 1);
        else
            unsetenv (name.c_str());
    }
    folder.deleteRecursively();
}

void ScratchHome::point (const char* name, const juce::File& place)
{
    const char* old = std::getenv (name);
    // An unset variable is kept apart from an empty one, so that the destructor unsets the one and
    // restores the other. The text is copied because setenv may invalidate what getenv returned.
    previous.emplace_back (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);
    setenv (name, place.getFullPathName().toRawUTF8(), 1);
}
} // namespace tonewell::au::lv2
